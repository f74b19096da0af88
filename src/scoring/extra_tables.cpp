/*
 * Builds and fills the judge-defined extra result tables. AddExtraTables appends one empty, headed
 * table per definition row. FillExtraTables, run after the subgroup tables are filled, finds each
 * table by its offset past them and fills it through an ExtraTable. That ExtraTable loads the
 * country or call file its definition selects. Then, for every participant that has a report and
 * passes the subgroup filter, it totals the value from confirmed QSOs on the chosen bands and
 * appends a row if the participant is admitted. CountryFile and CallFile keep every answer they
 * give, so repeated partners cost one search.
 */
#include "scoring/extra_tables.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include "app/band_plan.h"
#include "app/result_columns.h"
#include "contest/contest_config.h"
#include "contest/judging_settings.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/numbers.h"
#include "core/text.h"
#include "intake/statistics.h"
#include "judging/participant_facts.h"
#include "judging/qso_filter.h"
#include "scoring/results_membership.h"
#include "scoring/sort.h"

namespace quillmar::scoring {
namespace {

using app::ReportCol;
using contest::ExtraTableCol;

// The definition's sort cell is compared with these texts; any other text makes Value give 0 for
// every participant.
constexpr std::string_view kCountValue = "Кол-во QSO";
constexpr std::string_view kPointsValue = "Очки";

// A file named by a definition, inside DAT or CONF of the program folder and nowhere else.
std::filesystem::path DefinitionFile(const app::Session& session, std::string_view folder,
                                     std::string_view name) {
  auto found = core::FindNoCase(session.home(), std::string(folder) + "/" + std::string(name));
  std::error_code ec;
  // An empty name, or anything that is not a regular file, throws FileError naming the expected
  // path; a failed status check sets ec instead of throwing, and it counts as not found.
  if (name.empty() || !found || !std::filesystem::is_regular_file(*found, ec)) {
    throw core::FileError(session.home() / folder / std::string(name), "файл не найден");
  }
  return *found;
}

std::unique_ptr<CountryFile> LoadCountryFile(const app::Session& session, std::string_view name) {
  return std::make_unique<CountryFile>(intake::ReadCtyLines(DefinitionFile(session, "DAT", name)));
}

std::unique_ptr<CallFile> LoadCallFile(const app::Session& session, std::string_view name) {
  return std::make_unique<CallFile>(
      core::SplitLines(core::ReadTextFile(DefinitionFile(session, "CONF", name))));
}

// The confirmation percentage of each call in the subgroup tables, the last table listing
// him winning.
std::unordered_map<std::string, std::string> Percentages(const app::Session& session,
                                                         std::size_t subgroup_tables) {
  std::unordered_map<std::string, std::string> out;
  const int call = app::ResultColumnIndex(session.result_columns, app::ResultColumn::kCall);
  const int pct = app::ResultColumnIndex(session.result_columns, app::ResultColumn::kPercent);
  // If either column is absent from the session's result columns, no percentage is known, and
  // every extra row gets an empty percent cell.
  if (call < 0 || pct < 0) return out;
  for (std::size_t t = 0; t < subgroup_tables && t < session.results.size(); ++t) {
    const core::Table& table = session.results[t].table;
    for (std::size_t r = 1; r < table.RowCount(); ++r) {
      out[table.CellText(r, static_cast<std::size_t>(call))] =
          table.CellText(r, static_cast<std::size_t>(pct));
    }
  }
  return out;
}

double PointsOf(const core::Table& table, std::size_t row) {
  std::string_view text = table.Cell(row, ReportCol::kPoints);
  // A QSO no points rule scored has no points cell; it adds nothing.
  if (core::Trim(text).empty()) return 0;
  // A non-blank cell that does not parse throws and stops the fill, e.g. "12a" on row 3 raises
  // with that text and row.
  auto value = core::ParseDouble(text);
  if (!value) {
    throw NotANumberError("Очки \"" + std::string(text) + "\" (строка " + std::to_string(row) +
                          ") не являются числом");
  }
  return *value;
}

// Applies one extra-table definition to the session. The references must outlive it. The file
// pointers stay null unless Fill loads the file that the definition's selection needs, and Value
// and Admitted use only the pointer of that selection.
class ExtraTable {
 public:
  ExtraTable(app::Session& session, const judging::ParticipantFactsList& facts,
             const core::Table& defs, std::size_t d)
      : session_(session), facts_(facts), defs_(defs), d_(d) {}

  void Fill(core::Table& out, const std::unordered_map<std::string, std::string>& percentages);

