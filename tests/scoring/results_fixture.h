#pragma once
// A judging session built by hand for the result-table, participation, listener, extra
// and claimed tests: a program folder of its own (the subgroup definitions are stored in
// its SOption.ini, as the build reads them again), a chosen contest, reports whose QSO
// rows the test writes, and the participants placed into subgroups as the distribution
// would place them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/report.h"
#include "app/result_columns.h"
#include "app/session.h"
#include "app/settings.h"
#include "contest/subgroups.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "scoring/results.h"
#include "judging/test_verdicts.h"

namespace quillmar::scoring::rtest {

using app::ReportCol;
using app::ResultColumn;
using contest::ConfKey;

// One QSO row; what a test does not set keeps a plain, valid value.
struct Q {
  std::string call = "DL1AAA";  // correspondent, column 8
  std::string mark = "++";
  std::string band = "14000";
  std::string mode = "CW";
  std::string date = "2024-01-13";
  std::string time = "1200";
  std::string sent_nr;    // column 6
  std::string sent_exch;  // column 7
  std::string rcvd_nr;    // column 10
  std::string rcvd_exch;  // column 11
  std::string tour;
  std::string own;  // column 4; the report's call when empty
};

class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / "qlm-results-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class World {
 public:
  static constexpr const char* kContest = "TEST-CUP";

  World() : session(home_.path(), prompter, progress) {
    session.contest.emplace();
    config().SetText(ConfKey::kContest_name_cbr, kContest);
    config().SetInt(ConfKey::kWTochKratTelo, 1);
    session.contest->subgroups = contest::EmptySubgroupTable();
    session.report_folder = home_.path() / "reports";
    std::filesystem::create_directories(session.report_folder);
  }

  contest::ContestConfig& config() { return session.contest->config; }
  contest::JudgingSettings& judging() { return session.contest->judging; }
  const std::filesystem::path& home() const { return home_.path(); }

  // A subgroup definition with its filter texts (flat folder: columns 7 and 8).
  void AddSubgroup(const std::string& name, const std::string& bands = "",
                   const std::string& modes = "", bool swl = false) {
    core::Table& defs = session.contest->subgroups;
    std::size_t row = defs.AppendRow();
    defs.SetCell(row, contest::SubgroupCol::kName, name);
    defs.SetCell(row, contest::SubgroupCol::kCallPart, "U");
    defs.SetCell(row, contest::SubgroupCol::kFilterBand, bands);
    defs.SetCell(row, contest::SubgroupCol::kFilterMode, modes);
    defs.SetCell(row, contest::SubgroupCol::kBandChanges, "1");
    if (swl) defs.SetCell(row, contest::SubgroupCol::kSwl, "V");
  }

  // A participant with his report, placed into `subgroups` (flat folder).
  std::size_t AddReport(const std::string& call, const std::vector<Q>& qsos,
                        std::vector<std::string> subgroups = {"SOAB"}) {
    auto report = std::make_unique<app::Report>();
    report->call = call;
    report->name = call;
    app::SetReportHeading(report->table);
    app::SetUnconfirmedHeading(report->unconfirmed);
    for (const Q& q : qsos) {
      const std::size_t row = report->table.AppendRow();
      core::Table& t = report->table;
      t.SetCell(row, ReportCol::kBand, q.band);
      t.SetCell(row, ReportCol::kMode, q.mode);
      t.SetCell(row, ReportCol::kDate, q.date);
      t.SetCell(row, ReportCol::kTime, q.time);
      t.SetCell(row, ReportCol::kOwnCall, q.own.empty() ? call : q.own);
      t.SetCell(row, ReportCol::kSentRst, "599");
      t.SetCell(row, ReportCol::kSentNr, q.sent_nr);
      t.SetCell(row, ReportCol::kSentExch, q.sent_exch);
      t.SetCell(row, ReportCol::kCall, q.call);
      t.SetCell(row, ReportCol::kRcvdRst, "599");
      t.SetCell(row, ReportCol::kRcvdNr, q.rcvd_nr);
      t.SetCell(row, ReportCol::kRcvdExch, q.rcvd_exch);
      t.SetCell(row, ReportCol::kTour, q.tour);
      quillmar::test::SetMark(*report, row, q.mark);
    }
    session.reports.push_back(std::move(report));
    session.participants.push_back(call);
    placed_.push_back(std::move(subgroups));
    return session.reports.size() - 1;
  }

