/*
 * Holds the scoring state of one result build: a de-duplicated list of QRB records, and a context
 * with pointers into the session plus caches keyed by call sign or report index. Per-call results
 * (prefix-list facts, areas) are memoised on first request and returned by reference.
 * Confirmed-correspondent counts are memoised per report, except while that report's row filter is
 * active. The session must outlive the context, because the context keeps a pointer to it and the
 * area look-up captures it by reference. Fork makes a fresh context for another thread, and the
 * prefix-list functions decide whether scoring may start.
 */
#include "scoring/scoring_context.h"

#include <stdexcept>
#include <utility>

#include "app/report.h"
#include "intake/statistics.h"
#include "scoring/multipliers_table.h"

namespace quillmar::scoring {
namespace {

constexpr std::string_view kPrefixFile = "Prefix.lst";

// Separates the fields with the unit-separator character so distinct records cannot collide: own
// "AB" with call "C" and own "A" with call "BC" give different keys.
std::string RecordKey(const QrbRecord& r) {
  std::string key = r.own_call;
  key += '\x1f';
  key += r.call;
  key += '\x1f';
  key += std::to_string(r.band);
  return key;
}

std::unique_ptr<refdata::TCallParser> ProgramParser(const app::Session& session) {
  auto parser = std::make_unique<refdata::TCallParser>(session.home());
  parser->SetPrefixFile(std::string(kPrefixFile));
  return parser;
}

}  // namespace

// --- QrbRecordTable ---------------------------------------------------------------------

bool QrbRecordTable::Add(QrbRecord record) {
  // A duplicate key leaves both containers untouched and returns false.
  if (!keys_.insert(RecordKey(record)).second) return false;
  records_.push_back(std::move(record));
  return true;
}

std::optional<QrbRecord> QrbRecordTable::Longest(int band) const {
  const QrbRecord* best = nullptr;
  for (const QrbRecord& r : records_) {
    if (r.band != band) continue;
    // Strict > keeps the earliest record among equal distances.
    if (best == nullptr || r.km > best->km) best = &r;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

core::Table QrbRecordTable::AsTable() const {
  // Starts with one heading row, so records begin at row 1.
  core::Table table(1, static_cast<std::size_t>(QrbRecordCol::kCount));
  for (const QrbRecord& r : records_) {
    table.AppendRow({r.own_call, r.call, r.own_locator, r.locator, std::to_string(r.km),
                     std::to_string(r.band)});
  }
  return table;
}

void QrbRecordTable::Clear() {
  // Keys are cleared together with the records, so a cleared table accepts the same records again.
  records_.clear();
  keys_.clear();
}

// --- ScoringContext ---------------------------------------------------------------------

ScoringContext::ScoringContext(app::Session& session)
    : ScoringContext(session, ProgramParser(session)) {}

ScoringContext::ScoringContext(app::Session& session, std::unique_ptr<refdata::TCallParser> parser)
    : session_(&session), parser_(std::move(parser)) {
  // The check comes before any contest member is read.
  if (!session.contest) throw std::logic_error("scoring needs a chosen contest");
  config_ = &session.contest->config;
  judging_ = &session.contest->judging;
  // The QRB switch is copied once; later changes to the settings do not reach this context.
  collect_qrb_ = session.settings.show_max_correspondent_qrb;
  SetNoLogLists(session.points_credit, session.mults_credit);
  for (std::size_t i = 0; i < session.participants.size(); ++i) {
    // emplace keeps an existing key, so a call listed twice maps to its first index.
    participant_index_.emplace(session.participants[i], static_cast<int>(i));
  }
  // Captures the session by reference, so the look-up is valid only while the session lives. Forks
  // copy it as it is.
  area_lookup_ = [&session](AreaMode mode, std::string_view call) {
    return intake::FindCallArea(session.stat_regions, session.stat_countries,
                                static_cast<int>(mode), call);
  };
}

ScoringContext::~ScoringContext() = default;

std::unique_ptr<ScoringContext> ScoringContext::Fork() const {
  // The delegated constructor rebuilds the participant index and credit lists from the session,
  // and the lines below then copy this context's values over them. The fact, area, call-list and
  // multiplier-table caches start empty. The parser is copy-constructed so the threads do not
  // share its last-hit state.
  auto fork = std::make_unique<ScoringContext>(*session_,
                                               std::make_unique<refdata::TCallParser>(*parser_));
  fork->collect_qrb_ = collect_qrb_;
  fork->nolog_points_ = nolog_points_;
  fork->nolog_multipliers_ = nolog_multipliers_;
  fork->area_lookup_ = area_lookup_;
  // Copied counts let the fork answer for other participants without reading their report tables,
  // provided CountAllConfirmedCorrespondents ran first.
  fork->confirmed_counts_ = confirmed_counts_;
  return fork;
}

void ScoringContext::SetNoLogLists(const std::vector<std::string>& points_calls,
                                   const std::vector<std::string>& multiplier_calls) {
  nolog_points_ = {points_calls.begin(), points_calls.end()};
  nolog_multipliers_ = {multiplier_calls.begin(), multiplier_calls.end()};
}

bool ScoringContext::InNoLogPointsList(std::string_view call) const {
  return nolog_points_.contains(std::string(call));
}

bool ScoringContext::InNoLogMultiplierList(std::string_view call) const {
  return nolog_multipliers_.contains(std::string(call));
}

int ScoringContext::ParticipantIndex(std::string_view call) const {
  auto it = participant_index_.find(std::string(call));
  return it == participant_index_.end() ? -1 : it->second;
}

std::optional<int> ScoringContext::ConfirmedCorrespondents(std::string_view call) {
  const int index = ParticipantIndex(call);
  // An unknown call, an index past the reports and an empty report slot all read as no report.
  if (index < 0 || static_cast<std::size_t>(index) >= session_->reports.size() ||
      !session_->reports[static_cast<std::size_t>(index)]) {
    return std::nullopt;
  }
  const auto key = static_cast<std::size_t>(index);
  // The participant being scored counts through his filter, for as long as it is set.
  const bool filtered = row_filter_ && filtered_report_ == key && row_filter_->count > 0;
  // A filtered count is computed fresh and never cached, so it does not replace the unfiltered
  // count that other participants read.
  if (!filtered) {
    if (auto it = confirmed_counts_.find(key); it != confirmed_counts_.end()) return it->second;
  }
  const core::Table& table = session_->reports[key]->table;
  std::unordered_set<std::string_view> calls;
  // Row 0 is the heading. A call confirmed on several rows counts once: rows confirming X, Y, X
  // give 2.
  for (std::size_t row = 1; row < table.RowCount(); ++row) {
    if (Verdict(key, row).Confirmed()) calls.insert(table.Cell(row, app::ReportCol::kCall));
  }
  const int count = static_cast<int>(calls.size());
  if (!filtered) confirmed_counts_.emplace(key, count);
  return count;
}

void ScoringContext::MarksChanged(std::size_t report_index) {
  // Only this report's count is dropped; the next request counts it again.
  confirmed_counts_.erase(report_index);
}

void ScoringContext::CountAllConfirmedCorrespondents() {
  for (const std::string& call : session_->participants) ConfirmedCorrespondents(call);
}

app::QsoVerdict ScoringContext::Verdict(std::size_t report_index, std::size_t row) const {
  // report_index must name a present report, because it is dereferenced without a check.
  const app::QsoVerdict own = session_->reports[report_index]->VerdictAt(row);
  if (row_filter_ && filtered_report_ == report_index) return row_filter_->Apply(row, own);
  return own;
}

void ScoringContext::SetRowFilter(std::size_t report_index, const RowFilter* filter) {
  // Only the pointer is kept. Passing nullptr turns filtering off for every report.
  filtered_report_ = report_index;
  row_filter_ = filter;
}

app::QsoVerdict RowFilter::Apply(std::size_t row, app::QsoVerdict verdict) const {
  if (!Removes(row)) return verdict;
  // A removed row loses any confirmation. A confirmed row reads as filtered; any other reads as
  // the folder or claimed variant, depending on where the filter came from.
  if (verdict.Confirmed()) return {app::Verdict::kFiltered};
  return {folder ? app::Verdict::kFilteredFolder : app::Verdict::kFilteredClaimed};
}

const CallFacts& ScoringContext::Facts(std::string_view call) {
  std::string key(call);
  // Each call is parsed once. A call with no hit is cached too, with empty facts.
  if (auto it = facts_.find(key); it != facts_.end()) return it->second;
  CallFacts facts;
  parser_->ParseCall(call);
  if (const refdata::TPrefixData* hit = parser_->LastHit()) {
    facts.name = hit->Name;
    facts.zone5 = hit->Zone5;
    facts.zone6 = hit->Zone6;
    facts.group7 = hit->Group7;
    facts.adif = hit->Adif;
  }
  // The returned reference stays valid after later inserts, because unordered_map does not move
  // its elements on rehash.
  return facts_.emplace(std::move(key), std::move(facts)).first->second;
}

const std::string& ScoringContext::Area(AreaMode mode, std::string_view call) {
  auto& memo = areas_[static_cast<int>(mode)];
  std::string key(call);
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  // Without a look-up the area is empty, and that empty value is cached as well.
  std::string area = area_lookup_ ? area_lookup_(mode, call) : std::string();
  return memo.emplace(std::move(key), std::move(area)).first->second;
}

void ScoringContext::SetAreaLookup(std::function<std::string(AreaMode, std::string_view)> lookup) {
  area_lookup_ = std::move(lookup);
  // The cached areas came from the old look-up, so all three memos are dropped.
  for (auto& memo : areas_) memo.clear();
}

const MultiplierTable& ScoringContext::RaportTable() {
  if (!raport_table_) {
    raport_table_ =
        std::make_unique<MultiplierTable>(config_->Table(contest::ConfTable::kSGMnovRaport));
  }
  return *raport_table_;
}

const MultiplierTable& ScoringContext::CallTable() {
  if (!call_table_) {
    call_table_ =
        std::make_unique<MultiplierTable>(config_->Table(contest::ConfTable::kSGMnovCALL));
  }
  return *call_table_;
}

bool RulesNeedCallParser(const contest::ContestConfig& config) {
  using contest::ConfKey;
  // Rule 5 needs the parser only when one of its three rows is ticked, rule 6 always needs it, and
  // no other rule does.
  switch (config.Int(ConfKey::kContestPodsOchki)) {
    case 5:
      return config.Bool(ConfKey::kRMOC1) || config.Bool(ConfKey::kRMOC2) ||
             config.Bool(ConfKey::kRMOC3);
    case 6:
      return true;
    default:
      return false;
  }
}

std::optional<std::string> PrefixListFault(const app::Session& session) {
  if (!session.contest || !RulesNeedCallParser(session.contest->config)) return std::nullopt;
  // A parser is built only after the rule check, so contests that never parse calls skip reading
  // the prefix file.
  return PrefixListFault(session, *ProgramParser(session));
}

std::optional<std::string> PrefixListFault(const app::Session& session,
                                           const refdata::TCallParser& parser) {
  // The check is repeated because this overload can also be called directly.
  if (!session.contest || !RulesNeedCallParser(session.contest->config)) return std::nullopt;
  const std::string file = refdata::ResolveProgramFile(parser.Home(), parser.PrefixFile()).string();
  std::string why;
  // The checks run in order (unreadable file, no entries, no index), and the first that applies is
  // reported.
  if (!parser.PrefixFileRead()) {
    why = "файл отсутствует или не читается";
  } else if (parser.List().Count() == 0) {
    why = "в файле нет ни одной записи";
  } else if (!parser.List().Indexed()) {
    why = "файл поврежден (неполная строка), список префиксов не проиндексирован";
  } else {
    return std::nullopt;
  }
  return "Список префиксов " + file + " не годится: " + why +
         ". Правила подсчета очков соревнований определяют страну по позывному; подсчет "
         "очков остановлен.";
}

std::optional<std::string> CheckPrefixList(app::Session& session) {
  return SayPrefixListFault(session, PrefixListFault(session));
}

std::optional<std::string> SayPrefixListFault(app::Session& session,
                                              std::optional<std::string> fault) {
  if (!fault) return std::nullopt;
  // Journals first, then shows the message, and returns the fault unchanged for the caller to stop
  // on.
  session.journal.Line("!!! " + *fault + " !!!");
  session.prompter().Message("Ошибка", *fault, core::MessageIcon::kError);
  return fault;
}

}  // namespace quillmar::scoring
