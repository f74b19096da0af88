/*
 * Builds a small judged contest in a temporary folder for the output tests. It fills the contest
 * settings and three participants' reports with their unconfirmed QSOs. It also adds the result
 * tables scoring would leave, missing reports, statistics and free notes. The constructor's
 * argument picks the language of the unconfirmed notes. Golden and MakeTable are helpers the tests
 * use beside the fixture.
 */
#include "output/judged_contest.h"

#include <cstdlib>
#include <memory>

#include "app/report.h"
#include "app/result_columns.h"
#include "contest/schema.h"
#include "contest/subgroups.h"
#include "judging/test_verdicts.h"

namespace quillmar::output::test {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// One unconfirmed QSO. The row is counted with the heading as row 0, so 2 is the participant's
// second QSO.
struct Unconfirmed {
  std::size_t row;  // report-table row
  std::string note;
};

// Builds one report and registers its call as a participant in the given subgroup. The unconfirmed
// loop reads cells and verdicts that the QSO loop has already filled, so it must run after that
// loop.
void AddReport(app::Session& s, const std::string& name, const std::string& call,
               const std::string& subgroup, const Rows& qsos,
               const std::vector<Unconfirmed>& unconfirmed) {
  auto report = std::make_unique<app::Report>();
  report->name = name;
  report->call = call;
  app::SetReportHeading(report->table);
  app::SetUnconfirmedHeading(report->unconfirmed);
  for (const auto& qso : qsos) {
    const std::size_t row = report->table.AppendRow(qso);
    // The mark is applied from the row's own mark cell, so the report's verdict for each row
    // follows its 13th cell.
    quillmar::test::SetMark(*report, row, report->table.Cell(row, app::ReportCol::kMark));
  }
  for (const Unconfirmed& u : unconfirmed) {
    std::size_t row = report->unconfirmed.AppendRow();
    // Only the first kQsoColumns cells are copied, and the note cell is then set separately.
    for (std::size_t c = 0; c < app::kQsoColumns; ++c) {
      report->unconfirmed.SetCell(row, c, report->table.Cell(u.row, c));
    }
    report->unconfirmed.SetCell(row, app::UnconfirmedCol::kNote, u.note);
    // Keeps the report row and its verdict next to each copied line, so the two tables stay linked
    // by row index.
    report->unconfirmed_rows.push_back({static_cast<std::uint32_t>(u.row),
                                        report->VerdictAt(u.row)});
  }
  s.reports.push_back(std::move(report));
  s.participants.push_back(call);
  // The third distribution cell is left empty.
  s.distribution.AppendRow({call, subgroup, ""});
}

// Builds one 17-cell report row. The date is fixed at 2011-03-05 to match the contest date set
// below. Both sent and received RST are 599 for CW and 59 otherwise.
std::vector<std::string> Qso(std::string band, std::string mode, std::string time, std::string own,
                             std::string nr, std::string exch, std::string call, std::string rnr,
                             std::string rexch, std::string mark) {
  std::string rst = mode == "CW" ? "599" : "59";
  return {band, mode, "2011-03-05", time, own, rst, nr,  exch, call,
          rst,  rnr,  rexch,        mark, "",  "",  "1", "0"};
}

// Turns displayed column names into their result headings, in the displayed order. A name not
// found among kResultColumnNames is dropped, so the row can be shorter than the list.
std::vector<std::string> Headings(const std::vector<std::string>& displayed) {
  std::vector<std::string> out;
  for (const std::string& name : displayed) {
    for (std::size_t k = 0; k < app::kResultColumnCount; ++k) {
      if (contest::kResultColumnNames[k] == name) out.emplace_back(app::kResultColumnHeadings[k]);
    }
  }
  return out;
}

}  // namespace

// Row 0 of the table is the heading when callers follow that convention, as every use here does.
core::Table MakeTable(const Rows& rows) {
  core::Table table;
  for (const auto& row : rows) table.AppendRow(row);
  return table;
}

