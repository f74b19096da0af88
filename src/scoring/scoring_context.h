#pragma once
// What the points and multiplier passes read, gathered once per result build: the
// contest configuration, the judging settings, the participants and their reports, the
// call-sign parser (created once, not per QSO), the two credit lists for stations without a
// report, the area look-up, and the QRB record table the distance rules fill.
//
//   ScoringContext ctx(session);                 // once, at the start of the build
//   row["Заявл. очки"] = ClaimedPoints(ctx, i);
//   row["Подтв. очки"] = CountedPoints(ctx, i, Pass::kConfirmed);
//   row["Подтв. множитель"] = CountMultipliers(ctx, confirmed_table, Pass::kConfirmed);
//   ... ctx.qrb_records().Longest(band) for the "Max QRB" lines at the end.
//
// The context caches what depends on a call sign alone (parser hits, call-list points,
// areas) and the confirmed-correspondent count of each participant's report. That count
// reads the verdicts of the report tables: whoever changes verdicts in the middle of a
// build (the filter marks a judge keeps) calls MarksChanged afterwards. The verdicts the
// passes read go through Verdict, which sees the row filter of the participant being scored.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/session.h"
#include "contest/contest_config.h"
#include "contest/judging_settings.h"
#include "refdata/call_parser.h"

namespace quillmar::scoring {

// The kind of a pass. The result builder runs the claimed pass ("Z") over every claimed
// QSO, the confirmed pass ("P") over confirmed QSOs, and the "NoLog" pass over QSOs with
// stations that sent no report (for the NoLog bonuses).
enum class Pass { kClaimed, kConfirmed, kNoLog };

// What a correspondent is tested for: points ("Ochki") or multipliers ("Mnov").
enum class CreditKind { kPoints, kMultipliers };

// The value the multiplier types read of a call's area (FindCallArea modes).
enum class AreaMode : int { kRegionElseCountry = 0, kForeignCountry = 1, kCountryRussiaOne = 2 };

// Columns of the QRB record table, as the "Max QRB" lines read it.
enum class QrbRecordCol : std::size_t {
  kOwnCall = 0,
  kCall,
  kOwnLocator,
  kLocator,
  kKm,
  kBand,
  kCount
};

// One QSO of a distance rule with both locators valid.
struct QrbRecord {
  std::string own_call;
  std::string call;
  std::string own_locator;  // upper case, as validated
  std::string locator;
  std::int64_t km = 0;  // rounded half to even
  int band = -1;        // band index of the QSO's frequency
};

// The QSOs over which the longest distances of the contest are looked for. A QSO is kept
// once per own call, correspondent and band: the first counted pass that scores it wins.
class QrbRecordTable {
 public:
  // Appends the record unless one with the same own call, call and band is already there;
  // returns whether it was appended.
  bool Add(QrbRecord record);
  const std::vector<QrbRecord>& Records() const { return records_; }
  std::size_t Size() const { return records_.size(); }
  // The record of the band with the greatest distance; of equal greatest the first wins.
  std::optional<QrbRecord> Longest(int band) const;
  // The records as a table: heading row, then one row per record (QrbRecordCol columns).
  core::Table AsTable() const;
  void Clear();

 private:
  std::vector<QrbRecord> records_;
  std::unordered_set<std::string> keys_;
};

// The values of a call's last prefix-list hit that scoring reads (all empty without a hit).
struct CallFacts {
  std::string name;    // Name
  std::string zone5;   // Zone5
  std::string zone6;   // Zone6
  std::string group7;  // Group7
  std::string adif;    // Adif
};

// The rows of a report a subgroup's filter takes out while the participant is scored in
// that subgroup: they count neither as claimed nor as confirmed there, and are not compared
// with.
struct RowFilter {
  std::vector<bool> removed;  // by report-table row
  bool folder = false;        // the filter of a sub-folder (FILTR.ini)
  std::size_t count = 0;      // rows taken out

  bool Removes(std::size_t row) const { return row < removed.size() && removed[row]; }
  // The verdict a row reads as: a row taken out reads "Снято фильтром" when it was
  // confirmed, else "---" ("- Снято фильтром" for a sub-folder's filter).
  app::QsoVerdict Apply(std::size_t row, app::QsoVerdict verdict) const;
};

// Which verdict a pass reads for each row of the table it counts.
using VerdictOf = std::function<app::QsoVerdict(std::size_t row)>;

class MultiplierTable;  // multipliers_table.h

class ScoringContext {
 public:
  // Gathers from the session: its chosen contest (required: throws std::logic_error when
  // none is chosen), the judging settings, the program setting QRB_max_korr, the
  // participants and reports, the credit lists and the statistics tables for the areas.
  // The call parser reads "Prefix.lst" of the program folder.
  explicit ScoringContext(app::Session& session);
  // The same with a parser made by the caller (tests, tools that already hold one).
  ScoringContext(app::Session& session, std::unique_ptr<refdata::TCallParser> parser);
  ~ScoringContext();
  ScoringContext(const ScoringContext&) = delete;
  ScoringContext& operator=(const ScoringContext&) = delete;

  // A context for another thread: the same session, settings, credit lists, area look-up
  // and QRB switch, its own copy of the parser and caches of its own, no row filter and no
  // QRB records.
  std::unique_ptr<ScoringContext> Fork() const;

