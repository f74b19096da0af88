// The multiplier pass keeps hash sets of the keys seen in each segment. This test keeps the
// counting as the rules state it, every QSO compared with every earlier QSO of its tour,
// and shows on generated logs and configurations that both give the same shares and
// totals in all three passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/band_plan.h"
#include "core/text.h"
#include "judging/test_verdicts.h"
#include "points_fixture.h"
#include "scoring/multipliers.h"
#include "scoring/multipliers_table.h"
#include "scoring/points.h"

namespace quillmar::scoring::test {
namespace {

// Counts multipliers the slow way: for each row taking part it looks back over every earlier row
// of its segment, writes the row's share into the multiplier column and adds it to the total. It
// reads the same context and configuration that CountMultipliers is given. total_ is never reset,
// so one object serves one Run.
class LiteralCount {
 public:
  LiteralCount(ScoringContext& ctx, core::Table& table, Pass pass)
      : ctx_(ctx), c_(ctx.config()), table_(table), pass_(pass) {}

  // With the kContestMnovitely flag set, or only a heading in the table, the result is "0" and no
  // cell changes. A share that throws leaves its cell as it was and adds nothing. Rows not taking
  // part are set to "0" only in the claimed pass.
  std::string Run() {
    if (c_.Bool(ConfKey::kContestMnovitely) || table_.RowCount() < 2) return "0";
    for (const std::vector<std::size_t>& segment : Segments()) {
      for (std::size_t k = 0; k < segment.size(); ++k) {
        const std::size_t row = segment[k];
        if (TakesPart(row)) {
          try {
            const std::int64_t share =
                Share(row, std::vector<std::size_t>(segment.begin(), segment.begin() + k));
            table_.SetCell(row, ReportCol::kMult, std::to_string(share));
            total_ += share;
          } catch (const std::exception&) {
          }
        } else if (pass_ == Pass::kClaimed) {
          table_.SetCell(row, ReportCol::kMult, "0");
        }
      }
    }
    // The own exchange is added only in the confirmed pass, and only when there is no split by
    // band or mode.
    if (pass_ == Pass::kConfirmed && On(ConfKey::kContestMnovitelyMy) &&
        !On(ConfKey::kContestMnovitelyBand) && !On(ConfKey::kContestMnovitelyMode)) {
      total_ += OwnMultiplier();
    }
    return std::to_string(total_);
  }

 private:
  bool On(ConfKey key) const { return c_.Bool(key); }
  std::string_view Cell(std::size_t row, ReportCol col) const { return table_.Cell(row, col); }

  // Without tours all data rows form one segment. With tours, a segment starts at each non-empty
  // tour that differs from the last one seen, and empty tours join the current segment. Rows
  // before the first tour are never counted. Tours "", "1", "", "2", "1" on rows 1 to 5 give {2,
  // 3}, {4}, {5}.
  std::vector<std::vector<std::size_t>> Segments() const {
    std::vector<std::vector<std::size_t>> segments;
    if (!On(ConfKey::kContestMnovitelyTur)) segments.emplace_back();
    std::string last;
    for (std::size_t row = 1; row < table_.RowCount(); ++row) {
      if (On(ConfKey::kContestMnovitelyTur)) {
        const std::string_view tour = Cell(row, ReportCol::kTour);
        if (!tour.empty() && tour != last) {
          segments.emplace_back();
          last = std::string(tour);
        }
      }
      if (!segments.empty()) segments.back().push_back(row);
    }
    return segments;
  }

  // Claimed takes every row not removed by a filter or marked "---". Confirmed needs "+" or "++"
  // and no-log an empty mark, and both also ask IsCountedCorrespondent about the call.
  bool TakesPart(std::size_t row) {
    const std::string_view mark = Cell(row, ReportCol::kMark);
    const std::string_view call = Cell(row, ReportCol::kCall);
    switch (pass_) {
      case Pass::kClaimed:
        return mark.find("Снято фильтром") == std::string_view::npos && mark != "---";
      case Pass::kConfirmed:
        return (mark == "+" || mark == "++") &&
               IsCountedCorrespondent(ctx_, CreditKind::kMultipliers, call, Pass::kConfirmed);
      case Pass::kNoLog:
        return mark.empty() &&
               IsCountedCorrespondent(ctx_, CreditKind::kMultipliers, call, Pass::kNoLog);
    }
    return false;
  }