 private:
  std::string_view Def(ExtraTableCol col) const { return defs_.Cell(d_, col); }
  bool FromSubgroups(std::size_t participant) const;
  double Value(const app::Report& report);
  bool Admitted(std::size_t participant, const app::Report& report);

  app::Session& session_;
  const judging::ParticipantFactsList& facts_;
  const core::Table& defs_;
  std::size_t d_;
  std::unique_ptr<CountryFile> partner_area_;
  std::unique_ptr<CallFile> partner_calls_;
  std::unique_ptr<CountryFile> member_area_;
  std::unique_ptr<CallFile> member_calls_;
};

bool ExtraTable::FromSubgroups(std::size_t participant) const {
  // The subgroup filter applies only when the search id is "1". A participant then passes when any
  // of its subgroup names contains a non-empty search text, so with both texts empty nobody
  // passes.
  if (Def(ExtraTableCol::kSearchId) != "1") return true;
  std::string_view k1 = Def(ExtraTableCol::kSearchText1);
  std::string_view k2 = Def(ExtraTableCol::kSearchText2);
  for (const std::string& name :
       judging::SubgroupNames(session_, facts_.Of(participant).subgroup_rows)) {
    if ((!k1.empty() && name.find(k1) != std::string::npos) ||
        (!k2.empty() && name.find(k2) != std::string::npos)) {
      return true;
    }
  }
  return false;
}

double ExtraTable::Value(const app::Report& report) {
  const core::Table& table = report.table;
  std::string_view kind = Def(ExtraTableCol::kSort);
  const bool count = kind == kCountValue;
  if (!count && kind != kPointsValue) return 0;
  std::string_view selection = Def(ExtraTableCol::kTypeId);
  std::string_view bands = Def(ExtraTableCol::kBands);
  std::unordered_set<std::string> counted;
  double value = 0;
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    // Only confirmed QSOs count, and only when their band cell falls in the definition's band
    // list.
    if (!report.VerdictAt(r).Confirmed()) continue;
    if (!contest::BandInList(app::BandOfFrequencyOrNone(table.Cell(r, ReportCol::kBand)), bands)) {
      continue;
    }
    std::string_view partner = table.Cell(r, ReportCol::kCall);
    bool adds;
    // Selection "0" takes partners in the country-file entry, "1" partners on the call list, "2"
    // every QSO, any other value nothing. Under "0" and "1" each partner adds once, at its first
    // qualifying row: a listed partner worked on three bands for 2, 3 and 4 points adds 2, while
    // under "2" the three add 9.
    if (selection == "0") {
      adds = !counted.contains(std::string(partner)) &&
             partner_area_->CallInAreaEntry(Def(ExtraTableCol::kTypeEntry), partner);
    } else if (selection == "1") {
      adds = !counted.contains(std::string(partner)) && partner_calls_->Lists(partner);
    } else {
      adds = selection == "2";
    }
    if (!adds) continue;
    if (selection != "2") counted.emplace(partner);
    value += count ? 1 : PointsOf(table, r);
  }
  return value;
}

bool ExtraTable::Admitted(std::size_t participant, const app::Report& report) {
  // A participant with no confirmed QSO on the definition's bands is left out, whatever the member
  // selection.
  const int on_bands = judging::ConfirmedOnBands(report, Def(ExtraTableCol::kBands));
  if (on_bands == 0) return false;
  // Here "1" means the country entry and "2" the call list, unlike the partner selection; "0"
  // admits everybody and other values admit nobody.
  std::string_view selection = Def(ExtraTableCol::kMembersTypeId);
  const std::string& call = session_.participants[participant];
  if (selection == "0") return true;
  if (selection == "1")
    return member_area_->CallInAreaEntry(Def(ExtraTableCol::kMembersEntry), call);
  if (selection == "2") return member_calls_->Lists(call);
  return false;
}

void ExtraTable::Fill(core::Table& out,
                      const std::unordered_map<std::string, std::string>& percentages) {
  // The files are loaded once per definition, before any row, so a missing file throws before this
  // table gets any row.
  if (Def(ExtraTableCol::kTypeId) == "0") {
    partner_area_ = LoadCountryFile(session_, Def(ExtraTableCol::kTypeFile));
  } else if (Def(ExtraTableCol::kTypeId) == "1") {
    partner_calls_ = LoadCallFile(session_, Def(ExtraTableCol::kTypeFile));
  }
  if (Def(ExtraTableCol::kMembersTypeId) == "1") {
    member_area_ = LoadCountryFile(session_, Def(ExtraTableCol::kMembersFile));
  } else if (Def(ExtraTableCol::kMembersTypeId) == "2") {
    member_calls_ = LoadCallFile(session_, Def(ExtraTableCol::kMembersFile));
  }
  // Rows are appended in participant order with an empty place cell; this loop neither sorts nor
  // numbers them.
  for (std::size_t i = 0; i < session_.participants.size() && i < session_.reports.size(); ++i) {
    if (!session_.reports[i] || !FromSubgroups(i)) continue;
    const app::Report& report = *session_.reports[i];
    // Value is worked out before Admitted, so a points cell that is not a number throws even for a
    // participant who would then be left out.
    const double value = Value(report);
    if (!Admitted(i, report)) continue;
    const std::string& call = session_.participants[i];
    auto pct = percentages.find(call);
    out.AppendRow({"", call, core::FormatNumber(value),
                   pct == percentages.end() ? std::string() : pct->second});
    session_.progress().ProcessPending();
  }
}

}  // namespace

