// Generated contests: hundreds of reports whose QSOs carry faults at known places (busted
// calls, wrong serials and exchanges, time, band, mode and date mismatches, missing QSOs,
// stations without a report, dupes, QSOs outside the period, unreadable cells), judged once
// by the stages and once by the plain scans; both must leave identical tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "contest/contest_config.h"
#include "judging/error_stats.h"
#include "judging/fixture.h"
#include "judging/reference.h"
#include "judging/run.h"

namespace quillmar::judging {
namespace {

using contest::ConfKey;
using test::Fixture;

// Builds one random contest from a seed. Configure must run before Fill, because Event reads
// second_day_ to number day-2 tours. Every draw comes from rng_ in a fixed order, so two
// Generators with the same seed fill two fixtures identically.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  void Configure(Fixture& f) {
    contest::ContestConfig& c = f.config();
    contest::JudgingSettings& j = f.judging();
    // The four layouts give each combination of the serial switch and the no-additional switch
    // once; layout 2, for example, sets kKontrNumb but leaves kNoDopolnKontrNumb off.
    const int layout = Pick(4);
    c.SetBool(ConfKey::kKontrNumb, layout == 0 || layout == 2);
    c.SetBool(ConfKey::kNoDopolnKontrNumb, layout == 0 || layout == 3);
    c.SetBool(ConfKey::kRuchKontrNumb, Chance(15));
    c.SetBool(ConfKey::kPeremeshDopolnKontrNumb, Chance(40));
    c.SetBool(ConfKey::kSSB_FM, Chance(50));
    c.SetInt(ConfKey::kKolwoTurs, 4);
    for (ConfKey k : {ConfKey::kRaznBands, ConfKey::kRaznMode, ConfKey::kQSODrQSO, ConfKey::kDrTurs,
                      ConfKey::kCherez_min, ConfKey::kRaznTurs}) {
      c.SetBool(k, Chance(50));
    }
    c.SetInt(ConfKey::kCherez_min_zn, 10 + Pick(30));
    // Half the contests allow no band changes, and Judge then skips CheckBandChanges; the rest
    // allow 2 to 9.
    c.SetInt(ConfKey::kKolwoPerehods, Chance(50) ? 0 : 2 + Pick(8));
    for (bool* s : {&j.compare.serial, &j.compare.additional, &j.compare.mode, &j.compare.rst}) {
      *s = Chance(80);
    }
    j.ignore_leading_zeros = Chance(50);
    j.unconfirmed_loss = static_cast<contest::UnconfirmedLoss>(Pick(2));
    j.time_tolerance_minutes = 1 + Pick(3);
    j.repeats_after_cross_check = Chance(50);
    j.no_report_points = Chance(50);
    j.no_report_points_reports = 1 + Pick(3);
    j.no_report_mults = Chance(50);
    j.no_report_mults_reports = 1 + Pick(3);
    f.session().settings.ubn_language = static_cast<app::Language>(Pick(2));
    f.session().settings.missing_report_min_count = Pick(3);
    // A second day starts at minute 600. second_day_ copies the derived flag, so Event gives day-2
    // QSOs a tour only when that day exists.
    if (Chance(50)) f.SetSecondDay(600);
    second_day_ = f.setup().derived.second_day;
    f.AddSubgroup("SO", "1", "");
    f.AddSubgroup("SO-NB", "0", "");
    f.AddSubgroup("SWL", "0", "V");
  }

