#pragma once
// The band plan: 21 amateur bands numbered 0..20, the program-wide band index. Short-wave
// rows are in kHz, the rows from 9 on in MHz, as Cabrillo reports write frequencies.

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "contest/bands.h"
#include "core/table.h"

namespace quillmar::app {

inline constexpr int kBandCount = 21;

// The bands some rules name: the first VHF bands (144, 430 and 1260 MHz).
using contest::kBand23cm;
using contest::kBand2m;
using contest::kBand70cm;

struct BandRow {
  int band;
  long lower;
  long upper;
};

inline constexpr std::array<BandRow, kBandCount> kBandPlan{{
    {0, 1800, 2000},      {1, 3500, 3800},       {2, 7000, 7200},       {3, 10100, 10150},
    {4, 14000, 14350},    {5, 18000, 18170},     {6, 21000, 21450},     {7, 24890, 24990},
    {8, 28000, 29700},    {9, 144, 146},         {10, 430, 440},        {11, 1260, 1300},
    {12, 2400, 2450},     {13, 5650, 5850},      {14, 10000, 10500},    {15, 24000, 24250},
    {16, 47000, 47200},   {17, 76000, 78000},    {18, 122250, 123000},  {19, 134000, 141000},
    {20, 241000, 250000},
}};

// A frequency text that is not a number. Callers that pass uncertain text catch it and
// treat the QSO as having no band.
class BadFrequency : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Band of a frequency value: the last row whose edges (both inclusive) hold it, or -1.
// Rows 3 (10100-10150) and 14 (10000-10500) overlap, so 10120 is band 14, not 3.
int BandOfValue(double value);
// The same for a text; throws BadFrequency when the text is not a number.
int BandOfFrequency(std::string_view text);
// The same, with -1 for a text that is not a number.
int BandOfFrequencyOrNone(std::string_view text);

// The plan as the settings window shows it: three columns, 21 rows, no heading row.
core::Table BandPlanTable();

}  // namespace quillmar::app
