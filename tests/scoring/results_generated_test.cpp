// A generated contest judged from the cross-check to the result tables: the totals of the
// tables must agree with what the generator knows of its own QSOs.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/numbers.h"
#include "core/parallel.h"
#include "judging/run.h"
#include "refdata/locator.h"
#include "results_fixture.h"
#include "judging/error_stats.h"
#include "scoring/results.h"
#include "scoring/swl.h"

namespace quillmar::scoring::rtest {
namespace {

// The judging stages in the run's order (workflow/run.cpp), as far as these contests use
// them: no band changes are counted.
void Judge(app::Session& s) {
  // Each stage works on the same session in this order, so the marks that the cross-check and
  // MarkUnconfirmed leave in the reports are what BuildResultTables counts. Repeats are searched
  // first, with the kBeforeJudging timing, for ordinary and listener reports alike.
  judging::FindRepeats(s, judging::RepeatTiming::kBeforeJudging);
  FindSwlRepeats(s, judging::RepeatTiming::kBeforeJudging);
  judging::CrossCheckReports(s);
  CheckSwlReports(s);
  judging::MarkUnconfirmed(s);
  judging::BuildErrorStatistics(s);
  BuildResultTables(s);
}

// These are the five scorings the first test runs in turn: fixed points or locator distance, with
// multipliers from received exchanges, from worked calls, from both, or none.
enum class Scoring { kFixed, kDistance, kExchangeMults, kCallMults, kBothMults };

// This is what the generator itself knows of one station. claimed counts every QSO it logs and
// good only those both sides logged alike; km, exchanges and calls come from good QSOs alone, and
// the sets let a repeated exchange or call count once.
struct Station {
  std::string call;
  std::string exchange;  // what the station sends in column 7
  std::vector<Q> log;
  long long claimed = 0;
  long long good = 0;
  double km = 0;
  std::set<std::string> exchanges;  // received on good QSOs
  std::set<std::string> calls;      // worked on good QSOs
};

// Every station works its next `k` neighbours once; one QSO in five is logged by the
// second station ten minutes late, so neither side gets it confirmed.
std::vector<Station> Generate(int n, int k, bool locators) {
  std::vector<Station> st(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto& s = st[static_cast<std::size_t>(i)];
    s.call = "RZ" + std::to_string(i) + "A";
    // With locators, station 23 sends KO32LL (digits i%10, then i/10%10). Otherwise only seven
    // exchanges exist, so station 9 sends R2 like station 2, and exchange multipliers are fewer
    // than good QSOs.
    s.exchange = locators ? "KO" + std::to_string(i % 10) + std::to_string(i / 10 % 10) + "LL"
                          : "R" + std::to_string(i % 7);
  }
  // The counter runs over all pairs, so t goes from 720 to 919 minutes and wraps after 200 QSOs. A
  // late copy adds 10, reaching 929, which the row lambda writes as 1529.
  int minute = 0;
  for (int i = 0; i < n; ++i) {
    for (int d = 1; d <= k; ++d) {
      auto& a = st[static_cast<std::size_t>(i)];
      // The neighbour index wraps, so with 40 stations station 38 at d = 3 works station 1. Since
      // k stays below n/2, no pair meets twice, and each station claims 2k QSOs, 12 here.
      auto& b = st[static_cast<std::size_t>((i + d) % n)];
      const bool broken = (i * 7 + d) % 5 == 0;
      const int t = 12 * 60 + minute++ % 200;
      auto row = [](const Station& own, const Station& other, int time) {
        Q q;
        q.call = other.call;
        q.sent_exch = own.exchange;
        q.rcvd_exch = other.exchange;
        q.time = std::to_string(time / 60 * 100 + time % 60);  // 12:00 to 15:29
        q.mark = "";
        // The band follows the minute's parity. A late copy shifts t by 10, which keeps the
        // parity, so broken QSOs differ only in time.
        q.band = time % 2 ? "14010" : "7010";
        return q;
      };
      a.log.push_back(row(a, b, t));
      b.log.push_back(row(b, a, broken ? t + 10 : t));
      for (auto [own, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        ++own->claimed;
        if (broken) continue;
        ++own->good;
        own->exchanges.insert(other->exchange);
        own->calls.insert(other->call);
        if (locators) {
          own->km += static_cast<double>(
              refdata::RoundedKm(refdata::LocatorQrb(own->exchange, other->exchange).distance_km));
        }
      }
    }
  }
  return st;
}

TEST(GeneratedContestTest, TotalsAgreeWithTheGenerator) {
  for (Scoring scoring : {Scoring::kFixed, Scoring::kDistance, Scoring::kExchangeMults,
                          Scoring::kCallMults, Scoring::kBothMults}) {
    SCOPED_TRACE(static_cast<int>(scoring));
    World w;
    w.config().SetInt(ConfKey::kKolwoTurs, 1);
    w.config().SetInt(ConfKey::kDlitelTur, 240);
    // day1_text matches the date every generated QSO carries, and s1 = 12 * 60 is the generator's
    // earliest time.
    w.session.contest->derived.day1_text = "13-1-2024";
    w.session.contest->derived.s1 = 12 * 60;
    const bool distance = scoring == Scoring::kDistance;
    if (distance) {
      w.config().SetInt(ConfKey::kContestPodsOchki, 1);
      w.config().SetBool(ConfKey::kQTHLocDopolnKontrNumb, true);
    } else {
      w.FixedPoints(3);
    }
    const bool by_exchange = scoring == Scoring::kExchangeMults || scoring == Scoring::kBothMults;
    const bool by_call = scoring == Scoring::kCallMults || scoring == Scoring::kBothMults;
    w.config().SetBool(ConfKey::kContestMnovitely, !by_exchange && !by_call);
    w.config().SetBool(ConfKey::kContestMnovitely4, by_exchange);
    w.config().SetBool(ConfKey::kContestMnovitely5, by_call);
    w.AddSubgroup("SOAB");
    auto stations = Generate(40, 6, distance);
    for (const auto& s : stations) w.AddReport(s.call, s.log);
    w.Distribute();
    Judge(w.session);

    // Rows of all result tables are gathered by call; row 0 of each table is its heading.
    std::map<std::string, std::vector<std::string>> rows;  // call -> the row's cells
    for (const auto& table : w.session.results) {
      for (std::size_t r = 1; r < table.table.RowCount(); ++r) {
        rows[table.table.CellText(
            r, app::ResultColumnIndex(w.session.result_columns, ResultColumn::kCall))] =
            table.table.Row(r);
      }
    }
    auto cell = [&](const std::string& call, ResultColumn c) {
      return rows.at(
          call)[static_cast<std::size_t>(app::ResultColumnIndex(w.session.result_columns, c))];
    };
    for (const auto& s : stations) {
      SCOPED_TRACE(s.call);
      ASSERT_TRUE(rows.contains(s.call));
      EXPECT_EQ(cell(s.call, ResultColumn::kClaimedQso), std::to_string(s.claimed));
      EXPECT_EQ(cell(s.call, ResultColumn::kConfirmedQso), std::to_string(s.good));
      // Expected points: with kFixed and 10 good QSOs, 3 × 10 = 30; with kDistance, the rounded
      // kilometres the generator summed.
      const double points = distance ? s.km : 3.0 * static_cast<double>(s.good);
      EXPECT_EQ(cell(s.call, ResultColumn::kConfirmedPoints), core::FormatNumber(points));
      // Distinct exchanges plus distinct calls, each only when its scoring is chosen: kBothMults
      // with 5 exchanges and 10 calls expects 15 and a result of 30 × 15 = 450.
      long long mults = (by_exchange ? static_cast<long long>(s.exchanges.size()) : 0) +
                        (by_call ? static_cast<long long>(s.calls.size()) : 0);
      if (by_exchange || by_call) {
        EXPECT_EQ(cell(s.call, ResultColumn::kConfirmedMult), std::to_string(mults));
        EXPECT_EQ(cell(s.call, ResultColumn::kResult),
                  core::FormatNumber(points * static_cast<double>(mults)));
      } else {
        EXPECT_EQ(cell(s.call, ResultColumn::kResult), core::FormatNumber(points));
      }
    }
  }
}

// Scoring side by side gives what one thread gives: the result tables, every report's
// points and multiplier cells, the journal and the longest distance, also with the rules
// that read other participants' reports (correspondents with too few confirmed QSOs).
TEST(GeneratedContestTest, OneThreadAndTwoScoreAlike) {
  // Builds a fresh session on the given number of worker threads, judges it and flattens every
  // output into one list, so the two runs compare line by line.
  auto score = [](std::size_t threads) {
    core::SetWorkerThreads(threads);
    World w;
    w.config().SetInt(ConfKey::kKolwoTurs, 1);
    w.config().SetInt(ConfKey::kDlitelTur, 240);
    w.session.contest->derived.day1_text = "13-1-2024";
    w.session.contest->derived.s1 = 12 * 60;
    w.config().SetInt(ConfKey::kContestPodsOchki, 1);
    w.config().SetBool(ConfKey::kQTHLocDopolnKontrNumb, true);
    w.config().SetBool(ConfKey::kContestMnovitely, false);
    w.config().SetBool(ConfKey::kContestMnovitely4, true);
    w.config().SetBool(ConfKey::kContestMnovitely5, true);
    // These rules read other participants' reports, the case the test's comment names; their
    // minimums are 4 and 5.
    w.judging().report_points = true;
    w.judging().report_points_min = 4;
    w.judging().report_mults = true;
    w.judging().report_mults_min = 5;
    w.session.settings.show_max_correspondent_qrb = true;
    w.AddSubgroup("SOAB");
    for (const auto& s : Generate(90, 6, true)) w.AddReport(s.call, s.log);
    w.Distribute();
    judging::FindRepeats(w.session, judging::RepeatTiming::kBeforeJudging);
    judging::CrossCheckReports(w.session);
    judging::MarkUnconfirmed(w.session);
    // The longest-distance lines come first, then every table cell including headings, since r
    // starts at 0.
    std::vector<std::string> seen = BuildResultTables(w.session).max_qrb_lines;
    for (const auto& t : w.session.results) {
      for (std::size_t r = 0; r < t.table.RowCount(); ++r) {
        for (const std::string& cell : t.table.Row(r)) seen.push_back(t.name + ": " + cell);
      }
    }
    for (const auto& report : w.session.reports) {
      for (std::size_t r = 1; r < report->table.RowCount(); ++r) {
        // Each report row adds its points, its multiplier and the mirror's points cell, so per-QSO
        // scoring is compared as well as the totals.
        seen.push_back(report->table.CellText(r, app::ReportCol::kPoints) + "/" +
                       report->table.CellText(r, app::ReportCol::kMult) + "/" +
                       std::string(report->mirror.Cell(r, app::ReportCol::kPoints)));
      }
    }
    for (const std::string& line : w.session.journal.Lines()) {
      // Lines holding the operation time (Время операции) are left out; every other journal line
      // must match.
      if (line.find("Время операции") == std::string::npos) seen.push_back(line);
    }
    core::SetWorkerThreads(0);
    return seen;
  };
  const std::vector<std::string> one = score(1);
  // With 90 stations each report holds 12 rows, 1080 in all, so a list this long shows that
  // scoring really ran before the two runs are compared.
  ASSERT_GT(one.size(), 1000u);
  EXPECT_EQ(one, score(2));
}

}  // namespace
}  // namespace quillmar::scoring::rtest
