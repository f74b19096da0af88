/*
 * Reads and writes the QSO filter kept in a sub-folder's FILTR.ini and applies filter texts to
 * single QSOs. ReadFiltr and ReadFiltrTexts take one tick per key in file order, and WriteFiltr
 * writes every key under its numbered name. FiltrPath checks every path built from a sub-folder
 * name, and LoadFiltr and SaveFiltr both go through it. BandPasses and ModePasses read the "1"/"0"
 * texts that BandText, ModeText and ReadFiltrTexts produce, with item 0 standing for all.
 */
#include "judging/qso_filter.h"

#include <stdexcept>

#include "app/band_plan.h"
#include "app/session.h"
#include "contest/judging_settings.h"
#include "core/numbers.h"
#include "core/text.h"
#include "judging/participant_facts.h"

namespace quillmar::judging {

namespace {

constexpr std::string_view kBandSection = "FILTR_PC1";
constexpr std::string_view kModeSection = "FILTR_PC2";
constexpr std::string_view kBandChangeSection = "PerehodBand";
constexpr std::string_view kBandChangeKey = "PerehodBand";
constexpr std::string_view kSwlSection = "SWL";
constexpr std::string_view kSwlKey = "SWLEn";
constexpr std::string_view kHiddenSection = "HiddenCheckLog";
constexpr std::string_view kHiddenKey = "Enabled";

// A filter tick: what IniFile reads as true.
bool IniBool(std::string_view value) { return core::ParseIniBool(value).value_or(false); }

template <std::size_t N>
std::string TicksText(const std::array<bool, N>& ticks) {
  std::string out;
  for (bool t : ticks) out += t ? '1' : '0';
  return out;
}

template <std::size_t N>
void ReadTicks(const core::IniFile& ini, std::string_view section, std::array<bool, N>& ticks) {
  std::size_t k = 0;
  for (const auto& entry : ini.SectionValues(section)) {
    // Keys beyond N are ignored and items without a key stay unticked, so a short section ticks
    // only its first items.
    if (k == N) break;
    ticks[k++] = IniBool(entry.second);
  }
}

std::string TicksTextOf(const core::IniFile& ini, std::string_view section) {
  std::string out;
  // Unlike ReadTicks this text is not capped; its length equals the section's key count.
  for (const auto& entry : ini.SectionValues(section)) out += IniBool(entry.second) ? '1' : '0';
  return out;
}

bool TickAt(std::string_view text, std::size_t position) {
  // A position past the end of the text counts as unticked, so a short text is never read out of
  // range.
  return position < text.size() && text[position] == '1';
}

}  // namespace

std::string BandText(const QsoFilter& filter) { return TicksText(filter.bands); }
std::string ModeText(const QsoFilter& filter) { return TicksText(filter.modes); }

QsoFilter ReadFiltr(const core::IniFile& ini) {
  QsoFilter f;
  ReadTicks(ini, kBandSection, f.bands);
  ReadTicks(ini, kModeSection, f.modes);
  // A missing band-change key reads as band changes on; the other two switches default to off.
  f.band_changes = ini.ReadBool(kBandChangeSection, kBandChangeKey, true);
  f.swl = ini.ReadBool(kSwlSection, kSwlKey, false);
  f.hidden_check_log = ini.ReadBool(kHiddenSection, kHiddenKey, false);
  return f;
}

void WriteFiltr(core::IniFile& ini, const QsoFilter& filter) {
  for (std::size_t i = 0; i < kFilterBandItems; ++i) {
    // Each key name is the section name plus a 1-based number: band item 0 is written as
    // FILTR_PC11 and item 21 as FILTR_PC122.
    ini.WriteBool(kBandSection, std::string(kBandSection) + std::to_string(i + 1), filter.bands[i]);
  }
  for (std::size_t i = 0; i < kFilterModeItems; ++i) {
    ini.WriteBool(kModeSection, std::string(kModeSection) + std::to_string(i + 1), filter.modes[i]);
  }
  ini.WriteBool(kBandChangeSection, kBandChangeKey, filter.band_changes);
  ini.WriteBool(kSwlSection, kSwlKey, filter.swl);
  ini.WriteBool(kHiddenSection, kHiddenKey, filter.hidden_check_log);
}

FilterTexts ReadFiltrTexts(const core::IniFile& ini) {
  return {TicksTextOf(ini, kBandSection), TicksTextOf(ini, kModeSection)};
}

std::optional<std::filesystem::path> FiltrPath(const std::filesystem::path& report_folder,
                                               std::string_view subfolder) {
  // Refusing empty, ".", "..", separators and NUL keeps the path exactly one level below the
  // report folder.
  if (subfolder.empty() || subfolder == "." || subfolder == ".." ||
      subfolder.find_first_of("/\\") != std::string_view::npos ||
      subfolder.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  return report_folder / std::filesystem::path(std::string(subfolder)) / kFiltrFileName;
}

std::optional<QsoFilter> LoadFiltr(const std::filesystem::path& report_folder,
                                   std::string_view subfolder) {
  auto folder = LoadFolderFilter(report_folder, subfolder);
  if (!folder) return std::nullopt;
  return folder->filter;
}

void SaveFiltr(const std::filesystem::path& report_folder, std::string_view subfolder,
               const QsoFilter& filter) {
  auto path = FiltrPath(report_folder, subfolder);
  if (!path) {
    throw std::invalid_argument("'" + std::string(subfolder) + "' is no sub-folder name");
  }
  core::IniFile ini(*path);
  // The filter keys are written into the file at the checked path, which is then saved.
  WriteFiltr(ini, filter);
  ini.Save();
}

bool BandPasses(std::string_view band_text, int band_index) {
  // Example: with text "0010" and band index 1, character 2 is '1', so the band passes. Band index
  // -1 passes only through character 0.
  if (band_text.empty() || TickAt(band_text, 0)) return true;
  return band_index >= 0 && TickAt(band_text, static_cast<std::size_t>(band_index) + 1);
}

bool ModePasses(std::string_view mode_text, std::string_view mode) {
  if (mode_text.empty() || TickAt(mode_text, 0)) return true;
  // The loop starts at 1, so item 0's empty code never matches a mode. The comparison is exact, so
  // "ph" matches nothing.
  for (std::size_t i = 1; i < kFilterModeItems; ++i) {
    if (kFilterModeCodes[i] == mode) return TickAt(mode_text, i);
  }
  return false;
}

void ApplyToNewSubgroup(const QsoFilter& filter, contest::NewSubgroup& entry) {
  entry.filter_band = BandText(filter);
  entry.filter_mode = ModeText(filter);
  entry.band_changes = filter.band_changes;
  entry.swl = filter.swl;
  entry.hidden_check_log = filter.hidden_check_log;
}

bool FilterMissingWarning(const app::Session& session) {
  return session.settings.folder_layout == app::FolderLayout::kTree && !session.filter_configured;
}

std::size_t ClaimedRowCount(const app::Report& report) {
  std::size_t n = 0;
  for (std::size_t r = 1; r < report.table.RowCount(); ++r) {
    // Row 0 is the heading; rows whose verdict is filtered out are not counted.
    if (!report.VerdictAt(r).FilteredOut()) ++n;
  }
  return n;
}

int ConfirmedOnBands(const app::Report& report, std::string_view band_list) {
  if (band_list.empty()) return 0;
  int count = 0;
  for (std::size_t r = 1; r < report.table.RowCount(); ++r) {
    if (!report.VerdictAt(r).Confirmed()) continue;
    // The band is worked out from the band cell's frequency, and BandInList decides whether that
    // band is on the list.
    const int band = app::BandOfFrequencyOrNone(report.table.Cell(r, app::ReportCol::kBand));
    if (contest::BandInList(band, band_list)) ++count;
  }
  return count;
}

}  // namespace quillmar::judging
