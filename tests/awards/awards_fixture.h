#pragma once
// A judged session built by hand for the sports ranks and the team standings: a program
// folder of its own, a chosen contest with subgroups, participants with their report
// headers and confirmed QSOs, region statistics and result tables.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/result_columns.h"
#include "app/session.h"
#include "contest/subgroups.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/table.h"
#include "core/temp_dir.h"
#include "intake/statistics.h"
#include "judging/test_verdicts.h"

namespace quillmar::awards::test {

// The result columns the fixture's result tables show.
inline const std::vector<std::string> kShownColumns = {"Выпол. разряд", "Занятое место", "Позывной",
                                                       "Результат", "% подтвержд."};

class AwardsFixture {
 public:
  AwardsFixture() : session_(temp_.path(), prompter_, progress_) {
    session_.contest.emplace();
    session_.contest->hint = "TEST.cfg";
    session_.contest->config.SetText(contest::ConfKey::kContest_name, "Кубок <теста>");
    session_.contest->config.SetText(contest::ConfKey::kContest_name_cbr, "TEST");
    session_.contest->dates.year1 = 2026;
    session_.contest->subgroups = contest::EmptySubgroupTable();
    session_.distribution.Resize(1, 3);
    session_.distribution.SetRow(0, {"Позывной", "Подгруппа", "Фильтр"});
    session_.result_columns = app::BuildResultColumnMap(kShownColumns);
    session_.stat_regions.Resize(1, 4);
    session_.stat_countries.Resize(1, 4);
  }

  app::Session& session() { return session_; }
  const std::filesystem::path& home() const { return temp_.path(); }

  void AddSubgroup(const std::string& name, bool listeners = false) {
    std::vector<std::string> row(contest::kSubgroupColumns);
    row[0] = name;
    row[static_cast<std::size_t>(contest::SubgroupCol::kSwl)] = listeners ? "V" : "";
    session_.contest->subgroups.AppendRow(row);
    core::Table t(1, kShownColumns.size());
    t.SetRow(0, kShownColumns);
    session_.results.push_back({name, t});
  }

  // A participant of `subgroup` with his result row; `header` lines as the report holds them.
  std::size_t AddParticipant(const std::string& call, const std::string& subgroup,
                             const std::string& result,
                             const std::vector<std::string>& header = {}) {
    auto report = std::make_unique<app::Report>();
    report->call = call;
    report->name = call;
    report->header_lines = header;
    app::SetReportHeading(report->table);
    session_.reports.push_back(std::move(report));
    session_.participants.push_back(call);
    session_.distribution.AppendRow({call, subgroup, ""});
    for (app::ResultTable& rt : session_.results) {
      if (rt.name != subgroup) continue;
      std::size_t row = rt.table.AppendRow();
      rt.table.SetCell(row, 1, std::to_string(row));
      rt.table.SetCell(row, 2, call);
      rt.table.SetCell(row, 3, result);
      rt.table.SetCell(row, 4, "100");
    }
    return session_.participants.size() - 1;
  }

  // A QSO of participant i: band field, mode, correspondent, sent and received locators, mark.
  void AddQso(std::size_t i, const std::string& band, const std::string& mode,
              const std::string& call, const std::string& sent_loc, const std::string& rcvd_loc,
              const std::string& mark = "++") {
    core::Table& t = session_.reports[i]->table;
    std::size_t row = t.AppendRow();
    t.SetRow(row, {band, mode, "2026-06-06", "1400", session_.participants[i], "59", "001",
                   sent_loc, call, "59", "001", rcvd_loc, mark});
    t.SetColCount(app::kReportColumns);
    quillmar::test::SetMark(*session_.reports[i], row, mark);
  }

  // A region (or country) of the statistics with the calls counted in it.
  void AddRegion(const std::string& name, const std::string& calls, bool country = false) {
    core::Table& t = country ? session_.stat_countries : session_.stat_regions;
    t.AppendRow({std::to_string(t.RowCount()), name, "1", calls});
    if (!country) {
      core::Table& team = session_.team_regions;
      if (team.RowCount() == 0) {
        team.Resize(1, 3);
        team.SetRow(0, {"Место", "Наименование субъекта РФ", "Условное обозначение"});
      }
      team.AppendRow({"", name, "P" + std::to_string(team.RowCount())});
    }
  }

 private:
  core::test::TempDir temp_;
  core::RecordingPrompter prompter_;
  core::Progress progress_;
  app::Session session_;
};

}  // namespace quillmar::awards::test
