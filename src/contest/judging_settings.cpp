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

constexpr std::string_view kNastrOb = "Nastr_Ob";
constexpr std::string_view kNotReport = "CGNotOtchet";
constexpr std::string_view kReport = "CGOtchet";
constexpr std::string_view kCompare = "ChGSraw";
constexpr std::string_view kDisqualify = "DiskwalUch";
constexpr std::string_view kSwl = "SWL";
constexpr std::string_view kOther = "Other";
constexpr std::string_view kAvailable = "Imeusch_kol";
constexpr std::string_view kDisplayed = "Otobrav_kol";

constexpr std::array<std::string_view, 16> kExtraTableHeadings = {
    "Наименование таблицы", "Тип", "ID Тип", "Имя файла/БД", "Страна/Обл.", "Сортировка",
    "ID Сортировка", "Поиск", "ID поиск", "Текст поиска 1", "Текст поиска 2",
    "Тип доб. участника", "ID Тип", "Имя файла/БД", "Страна/Обл.", "Диапазоны"};

std::string ExtraTablesSection(std::string_view contest_cbr) {
  return "DopResTable1_" + std::string(contest_cbr);
}

int ReadClamped(const core::IniFile& ini, std::string_view section, std::string_view key,
                int fallback, int low, int high) {
  return std::clamp(ini.ReadInteger(section, key, fallback), low, high);
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::string> ReadList(const core::IniFile& ini, std::string_view section) {
  std::vector<std::string> out;
  for (auto& [key, value] : ini.SectionValues(section)) {
    if (!Contains(out, value)) out.push_back(value);
  }
  return out;
}

void WriteList(core::IniFile& ini, std::string_view section,
               const std::vector<std::string>& list) {
  ini.EraseSection(section);
  for (std::size_t i = 0; i < list.size(); ++i) {
    ini.WriteString(section, "N" + std::to_string(i + 1), list[i]);
  }
}

std::string TextOf(const std::string& bytes) {
  if (core::IsValidUtf8(bytes)) {
    std::string_view v(bytes);
    if (v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
    return std::string(v);
  }
  return core::Cp1251ToUtf8(bytes);
}

}  // namespace

std::vector<std::string> DefaultDisplayedColumns() {
  return {"Занятое место",    "Позывной", "Заявл. QSO",   "Подтв. QSO",
          "Заявл. очки",      "Подтв. очки", "Заявл. множитель", "Подтв. множитель",
          "Результат",        "% подтвержд.", "Ф.И.О."};
}

std::vector<std::string> DefaultAvailableColumns() {
  return {"Выпол. разряд", "Год рождения", "Им. разряд", "Субъект РФ"};
}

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

  s.time_rashov = ReadClamped(ini, kNastrOb, "Time_Rashov", 2, 1, 10);
  s.kor_podt_qso = ReadClamped(ini, kNastrOb, "KorPodtQSO", 0, 0, 1);
  s.rprt_0_zachet = ini.ReadBool(kNastrOb, "RPRT_0_Zachet", false);
  s.powtor_qso_posle_sud = ini.ReadBool(kNastrOb, "PowtorQSOPosleSud", false);

  s.no_report_points = ini.ReadBool(kNotReport, "OchMnov1", false);
  s.no_report_points_share = ReadClamped(ini, kNotReport, "OchZ", 50, 1, 100);
  s.no_report_points_reports = ReadClamped(ini, kNotReport, "OchKO", 3, 1, 10);
  s.no_report_mults = ini.ReadBool(kNotReport, "OchMnov2", false);
  s.no_report_mults_share = ReadClamped(ini, kNotReport, "MnovZ", 50, 1, 100);
  s.no_report_mults_reports = ReadClamped(ini, kNotReport, "MnovKO", 3, 1, 10);

  s.report_points = ini.ReadBool(kReport, "OchMnov1", false);
  s.report_points_min = ReadClamped(ini, kReport, "Och", 3, 1, 10);
  s.report_mults = ini.ReadBool(kReport, "OchMnov2", false);
  s.report_mults_min = ReadClamped(ini, kReport, "Mnov", 3, 1, 10);

  for (std::size_t i = 0; i < s.srawn_kolon.size(); ++i) {
    s.srawn_kolon[i] = ini.ReadBool(kCompare, "Srawn_Kolon" + std::to_string(i + 1), true);
  }

  s.extra_tables = EmptyExtraTables();
  std::string section = ExtraTablesSection(files.contest_cbr);
  int ob_k = ini.ReadInteger(section, "Ob_k", 1);
  // A row count beyond the keys the section holds can only be damage.
  std::size_t rows = ob_k > 1 ? static_cast<std::size_t>(ob_k - 1) : 0;
  rows = std::min(rows, ini.Keys(section).size());
  for (std::size_t r = 1; r <= rows; ++r) {
    std::size_t row = s.extra_tables.AppendRow();
    for (std::size_t c = 0; c < kExtraTableHeadings.size(); ++c) {
      s.extra_tables.SetCell(row, c, ini.ReadString(section, CellKey(r, c)));
    }
  }

  s.rule_no_log = ini.ReadBool(kDisqualify, "20proc_NoLog", true);
  s.rule_no_log_value = ReadClamped(ini, kDisqualify, "20proc_NoLog_Value", 20, 5, 60);
  s.rule_no_log_band_changes = ini.ReadBool(kDisqualify, "20proc_Perehody", true);
  s.rule_serials = ini.ReadBool(kDisqualify, "PoryadNumb", false);
  s.rule_serials_value = ReadClamped(ini, kDisqualify, "PoryadNumb_Value", 2, 1, 60);

  s.swl_quota = ReadClamped(ini, kSwl, "Kolwo_WstrechCall", 5, 1, 10000);
  s.swl_points_two_way = ReadClamped(ini, kSwl, "Ochi_N2", 3, 0, 500000);
  s.swl_points_one_way = ReadClamped(ini, kSwl, "Ochi_N1", 1, 0, 500000);
  s.load_cbr1 = ini.ReadBool(kOther, "LoadCBR1", false);

  std::error_code ec;
  if (fs::is_regular_file(files.thanks_en, ec)) {
    s.thanks_en = core::SplitLines(TextOf(core::ReadFileBytes(files.thanks_en)));
  }
  if (fs::is_regular_file(files.thanks_ru, ec)) {
    s.thanks_ru = core::SplitLines(TextOf(core::ReadFileBytes(files.thanks_ru)));
  }
}

