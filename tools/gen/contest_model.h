#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::gen {

enum class ContestKind : uint8_t { kHf, kVhf };

enum class Band : uint8_t { k160, k80, k40, k20, k15, k10, k144, k432 };
inline constexpr int kBandCount = 8;

enum class Mode : uint8_t { kCw, kPh, kFm };
inline constexpr int kModeCount = 3;

struct FreqRange {
  int low_khz = 0;
  int high_khz = 0;
};

struct BandInfo {
  Band band;
  std::string_view category;                 // CATEGORY-BAND value
  std::string_view vhf_field;                // the frequency field of a VHF QSO line; empty on HF
  std::array<FreqRange, kModeCount> ranges;  // by Mode; an empty range: mode not used
  double day_weight;                         // how busy the band is around noon UTC
  double night_weight;                       // and around midnight
};

const BandInfo& InfoOf(Band band);
std::string_view ModeField(Mode mode);  // CW, PH, FM as a QSO line writes them
std::string_view ModeName(Mode mode);   // cw, ph, fm as options write them
std::optional<Mode> ModeFromName(std::string_view name);
bool IsVhf(Band band);

// A moment in UTC, to the minute.
struct DateTime {
  int year = 2024;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

// Parses YYYY-MM-DDTHH:MM (or with a blank instead of T).
std::optional<DateTime> ParseDateTime(std::string_view text);

// Minutes since 1970-01-01 00:00.
int64_t ToEpochMinutes(const DateTime& t);
DateTime FromEpochMinutes(int64_t minutes);

// Writes YYYY-MM-DD into out[0..9] and HHMM into out[11..14]; out holds 15 characters.
void FormatDateTime(int64_t epoch_minutes, char* out);

}  // namespace quillmar::gen
