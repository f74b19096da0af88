#include "scoring/participation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "app/result_columns.h"
#include "contest/subgroups.h"
#include "core/numbers.h"
#include "intake/distribution.h"
#include "judging/qso_filter.h"
#include "scoring/results_membership.h"
#include "scoring/sort.h"

namespace quillmar::scoring {
namespace {

namespace fs = std::filesystem;
using app::DistributionCol;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void AddExtraInfo(app::Session& session, const std::string& line) {
  // Lines are joined with CRLF, with no separator before the first one.
  if (!session.extra_info.empty()) session.extra_info += "\r\n";
  session.extra_info += line;
}

// A folder or file name that stays one step inside its folder.
bool PlainName(std::string_view name) {
  // Rejecting separators, ".", ".." and NUL keeps each joined path one level below the report
  // folder.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string ReportFileName(const app::Session& session, std::size_t index) {
  const std::string& call = session.participants[index];
  // The report_paths table is tried first, then the report's own name plus ".cbr". An empty result
  // fails PlainName, so the move is refused.
  std::size_t row =
      session.report_paths.FindInColumn(static_cast<std::size_t>(app::ReportPathCol::kCall), call);
  if (row != core::Table::npos)
    return session.report_paths.CellText(row, app::ReportPathCol::kFile);
  if (index < session.reports.size() && session.reports[index]) {
    return session.reports[index]->name + ".cbr";
  }
  return {};
}

// The move of a disqualified participant's report into the control sub-folder. It never
// leaves the report folder and never replaces a file; a move that cannot be made is told
// in the warnings, as the journal line of the change is written in either case.
void MoveReport(app::Session& session, std::size_t index, const std::string& from_folder,
                std::string_view check) {
  const std::string file = ReportFileName(session, index);
  auto refuse = [&](const std::string& why) {
    session.Warn("Отчет " + file + " не перемещен в папку " + std::string(check) + ": " + why);
    session.warnings_to_show = true;
  };
  if (!PlainName(from_folder) || !PlainName(check) || !PlainName(file)) {
    refuse("недопустимое имя папки или файла");
    return;
  }
  const fs::path from = session.report_folder / from_folder / file;
  const fs::path to_dir = session.report_folder / std::string(check);
  const fs::path to = to_dir / file;
  std::error_code ec;
  fs::create_directories(to_dir, ec);
  // std::filesystem::rename can replace an existing file, so an existing target is checked first.
  // A failure of create_directories shows up as the rename error below.
  if (fs::exists(to, ec)) {
    refuse("файл с таким именем уже существует");
    return;
  }
  fs::rename(from, to, ec);
  if (ec) {
    refuse(ec.message());
    return;
  }
  // Sources pointing at the old path are updated so later reads find the file in its new
  // sub-folder.
  for (app::ReportSource& source : session.report_sources) {
    if (source.path == from) {
      source.path = to;
      source.subfolder = std::string(check);
    }
  }
}

}  // namespace

std::string EnsureControlSubgroup(app::Session& session) {
  core::Table& defs = session.contest->subgroups;
  // Walks from the last row down to row 1, so the last matching definition wins. The match is a
  // substring match, so a name that merely contains the control name also counts.
  for (std::size_t r = defs.RowCount(); r-- > 1;) {
    std::string name = defs.CellText(r, contest::SubgroupCol::kName);
    if (name.find(kControlSubgroup) != std::string::npos) return name;
  }
  // A table with no rows at all is first replaced by an empty subgroup table, so the appended row
  // has the right columns.
  if (defs.RowCount() == 0) defs = contest::EmptySubgroupTable();
  std::size_t row = defs.AppendRow();
  defs.SetCell(row, contest::SubgroupCol::kName, kControlSubgroup);
  return std::string(kControlSubgroup);
}

bool Disqualify(app::Session& session, std::size_t index, std::string_view check,
                const std::string& reason) {
  const std::string& call = session.participants[index];
  const std::size_t row = DistributionRowOf(session, index);
  if (row == core::Table::npos) {
    session.journal.Line("Участник: " + call +
                         " ДИСКВАЛИФИЦИРОВАН!!! ОШИБКА изменения подгруппы на " + Quoted(check) +
                         "!");
    AddExtraInfo(session, reason);
    return false;
  }
  // The old subgroup is read before its cell is overwritten, because MoveReport needs it as the
  // source folder.
  if (FolderArrangement(session)) {
    std::string from = session.distribution.CellText(row, DistributionCol::kSubgroup);
    session.distribution.SetCell(row, DistributionCol::kSubgroup, check);
    if (index < session.reports.size() && session.reports[index]) {
      session.reports[index]->subfolder = std::string(check);
    }
    MoveReport(session, index, from, check);
  } else {
    intake::AddAndChooseSubgroup(session, row - 1, check);
  }
  session.journal.Line("Участник: " + call + " ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на " +
                       Quoted(check) + "!");
  AddExtraInfo(session, reason);
  return true;
}

// Examples: 12.34 becomes "12.3", and 15.0 formats as "15" and becomes "15.0". "100" and "0" are
// left as they are.
std::string ErrorShareText(double share) {
  std::string text = core::FormatNumber(core::RoundTenthsHalfEven(share));
  if (text != "100" && text != "0" && text.find('.') == std::string::npos) text += ".0";
  return text;
}

void ApplyNoLogRule(app::Session& session, std::size_t subgroup_tables) {
  const contest::JudgingSettings& judging = session.contest->judging;
  if (!judging.rule_no_log) return;
  const int p = judging.rule_no_log_value;
  const std::string percent = std::to_string(p);
  core::Stopwatch timer;
  session.journal.Separator();
  session.journal.Line("Проверка правила 4.6.8.2: поиск " + percent +
                       "% и более подтверждаемости отчетов...");
  session.progress().Reset();
  session.progress().SetColour(core::GaugeColour::kAlternate);

  const std::string check = EnsureControlSubgroup(session);
  subgroup_tables = std::min(subgroup_tables, session.results.size());
  // When no table carries the control name, control stays at subgroup_tables. That excludes no
  // table from the scan, and rows are then deleted without being copied.
  std::size_t control = subgroup_tables;
  for (std::size_t t = 0; t < subgroup_tables; ++t) {
    if (session.results[t].name == check) control = t;
  }
  const int call_col = app::ResultColumnIndex(session.result_columns, app::ResultColumn::kCall);
  const int pct_col = app::ResultColumnIndex(session.result_columns, app::ResultColumn::kPercent);
  // The note prefix that excuses a QSO depends on the interface language.
  const std::string_view no_log =
      session.settings.ubn_language == app::Language::kRussian ? "Нет отчета " : "NoLog ";
  // A participant listed in several subgroups is disqualified once: his first row moves to
  // the control subgroup, his other rows just leave their tables.
  std::unordered_set<std::string> disqualified;

  if (call_col < 0 || pct_col < 0) {
    session.journal.Line(
        "Правило 4.6.8.2 не проверено: в таблицах результатов нет столбцов \"Позывной\" и "
        "\"% подтвержд.\".");
  } else {
    // Example: with p = 30 the limit is 70, and only rows with 70 % confirmed or less are
    // examined.
    const double limit = 100.0 - p;
    for (std::size_t t = 0; t < subgroup_tables; ++t) {
      // The control subgroup is where disqualified participants go, not where they are found.
      if (t == control) continue;
      core::Table& table = session.results[t].table;
      // Walking bottom-up means DeleteRow never shifts a row that is still to be visited. With no
      // data rows the loop does not run.
      for (std::size_t r = table.DataRowCount(); r >= 1; --r) {
        std::string_view pct_text = table.Cell(r, static_cast<std::size_t>(pct_col));
        auto pct = core::ParseDouble(pct_text);
        // A percentage that does not parse throws, which abandons the rest of the rule.
        if (!pct) throw NotANumberError("\"" + std::string(pct_text) + "\" не является числом");
        if (*pct > limit) continue;
        const std::string call = table.CellText(r, static_cast<std::size_t>(call_col));
        const int index = session.FindParticipant(call);
        if (index < 0 || !session.reports[static_cast<std::size_t>(index)]) continue;
        const app::Report& report = *session.reports[static_cast<std::size_t>(index)];
        std::size_t excused = 0;
        // Each row of the unconfirmed table is counted as excused when its note carries the no-log
        // prefix, or when it carries "JumpBand" and band changes are not counted.
        for (std::size_t u = 1; u < report.unconfirmed.RowCount(); ++u) {
          std::string_view note = report.unconfirmed.Cell(u, app::UnconfirmedCol::kNote);
          if (note.find(no_log) != std::string_view::npos ||
              (!judging.rule_no_log_band_changes &&
               note.find("JumpBand") != std::string_view::npos)) {
            ++excused;
          }
        }
        const std::size_t claimed = judging::ClaimedRowCount(report.table);
        const double errors = static_cast<double>(report.unconfirmed.DataRowCount() - excused);
        // Example: 12 unconfirmed, 2 excused and 40 claimed give 10 × 100 / 40 = 25.0, which with
        // p = 25 disqualifies. A report with no claimed QSO gives 0.
        const double share =
            claimed == 0 ? 0.0
                         : core::RoundTenthsHalfEven(errors * 100.0 / static_cast<double>(claimed));
        if (share < p) continue;
        // insert succeeds only on the participant's first row, so he is disqualified and copied
        // once. The row is copied before it is deleted.
        if (disqualified.insert(call).second) {
          Disqualify(session, static_cast<std::size_t>(index), check,
                     "Участник: " + call + " ДИСКВАЛИФИЦИРОВАН!!! Подгруппа изменена на " +
                         Quoted(check) + "! Причина: имеет " + percent +
                         "% и более ошибок (% ошибок: " + ErrorShareText(share) +
                         ")! (Правило 4.6.8.2)");
          if (control < subgroup_tables) {
            core::Table& target = session.results[control].table;
            target.CopyRowFrom(target.AppendRow(), table, r);
          }
        }
        // The row leaves its table whether this is the participant's first row or a later one.
        table.DeleteRow(r);
      }
    }
  }

  session.progress().Reset();
  session.journal.Separator();
  session.journal.Duration("Проверка правила 4.6.8.2", timer.Elapsed());
  session.journal.Separator();
}

}  // namespace quillmar::scoring
