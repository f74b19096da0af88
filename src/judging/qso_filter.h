#pragma once
// The QSO filter of a subgroup: the bands and modes whose QSOs count in it, whether band
// changes are counted, whether it is the listeners' (SWL) subgroup, and a hidden check-log
// switch. In a flat report folder it lives in the subgroup definitions (columns 7 to 11);
// with one sub-folder per subgroup it lives in the sub-folder's FILTR.ini.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/subgroups.h"
#include "core/ini.h"
#include "core/table.h"

namespace quillmar::app {
class Session;
struct Report;
}

namespace quillmar::judging {

inline constexpr std::size_t kFilterBandItems = 22;
inline constexpr std::size_t kFilterModeItems = 12;

// Item 0 stands for all bands; item i + 1 for band index i of the band plan.
inline constexpr std::array<std::string_view, kFilterBandItems> kFilterBandNames = {
    "ALL",
    "160 M",
    "80 M",
    "40 M",
    "30 M",
    "20 M",
    "17 M",
    "15 M",
    "12 M",
    "10 M",
    "2 M (144МГц)",
    "70 см (430МГц)",
    "23 см (1260МГц)",
    "12 см (2400МГц)",
    "5 см (5650МГц)",
    "3 см (10000МГц)",
    "1 см (24000МГц)",
    "6 мм (47000МГц)",
    "4 мм (76000МГц)",
    "2,5 мм (122250МГц)",
    "2,2 мм (134000МГц)",
    "1 мм (241000МГц)"};
// Item 0 stands for all modes; the other items admit the Cabrillo mode code beside them.
inline constexpr std::array<std::string_view, kFilterModeItems> kFilterModeNames = {
    "MIXED (Все)", "AM",           "CW",        "FM",          "SSB",         "BPSK31 [PS]",
    "BPSK63 [PM]", "BPSK125 [PO]", "RTTY [RY]", "QPSK31 [QS]", "QPSK63 [QM]", "QPSK125 [QO]"};
inline constexpr std::array<std::string_view, kFilterModeItems> kFilterModeCodes = {
    "", "AM", "CW", "FM", "PH", "PS", "PM", "PO", "RY", "QS", "QM", "QO"};

inline constexpr std::string_view kFiltrFileName = "FILTR.ini";

struct QsoFilter {
  std::array<bool, kFilterBandItems> bands{};
  std::array<bool, kFilterModeItems> modes{};
  bool band_changes = true;
  bool swl = false;
  bool hidden_check_log = false;  // kept; no effect on judging
};

// The "1"/"0" texts of the ticks, item 0 first.
std::string BandText(const QsoFilter& filter);
std::string ModeText(const QsoFilter& filter);

// FILTR.ini: the keys of FILTR_PC1 and FILTR_PC2 are taken in file order, whatever their
// names (the k-th key ticks item k); the switches default to band changes on, listeners
// off, hidden check log off.
QsoFilter ReadFiltr(const core::IniFile& ini);
// Writes every key: FILTR_PC11..FILTR_PC122, FILTR_PC21..FILTR_PC212, the three switches.
void WriteFiltr(core::IniFile& ini, const QsoFilter& filter);
// The filter texts the result builder reads from a FILTR.ini: one "1"/"0" per key of each
// section, in file order.
struct FilterTexts {
  std::string bands;
  std::string modes;
};
FilterTexts ReadFiltrTexts(const core::IniFile& ini);

// report folder / sub-folder / FILTR.ini, or nullopt when the sub-folder name is not one
// plain folder name (empty, ".", "..", or holding a path separator): a name from outside
// never leads out of the report folder.
std::optional<std::filesystem::path> FiltrPath(const std::filesystem::path& report_folder,
                                               std::string_view subfolder);
// Loads the sub-folder's filter; nullopt when it has no FILTR.ini. The dialog shows
// nullopt as nothing ticked with the switches at their defaults.
std::optional<QsoFilter> LoadFiltr(const std::filesystem::path& report_folder,
                                   std::string_view subfolder);
// "Сохранить и закрыть" in the sub-folder arrangement. Throws core::FileError, and
// std::invalid_argument for a sub-folder name that FiltrPath refuses.
void SaveFiltr(const std::filesystem::path& report_folder, std::string_view subfolder,
               const QsoFilter& filter);

// Whether a QSO passes a filter text: character 1 is the "all" item; character k + 2 is
// band k (a band outside the plan, -1, is judged by character 1 alone). A character the
// text lacks counts as unticked; an empty text sets no filter and passes everything.
bool BandPasses(std::string_view band_text, int band_index);
// Character 1 is "MIXED (Все)", characters 2..12 the mode codes AM … QO (exact text); a
// mode outside the list is judged by character 1 alone.
bool ModePasses(std::string_view mode_text, std::string_view mode);

// "Сохранить и закрыть" in the flat arrangement: the two texts and the three switches go
// into the subgroup editor's filter fields.
void ApplyToNewSubgroup(const QsoFilter& filter, contest::NewSubgroup& entry);

// The main window's filter picture blinks while the sub-folder arrangement has met no
// FILTR.ini in the last scan.
bool FilterMissingWarning(const app::Session& session);

// Report-table rows a subgroup's filter has not taken out.
std::size_t ClaimedRowCount(const app::Report& report);
// Confirmed QSOs ("++", "+") of a report on the bands of an extra table's band list
// (contest::BandInList); 0 for an empty list.
int ConfirmedOnBands(const app::Report& report, std::string_view band_list);

}  // namespace quillmar::judging
