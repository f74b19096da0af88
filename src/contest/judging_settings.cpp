/*
 * Loads and saves a contest's judging settings, which are an INI file at JudgingPath, together
 * with its English and Russian closing texts. The scalar keys are described once in
 * JudgingSettingsKeys, a table of section, key and member that ReadKeys and WriteKeys both walk.
 * The column lists and the extra-tables section, whose name includes contest_cbr, are read and
 * written by hand. Closing texts are read as UTF-8 or cp1251 and written as cp1251 with CRLF. The
 * remaining functions serve extra-table judging: a band-list test, a count of confirmed report
 * rows on listed bands, and the DAT list files and their entries.
 */
#include "contest/judging_settings.h"

#include <algorithm>

#include "contest/conf_paths.h"
#include "contest/contest_config.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/text.h"

namespace quillmar::contest {

namespace fs = std::filesystem;

namespace {

// Section names as stored in the file. Renaming one would leave the values that existing files
// hold unread.
constexpr std::string_view kNastrOb = "Nastr_Ob";
constexpr std::string_view kNotReport = "CGNotOtchet";
constexpr std::string_view kReport = "CGOtchet";
constexpr std::string_view kCompare = "ChGSraw";
constexpr std::string_view kDisqualify = "DiskwalUch";
constexpr std::string_view kSwl = "SWL";
constexpr std::string_view kOther = "Other";
constexpr std::string_view kAvailable = "Imeusch_kol";
constexpr std::string_view kDisplayed = "Otobrav_kol";

// Also fixes the sixteen columns of every extra-table row. Column c of row r is stored under
// CellKey(r, c).
constexpr std::array<std::string_view, 16> kExtraTableHeadings = {
    "Наименование таблицы", "Тип", "ID Тип", "Имя файла/БД", "Страна/Обл.", "Сортировка",
    "ID Сортировка", "Поиск", "ID поиск", "Текст поиска 1", "Текст поиска 2",
    "Тип доб. участника", "ID Тип", "Имя файла/БД", "Страна/Обл.", "Диапазоны"};

// The section name depends on contest_cbr, so extra tables are stored per contest_cbr inside the
// settings file.
std::string ExtraTablesSection(std::string_view contest_cbr) {
  return "DopResTable1_" + std::string(contest_cbr);
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Takes the values in the section's key order and drops a value already seen, so a name listed
// twice appears once.
std::vector<std::string> ReadList(const core::IniFile& ini, std::string_view section) {
  std::vector<std::string> out;
  for (auto& [key, value] : ini.SectionValues(section)) {
    if (!Contains(out, value)) out.push_back(value);
  }
  return out;
}

// Erases the section first so a shorter list leaves no old keys behind. Keys are numbered from N1.
void WriteList(core::IniFile& ini, std::string_view section,
               const std::vector<std::string>& list) {
  ini.EraseSection(section);
  for (std::size_t i = 0; i < list.size(); ++i) {
    ini.WriteString(section, "N" + std::to_string(i + 1), list[i]);
  }
}

// Valid UTF-8 is kept, minus a leading byte-order mark, and anything else is converted from
// cp1251. Pure ASCII passes the UTF-8 test and gives the same text either way.
std::string TextOf(const std::string& bytes) {
  if (core::IsValidUtf8(bytes)) {
    std::string_view v(bytes);
    if (v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
    return std::string(v);
  }
  return core::Cp1251ToUtf8(bytes);
}

}  // namespace

// Used only when the file lists no columns on either side.
std::vector<std::string> DefaultDisplayedColumns() {
  return {"Занятое место",    "Позывной", "Заявл. QSO",   "Подтв. QSO",
          "Заявл. очки",      "Подтв. очки", "Заявл. множитель", "Подтв. множитель",
          "Результат",        "% подтвержд.", "Ф.И.О."};
}

std::vector<std::string> DefaultAvailableColumns() {
  return {"Выпол. разряд", "Год рождения", "Им. разряд", "Субъект РФ"};
}

// Only the heading row. Data rows are numbered from 1 everywhere here.
core::Table EmptyExtraTables() {
  core::Table t(1, kExtraTableHeadings.size());
  for (std::size_t c = 0; c < kExtraTableHeadings.size(); ++c) {
    t.SetCell(0, c, kExtraTableHeadings[c]);
  }
  return t;
}

JudgingFiles JudgingFilesOf(const fs::path& home, std::string_view name_cfg_file,
                            std::string_view contest_cbr) {
  return {JudgingPath(home, name_cfg_file), ClosingTextPath(home, name_cfg_file, "_EN.txt"),
          ClosingTextPath(home, name_cfg_file, "_RU.txt"), std::string(contest_cbr)};
}

// Built once on the first call as a function-local static and shared by every load and save. The
// two numbers of an IntKey are its allowed range, for example 1..10 for Time_Rashov. A
// FixedBoolKey takes a constant instead of a member.
const core::IniKeyTable<JudgingSettings>& JudgingSettingsKeys() {
  using S = JudgingSettings;
  static const core::IniKeyTable<S> table = {
      core::IntKey<S>(kNastrOb, "Time_Rashov", &S::time_tolerance_minutes, 1, 10),
      core::EnumKey<S>(kNastrOb, "KorPodtQSO", &S::unconfirmed_loss,
                       UnconfirmedLoss::kErringStation),
      core::BoolKey<S>(kNastrOb, "RPRT_0_Zachet", &S::ignore_leading_zeros),
      core::BoolKey<S>(kNastrOb, "PowtorQSOPosleSud", &S::repeats_after_cross_check),

      core::BoolKey<S>(kNotReport, "OchMnov1", &S::no_report_points),
      core::IntKey<S>(kNotReport, "OchZ", &S::no_report_points_share, 1, 100),
      core::IntKey<S>(kNotReport, "OchKO", &S::no_report_points_reports, 1, 10),
      core::BoolKey<S>(kNotReport, "OchMnov2", &S::no_report_mults),
      core::IntKey<S>(kNotReport, "MnovZ", &S::no_report_mults_share, 1, 100),
      core::IntKey<S>(kNotReport, "MnovKO", &S::no_report_mults_reports, 1, 10),
      core::BoolKey<S>(kReport, "OchMnov1", &S::report_points),
      core::IntKey<S>(kReport, "Och", &S::report_points_min, 1, 10),
      core::BoolKey<S>(kReport, "OchMnov2", &S::report_mults),
      core::IntKey<S>(kReport, "Mnov", &S::report_mults_min, 1, 10),

      core::BoolKey<S>(
          kCompare, "Srawn_Kolon1", [](auto& s) -> auto& { return s.compare.serial; }),
      core::BoolKey<S>(
          kCompare, "Srawn_Kolon2", [](auto& s) -> auto& { return s.compare.additional; }),
      core::BoolKey<S>(
          kCompare, "Srawn_Kolon3", [](auto& s) -> auto& { return s.compare.mode; }),
      core::BoolKey<S>(
          kCompare, "Srawn_Kolon4", [](auto& s) -> auto& { return s.compare.rst; }),

      core::BoolKey<S>(kDisqualify, "20proc_NoLog", &S::rule_no_log),
      core::IntKey<S>(kDisqualify, "20proc_NoLog_Value", &S::rule_no_log_value, 5, 60),
      core::BoolKey<S>(kDisqualify, "20proc_Perehody", &S::rule_no_log_band_changes),
      core::BoolKey<S>(kDisqualify, "PoryadNumb", &S::rule_serials),
      core::IntKey<S>(kDisqualify, "PoryadNumb_Value", &S::rule_serials_value, 1, 60),

      core::IntKey<S>(kSwl, "Kolwo_WstrechCall", &S::swl_quota, 1, 10000),
      // Switches of the listeners' own scoring that has a single choice left.
      core::FixedBoolKey<S>(kSwl, "SWLOchki", false),
      core::IntKey<S>(kSwl, "Ochi_N2", &S::swl_points_two_way, 0, 500000),
      core::IntKey<S>(kSwl, "Ochi_N1", &S::swl_points_one_way, 0, 500000),
      core::FixedBoolKey<S>(kSwl, "SWLMnov", true),

      core::BoolKey<S>(kOther, "LoadCBR1", &S::assume_no_additional_number),
  };
  return table;
}

// The defaults apply only when both lists are empty, so a judge who moved every column to one side
// keeps that arrangement.
void LoadJudgingSettings(const JudgingFiles& files, JudgingSettings& s) {
  core::IniFile ini(files.settings);

  s.available_columns = ReadList(ini, kAvailable);
  s.displayed_columns = ReadList(ini, kDisplayed);
  if (s.available_columns.empty() && s.displayed_columns.empty()) {
    s.available_columns = DefaultAvailableColumns();
    s.displayed_columns = DefaultDisplayedColumns();
  }
  // Files written before these columns existed gain them.
  auto in_neither = [&](std::string_view name) {
    return !Contains(s.available_columns, name) && !Contains(s.displayed_columns, name);
  };
  if (in_neither("Год рождения")) {
    s.available_columns.push_back("Год рождения");
    s.available_columns.push_back("Им. разряд");
  }
  if (in_neither("Субъект РФ")) s.available_columns.push_back("Субъект РФ");

  // A missing key takes the built-in default, never the value of a contest loaded before.
  core::ReadKeys(ini, JudgingSettingsKeys(), JudgingSettings{}, s);

  // Reset before reading, so rows of a contest loaded earlier never remain.
  s.extra_tables = EmptyExtraTables();
  std::string section = ExtraTablesSection(files.contest_cbr);
  // Ob_k counts the heading too, as SaveJudgingSettings writes it. Ob_k = 4 gives three data rows,
  // and 1 or less gives none.
  int ob_k = ini.ReadInteger(section, "Ob_k", 1);
  // A row count beyond the keys the section holds can only be damage.
  std::size_t rows = ob_k > 1 ? static_cast<std::size_t>(ob_k - 1) : 0;
  // Example: Ob_k = 50 in a section of 20 keys reads at most 20 rows.
  rows = std::min(rows, ini.Keys(section).size());
  for (std::size_t r = 1; r <= rows; ++r) {
    std::size_t row = s.extra_tables.AppendRow();
    for (std::size_t c = 0; c < kExtraTableHeadings.size(); ++c) {
      s.extra_tables.SetCell(row, c, ini.ReadString(section, CellKey(r, c)));
    }
  }

  std::error_code ec;
  // A missing text file leaves the previous value of thanks_en or thanks_ru as it is.
  if (fs::is_regular_file(files.thanks_en, ec)) {
    s.thanks_en = core::SplitLines(TextOf(core::ReadFileBytes(files.thanks_en)));
  }
  if (fs::is_regular_file(files.thanks_ru, ec)) {
    s.thanks_ru = core::SplitLines(TextOf(core::ReadFileBytes(files.thanks_ru)));
  }
}

void SaveJudgingSettings(const JudgingFiles& files, const JudgingSettings& s) {
  // Starts from the existing file, so keys and sections not written below are kept.
  core::IniFile ini(files.settings);
  ini.SetPath(files.settings);
  const core::IniKeyTable<JudgingSettings>& keys = JudgingSettingsKeys();
  // Section by section, so that a new file has its sections in the order the program
  // always wrote them.
  core::WriteKeys(ini, keys, s, kNastrOb);
  WriteList(ini, kAvailable, s.available_columns);
  WriteList(ini, kDisplayed, s.displayed_columns);
  core::WriteKeys(ini, keys, s, kNotReport);
  core::WriteKeys(ini, keys, s, kReport);
  core::WriteKeys(ini, keys, s, kCompare);

  std::string section = ExtraTablesSection(files.contest_cbr);
  ini.EraseSection(section);
  // Writes the row count including the heading, at least 1, which matches the subtraction on
  // loading. Example: a heading and two rows give Ob_k = 3 and cells for rows 1 and 2.
  std::size_t rows = std::max<std::size_t>(s.extra_tables.RowCount(), 1);
  ini.WriteInteger(section, "Ob_k", static_cast<long long>(rows));
  for (std::size_t r = 1; r < rows; ++r) {
    for (std::size_t c = 0; c < kExtraTableHeadings.size(); ++c) {
      ini.WriteString(section, CellKey(r, c), s.extra_tables.Cell(r, c));
    }
  }

  core::WriteKeys(ini, keys, s, kDisqualify);
  core::WriteKeys(ini, keys, s, kSwl);
  core::WriteKeys(ini, keys, s, kOther);
  ini.Save();
}

void SaveClosingText(const fs::path& path, const std::vector<std::string>& lines) {
  // Stored as cp1251 with CRLF. TextOf reads it back through the cp1251 branch unless the bytes
  // also happen to be valid UTF-8.
  core::WriteFileAtomic(path, core::Utf8ToCp1251(core::JoinCrLf(lines)));
}

// An empty list means every band, even for an index out of range. Otherwise an index outside
// kBandListNames never matches. Entries split on '/' must equal the name exactly.
bool BandInList(int band_index, std::string_view band_list) {
  if (band_list.empty()) return true;
  if (band_index < 0 || band_index >= static_cast<int>(kBandListNames.size())) return false;
  std::string_view name = kBandListNames[static_cast<std::size_t>(band_index)];
  for (const std::string& entry : core::Split(band_list, '/')) {
    if (entry == name) return true;
  }
  return false;
}

// Counts report rows from row 1 whose cell 12 is "+" or "++" and whose band, found by band_of from
// cell 0, is in band_list. Unlike BandInList, an empty list gives 0 here.
int ConfirmedOnBands(const core::Table& report, std::string_view band_list,
                     const std::function<int(std::string_view)>& band_of) {
  if (band_list.empty()) return 0;
  constexpr std::size_t kFrequencyCol = 0;
  constexpr std::size_t kMarkCol = 12;
  int count = 0;
  for (std::size_t r = 1; r < report.RowCount(); ++r) {
    std::string_view mark = report.Cell(r, kMarkCol);
    if (mark != "++" && mark != "+") continue;
    if (BandInList(band_of(report.Cell(r, kFrequencyCol)), band_list)) ++count;
  }
  return count;
}

// The *.dat files of DatDir, as ListFiles returns them.
std::vector<fs::path> DatListFiles(const fs::path& home) {
  return core::ListFiles(DatDir(home), "*.dat");
}

// The entry names of a DAT list file in file order, as CountryFileEntries parses its lines.
std::vector<std::string> DatListEntries(const fs::path& file) {
  std::vector<std::string> out;
  for (auto& e : CountryFileEntries(core::SplitLines(core::ReadTextFile(file)))) {
    out.push_back(std::move(e.name));
  }
  return out;
}

}  // namespace quillmar::contest