  app::Report& Report(std::size_t i) { return *session.reports[i]; }

  // An unconfirmed-QSO row with its note, as the marking stage leaves them.
  void AddUnconfirmed(std::size_t i, const std::string& note) {
    core::Table& u = Report(i).unconfirmed;
    u.SetCell(u.AppendRow(), app::UnconfirmedCol::kNote, note);
    Report(i).unconfirmed_rows.push_back(quillmar::test::UnconfirmedRowOfNote(note));
  }

  // Stores the definitions where the build reads them again, and fills the distribution
  // table and the row editors from the placements (flat folder).
  void Distribute() {
    core::IniFile ini(home() / app::kSettingsFileName);
    contest::StoreSubgroups(ini, config().Text(ConfKey::kContest_name_cbr),
                            session.contest->subgroups);
    ini.Save();
    const core::Table& defs = session.contest->subgroups;
    session.distribution.SetRowCount(1);
    session.subgroup_choices.clear();
    for (std::size_t i = 0; i < session.participants.size(); ++i) {
      app::SubgroupChoice choice;
      std::string text;
      for (std::size_t s = 1; s < defs.RowCount(); ++s) {
        std::string name = defs.CellText(s, contest::SubgroupCol::kName);
        bool chosen = std::find(placed_[i].begin(), placed_[i].end(), name) != placed_[i].end();
        choice.names.push_back(name);
        choice.chosen.push_back(chosen);
        if (chosen) text += (text.empty() ? "" : "/") + name;
      }
      session.subgroup_choices.push_back(choice);
      session.distribution.AppendRow({session.participants[i], text, ""});
    }
  }

  ResultBuild Build() {
    Distribute();
    return BuildResultTables(session);
  }

  const core::Table& Results(const std::string& name) const {
    for (const auto& t : session.results) {
      if (t.name == name) return t.table;
    }
    throw std::out_of_range("no result table " + name);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& t : session.results) out.push_back(t.name);
    return out;
  }
  // A result column of every data row of a table.
  std::vector<std::string> Column(const std::string& table, ResultColumn column) const {
    const core::Table& t = Results(table);
    int col = app::ResultColumnIndex(session.result_columns, column);
    std::vector<std::string> out;
    for (std::size_t r = 1; r < t.RowCount(); ++r) {
      out.push_back(col < 0 ? std::string() : t.CellText(r, static_cast<std::size_t>(col)));
    }
    return out;
  }
  static std::vector<std::string> Marks(const core::Table& table) {
    std::vector<std::string> out;
    for (std::size_t r = 1; r < table.RowCount(); ++r)
      out.push_back(table.CellText(r, ReportCol::kMark));
    return out;
  }
  bool JournalHas(const std::string& line) const {
    const auto& lines = session.journal.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  long JournalCount(const std::string& line) const {
    const auto& lines = session.journal.Lines();
    return std::count(lines.begin(), lines.end(), line);
  }

  // Points rule 0: every QSO scores `points`; no multipliers unless a test asks.
  void FixedPoints(int points) {
    config().SetInt(ConfKey::kContestPodsOchki, 0);
    config().SetInt(ConfKey::kContestPodsOchki_KolwoQSO, points);
  }
  // Points rule 3: every QSO scores its received exchange.
  void ExchangePoints() {
    config().SetInt(ConfKey::kContestPodsOchki, 3);
    config().SetInt(ConfKey::kZnachDopolnKontrNumb, 1);
  }

  TempFolder home_;
  core::RecordingPrompter prompter;
  core::Progress progress;
  app::Session session;

 private:
  std::vector<std::vector<std::string>> placed_;
};

// `confirmed` QSOs marked "++" worth `value` points each under ExchangePoints(), then
// `unconfirmed` unmarked ones.
inline std::vector<Q> Log(int confirmed, int unconfirmed, const std::string& value = "10") {
  std::vector<Q> qsos;
  for (int k = 0; k < confirmed + unconfirmed; ++k) {
    Q q;
    q.call = "UA" + std::to_string(k) + "X";
    q.rcvd_exch = value;
    q.mark = k < confirmed ? "++" : "";
    qsos.push_back(q);
  }
  return qsos;
}

}  // namespace quillmar::scoring::rtest
