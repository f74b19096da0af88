/*
 * Builds the team standings of the regions and regroups the individual results by federal district
 * and by group of districts, all from the session's result tables. Only the first
 * SubgroupResultTables tables are read. Columns are located through the session's result column
 * map, and a negative index makes the builders skip that work. District tables copy matching
 * result rows and are then reordered like the results. Group tables gather those district rows,
 * and when split, RowMatcher ties each row back to a single row of one result table.
 */
#include "awards/teams.h"

#include <algorithm>

#include "app/result_columns.h"
#include "awards/ranks_settings.h"
#include "core/files.h"
#include "core/numbers.h"
#include "intake/statistics.h"
#include "scoring/sort.h"

namespace quillmar::awards {

namespace {

using app::ResultColumn;

// The program-kind columns follow the three fixed columns, so kind k lives in column 3 + k.
std::size_t KindColumn(std::size_t k) {
  return static_cast<std::size_t>(RegionalCol::kFirstKind) + k;
}

// Callers treat a negative index as a column the map does not have.
int Column(const app::Session& session, ResultColumn column) {
  return app::ResultColumnIndex(session.result_columns, column);
}

// Only the subgroups' own tables are searched; the first table with the name wins, and nullptr
// means none has it.
const app::ResultTable* ResultTableNamed(const app::Session& session, std::string_view name) {
  for (std::size_t k = 0; k < SubgroupResultTables(session); ++k) {
    if (session.results[k].name == name) return &session.results[k];
  }
  return nullptr;
}

// Team places: the lowest total first; equal totals share a place (1, 2, 2, 4).
void SortAndPlace(core::Table& t, std::size_t total_col) {
  std::vector<double> negated;
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    // An unreadable total counts as 0. Totals are negated so the sort's order puts the lowest
    // total first.
    negated.push_back(-core::ParseDouble(t.Cell(r, total_col)).value_or(0));
  }
  std::vector<std::size_t> rows{0};
  // Row 0, the heading, stays on top; the sort's data indices are shifted by one to skip it.
  for (std::size_t k : scoring::SelectionSortOrder(negated)) rows.push_back(k + 1);
  t.Reorder(rows);
  std::size_t place = 0;
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    // A row whose total text equals the previous row's keeps the previous place; otherwise it
    // takes its row number. Totals 5, 7, 7, 9 give places 1, 2, 2, 4.
    if (r == 1 || t.Cell(r, total_col) != t.Cell(r - 1, total_col)) place = r;
    t.SetCell(r, RegionalCol::kPlace, std::to_string(place));
  }
}

// Copies just the heading row of the first result table, so each district and group table gets the
// results' columns. With no results the table is empty.
core::Table HeadingOfResults(const app::Session& session) {
  core::Table t;
  if (!session.results.empty()) {
    const core::Table& first = session.results.front().table;
    t.Resize(1, first.ColCount());
    t.CopyRowFrom(0, first, 0);
  }
  return t;
}

// The district and group tables are ordered as the result tables are: by "Результат",
// runs of equal results by the confirmation percentage, then numbered.
void OrderLikeResults(app::Session& session, app::ResultTable& rt) {
  int result = Column(session, ResultColumn::kResult);
  // Without a result column, nothing is sorted, tied or numbered.
  if (result < 0) return;
  int place = Column(session, ResultColumn::kPlace);
  int percent = Column(session, ResultColumn::kPercent);
  // A cell that is no number leaves the table as it is; the places and ties still follow.
  try {
    scoring::SortByColumn(rt.table, static_cast<std::size_t>(result));
  } catch (const scoring::NotANumberError&) {
  }
  if (percent >= 0) {
    try {
      scoring::CorrectTies(rt.table, rt.name, static_cast<std::size_t>(result),
                           static_cast<std::size_t>(percent), session.journal);
    } catch (const scoring::NotANumberError&) {
    }
  }
  // Numbered after the ties are ordered, as the result tables are: numbering first would
  // carry the places along with the reordered rows.
  if (place >= 0) {
    for (std::size_t r = 1; r < rt.table.RowCount(); ++r) {
      // Row r gets number r, so equal results still get distinct consecutive numbers.
      rt.table.SetCell(r, static_cast<std::size_t>(place), std::to_string(r));
    }
  }
}

bool IsMember(const District& district, std::string_view name) {
  // Membership is an exact string match against the member lines.
  return std::find(district.members.begin(), district.members.end(), name) !=
         district.members.end();
}