void SaveJudgingSettings(const JudgingFiles& files, const JudgingSettings& s) {
  core::IniFile ini(files.settings);
  ini.SetPath(files.settings);
  ini.WriteInteger(kNastrOb, "Time_Rashov", s.time_rashov);
  ini.WriteInteger(kNastrOb, "KorPodtQSO", s.kor_podt_qso);
  ini.WriteBool(kNastrOb, "RPRT_0_Zachet", s.rprt_0_zachet);
  ini.WriteBool(kNastrOb, "PowtorQSOPosleSud", s.powtor_qso_posle_sud);
  WriteList(ini, kAvailable, s.available_columns);
  WriteList(ini, kDisplayed, s.displayed_columns);

  ini.WriteBool(kNotReport, "OchMnov1", s.no_report_points);
  ini.WriteInteger(kNotReport, "OchZ", s.no_report_points_share);
  ini.WriteInteger(kNotReport, "OchKO", s.no_report_points_reports);
  ini.WriteBool(kNotReport, "OchMnov2", s.no_report_mults);
  ini.WriteInteger(kNotReport, "MnovZ", s.no_report_mults_share);
  ini.WriteInteger(kNotReport, "MnovKO", s.no_report_mults_reports);
  ini.WriteBool(kReport, "OchMnov1", s.report_points);
  ini.WriteInteger(kReport, "Och", s.report_points_min);
  ini.WriteBool(kReport, "OchMnov2", s.report_mults);
  ini.WriteInteger(kReport, "Mnov", s.report_mults_min);
  for (std::size_t i = 0; i < s.srawn_kolon.size(); ++i) {
    ini.WriteBool(kCompare, "Srawn_Kolon" + std::to_string(i + 1), s.srawn_kolon[i]);
  }

  std::string section = ExtraTablesSection(files.contest_cbr);
  ini.EraseSection(section);
  std::size_t rows = std::max<std::size_t>(s.extra_tables.RowCount(), 1);
  ini.WriteInteger(section, "Ob_k", static_cast<long long>(rows));
  for (std::size_t r = 1; r < rows; ++r) {
    for (std::size_t c = 0; c < kExtraTableHeadings.size(); ++c) {
      ini.WriteString(section, CellKey(r, c), s.extra_tables.Cell(r, c));
    }
  }

  ini.WriteBool(kDisqualify, "20proc_NoLog", s.rule_no_log);
  ini.WriteInteger(kDisqualify, "20proc_NoLog_Value", s.rule_no_log_value);
  ini.WriteBool(kDisqualify, "20proc_Perehody", s.rule_no_log_band_changes);
  ini.WriteBool(kDisqualify, "PoryadNumb", s.rule_serials);
  ini.WriteInteger(kDisqualify, "PoryadNumb_Value", s.rule_serials_value);
  ini.WriteInteger(kSwl, "Kolwo_WstrechCall", s.swl_quota);
  ini.WriteBool(kSwl, "SWLOchki", false);
  ini.WriteInteger(kSwl, "Ochi_N2", s.swl_points_two_way);
  ini.WriteInteger(kSwl, "Ochi_N1", s.swl_points_one_way);
  ini.WriteBool(kSwl, "SWLMnov", true);
  ini.WriteBool(kOther, "LoadCBR1", s.load_cbr1);
  ini.Save();
}

void SaveClosingText(const fs::path& path, const std::vector<std::string>& lines) {
  core::WriteFileAtomic(path, core::Utf8ToCp1251(core::JoinCrLf(lines)));
}

bool BandInList(int band_index, std::string_view band_list) {
  if (band_list.empty()) return true;
  if (band_index < 0 || band_index >= static_cast<int>(kBandListNames.size())) return false;
  std::string_view name = kBandListNames[static_cast<std::size_t>(band_index)];
  for (const std::string& entry : core::Split(band_list, '/')) {
    if (entry == name) return true;
  }
  return false;
}

std::vector<fs::path> DatListFiles(const fs::path& home) {
  return core::ListFiles(DatDir(home), "*.dat");
}

std::vector<std::string> DatListEntries(const fs::path& file) {
  std::vector<std::string> out;
  for (auto& e : CountryFileEntries(core::SplitLines(core::ReadTextFile(file)))) {
    out.push_back(std::move(e.name));
  }
  return out;
}

}  // namespace quillmar::contest