  app::Session& session() { return *session_; }
  // Where the passes' messages go: the session's prompter unless set (a context on another
  // thread collects them for the thread that shows them in order).
  core::Prompter& prompter() { return prompter_ ? *prompter_ : session_->prompter(); }
  void SetPrompter(core::Prompter* prompter) { prompter_ = prompter; }
  const contest::ContestConfig& config() const { return *config_; }
  const contest::JudgingSettings& judging() const { return *judging_; }
  refdata::TCallParser& parser() { return *parser_; }
  QrbRecordTable& qrb_records() { return qrb_records_; }
  const QrbRecordTable& qrb_records() const { return qrb_records_; }
  // Whether the counted passes collect QRB records (Nastr_Ob/QRB_max_korr).
  bool collect_qrb() const { return collect_qrb_; }
  void set_collect_qrb(bool on) { collect_qrb_ = on; }

  // --- the two credit lists of the marking stage -------------------------------------
  // Stations without a report that still earn points (multipliers) for QSOs made with
  // them. The constructor takes them from the session; a caller may set them itself.
  void SetNoLogLists(const std::vector<std::string>& points_calls,
                     const std::vector<std::string>& multiplier_calls);
  bool InNoLogPointsList(std::string_view call) const;
  bool InNoLogMultiplierList(std::string_view call) const;

  // --- participants ---------------------------------------------------------------------
  // Index of the participant whose call is exactly `call` (first in list order), or -1.
  int ParticipantIndex(std::string_view call) const;
  // How many distinct correspondents the participant's report holds on rows marked "+" or
  // "++"; nullopt when the call has no report. Cached per participant.
  std::optional<int> ConfirmedCorrespondents(std::string_view call);
  // Forgets the cached count of one report after its marks changed.
  void MarksChanged(std::size_t report_index);
  // Counts every participant's confirmed correspondents now. Contexts forked afterwards take
  // the counts along and never read another participant's report table, which the thread
  // scoring him writes into meanwhile.
  void CountAllConfirmedCorrespondents();

  // --- the verdicts the passes read -----------------------------------------------------
  // A report-table row's verdict as the passes read it: through the row filter of the
  // participant being scored, when the report is his.
  app::QsoVerdict Verdict(std::size_t report_index, std::size_t row) const;
  VerdictOf VerdictsOf(std::size_t report_index) const {
    return [this, report_index](std::size_t row) { return Verdict(report_index, row); };
  }
  // The filter of the participant being scored (nullptr: none); it must outlive its use.
  void SetRowFilter(std::size_t report_index, const RowFilter* filter);

  // --- per-call look-ups, cached ----------------------------------------------------------
  // The values of the last hit of ParseCall(call).
  const CallFacts& Facts(std::string_view call);
  // FindCallArea of a call in a mode; empty for a call the statistics do not know.
  const std::string& Area(AreaMode mode, std::string_view call);
  // Replaces the area look-up (tests; a caller with its own statistics). Clears the cache.
  void SetAreaLookup(std::function<std::string(AreaMode, std::string_view)> lookup);
  // CallListPoints of a call, computed once per call.
  std::unordered_map<std::string, int>& call_list_cache() { return call_list_cache_; }
  // The prefix tokens of the three call lists (CBDBE1..3), read once; nullopt until then.
  std::optional<std::vector<std::vector<std::string>>>& call_list_tokens() {
    return call_list_tokens_;
  }

  // The parsed multiplier tables (SGMnovRaport, SGMnovCALL), built on first use.
  const MultiplierTable& RaportTable();
  const MultiplierTable& CallTable();

 private:
  app::Session* session_;
  core::Prompter* prompter_ = nullptr;
  const contest::ContestConfig* config_;
  const contest::JudgingSettings* judging_;
  std::unique_ptr<refdata::TCallParser> parser_;
  QrbRecordTable qrb_records_;
  bool collect_qrb_ = false;

  std::unordered_set<std::string> nolog_points_;
  std::unordered_set<std::string> nolog_multipliers_;
  std::unordered_map<std::string, int> participant_index_;
  std::unordered_map<std::size_t, int> confirmed_counts_;
  std::size_t filtered_report_ = 0;
  const RowFilter* row_filter_ = nullptr;

  std::unordered_map<std::string, CallFacts> facts_;
  std::function<std::string(AreaMode, std::string_view)> area_lookup_;
  std::unordered_map<std::string, std::string> areas_[3];
  std::unordered_map<std::string, int> call_list_cache_;
  std::optional<std::vector<std::vector<std::string>>> call_list_tokens_;

  std::unique_ptr<MultiplierTable> raport_table_;
  std::unique_ptr<MultiplierTable> call_table_;
};

// Whether the contest's points rule looks countries, zones or groups up by the call-sign
// parser: the country table (rule 6), or the zone rule (5) with one of its rows ticked.
bool RulesNeedCallParser(const contest::ContestConfig& config);

// When the rules need the call parser and the program folder's "Prefix.lst" is missing,
// unreadable, too short to hold an entry or cannot be indexed: the journal and message
// text naming the file. Without a fault, or when the rules do not need the parser, nothing.
std::optional<std::string> PrefixListFault(const app::Session& session);
// The same for a parser already made (its prefix file read).
std::optional<std::string> PrefixListFault(const app::Session& session,
                                           const refdata::TCallParser& parser);

// Says a fault of PrefixListFault before scoring: journal line and error message; returns
// the fault said (every QSO would be scored as if no country were known), else nothing.
std::optional<std::string> CheckPrefixList(app::Session& session);
// Journals and shows `fault` when there is one; returns it.
std::optional<std::string> SayPrefixListFault(app::Session& session,
                                              std::optional<std::string> fault);

// Stops the result build when PrefixListFault finds a fault.
class PrefixListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillmar::scoring
