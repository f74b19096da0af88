// The listeners' repeat check: a heard call may score only so many times (the quota), and a
// heard QSO that repeats an earlier one under the contest's repeat rules is a repeat.

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/band_plan.h"
#include "core/text.h"
#include "judging/exchange_rules.h"
#include "judging/marks.h"
#include "judging/participant_facts.h"
#include "scoring/swl.h"

namespace quillmar::scoring {
namespace {

using app::ReportCol;
using contest::ConfKey;

// Delphi-style containment: an empty text is contained nowhere.
bool Contains(std::string_view text, std::string_view part) {
  return !part.empty() && text.find(part) != std::string_view::npos;
}

// What the check remembers of each heard call of an examined row, cut to the lengths the
// program always kept.
constexpr std::size_t kModeLength = 2;
constexpr std::size_t kTourLength = 5;
constexpr std::size_t kCallLength = 13;
constexpr std::size_t kDateLength = 10;

// band and minute stay -1 when the row's band or time cannot be read, and a minute of -1 never
// falls within the minutes window.
struct HeardCall {
  int band = -1;
  std::string mode;  // kModeLength characters, upper case
  std::string tour;  // up to kTourLength characters
  std::string call;  // up to kCallLength characters
  int minute = -1;
  std::string date;  // up to kDateLength characters
};

class SwlRepeats {
 public:
  SwlRepeats(app::Session& session, judging::RepeatTiming timing)
      : session_(session),
        timing_(timing),
        rules_(judging::RepeatSwitches::Of(session.contest->config)) {
    // quota_ is how many records one key may hold before the next row with it is over quota.
    quota_ = session.contest->judging.swl_quota;
    language_ = judging::MarkLanguage(session);
  }

  void Report(std::size_t i);

 private:
  // With in_tour set, a newline and the tour join the key, so the same call heard in two tours is
  // counted separately.
  std::string Key(std::string_view call, std::string_view tour) const {
    std::string key = core::CharLeft(call, kCallLength);
    if (rules_.in_tour) key += '\n' + core::CharLeft(tour, kTourLength);
    return key;
  }
  // An empty current mode is contained nowhere, so a row without a mode never has the same mode as
  // any record.
  bool SameMode(const HeardCall& earlier, const std::string& mode) const {
    if (rules_.ssb_fm && (mode == "PH" || mode == "FM")) {
      return Contains(earlier.mode, "PH") || Contains(earlier.mode, "FM");
    }
    return Contains(earlier.mode, mode);
  }
  // 2: the quota is exceeded; 1: a repeat of an earlier record; 0: neither.
  int Classify(const std::string& key, const HeardCall& now) const;

  app::Session& session_;
  judging::RepeatTiming timing_;
  judging::RepeatSwitches rules_;
  int quota_;
  judging::Language language_;
  std::unordered_map<std::string, std::vector<HeardCall>> records_;
  std::size_t record_count_ = 0;
};

// The quota is checked before the rules. Example: quota 2 with two earlier records under the key
// gives 2 for the third. With no record, the result is 2 only when the quota is below 1. Otherwise
// an earlier record gives 1 if it meets the band/mode rule or lies on the same date within
// rules_.minutes. With neither band nor mode compared, every earlier record meets the rule.
int SwlRepeats::Classify(const std::string& key, const HeardCall& now) const {
  auto it = records_.find(key);
  if (it == records_.end()) return 1 > quota_ ? 2 : 0;
  const auto& same = it->second;
  if (static_cast<long long>(same.size()) + 1 > quota_) return 2;
  for (const HeardCall& e : same) {
    bool rule;
    if (rules_.razn_bands && rules_.razn_mode) {
      rule = e.band == now.band && SameMode(e, now.mode);
    } else if (rules_.razn_mode) {
      rule = SameMode(e, now.mode);
    } else if (rules_.razn_bands) {
      rule = e.band == now.band;
    } else {
      rule = true;
    }
    const bool in_minutes = rules_.by_minutes && e.date == now.date && e.minute >= 0 &&
                            now.minute >= 0 && std::abs(e.minute - now.minute) <= rules_.minutes;
    if (rule || in_minutes) return 1;
  }
  return 0;
}

// records_ is cleared per report, so repeats and quotas are counted within one listener's report
// only.
void SwlRepeats::Report(std::size_t i) {
  app::Report& report = *session_.reports[i];
  const core::Table& t = report.table;
  session_.journal.Line("Проверка повторных QSO для SWL: " + session_.participants[i]);
  records_.clear();
  record_count_ = 0;
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    // After judging, only confirmed rows are examined or recorded.
    if (timing_ == judging::RepeatTiming::kAfterJudging && !report.VerdictAt(r).Confirmed()) {
      continue;
    }
    const std::string a = t.CellText(r, ReportCol::kOwnCall);
    const std::string b = t.CellText(r, ReportCol::kCall);
    const std::string tour = t.CellText(r, ReportCol::kTour);
    HeardCall now;
    now.band = app::BandOfFrequencyOrNone(t.Cell(r, ReportCol::kBand));
    now.mode = core::ToUpper(core::CharLeft(t.Cell(r, ReportCol::kMode), kModeLength));
    now.tour = core::CharLeft(tour, kTourLength);
    now.minute = judging::MinuteOfDayOrNone(t.Cell(r, ReportCol::kTime)).value_or(-1);
    now.date = core::CharLeft(t.Cell(r, ReportCol::kDate), kDateLength);
    const std::string key_a = Key(a, tour);
    const std::string key_b = Key(b, tour);

    // The first examined row has nothing earlier to repeat.
    if (record_count_ > 0) {
      const int ra = Classify(key_a, now);
      const int rb = Classify(key_b, now);
      // A repeat needs both heard calls repeated, while either call over its quota is enough.
      if ((ra == 1 && rb == 1) || ra == 2 || rb == 2) {
        judging::SetVerdict(report, r, app::Verdict::kListenerRepeat, language_);
      }
    }
    // Compares with the table row just above, whether or not that row was examined. B equal to the
    // earlier B, A to the earlier A, or A to the earlier B marks the row.
    if (rules_.consecutive && r > 1) {
      std::string_view prev_a = t.Cell(r - 1, ReportCol::kOwnCall);
      std::string_view prev_b = t.Cell(r - 1, ReportCol::kCall);
      const bool same_tour = !rules_.in_tour || t.Cell(r - 1, ReportCol::kTour) == tour;
      if (same_tour && (b == prev_b || a == prev_a || a == prev_b)) {
        judging::SetVerdict(report, r, app::Verdict::kListenerRepeatNext, language_);
      }
    }
    // Both calls are recorded under their own keys with the same band, mode, time and date.
    // Recording comes after the checks, so a row never matches itself.
    now.call = core::CharLeft(a, kCallLength);
    records_[key_a].push_back(now);
    now.call = core::CharLeft(b, kCallLength);
    records_[key_b].push_back(now);
    record_count_ += 2;
  }
}

}  // namespace

// One SwlRepeats serves every listener report; pending progress events are processed after every
// index, listener or not.
void FindSwlRepeats(app::Session& session, judging::RepeatTiming timing) {
  if (!session.HasContest()) return;
  const judging::ParticipantFactsList facts = judging::WorkOutParticipantFacts(session);
  SwlRepeats check(session, timing);
  for (std::size_t i = 0; i < session.reports.size() && i < session.participants.size(); ++i) {
    if (session.reports[i] && facts.IsListener(i)) check.Report(i);
    session.progress().ProcessPending();
  }
}

}  // namespace quillmar::scoring