  // Makes `reports` calls plus a lower-case copy of the fourth, and a quarter as many calls that
  // never get a report. It then runs `events` QSO events and sorts each report's rows before
  // adding it.
  void Fill(Fixture& f, int reports, int events) {
    calls_.clear();
    for (int i = 0; i < reports; ++i) calls_.push_back(Call(i));
    // A second report under an earlier call (in other letter case): the first one wins.
    calls_.push_back(Lower(calls_[3]));
    for (int i = 0; i < reports / 4; ++i) absent_.push_back(Call(1000 + i));
    rows_.assign(calls_.size(), {});
    serial_.assign(calls_.size(), 0);
    listener_.assign(calls_.size(), false);
    for (std::size_t i = 0; i < calls_.size(); ++i) listener_[i] = Chance(3);
    for (int e = 0; e < events; ++e) Event();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
      auto& rows = rows_[i];
      // Stable sorting keeps rows with equal keys in push order; a duplicate gets key+1 and so
      // lands right after its original.
      std::stable_sort(rows.begin(), rows.end(),
                       [](const Row& a, const Row& b) { return a.key < b.key; });
      for (std::size_t k = 1; k < rows.size(); ++k) {
        // Each adjacent pair is swapped with a 5% chance, and swaps can chain, so a row may drift
        // more than one place and reports are not strictly in time order.
        if (Chance(5)) std::swap(rows[k - 1], rows[k]);
      }
      std::vector<std::string> lines;
      for (const Row& r : rows) lines.push_back(r.line);
      const char* group = listener_[i] ? "SWL" : (Chance(70) ? "SO" : "SO-NB");
      f.AddReport(calls_[i], lines, group);
    }
  }

 private:
  struct Row {
    int key;
    std::string line;
  };
  struct Qso {
    std::string freq, mode, date, time, own, rst_s, nr_s, ex_s, call, rst_r, nr_r, ex_r, tour;
    int key = 0;
    std::string Line() const {
      // Empty cells are written as "~", which RowCells reads as empty, so a QSO outside every tour
      // gets "~" as its tour word.
      auto cell = [](const std::string& s) { return s.empty() ? std::string("~") : s; };
      std::ostringstream out;
      for (const std::string* s : {&freq, &mode, &date, &time, &own, &rst_s, &nr_s, &ex_s, &call,
                                   &rst_r, &nr_r, &ex_r, &tour}) {
        out << cell(*s) << ' ';
      }
      return out.str();
    }
  };

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // Prefix and digit cycle with i, and the letters are i/10 in base 26, lowest first. Call(13) is
  // "R3B" and Call(1000) is "DL0WD", so with 220 reports the absent calls never equal a report
  // call.
  static std::string Call(int i) {
    static const char* const kPrefixes[] = {"UA", "R", "UR", "RA", "DL", "K"};
    std::string call = kPrefixes[i % 6];
    call += std::to_string(i % 10);
    int n = i / 10;
    do {
      call += static_cast<char>('A' + n % 26);
      n /= 26;
    } while (n > 0);
    return call;
  }
  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // Formats a minute of the day as HHMM: minute 845 gives "1405". The hour is taken modulo 100 so
  // the text stays four digits.
  std::string Time(int minute) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d%02d", minute / 60 % 100, minute % 60);
    return buf;
  }
  std::string Exchange() {
    static const char* const kTexts[] = {"MO", "SP", "LO", "15", "016", "7", "AB01", "0"};
    return kTexts[Pick(8)];
  }
  std::string Number(int n) {
    std::string s = std::to_string(n);
    return Chance(10) ? "00" + s : s;
  }

  // Adds one QSO. Participant a logs it, and the partner b, or an absent call, gets the mirrored
  // row unless a fault drops it; at most one fault is applied.
  void Event() {
    static const char* const kFreqs[] = {"1830",  "3510",  "3550",  "7010",  "7100",  "10120",
                                         "14010", "14200", "21010", "28010", "144.3", "432.1"};
    static const char* const kModes[] = {"CW", "PH", "FM", "RY", "SSB"};
    const int a = Pick(static_cast<int>(calls_.size()));
    const bool with_report = Chance(80);
    const int b = Pick(static_cast<int>(calls_.size()));
    Qso qa;
    qa.freq = kFreqs[Pick(12)];
    qa.mode = kModes[Pick(5)];
    int day = Chance(92) ? 1 : (Chance(60) ? 2 : 3);
    qa.date = day == 1 ? "2021-03-05" : day == 2 ? "2021-03-06" : "2021-03-07";
    // Minutes start before and run past the four tours: day 1 draws 700 to 979 against a 720 to
    // 960 window, and day 2 draws 590 to 849 against 600 to 840.
    int minute = day == 2 ? 590 + Pick(260) : 700 + Pick(280);
    // Orders rows by day, then minute: day 1 minute 725 gives 2725, and every day-2 key (from
    // 4590) follows every day-1 key (at most 2979).
    qa.key = day * 2000 + minute;
    qa.time = Time(minute);
    int start = day == 2 ? 600 : 720;
    // Inside the window, day 1 minute 845 gives (845-720)/60+1 = 3, and day 2 minute 700 gives
    // 100/60+1+4 = 6.
    if ((day == 1 || (day == 2 && second_day_)) && minute >= start && minute < start + 240) {
      qa.tour = std::to_string((minute - start) / 60 + 1 + (day == 2 ? 4 : 0));
    }
    qa.own = calls_[a];
    // One QSO in five goes to a call without a report, whose serial is then random in 1..300.
    qa.call = with_report ? calls_[b] : absent_[Pick(static_cast<int>(absent_.size()))];
    qa.rst_s = "599";
    qa.rst_r = "599";
    qa.nr_s = Number(++serial_[a]);
    qa.nr_r = Number(with_report ? ++serial_[b] : 1 + Pick(300));
    qa.ex_s = Exchange();
    qa.ex_r = Exchange();
    Qso qb = qa;
    std::swap(qb.own, qb.call);
    std::swap(qb.nr_s, qb.nr_r);
    std::swap(qb.ex_s, qb.ex_r);
    // b logs only when it has a report and is not a itself; a==b leaves a one-sided self-QSO.
    bool b_logs = with_report && a != b;
    // A fault comes with a 40% chance, spread evenly over 16 kinds at 2.5% each; -1 reaches the
    // default and leaves the QSO intact.
    switch (Chance(40) ? Pick(16) : -1) {
      case 0:
        qb.call.back() = qb.call.back() == 'Z' ? 'Y' : 'Z';
        break;
      case 1:
        qa.call.back() = qa.call.back() == 'Z' ? 'Y' : 'Z';
        break;
      case 2:
        // atoi also drops a "00" prefix, so "007" turns into "8".
        qb.nr_r = std::to_string(std::atoi(qb.nr_r.c_str()) + 1);
        break;
      case 3:
        qa.nr_r = "x" + qa.nr_r;
        break;
      case 4:
        qb.ex_r = qb.ex_r + "A";
        break;
      case 5:
        qa.ex_r = Lower(qa.ex_r);
        break;
      case 6:
        // b's time lags by 1 to 5 minutes, which may or may not fall within the 1 to 3 minute
        // tolerance.
        qb.time = Time(minute + 1 + Pick(5));
        break;
      case 7:
        qb.freq = kFreqs[Pick(12)];
        break;
      case 8:
        qb.mode = kModes[Pick(5)];
        break;
      case 9:
        // b's serial was already counted, so its log also shows a gap in serials.
        b_logs = false;
        break;
      case 10: {
        // a logs the same partner again up to 39 minutes later, sometimes on another frequency;
        // key+1 sorts it after the original.
        Qso dup = qa;
        dup.time = Time(minute + Pick(40));
        if (Chance(50)) dup.freq = kFreqs[Pick(12)];
        rows_[a].push_back({qa.key + 1, dup.Line()});
        break;
      }
      case 11:
        qb.date = "2021-03-06";
        break;
      case 12:
        qa.call = Lower(qa.call);
        break;
      case 13:
        qb.rst_s = "579";
        break;
      case 14:
        // Only 20% of this case writes an unreadable time or frequency into b's row.
        if (Chance(20)) (Chance(50) ? qb.time : qb.freq) = Chance(50) ? "12a0" : "x";
        break;
      case 15:
        qb.own = qb.own + "/P";
        break;
      default:
        break;
    }
    rows_[a].push_back({qa.key, qa.Line()});
    if (b_logs) rows_[b].push_back({qa.key, qb.Line()});
  }

  std::mt19937 rng_;
  bool second_day_ = false;
  std::vector<std::string> calls_;
  std::vector<std::string> absent_;
  std::vector<std::vector<Row>> rows_;
  std::vector<int> serial_;
  std::vector<bool> listener_;
};