// Which rows of a result table the rows of the district tables are. Sorting rewrote the
// results as numbers and renumbered the places, so those are compared as numbers and not at
// all; every result row answers for one district row at most, so a participant listed in
// two subgroups stays one row in each split table.
class RowMatcher {
 public:
  // used_ has one flag per result table row, heading included, so result row indices index it
  // directly.
  RowMatcher(const app::Session& session, const app::ResultTable& rt)
      : rt_(rt),
        used_(rt.table.RowCount(), false),
        call_(Column(session, ResultColumn::kCall)),
        place_(Column(session, ResultColumn::kPlace)),
        result_(Column(session, ResultColumn::kResult)),
        percent_(Column(session, ResultColumn::kPercent)) {}

  // Walks the result rows with the same call in order and claims the first unclaimed row whose
  // other cells agree. It returns false without a call column or when no such row is left.
  bool Take(const core::Table& from, std::size_t row) {
    if (call_ < 0) return false;
    auto call_col = static_cast<std::size_t>(call_);
    std::string_view call = from.Cell(row, call_col);
    for (std::size_t r = rt_.table.FindInColumn(call_col, call); r != core::Table::npos;
         r = rt_.table.FindInColumn(call_col, call, r + 1)) {
      if (used_[r] || !Agree(from, row, r)) continue;
      used_[r] = true;
      return true;
    }
    return false;
  }

 private:
  // Compares from column 1 on, skipping place and percent. Unequal texts still agree only in the
  // result column, and only as equal numbers, e.g. "12" and "12.0".
  bool Agree(const core::Table& from, std::size_t row, std::size_t r) const {
    for (std::size_t c = 1; c < from.ColCount(); ++c) {
      auto col = static_cast<int>(c);
      if (col == place_ || col == percent_) continue;
      std::string_view a = from.Cell(row, c);
      std::string_view b = rt_.table.Cell(r, c);
      if (a == b) continue;
      auto x = core::ParseDouble(a);
      auto y = core::ParseDouble(b);
      if (col != result_ || !x || !y || *x != *y) return false;
    }
    return true;
  }

  // Held by reference: the matcher must not outlive the result table it was made for.
  const app::ResultTable& rt_;
  std::vector<bool> used_;
  int call_, place_, result_, percent_;
};

}  // namespace

core::Table BuildRegionalStandings(app::Session& session, const core::Table& subgroup_table) {
  session.journal.Separator();
  session.journal.Line("Формирование таблиц зачета среди команд субъектов РФ...");
  // Starts from a copy of the session's region list, widened to three columns and given at least a
  // heading row.
  core::Table t = session.team_regions;
  if (t.ColCount() < 3) t.Resize(std::max<std::size_t>(t.RowCount(), 1), 3);
  t.SetRow(0, {"Место", "Наименование субъекта РФ", "Условное обозначение"});

  // Only subgroups with a non-empty program kind take part, in the table's order; each becomes one
  // kind column.
  std::vector<std::pair<std::string, std::string>> taking;  // subgroup, kind
  for (std::size_t r = 1; r < subgroup_table.RowCount(); ++r) {
    std::string_view kind = subgroup_table.Cell(r, TeamSubgroupCol::kProgramKind);
    if (!kind.empty()) {
      taking.emplace_back(subgroup_table.CellText(r, TeamSubgroupCol::kSubgroup), kind);
    }
  }
  const std::size_t k_count = taking.size();
  // k kinds plus the total: two kinds put the kinds in columns 3 and 4 and the total in 5, so 6
  // columns.
  t.SetColCount(KindColumn(k_count) + 1);
  int call_col = Column(session, ResultColumn::kCall);
  intake::CallAreaFinder areas(session);
  std::vector<int> counted(k_count, 0);
  for (std::size_t k = 0; k < k_count; ++k) {
    std::size_t col = KindColumn(k);
    t.SetCell(0, col, taking[k].second);
    const app::ResultTable* rt = ResultTableNamed(session, taking[k].first);
    // A kind without its result table or call column keeps only its heading, so every region later
    // scores counted[k] + 1 = 1 there.
    if (!rt || call_col < 0) continue;
    for (std::size_t r = 1; r < rt->table.RowCount(); ++r) {
      const std::string& area =
          areas.Find(0, rt->table.Cell(r, static_cast<std::size_t>(call_col)));
      if (area.empty()) continue;
      std::size_t region = t.FindInColumn(static_cast<std::size_t>(RegionalCol::kName), area);
      if (region == core::Table::npos) continue;
      ++counted[k];
      // Every participant whose region is listed advances the counter, and a region keeps the
      // first value it gets. For rows A (region X), B (no area), C (Y) and D (X), X scores 1 and Y
      // scores 2, and counted ends at 3.
      if (t.Cell(region, col).empty()) t.SetCell(region, col, std::to_string(counted[k]));
    }
  }
  std::vector<bool> keep(t.RowCount(), true);
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    bool any = false;
    for (std::size_t k = 0; k < k_count; ++k) any = any || !t.Cell(r, KindColumn(k)).empty();
    // Row 0 keeps its initial true; a region with no participant in any kind is dropped.
    keep[r] = any;
  }
  t.KeepRows(keep);
  std::size_t total_col = KindColumn(k_count);
  t.SetCell(0, total_col, "Всего баллов");
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    long long total = 0;
    for (std::size_t k = 0; k < k_count; ++k) {
      std::size_t col = KindColumn(k);
      // After the drop, a region absent from a kind gets that kind's counter plus one, e.g. 3 + 1
      // = 4, as kTeamRule states.
      if (t.Cell(r, col).empty()) t.SetCell(r, col, std::to_string(counted[k] + 1));
      total += core::ParseInt(t.Cell(r, col)).value_or(0);
    }
    t.SetCell(r, total_col, std::to_string(total));
  }
  SortAndPlace(t, total_col);
  session.journal.Separator();
  return t;
}

