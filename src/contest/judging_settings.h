#pragma once
// The judge's own settings for one contest, CONF/<base>.sud (an INI file): the cross-check
// tolerance and comparisons, the credit for correspondents with and without a report, the
// two disqualification rules, the result columns, the extra result tables, the listeners'
// scoring, and the closing texts of the UBN files (CONF/<base>_EN.txt, _RU.txt).

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini_keys.h"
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

// Who loses a QSO that fails the cross-check.
enum class UnconfirmedLoss {
  kBothStations = 0,
  kErringStation = 1,  // only the station that copied wrongly; the other keeps it ("+")
};

// The parts of the exchange the cross-check compares; a switched-off part may disagree.
struct CompareSwitches {
  bool serial = true;      // the serial number
  bool additional = true;  // the additional exchange
  bool mode = true;
  bool rst = true;
  bool operator==(const CompareSwitches&) const = default;
};

struct JudgingSettings {
  int time_tolerance_minutes = 2;  // 1..10: the two logs of one QSO may differ this much
  UnconfirmedLoss unconfirmed_loss = UnconfirmedLoss::kBothStations;
  bool ignore_leading_zeros = false;       // additional exchanges compared as "W007" == "W7"
  bool repeats_after_cross_check = false;  // repeats are searched among confirmed QSOs
  // Correspondents who sent no report: their QSOs earn this share of the points
  // (multipliers) when the call appears in at least so many reports.
  bool no_report_points = false;
  int no_report_points_share = 50;   // 1..100 %
  int no_report_points_reports = 3;  // 1..10
  bool no_report_mults = false;
  int no_report_mults_share = 50;   // 1..100 %
  int no_report_mults_reports = 3;  // 1..10
  // Correspondents who sent a report: points (multipliers) only when the correspondent has
  // at least so many confirmed QSOs with different calls.
  bool report_points = false;
  int report_points_min = 3;  // 1..10
  bool report_mults = false;
  int report_mults_min = 3;  // 1..10
  CompareSwitches compare;
  // Disqualification: too many QSOs with stations that sent no report (the band-change
  // removals counted too), and the serial-number rule.
  bool rule_no_log = true;
  int rule_no_log_value = 20;  // 5..60 %
  bool rule_no_log_band_changes = true;
  bool rule_serials = false;
  int rule_serials_value = 2;  // 1..60 %
  // Listeners
  int swl_quota = 5;           // 1..10000: how often one heard call may score
  int swl_points_two_way = 3;  // 0..500000
  int swl_points_one_way = 1;  // 0..500000
  // A Cabrillo exchange "59 001" is read without a sent additional number.
  bool assume_no_additional_number = false;

  std::vector<std::string> available_columns = DefaultAvailableColumns();
  std::vector<std::string> displayed_columns = DefaultDisplayedColumns();
  core::Table extra_tables = EmptyExtraTables();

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

// The settings file's section and key of every scalar field, in the order they are written;
// the column lists, the extra tables and the closing texts have their own sections and files.
const core::IniKeyTable<JudgingSettings>& JudgingSettingsKeys();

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
// Confirmed QSOs ("++" or "+" in column 12) of a report table on the bands of the list;
// 0 for an empty list. `band_of` gives the band index of a frequency text (-1 for none).
int ConfirmedOnBands(const core::Table& report, std::string_view band_list,
                     const std::function<int(std::string_view)>& band_of);

// The DAT list files (DAT/*.dat) and the entries of one of them.
std::vector<std::filesystem::path> DatListFiles(const std::filesystem::path& home);
std::vector<std::string> DatListEntries(const std::filesystem::path& file);

}  // namespace quillmar::contest