JudgedContest::JudgedContest(NotesLanguage notes)
    : session_(temp_.path() / "home", prompter_, progress_) {
  const bool ru = notes == NotesLanguage::kRussian;
  app::Session& s = session_;
  contest::ContestSetup setup;
  setup.config.SetText(contest::ConfKey::kContest_name, "Кубок Теста");
  setup.config.SetText(contest::ConfKey::kContest_name_cbr, "TEST-CUP");
  setup.config.SetBool(contest::ConfKey::kQTHLocDopolnKontrNumb, true);
  setup.dates.day1 = 5;
  setup.dates.month1 = 3;
  setup.dates.year1 = 2011;
  setup.subgroups = contest::EmptySubgroupTable();
  // Each subgroup row has twelve cells. Only the name, a third-cell value for SO-MIX and an
  // eleventh-cell "V" for SWL are set.
  setup.subgroups.AppendRow({"SO-MIX", "", "SINGLE-OP", "", "", "", "", "", "", "", "", ""});
  setup.subgroups.AppendRow({"SWL", "", "", "", "", "", "", "", "", "", "V", ""});
  s.contest = std::move(setup);

  // UA1ABC and RA3ABC/P worked each other twice. The 3510 kHz QSO is logged at 1230 by one and
  // 1245 by the other, which gives the mirrored time notes. UA1ABC's QSO with UA9XYZ has no
  // matching report.
  AddReport(
      s, "UA1ABC", "UA1ABC", "SO-MIX",
      {Qso("14005", "CW", "1200", "UA1ABC", "001", "KO85UU", "RA3ABC/P", "001", "KO91AB", "++"),
       Qso("7010", "CW", "1210", "UA1ABC", "002", "KO85UU", "UA9XYZ", "017", "MO06AA", ""),
       Qso("3510", "CW", "1230", "UA1ABC", "003", "KO85UU", "RA3ABC/P", "002", "KO91AB", ""),
       Qso("144000", "FM", "1300", "UA1ABC", "004", "KO85UU", "RA3ABC/P", "003", "KO91", "+"),
       Qso("28010", "CW", "1310", "UA1ABC", "005", "KO85UU", "RA3ABC/P", "004", "KO9", ""),
       Qso("21010", "CW", "1320", "UA1ABC", "006", "KO85UU", "RA3ABC/P", "005", "KO91AB",
           "QSO за пределами соревнований!")},
      {{2, ru ? "Нет отчета UA9XYZ" : "NoLog UA9XYZ"},
       {3, ru ? "[RA3ABC/P QSO:2], Ошибка во времени (1230/1245)"
              : "[RA3ABC/P QSO:2], Time (1230/1245)"},
       {5, ru ? "Неизвестное QSO/Более 2 ошибок в логе [RA3ABC/P]" : "NotInLog [RA3ABC/P]"}});
  AddReport(
      s, "RA3ABCP", "RA3ABC/P", "SO-MIX",
      {Qso("14005", "CW", "1200", "RA3ABC/P", "001", "KO91AB", "UA1ABC", "001", "KO85UU", "++"),
       Qso("3510", "CW", "1245", "RA3ABC/P", "002", "KO91AB", "UA1ABC", "003", "KO85UU", "")},
      {{2, ru ? "[UA1ABC QSO:3], Ошибка во времени (1245/1230)"
              : "[UA1ABC QSO:3], Time (1245/1230)"}});
  // The listener report repeats UA1ABC's first and third QSOs. The second leaves the received
  // number and exchange empty.
  AddReport(
      s, "R1-123", "R1-123", "SWL",
      {Qso("14005", "CW", "1200", "UA1ABC", "001", "KO85UU", "RA3ABC/P", "001", "KO91AB", "++"),
       Qso("3510", "CW", "1230", "UA1ABC", "003", "KO85UU", "RA3ABC/P", "", "", "")},
      {{2, "QSO is not cfm"}});

  const std::vector<std::string> displayed = contest::DefaultDisplayedColumns();
  s.result_columns = app::BuildResultColumnMap(displayed);
  // Eleven cells per row, matching the default displayed columns. The second name holds markup and
  // an ampersand so the escaping tests have something to catch.
  s.results.push_back({"SO-MIX", MakeTable({Headings(displayed),
                                            {"1", "UA1ABC", "5", "2", "10", "4", "3", "2", "8",
                                             "40.0", "Иванов Иван Иванович"},
                                            {"2", "RA3ABC/P", "2", "1", "4", "2", "2", "1", "2",
                                             "50.0", "Петров <b>Пётр</b> & Co"}})});
  s.results.push_back(
      {"SWL", MakeTable({Headings(displayed),
                         {"1", "R1-123", "2", "1", "4", "3", "0", "0", "3", "50.0", ""}})});
  // Heading only: an empty table that some outputs must skip and others must still include.
  s.results.push_back({"CHECKLOG", MakeTable({Headings(displayed)})});

  s.missing_reports.AppendRow({"UA9XYZ", "1", "1", "UA1ABC, "});
  s.stat_countries = MakeTable({{"№", "Страна", "Кол-во", "Позывные"},
                                {"1", "European Russia", "3", "UA1ABC, RA3ABC/P, R1-123"}});
  s.stat_regions = MakeTable({{"№", "Область", "Кол-во", "Позывные"},
                              {"1", "Санкт-Петербург", "1", "UA1ABC"},
                              {"2", "Московская область", "1", "RA3ABC/P"}});
  // The notes carry a CRLF line break and markup, so each output's line splitting and escaping can
  // be checked.
  s.extra_info = "Итоги предварительные.\r\nПретензии <до> 1 мая & позже.";
}

std::vector<app::ResultTable> JudgedContest::ClaimedTables() const {
  // The claimed QSO counts, 6, 2 and 2, equal the number of QSOs in each participant's report
  // above.
  return {{"SO-MIX",
           MakeTable(
               {{"Место", "Позывной", "Заяв. QSO"}, {"1", "UA1ABC", "6"}, {"2", "RA3ABC/P", "2"}})},
          {"SWL", MakeTable({{"Место", "Позывной", "Заяв. QSO"}, {"1", "R1-123", "2"}})}};
}

std::string Golden(const std::string& name, const std::string& actual) {
  std::filesystem::path file = std::filesystem::path(QLM_FIXTURES) / "output" / name;
  // getenv only has to return non-null, so even an empty value updates the fixture, and the return
  // then equals actual.
  if (std::getenv("QLM_UPDATE_GOLDEN")) core::test::PutBytes(file, actual);
  return core::test::GetBytes(file);
}

}  // namespace quillmar::output::test