std::vector<app::ResultTable> BuildDistrictTables(app::Session& session) {
  // A missing file throws before anything is journaled or built.
  std::vector<District> districts =
      ReadDistrictFile(core::ResolveNoCase(session.home(), kDistrictFile));
  session.journal.Separator();
  session.journal.Line("Формирование таблиц по ФО...");
  int call_col = Column(session, ResultColumn::kCall);
  intake::CallAreaFinder areas(session);
  std::vector<app::ResultTable> out;
  for (const District& district : districts) {
    app::ResultTable dt{district.name, HeadingOfResults(session)};
    for (std::size_t k = 0; k < SubgroupResultTables(session); ++k) {
      const app::ResultTable& rt = session.results[k];
      // Without a call column, every district still gets a heading-only table.
      if (call_col < 0) break;
      for (std::size_t r = 1; r < rt.table.RowCount(); ++r) {
        const std::string& area =
            areas.Find(0, rt.table.Cell(r, static_cast<std::size_t>(call_col)));
        // A participant whose call yields no area, or an area outside this district, is skipped.
        if (area.empty() || !IsMember(district, area)) continue;
        // Widened first, because the heading comes from the first result table and later tables
        // may have more columns.
        if (dt.table.ColCount() < rt.table.ColCount()) dt.table.SetColCount(rt.table.ColCount());
        std::size_t row = dt.table.AppendRow();
        // Column 0 is left empty. A participant listed in two subgroups becomes two rows here, one
        // per result table.
        for (std::size_t c = 1; c < rt.table.ColCount(); ++c) {
          dt.table.SetCell(row, c, rt.table.Cell(r, c));
        }
      }
    }
    OrderLikeResults(session, dt);
    out.push_back(std::move(dt));
  }
  session.journal.Separator();
  return out;
}

std::vector<app::ResultTable> BuildDistrictGroupTables(
    app::Session& session, const std::vector<app::ResultTable>& districts, bool split) {
  std::vector<District> groups =
      ReadDistrictFile(core::ResolveNoCase(session.home(), kDistrictGroupFile));
  session.journal.Separator();
  session.journal.Line("Формирование таблиц по группам ФО...");
  std::vector<app::ResultTable> out;
  // Copies the rows of every district whose name is a member of the group. With a matcher, only
  // rows it claims are copied.
  auto append_from = [&](app::ResultTable& gt, const District& group, RowMatcher* only) {
    for (const app::ResultTable& dt : districts) {
      if (!IsMember(group, dt.name)) continue;
      if (gt.table.ColCount() < dt.table.ColCount()) gt.table.SetColCount(dt.table.ColCount());
      for (std::size_t r = 1; r < dt.table.RowCount(); ++r) {
        if (only && !only->Take(dt.table, r)) continue;
        gt.table.CopyRowFrom(gt.table.AppendRow(), dt.table, r);
      }
    }
  };
  for (const District& group : groups) {
    // Unsplit: one table per group holding all its districts' rows.
    if (!split) {
      app::ResultTable gt{group.name, HeadingOfResults(session)};
      append_from(gt, group, nullptr);
      OrderLikeResults(session, gt);
      out.push_back(std::move(gt));
      continue;
    }
    for (std::size_t k = 0; k < SubgroupResultTables(session); ++k) {
      const app::ResultTable& rt = session.results[k];
      app::ResultTable gt{group.name + " [" + rt.name + "]", HeadingOfResults(session)};
      // A fresh matcher per result table means a result row is claimed at most once per split
      // table. A district row that came from another subgroup's table finds no agreeing row, or
      // only an already used one.
      RowMatcher matcher(session, rt);
      append_from(gt, group, &matcher);
      OrderLikeResults(session, gt);
      out.push_back(std::move(gt));
    }
  }
  session.journal.Separator();
  return out;
}

}  // namespace quillmar::awards