// try_emplace keeps the first line of a repeated name; tokens are keyed by line, so a lookup goes
// from name to line to tokens.
CountryFile::CountryFile(std::vector<std::string> lines) : lines_(std::move(lines)) {
  for (const contest::CountryFileEntry& e : contest::CountryFileEntries(lines_)) {
    entry_line_.try_emplace(e.name, e.line);
  }
  for (intake::CtyStatEntry& e : intake::ReadCtyEntries(lines_)) {
    tokens_[e.line] = std::move(e.tokens);
  }
}

bool CountryFile::CallInAreaEntry(std::string_view entry, std::string_view call) {
  // Entry "X" with call "AB1CD" gives the key "X\nAB1CD"; both true and false answers are cached.
  std::string key = std::string(entry) + '\n' + std::string(call);
  if (auto it = memo_.find(key); it != memo_.end()) return it->second;
  bool in = false;
  if (auto line = entry_line_.find(std::string(entry)); line != entry_line_.end()) {
    if (auto tokens = tokens_.find(line->second); tokens != tokens_.end()) {
      for (const std::string& token : tokens->second) {
        // Tokens match as prefixes: "AB" takes "AB1CD"; empty tokens are skipped because they
        // would match every call.
        if (!token.empty() && call.starts_with(token)) {
          in = true;
          break;
        }
      }
    }
  }
  memo_.emplace(std::move(key), in);
  return in;
}

bool CallFile::Lists(std::string_view call) {
  std::string key(call);
  if (auto it = memo_.find(key); it != memo_.end()) return it->second;
  // The search is a substring search, so a line "ZAB1CD note" lists "AB1CD" too, while a line
  // "AB1CD" lists it only by equality.
  const std::string followed = key + " ";
  bool listed = false;
  for (const std::string& line : lines_) {
    if (line == key || line.find(followed) != std::string::npos) {
      listed = true;
      break;
    }
  }
  memo_.emplace(std::move(key), listed);
  return listed;
}

void AddExtraTables(app::Session& session) {
  // A contest must be loaded. Definition row d, counted from 1 past the heading, becomes the d-th
  // table appended here.
  const core::Table& defs = session.contest->judging.extra_tables;
  for (std::size_t d = 1; d < defs.RowCount(); ++d) {
    app::ResultTable extra;
    extra.name = defs.CellText(d, ExtraTableCol::kTitle);
    extra.table = core::Table(1, static_cast<std::size_t>(ExtraResultCol::kCount));
    // The value heading is the definition's sort text as written.
    extra.table.SetRow(0, {"Место", "Позывной", defs.Cell(d, ExtraTableCol::kSort), "% подтв."});
    session.results.push_back(std::move(extra));
  }
}

void FillExtraTables(app::Session& session, std::size_t subgroup_tables) {
  const core::Table& defs = session.contest->judging.extra_tables;
  // Percentages are read from the subgroup tables before any extra row exists, so those tables
  // must already be filled.
  const auto percentages = Percentages(session, subgroup_tables);
  // Worked out after the 4.6.8.2 rule: a disqualified participant is in the control
  // subgroup only.
  const judging::ParticipantFactsList facts = judging::WorkOutParticipantFacts(session);
  for (std::size_t d = 1; d < defs.RowCount(); ++d) {
    // Definition d's table sits right after the subgroup tables, in the order AddExtraTables
    // appended them: with 3 subgroup tables, definition 1 is table 3. Definitions without a table
    // end the loop.
    const std::size_t t = subgroup_tables + d - 1;
    if (t >= session.results.size()) break;
    ExtraTable(session, facts, defs, d).Fill(session.results[t].table, percentages);
  }
}

}  // namespace quillmar::scoring