  // An unreadable band gives no value, so under a band split such an earlier row never shares the
  // current row's split.
  std::optional<int> BandOf(std::size_t row) const {
    try {
      return app::BandOfFrequency(Cell(row, ReportCol::kBand));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  // With neither split on, every earlier row is in the same split; modes are compared as written.
  bool SameSplit(std::size_t earlier, std::size_t row, int band) const {
    if (On(ConfKey::kContestMnovitelyBand) && BandOf(earlier) != std::optional<int>(band)) {
      return false;
    }
    return !On(ConfKey::kContestMnovitelyMode) ||
           Cell(earlier, ReportCol::kMode) == Cell(row, ReportCol::kMode);
  }

  // A negative count is taken as 0, which makes every First empty and every pair equal.
  std::string First(std::string_view text) const {
    return core::CharLeft(
        text, static_cast<std::size_t>(std::max(0, c_.Int(ConfKey::kContestMnovitely6_KolSym))));
  }

  // Earlier rows are those above in the segment not removed by a filter or "---", whatever the
  // pass, so in the confirmed pass an unconfirmed QSO still uses up its key.
  std::int64_t Share(std::size_t row, const std::vector<std::size_t>& segment_above) {
    std::vector<std::size_t> earlier;
    for (std::size_t j : segment_above) {
      const std::string_view mark = Cell(j, ReportCol::kMark);
      if (mark.find("Снято фильтром") == std::string_view::npos && mark != "---") {
        earlier.push_back(j);
      }
    }
    const bool needs_band = On(ConfKey::kContestMnovitelyBand) || On(ConfKey::kContestMnovitely2) ||
                            On(ConfKey::kContestMnovitely3);
    // Text such as "14.0x" throws here; Run then leaves this row's cell unchanged.
    const int band = needs_band ? app::BandOfFrequency(Cell(row, ReportCol::kBand)) : -1;
    const std::string_view mode = Cell(row, ReportCol::kMode);
    const std::string_view exchange = Cell(row, ReportCol::kRcvdExch);
    const std::string_view call = Cell(row, ReportCol::kCall);
    const std::int64_t rpt = c_.Int(ConfKey::kMnRPTzn);
    const std::int64_t cal = c_.Int(ConfKey::kMnCALLzn);
    TableWeight w2, w3;
    // Weights are looked up only for types 2 and 3; the three areas serve types 7 to 9.
    if (On(ConfKey::kContestMnovitely2)) w2 = ctx_.RaportTable().Weight(exchange, band, mode);
    if (On(ConfKey::kContestMnovitely3)) w3 = ctx_.CallTable().Weight(call, band, mode);
    const std::string& a7 = ctx_.Area(AreaMode::kRegionElseCountry, call);
    const std::string& a8 = ctx_.Area(AreaMode::kForeignCountry, call);
    const std::string& a9 = ctx_.Area(AreaMode::kCountryRussiaOne, call);

    std::int64_t share = 0;
    // When no earlier row survives, every enabled type adds its value without comparison; types 8
    // and 9 still need a non-empty area.
    if (earlier.empty()) {
      share += w2.weight + w3.weight;
      if (On(ConfKey::kContestMnovitely4)) share += rpt;
      if (On(ConfKey::kContestMnovitely6)) share += rpt;
      if (On(ConfKey::kContestMnovitely5)) share += cal;
      if (On(ConfKey::kContestMnovitely7)) share += cal;
      if (On(ConfKey::kContestMnovitely8) && !a8.empty()) share += cal;
      if (On(ConfKey::kContestMnovitely9) && !a9.empty()) share += cal;
      return share;
    }
    // A type counts when no earlier row in the same split has the same key. With only type 5, a
    // call value of 2 and no split, UA3A, DL1A, UA3A get 2, 2 and 0: total 4.
    const auto none = [&](auto same) {
      return std::none_of(earlier.begin(), earlier.end(),
                          [&](std::size_t j) { return SameSplit(j, row, band) && same(j); });
    };
    const auto exch = [this](std::size_t j) { return Cell(j, ReportCol::kRcvdExch); };
    const auto corr = [this](std::size_t j) { return Cell(j, ReportCol::kCall); };
    // A grouped weight compares groups through SameMultiplierGroup, told whether the earlier mark
    // holds "+"; otherwise exchanges must be equal. A zero weight never counts, for type 3 as
    // well.
    if (On(ConfKey::kContestMnovitely2) && w2.weight != 0) {
      const bool is_new = none([&](std::size_t j) {
        return w2.grouped ? SameMultiplierGroup(exch(j), exchange, ctx_.RaportTable(), pass_,
                                                Cell(j, ReportCol::kMark).find('+') !=
                                                    std::string_view::npos)
                          : exch(j) == exchange;
      });
      if (is_new) share += w2.weight;
    }
    if (On(ConfKey::kContestMnovitely3) && w3.weight != 0 &&
        none([&](std::size_t j) { return corr(j) == call; })) {
      share += w3.weight;
    }
    if (On(ConfKey::kContestMnovitely4) &&
        none([&](std::size_t j) { return exch(j) == exchange; })) {
      share += rpt;
    }
    if (On(ConfKey::kContestMnovitely5) && none([&](std::size_t j) { return corr(j) == call; })) {
      share += cal;
    }
    // Type 6 compares only the first characters, case as written.
    if (On(ConfKey::kContestMnovitely6) &&
        none([&](std::size_t j) { return First(exch(j)) == First(exchange); })) {
      share += rpt;
    }
    const auto area = [&](AreaMode m, std::size_t j) { return ctx_.Area(m, corr(j)); };
    if (On(ConfKey::kContestMnovitely7) &&
        none([&](std::size_t j) { return area(AreaMode::kRegionElseCountry, j) == a7; })) {
      share += cal;
    }
    if (On(ConfKey::kContestMnovitely8) && !a8.empty() &&
        none([&](std::size_t j) { return area(AreaMode::kForeignCountry, j) == a8; })) {
      share += cal;
    }
    if (On(ConfKey::kContestMnovitely9) && !a9.empty() &&
        none([&](std::size_t j) { return area(AreaMode::kCountryRussiaOne, j) == a9; })) {
      share += cal;
    }
    return share;
  }

  // Scans rows taking part for one matching the own exchange from row 1 under types 2, 4 or 6, and
  // stops at the first match. A row whose band cannot be read is skipped for all three types. With
  // no match it returns the last type 2 weight plus 1 each for types 4 and 6: with only those two
  // on, 2.
  std::int64_t OwnMultiplier() {
    const bool t2 = On(ConfKey::kContestMnovitely2), t4 = On(ConfKey::kContestMnovitely4),
               t6 = On(ConfKey::kContestMnovitely6);
    if (!t2 && !t4 && !t6) return 0;
    const std::string own(Cell(1, ReportCol::kSentExch));
    bool matched = false;
    std::int64_t last_weight = 0;
    for (std::size_t row = 1; row < table_.RowCount() && !matched; ++row) {
      if (!TakesPart(row)) continue;
      const std::string_view exchange = Cell(row, ReportCol::kRcvdExch);
      try {
        if (t2) {
          const TableWeight w =
              ctx_.RaportTable().Weight(exchange, app::BandOfFrequency(Cell(row, ReportCol::kBand)),
                                        Cell(row, ReportCol::kMode));
          // Kept even when zero, so a later zero weight replaces an earlier non-zero one.
          last_weight = w.weight;
          if (w.weight != 0) {
            matched = w.grouped ? SameMultiplierGroup(own, exchange, ctx_.RaportTable(), pass_,
                                                      Cell(1, ReportCol::kMark).find('+') !=
                                                          std::string_view::npos)
                                : exchange == own;
          }
        }
      } catch (const std::exception&) {
        continue;
      }
      // Unlike Share, type 6 here ignores case.
      matched = matched || (t4 && exchange == own) ||
                (t6 && core::EqualsNoCase(First(exchange), First(own)));
    }
    if (matched) return 0;
    return (t2 ? last_weight : 0) + (t4 ? 1 : 0) + (t6 ? 1 : 0);
  }

  ScoringContext& ctx_;
  const contest::ContestConfig& c_;
  core::Table& table_;
  Pass pass_;
  std::int64_t total_ = 0;
};

// Generated contests: small alphabets so that keys repeat, every mark, bands inside and
// outside the plan and now and then a cell that cannot be read.
class Generator {
 public:
  // A fixed seed repeats the same configuration and log.
  explicit Generator(unsigned seed) : rng_(seed) {}

  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[rng_() % items.size()];
  }
  bool Chance(int percent) { return static_cast<int>(rng_() % 100) < percent; }
  int Between(int low, int high) { return low + static_cast<int>(rng_() % (high - low + 1)); }

  // Draws the rule flags, character count, values and multiplier tables, then the judging options.
  // Each call may join the credit lists and may get a report of up to four QSOs.
  void Configure(ScoringSession& s) {
    contest::ContestConfig& c = s.config();
    c.SetBool(ConfKey::kContestMnovitely, Chance(3));
    for (ConfKey type :
         {ConfKey::kContestMnovitely2, ConfKey::kContestMnovitely3, ConfKey::kContestMnovitely4,
          ConfKey::kContestMnovitely5, ConfKey::kContestMnovitely6, ConfKey::kContestMnovitely7,
          ConfKey::kContestMnovitely8, ConfKey::kContestMnovitely9}) {
      c.SetBool(type, Chance(45));
    }
    for (ConfKey split : {ConfKey::kContestMnovitelyBand, ConfKey::kContestMnovitelyMode,
                          ConfKey::kContestMnovitelyTur, ConfKey::kContestMnovitelyMy}) {
      c.SetBool(split, Chance(40));
    }
    c.SetInt(ConfKey::kContestMnovitely6_KolSym, Between(0, 3));
    c.SetInt(ConfKey::kMnRPTzn, Between(1, 3));
    c.SetInt(ConfKey::kMnCALLzn, Between(1, 3));
    PatternRows(c.MutableTable(ConfTable::kSGMnovRaport), {"A", "B", "AB", "1", "", "a", "МО"});
    PatternRows(c.MutableTable(ConfTable::kSGMnovCALL), {"UA", "DL", "1", "K", ""});

    contest::JudgingSettings& j = s.judging();
    j.report_mults = Chance(50);
    j.report_mults_min = Between(1, 3);
    j.no_report_mults = Chance(50);
    j.no_report_points = Chance(50);
    for (const std::string& call : kCalls) {
      if (Chance(30)) s.session.mults_credit.push_back(call);
      if (Chance(30)) s.session.points_credit.push_back(call);
      if (Chance(50)) {
        std::vector<Qso> qsos;
        for (int k = Between(0, 4); k > 0; --k)
          qsos.push_back(Qso().Call(Pick(kCalls)).Mark(Pick(kMarks)));
        s.AddReport(call, qsos);
      }
    }
  }

  // Rows are appended under UA3AAA; the tour changes with a 10% chance per row, and a 2% chance
  // gives the unreadable band "14.0x".
  core::Table Log(int rows) {
    core::Table table;
    app::SetReportHeading(table);
    std::string tour = Pick(kTours);
    for (int k = 0; k < rows; ++k) {
      if (Chance(10)) tour = Pick(kTours);
      Qso q = Qso()
                  .Call(Pick(kCalls))
                  .Mark(Pick(kMarks))
                  .Rcvd(Pick(kExchanges))
                  .Sent(Pick(kExchanges))
                  .Band(Chance(2) ? "14.0x" : Pick(kBands))
                  .Mode(Pick(kModes))
                  .Tour(tour);
      ScoringSession::AppendQso(table, "UA3AAA", q);
      // Rows that do not take part must keep what column 14 held.
      table.SetCell(table.RowCount() - 1, ReportCol::kMult, "?");
    }
    return table;
  }

  // Area look-up for both counts: a hash of call and mode picks one of four areas, one empty, so a
  // call's area can differ by mode and types 8 and 9 meet empty areas.
  static std::string Area(AreaMode mode, std::string_view call) {
    const std::size_t h = std::hash<std::string_view>()(call) + static_cast<std::size_t>(mode);
    static const std::array<std::string, 4> kAreas = {"", "Germany", "Russia", "Moscow"};
    return kAreas[h % kAreas.size()];
  }

 private:
  // Resets the table to its heading and adds up to four rows; a 3% chance gives an unreadable band
  // "x" or weight "w".
  void PatternRows(core::Table& table, const std::vector<std::string>& patterns) {
    table.SetRowCount(1);
    for (int k = Between(0, 4); k > 0; --k) {
      table.AppendRow({Pick(patterns), "", Chance(3) ? "x" : Pick(kTableBands), Pick(kTableModes),
                       Chance(50) ? "+" : "", Chance(3) ? "w" : Pick(kWeights)});
    }
  }

  const std::vector<std::string> kCalls = {"UA3A", "UA3B", "DL1A", "DL2B",
                                           "K1AR", "UA9X", "I1AA", "W1AW"};
  const std::vector<std::string> kMarks = {
      "++",   "++", "++", "++", "+", "+", "", "", "---", "Снято фильтром", "- Снято фильтром",
      "NoLog"};
  const std::vector<std::string> kExchanges = {"A1", "AB", "B", "b2", "1A", "", "МОС", "мос"};
  const std::vector<std::string> kBands = {"14000", "14000", "7000", "144", "50"};
  const std::vector<std::string> kModes = {"CW", "CW", "SSB"};
  const std::vector<std::string> kTours = {"", "1", "2", "3"};
  const std::vector<std::string> kTableBands = {"-1", "-1", "4", "2", "9"};
  const std::vector<std::string> kTableModes = {"", "", "CW", "SSB"};
  const std::vector<std::string> kWeights = {"1", "2", "3", "0"};
  std::mt19937 rng_;
};

// For each pass both counts run on fresh copies of one log with one context, and must agree on the
// total and on every multiplier cell.
void ExpectSameCounts(unsigned seed, int rows) {
  Generator gen(seed);
  ScoringSession s;
  gen.Configure(s);
  const core::Table log = gen.Log(rows);
  auto ctx = s.Context();
  ctx->SetAreaLookup(&Generator::Area);
  for (Pass pass : {Pass::kClaimed, Pass::kConfirmed, Pass::kNoLog}) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", pass " +
                 std::to_string(static_cast<int>(pass)));
    core::Table fast = log;
    core::Table literal = log;
    const std::string total =
        CountMultipliers(*ctx, fast, quillmar::test::VerdictsOfMarks(fast), pass);
    EXPECT_EQ(total, LiteralCount(*ctx, literal, pass).Run());
    EXPECT_EQ(ScoringSession::Column(fast, ReportCol::kMult),
              ScoringSession::Column(literal, ReportCol::kMult));
  }
}

TEST(MultipliersReferenceTest, HashSetsGiveTheSharesOfComparingEveryEarlierQso) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    // Lengths cycle from 0 to 59 rows, so heading-only logs are covered; the loop stops at the
    // first failing seed.
    ExpectSameCounts(seed, static_cast<int>(seed % 60));
    if (HasFailure()) return;
  }
}

TEST(MultipliersReferenceTest, LongLogsAgreeToo) {
  for (unsigned seed = 1001; seed <= 1004; ++seed) {
    ExpectSameCounts(seed, 700);
    if (HasFailure()) return;
  }
}

TEST(MultipliersReferenceTest, GeneratedLogsCountSomething) {
  // Guards the comparison above against a generator whose logs never count at all.
  int counted = 0;
  for (unsigned seed = 1; seed <= 50; ++seed) {
    Generator gen(seed);
    ScoringSession s;
    gen.Configure(s);
    core::Table log = gen.Log(40);
    auto ctx = s.Context();
    ctx->SetAreaLookup(&Generator::Area);
    // A seed counts when its claimed total is not "0"; more than 25 of the 50 must count.
    if (CountMultipliers(*ctx, log, quillmar::test::VerdictsOfMarks(log), Pass::kClaimed) != "0") {
      ++counted;
    }
  }
  EXPECT_GT(counted, 25);
}

}  // namespace
}  // namespace quillmar::scoring::test
