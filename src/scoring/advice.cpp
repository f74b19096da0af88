#include "scoring/advice.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "app/band_plan.h"
#include "core/files.h"
#include "core/text.h"
#include "judging/participant_facts.h"

namespace quillmar::scoring {

namespace {

using app::ReportCol;
constexpr int kNoMinute = INT_MIN;
// A call without a report that this many different reports logged was really on the air.
constexpr std::size_t kOnAirReports = 3;

// Minutes since 1970 of "YYYY-MM-DD" and "HHMM"; kNoMinute when either does not read.
int MinuteOf(std::string_view date, std::string_view time) {
  auto digits = [](std::string_view s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int y, m, d, hh, mm;
  if (date.size() != 10 || !digits(date, 0, 4, y) || !digits(date, 5, 2, m) ||
      !digits(date, 8, 2, d) || time.size() != 4 || !digits(time, 0, 2, hh) ||
      !digits(time, 2, 2, mm) || m < 1 || m > 12 || d < 1 || d > 31) {
    return kNoMinute;
  }
  // Days from the civil date (proleptic Gregorian calendar).
  y -= m <= 2 ? 1 : 0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int days = era * 146097 + doe - 719468;
  return days * 1440 + hh * 60 + mm;
}

struct Line {
  std::string call;  // the correspondent as logged, trimmed
  std::string mode;
  int band = -1;
  int minute = kNoMinute;
  bool confirmed = false;
  bool unmarked = false;  // no mark at all: unconfirmed
};

struct Ref {
  std::size_t report;
  std::size_t row;
};

class AdviceBuilder {
 public:
  AdviceBuilder(const app::Session& session, const AdviceOptions& options)
      : session_(session), options_(options) {
    tolerance_ = options.tolerance >= 0 ? options.tolerance
                 : session.contest      ? session.contest->judging.time_tolerance_minutes
                                        : 2;
    // The session's own look-up walks the list; the advice asks for every QSO line.
    for (std::size_t i = 0; i < session.participants.size(); ++i) {
      participants_.emplace(session.participants[i], i);
    }
    lines_.resize(session.reports.size());
    const judging::ParticipantFactsList facts = judging::WorkOutParticipantFacts(session);
    for (std::size_t i = 0; i < session.reports.size(); ++i) {
      // A listener's lines are stations heard, not QSOs: they give no advice of any kind.
      if (facts.IsListener(i)) continue;
      const core::Table& t = session.reports[i]->table;
      auto& lines = lines_[i];
      lines.resize(t.RowCount());
      for (std::size_t r = 1; r < t.RowCount(); ++r) {
        Line& l = lines[r];
        l.call = core::Trim(t.Cell(r, ReportCol::kCall));
        l.mode = core::Trim(t.Cell(r, ReportCol::kMode));
        l.band = app::BandOfFrequencyOrNone(core::Trim(t.Cell(r, ReportCol::kBand)));
        l.minute = MinuteOf(core::Trim(t.Cell(r, ReportCol::kDate)),
                            core::Trim(t.Cell(r, ReportCol::kTime)));
        const app::QsoVerdict verdict = session.reports[i]->VerdictAt(r);
        l.confirmed = verdict.Confirmed();
        l.unmarked = verdict.Is(app::Verdict::kNone);
        if (!l.call.empty()) {
          auto& refs = logged_[l.call];
          if (refs.empty() || refs.back().report != i) ++reports_logging_[l.call];
          refs.push_back({i, r});
        }
      }
    }
  }

  Advice Build() {
    Advice advice;
    Busted(advice.busted);
    Uniques(advice.uniques);
    Clock(advice.clock);
    std::unordered_set<std::string> busts;
    for (const auto& b : advice.busted) busts.insert(b.logged);
    ReverseLogs(busts, advice.reverse_logs);
    return advice;
  }

 private:
  const std::string& CallOf(std::size_t report) const { return session_.reports[report]->call; }
  int Participant(const std::string& call) const {
    auto it = participants_.find(call);
    return it == participants_.end() ? -1 : static_cast<int>(it->second);
  }

  // The refs of rows that log `call`, or an empty list.
  const std::vector<Ref>& LoggedWith(const std::string& call) const {
    static const std::vector<Ref> kNone;
    auto it = logged_.find(call);
    return it == logged_.end() ? kNone : it->second;
  }

  // Every single deletion of a call, and the call itself: two calls one edit apart always
  // share one of these keys, so the pool is searched through them instead of call by call.
  static std::vector<std::string> DeletionKeys(const std::string& call) {
    std::vector<std::string> keys{call};
    for (std::size_t i = 0; i < call.size(); ++i) {
      keys.push_back(call.substr(0, i) + call.substr(i + 1));
    }
    return keys;
  }

  void BuildPool() {
    std::unordered_set<std::string> seen;
    auto add = [&](std::string call) {
      call = core::AsciiUpper(core::Trim(call));
      if (call.empty() || !seen.insert(call).second) return;
      pool_.push_back(call);
      for (auto& key : DeletionKeys(call))
        pool_keys_.emplace_back(std::move(key), pool_.size() - 1);
    };
    for (const auto& report : session_.reports) add(report->call);
    // Stations without a report that several reports logged were on the air too.
    for (const auto& [call, refs] : logged_) {
      if (ReportsLogging(call) >= kOnAirReports) add(call);
    }
    for (const auto& call : options_.known_calls) add(call);
    std::sort(pool_keys_.begin(), pool_keys_.end());
  }

  // The rows of each report that logged report i's call, by report.
  using PartnerRows = std::unordered_map<std::size_t, std::vector<std::size_t>>;
  PartnerRows RowsLoggingReport(std::size_t i) const {
    PartnerRows out;
    for (const Ref& ref : LoggedWith(CallOf(i))) out[ref.report].push_back(ref.row);
    return out;
  }
  static const std::vector<std::size_t>& RowsOf(const PartnerRows& rows, std::size_t report) {
    static const std::vector<std::size_t> kNone;
    auto it = rows.find(report);
    return it == rows.end() ? kNone : it->second;
  }

  // How many different reports logged `call`.
  std::size_t ReportsLogging(const std::string& call) const {
    auto it = reports_logging_.find(call);
    return it == reports_logging_.end() ? 0 : it->second;
  }

  std::vector<std::string> OneEditCalls(const std::string& logged) const {
    std::set<std::size_t> hits;
    for (const auto& key : DeletionKeys(core::AsciiUpper(logged))) {
      auto it = std::lower_bound(pool_keys_.begin(), pool_keys_.end(),
                                 std::pair<std::string, std::size_t>(key, 0));
      for (; it != pool_keys_.end() && it->first == key; ++it) {
        const std::size_t k = it->second;
        if (pool_[k] != logged && IsOneEdit(logged, pool_[k])) hits.insert(k);
      }
    }
    std::vector<std::string> out;
    for (std::size_t k : hits) out.push_back(pool_[k]);
    return out;
  }

  // How likely `candidate` is the station report `i` really worked in row `r`: 0 when the
  // candidate logged this station on that band within the tolerance (and this report has no
  // other line for that), 1 when it logged this station at all, 2 a station without a report
  // that other reports logged (`gap` then orders by how many did: more first), 3 a
  // participant that never logged this station, 4 a call only known to be on the air.
  // Otherwise `gap` is the time difference of the best line.
  int Rank(std::size_t i, std::size_t r, const std::string& candidate, const PartnerRows& partners,
           int& gap) const {
    gap = INT_MAX;
    const int p = Participant(candidate);
    if (p < 0) {
      const std::size_t seen = ReportsLogging(candidate);
      if (seen < kOnAirReports) return 4;
      gap = -static_cast<int>(seen);
      return 2;
    }
    const Line& mine = lines_[i][r];
    const auto& rows = RowsOf(partners, static_cast<std::size_t>(p));
    const bool any = !rows.empty();
    for (std::size_t row : rows) {
      const Line& theirs = lines_[static_cast<std::size_t>(p)][row];
      if (theirs.band != mine.band || theirs.minute == kNoMinute || mine.minute == kNoMinute) {
        continue;
      }
      gap = std::min(gap, std::abs(theirs.minute - mine.minute));
    }
    if (gap <= tolerance_ && !AlreadyLogged(i, r, candidate)) return 0;
    return any ? 1 : 3;
  }

  // Whether report i has another line with `call` on the band of row r within the tolerance.
  bool AlreadyLogged(std::size_t i, std::size_t r, const std::string& call) const {
    const Line& mine = lines_[i][r];
    for (const Ref& ref : LoggedWith(call)) {
      if (ref.report != i || ref.row == r) continue;
      const Line& other = lines_[i][ref.row];
      if (other.band == mine.band && other.minute != kNoMinute && mine.minute != kNoMinute &&
          std::abs(other.minute - mine.minute) <= tolerance_) {
        return true;
      }
    }
    return false;
  }

  void Busted(std::vector<BustAdvice>& out) {
    BuildPool();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const PartnerRows partners = RowsLoggingReport(i);
      for (std::size_t r = 1; r < lines_[i].size(); ++r) {
        const Line& l = lines_[i][r];
        if (!l.unmarked || l.call.empty() || Participant(l.call) >= 0) continue;
        // A call that several reports logged was on the air: not a bust.
        if (ReportsLogging(l.call) >= kOnAirReports) continue;
        struct Scored {
          int tier;
          int gap;
          std::string call;
        };
        std::vector<Scored> scored;
        for (auto& c : OneEditCalls(l.call)) {
          if (c == CallOf(i)) continue;
          Scored s{0, 0, c};
          s.tier = Rank(i, r, c, partners, s.gap);
          scored.push_back(std::move(s));
        }
        if (scored.empty()) continue;
        std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
          return std::tie(a.tier, a.gap, a.call) < std::tie(b.tier, b.gap, b.call);
        });
        BustAdvice bust{CallOf(i), r, l.call, {}};
        for (std::size_t k = 0; k < scored.size() && k < options_.max_candidates; ++k) {
          bust.candidates.push_back(scored[k].call);
        }
        out.push_back(std::move(bust));
      }
    }
  }

