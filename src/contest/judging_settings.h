#pragma once
// The judge's own settings for one contest, CONF/<base>.sud (an INI file): the cross-check
// tolerance and comparisons, the credit for correspondents with and without a report, the
// two disqualification rules, the result columns, the extra result tables, the listeners'
// scoring, and the closing texts of the UBN files (CONF/<base>_EN.txt, _RU.txt).

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace quillmar::contest {

// The fifteen result-column names, and the columns shown when nothing is stored.
inline constexpr std::array<std::string_view, 15> kResultColumnNames = {
    "Выпол. разряд", "Занятое место", "Позывной", "Заявл. QSO", "Подтв. QSO",
    "Заявл. очки", "Подтв. очки", "Заявл. множитель", "Подтв. множитель", "Результат",
    "% подтвержд.", "Ф.И.О.", "Год рождения", "Им. разряд", "Субъект РФ"};
std::vector<std::string> DefaultDisplayedColumns();
std::vector<std::string> DefaultAvailableColumns();

// The band names of the extra tables' band lists, in band-plan order.
inline constexpr std::array<std::string_view, 21> kBandListNames = {
    "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "2m", "70cm",
    "23cm", "12cm", "5cm", "3cm", "1cm", "6mm", "4mm", "2.5mm", "2.2mm", "1mm"};

// Columns of an extra result-table definition.
enum class ExtraTableCol {
  kTitle = 0,
  kType,
  kTypeId,
  kTypeFile,
  kTypeEntry,
  kSort,
  kSortId,
  kSearch,
  kSearchId,
  kSearchText1,
  kSearchText2,
  kMembersType,
  kMembersTypeId,
  kMembersFile,
  kMembersEntry,
  kBands,
  kCount
};
core::Table EmptyExtraTables();  // heading row only

struct JudgingSettings {
  // Nastr_Ob
  int time_rashov = 2;  // Time_Rashov, 1..10 minutes
  int kor_podt_qso = 0;  // KorPodtQSO, 0 both stations lose, 1 only the one who erred
  bool rprt_0_zachet = false;  // RPRT_0_Zachet
  bool powtor_qso_posle_sud = false;  // PowtorQSOPosleSud
  // CGNotOtchet: correspondents who sent no report
  bool no_report_points = false;  // OchMnov1
  int no_report_points_share = 50;  // OchZ, 1..100 %
  int no_report_points_reports = 3;  // OchKO, 1..10
  bool no_report_mults = false;  // OchMnov2
  int no_report_mults_share = 50;  // MnovZ, 1..100 %
  int no_report_mults_reports = 3;  // MnovKO, 1..10
  // CGOtchet: correspondents who sent a report
  bool report_points = false;  // OchMnov1
  int report_points_min = 3;  // Och, 1..10
  bool report_mults = false;  // OchMnov2
  int report_mults_min = 3;  // Mnov, 1..10
  // ChGSraw: Srawn_Kolon1..4 (serial number, additional exchange, mode, RST)
  std::array<bool, 4> srawn_kolon = {true, true, true, true};
  // DiskwalUch
  bool rule_no_log = true;  // 20proc_NoLog
  int rule_no_log_value = 20;  // 20proc_NoLog_Value, 5..60
  bool rule_no_log_band_changes = true;  // 20proc_Perehody
  bool rule_serials = false;  // PoryadNumb
  int rule_serials_value = 2;  // PoryadNumb_Value, 1..60
  // SWL
  int swl_quota = 5;  // Kolwo_WstrechCall, 1..10000
  int swl_points_two_way = 3;  // Ochi_N2, 0..500000
  int swl_points_one_way = 1;  // Ochi_N1, 0..500000
  // Other
  bool load_cbr1 = false;  // LoadCBR1

  std::vector<std::string> available_columns = DefaultAvailableColumns();  // Imeusch_kol
  std::vector<std::string> displayed_columns = DefaultDisplayedColumns();  // Otobrav_kol
  core::Table extra_tables = EmptyExtraTables();  // "DopResTable1_" + Contest_name_cbr

  std::vector<std::string> thanks_en = {"Thanks for participate in the contest!",
                                        "See you in the next contest, 73!"};
  std::vector<std::string> thanks_ru = {
      "Организаторы благодарят Вас за активное участие и",
      "приглашают принять участие в следующих соревнованиях, 73!"};
};

// The files of one contest's judging settings.
struct JudgingFiles {
  std::filesystem::path settings;  // CONF/<base>.sud
  std::filesystem::path thanks_en;  // CONF/<base>_EN.txt
  std::filesystem::path thanks_ru;  // CONF/<base>_RU.txt
  std::string contest_cbr;  // names the extra-tables section
};
JudgingFiles JudgingFilesOf(const std::filesystem::path& home, std::string_view name_cfg_file,
                            std::string_view contest_cbr);

// Loads into `settings`: every key with its default (a missing file gives all defaults),
// the column lists with the columns newer than the file added, the extra tables; a closing
// text is replaced only when its file exists.
void LoadJudgingSettings(const JudgingFiles& files, JudgingSettings& settings);
// Writes every key; the file's other sections (the sports ranks') are kept.
void SaveJudgingSettings(const JudgingFiles& files, const JudgingSettings& settings);
// Writes one closing text file ("Сохранить текст").
void SaveClosingText(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Band membership of an extra table: an empty list takes every band; otherwise the band's
// name (band index 0..20, -1 for none) must be one of the "/"-separated entries.
bool BandInList(int band_index, std::string_view band_list);

// The DAT list files (DAT/*.dat) and the entries of one of them.
std::vector<std::filesystem::path> DatListFiles(const std::filesystem::path& home);
std::vector<std::string> DatListEntries(const std::filesystem::path& file);

}  // namespace quillmar::contest