// Runs the stages in one fixed order for both modes. Only repeats, cross-check and unconfirmed
// marking have a reference form, so the band-change check and the statistics are shared.
void Judge(app::Session& s, bool reference) {
  const bool after = s.contest->judging.repeats_after_cross_check;
  auto repeats = [&](RepeatTiming t) {
    if (reference) {
      test::ReferenceFindRepeats(s, t);
    } else {
      FindRepeats(s, t);
    }
  };
  if (!after) repeats(RepeatTiming::kBeforeJudging);
  if (reference) {
    test::ReferenceCrossCheck(s);
  } else {
    CrossCheckReports(s);
  }
  if (after) repeats(RepeatTiming::kAfterJudging);
  if (s.contest->config.Int(ConfKey::kKolwoPerehods) != 0) CheckBandChanges(s);
  if (reference) {
    test::ReferenceMarkUnconfirmed(s);
  } else {
    MarkUnconfirmed(s);
  }
  BuildErrorStatistics(s);
}

// The first line where two snapshots differ, with a little context.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string lx, ly, section;
  for (int n = 1; std::getline(x, lx); ++n) {
    if (!std::getline(y, ly)) return "reference ends at line " + std::to_string(n);
    if (lx.rfind("==", 0) == 0) section = lx;
    if (lx != ly) return section + " line " + std::to_string(n) + ":\n  " + lx + "\n  " + ly;
  }
  return "reference is longer";
}

// Twelve seeds, each judged twice on identical input: once by the stages and once by the reference
// scans, and the snapshots must be equal.
TEST(GeneratedContestTest, StagesAndPlainScansAgree) {
  int confirmed = 0, described = 0, warned = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Fixture fast, slow;
    for (Fixture* f : {&fast, &slow}) {
      Generator g(seed);
      g.Configure(*f);
      g.Fill(*f, 220, 4000);
    }
    Judge(fast.session(), false);
    Judge(slow.session(), true);
    const std::string a = test::Snapshot(fast.session());
    const std::string b = test::Snapshot(slow.session());
    ASSERT_TRUE(a == b) << FirstDifference(a, b);
    for (std::size_t i = 0; i < fast.session().reports.size(); ++i) {
      // Bools add as 0 or 1: this counts confirmed-both marks and unconfirmed notes that start
      // with a bracket.
      for (const std::string& m : fast.Marks(i)) confirmed += m == "++";
      for (const std::string& n : fast.Notes(i)) described += n.rfind("[", 0) == 0;
    }
    warned += !fast.session().warnings.empty();
  }
  // The faults must have reached every path the comparison is about.
  EXPECT_GT(confirmed, 10000);
  EXPECT_GT(described, 1000);
  // More than 3 means at least four of the twelve seeds raised warnings.
  EXPECT_GT(warned, 3);
}

}  // namespace
}  // namespace quillmar::judging