  void Uniques(std::vector<std::string>& out) const {
    for (const auto& [call, refs] : logged_) {
      if (Participant(call) >= 0) continue;
      std::size_t first = refs.front().report;
      if (std::all_of(refs.begin(), refs.end(), [&](const Ref& x) { return x.report == first; })) {
        out.push_back(call);
      }
    }
    std::sort(out.begin(), out.end());
  }

  void Clock(std::vector<ClockAdvice>& out) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const PartnerRows partners = RowsLoggingReport(i);
      std::vector<std::pair<std::size_t, int>> diffs;  // (row, my minute - partner's minute)
      for (std::size_t r = 1; r < lines_[i].size(); ++r) {
        const Line& l = lines_[i][r];
        const int p = l.call.empty() ? -1 : Participant(l.call);
        if (p < 0 || static_cast<std::size_t>(p) == i || l.minute == kNoMinute) continue;
        int best = INT_MAX;
        for (std::size_t row : RowsOf(partners, static_cast<std::size_t>(p))) {
          const Line& theirs = lines_[static_cast<std::size_t>(p)][row];
          if (theirs.band != l.band || theirs.mode != l.mode || theirs.minute == kNoMinute) {
            continue;
          }
          const int d = l.minute - theirs.minute;
          if (best == INT_MAX || std::abs(d) < std::abs(best)) best = d;
        }
        if (best != INT_MAX) diffs.emplace_back(r, best);
      }
      if (static_cast<int>(diffs.size()) < options_.min_clock_pairs) continue;
      std::vector<int> values;
      for (const auto& d : diffs) values.push_back(d.second);
      std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2),
                       values.end());
      const int median = values[values.size() / 2];
      if (std::abs(median) <= tolerance_) continue;
      int agree = 0;
      int would_confirm = 0;
      for (const auto& [row, d] : diffs) {
        if (std::abs(d - median) > tolerance_) continue;
        ++agree;
        if (!lines_[i][row].confirmed) ++would_confirm;
      }
      // Only a constant offset is a clock: half the partners at least must agree with it.
      if (agree * 2 < static_cast<int>(diffs.size())) continue;
      out.push_back({CallOf(i), median, static_cast<int>(diffs.size()), would_confirm});
    }
  }

  // The missing-report table lists every call without a report, busted ones too; a call
  // that is advised as a likely bust gets no reverse log of its own.
  void ReverseLogs(const std::unordered_set<std::string>& busts,
                   std::vector<ReverseLog>& out) const {
    const core::Table& missing = session_.missing_reports;
    for (std::size_t m = 1; m < missing.RowCount(); ++m) {
      std::string call(core::Trim(missing.Cell(m, 0)));
      if (call.empty() || busts.contains(call)) continue;
      ReverseLog log{call, {}};
      std::vector<Ref> refs = LoggedWith(call);
      std::sort(refs.begin(), refs.end(), [](const Ref& a, const Ref& b) {
        return std::tie(a.report, a.row) < std::tie(b.report, b.row);
      });
      for (const Ref& ref : refs) log.qsos.emplace_back(CallOf(ref.report), ref.row);
      out.push_back(std::move(log));
    }
  }

  const app::Session& session_;
  const AdviceOptions& options_;
  int tolerance_ = 2;
  std::vector<std::vector<Line>> lines_;  // per report, per row (row 0 unused)
  std::unordered_map<std::string, std::vector<Ref>> logged_;
  std::unordered_map<std::string, std::size_t> reports_logging_;
  std::unordered_map<std::string, std::size_t> participants_;  // first index of each call
  std::vector<std::string> pool_;
  // (deletion key, pool index), sorted: a flat table is far quicker to build than a map.
  std::vector<std::pair<std::string, std::size_t>> pool_keys_;
};

}  // namespace

