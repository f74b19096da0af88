#pragma once
// A judging session built by hand for the points and multiplier tests: a chosen contest
// with default configuration, the program folder tests/fixtures/scoring/points (a small
// Prefix.lst), and reports whose QSO rows the test writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/report.h"
#include "app/session.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "scoring/scoring_context.h"
#include "judging/test_verdicts.h"

namespace quillmar::scoring::test {

using app::ReportCol;
using contest::ConfKey;
using contest::ConfTable;

inline std::filesystem::path PointsHome() {
  return std::filesystem::path(QLM_FIXTURES) / "scoring" / "points";
}

// One QSO row of a report table; the fields a rule does not read may stay as they are:
// Qso().Call("W1AW").Mark("").Rcvd("01").
struct Qso {
  std::string call = "DL1AAA";  // correspondent
  std::string mark = "++";
  std::string rcvd_exch;       // column 11
  std::string sent_exch;       // column 7
  std::string band = "14000";  // column 0
  std::string mode = "CW";
  std::string tour;
  std::string own_call;  // column 4; the report's call when empty

  Qso& Call(std::string v) {
    call = std::move(v);
    return *this;
  }
  Qso& Mark(std::string v) {
    mark = std::move(v);
    return *this;
  }
  Qso& Rcvd(std::string v) {
    rcvd_exch = std::move(v);
    return *this;
  }
  Qso& Sent(std::string v) {
    sent_exch = std::move(v);
    return *this;
  }
  Qso& Band(std::string v) {
    band = std::move(v);
    return *this;
  }
  Qso& Mode(std::string v) {
    mode = std::move(v);
    return *this;
  }
  Qso& Tour(std::string v) {
    tour = std::move(v);
    return *this;
  }
  Qso& OwnCall(std::string v) {
    own_call = std::move(v);
    return *this;
  }
};

class ScoringSession {
 public:
  ScoringSession() : session(PointsHome(), prompter, progress) {
    session.contest.emplace();
    // The exchanges are read: the QSO lines follow the contest's template.
    config().SetInt(ConfKey::kWTochKratTelo, 1);
  }

  contest::ContestConfig& config() { return session.contest->config; }
  contest::JudgingSettings& judging() { return session.contest->judging; }

  // Adds a participant with his report; returns its index.
  std::size_t AddReport(const std::string& call, const std::vector<Qso>& qsos) {
    auto report = std::make_unique<app::Report>();
    report->call = call;
    report->name = call;
    app::SetReportHeading(report->table);
    for (const Qso& q : qsos) {
      AppendQso(report->table, call, q);
      quillmar::test::SetMark(*report, report->table.RowCount() - 1, q.mark);
    }
    session.reports.push_back(std::move(report));
    session.participants.push_back(call);
    return session.reports.size() - 1;
  }

  static void AppendQso(core::Table& table, const std::string& call, const Qso& q) {
    const std::size_t row = table.AppendRow();
    table.SetCell(row, ReportCol::kBand, q.band);
    table.SetCell(row, ReportCol::kMode, q.mode);
    table.SetCell(row, ReportCol::kOwnCall, q.own_call.empty() ? call : q.own_call);
    table.SetCell(row, ReportCol::kSentExch, q.sent_exch);
    table.SetCell(row, ReportCol::kCall, q.call);
    table.SetCell(row, ReportCol::kRcvdExch, q.rcvd_exch);
    table.SetCell(row, ReportCol::kMark, q.mark);  // the verdict: quillmar::test::SetMark
    table.SetCell(row, ReportCol::kTour, q.tour);
  }

  core::Table& Table(std::size_t report) { return session.reports[report]->table; }
  app::MirrorTable& Mirror(std::size_t report) { return session.reports[report]->mirror; }

  // Column `col` of every data row.
  static std::vector<std::string> Column(const core::Table& table, ReportCol col) {
    std::vector<std::string> cells;
    for (std::size_t row = 1; row < table.RowCount(); ++row) {
      cells.push_back(table.CellText(row, col));
    }
    return cells;
  }
  std::vector<std::string> Points(std::size_t report) {
    return Column(Table(report), ReportCol::kPoints);
  }

  // A context made now, after the test has set up the session.
  std::unique_ptr<ScoringContext> Context() { return std::make_unique<ScoringContext>(session); }

  core::RecordingPrompter prompter;
  core::Progress progress;
  app::Session session;
};

}  // namespace quillmar::scoring::test