bool IsOneEdit(std::string_view a, std::string_view b) {
  if (a == b) return false;
  if (a.size() == b.size()) {
    std::size_t first = 0;
    while (a[first] == b[first]) ++first;
    if (a.substr(first + 1) == b.substr(first + 1)) return true;  // one changed
    return first + 1 < a.size() && a[first] == b[first + 1] && a[first + 1] == b[first] &&
           a.substr(first + 2) == b.substr(first + 2);  // two neighbours swapped
  }
  if (a.size() + 1 == b.size()) std::swap(a, b);
  if (b.size() + 1 != a.size()) return false;
  std::size_t first = 0;
  while (first < b.size() && a[first] == b[first]) ++first;
  return a.substr(first + 1) == b.substr(first);  // one extra in a
}

std::vector<std::string> ReadMasterScp(const std::filesystem::path& file) {
  std::vector<std::string> calls;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return calls;
  for (const std::string& line : core::SplitLines(core::ReadFileBytes(file))) {
    std::string_view call = core::Trim(line);
    if (call.empty() || call.front() == '#') continue;
    calls.emplace_back(call);
  }
  return calls;
}

Advice BuildAdvice(const app::Session& session, const AdviceOptions& options) {
  return AdviceBuilder(session, options).Build();
}

}  // namespace quillmar::scoring
