/*
 * Turns a judging Session into one JSON object: the contest's names, the participants, each report
 * with its QSO rows and unconfirmed rows, the distribution and statistics tables, the result
 * tables, the journal and any run warnings. Every text goes through Cell, so the document can
 * always be written even when a table holds bad UTF-8. Tables become arrays of rows, each row an
 * array of cell strings. ordered_json keeps keys in insertion order, so the fields come out in the
 * order this code sets them.
 */
#include "workflow/judging_document.h"

#include "contest/schema.h"
#include "core/text.h"
#include "judging/qso_filter.h"

namespace quillmar::workflow {

using nlohmann::ordered_json;

namespace {

// Cells are the texts the tables hold; a cell that is not valid UTF-8 (it cannot be, but a
// JSON writer would throw on it) is mended rather than lost.
std::string Cell(std::string_view text) { return core::SanitizeUtf8(text); }

// Reads columns 0 to cols-1 of one row. The caller picks the width: the fixed report or
// unconfirmed column count, or a table's own ColCount.
ordered_json RowJson(const core::Table& t, std::size_t row, std::size_t cols) {
  ordered_json cells = ordered_json::array();
  for (std::size_t c = 0; c < cols; ++c) cells.push_back(Cell(t.Cell(row, c)));
  return cells;
}

// Takes every row from row 0 on, so an empty table gives [].
ordered_json TableJson(const core::Table& t) {
  ordered_json rows = ordered_json::array();
  for (std::size_t r = 0; r < t.RowCount(); ++r) rows.push_back(RowJson(t, r, t.ColCount()));
  return rows;
}

ordered_json Strings(const std::vector<std::string>& list) {
  ordered_json out = ordered_json::array();
  for (const auto& s : list) out.push_back(Cell(s));
  return out;
}

}  // namespace

// A default-constructed ordered_json is null, so a session without a contest writes "contest":
// null, not an empty object.
ordered_json JudgingDocument(const app::Session& session,
                             const std::vector<app::ResultTable>* results) {
  using contest::ConfKey;
  ordered_json doc;
  doc["format"] = "quillmar-judging/1";
  ordered_json contest;
  if (session.contest) {
    contest["name"] = Cell(session.contest->config.Text(ConfKey::kContest_name));
    contest["cbr"] = Cell(session.contest->config.Text(ConfKey::kContest_name_cbr));
  }
  doc["contest"] = contest;
  doc["participants"] = Strings(session.participants);
  doc["not_loaded"] = Strings(session.not_loaded);

  // Built once from the session and asked by report index whether that participant is a listener.
  judging::ParticipantFilters filters(session);
  ordered_json reports = ordered_json::array();
  for (std::size_t i = 0; i < session.reports.size(); ++i) {
    const app::Report& report = *session.reports[i];
    ordered_json r;
    r["index"] = i;
    r["file"] = Cell(report.name);
    // When the participant list is shorter than the report list, the call read from the report
    // itself stands in.
    r["call"] = Cell(i < session.participants.size() ? session.participants[i] : report.call);
    // Report i sits on distribution row i+1, because row 0 of that table is not a participant's
    // row.
    r["subgroup"] = Cell(session.distribution.Cell(i + 1, app::DistributionCol::kSubgroup));
    r["swl"] = filters.IsListener(i);
    ordered_json qsos = ordered_json::array();
    // Row 0 of the report table is skipped; every QSO row is written at the fixed report width.
    for (std::size_t row = 1; row < report.table.RowCount(); ++row) {
      qsos.push_back(RowJson(report.table, row, app::kReportColumns));
    }
    r["qsos"] = std::move(qsos);
    ordered_json unconfirmed = ordered_json::array();
    for (std::size_t row = 1; row < report.unconfirmed.RowCount(); ++row) {
      ordered_json u;
      // The scratch table holds, for unconfirmed row k, the report-table row of that QSO.
      int source = 0;
      // Reads only the leading decimal digits: "12x" gives 12, while an empty or non-numeric cell
      // gives 0.
      std::string_view number = report.scratch.Cell(row, 0);
      for (char ch : number) {
        if (ch < '0' || ch > '9') break;
        source = source * 10 + (ch - '0');
      }
      u["row"] = source;
      u["cells"] = RowJson(report.unconfirmed, row, app::kUnconfirmedColumns);
      unconfirmed.push_back(std::move(u));
    }
    r["unconfirmed"] = std::move(unconfirmed);
    reports.push_back(std::move(r));
  }
  doc["reports"] = std::move(reports);
  doc["distribution"] = TableJson(session.distribution);
  doc["unassigned"] = Strings(session.unassigned);
  doc["missing_reports"] = TableJson(session.missing_reports);
  doc["error_stats"] = TableJson(session.error_stats);
  doc["statistics"] = {{"countries", TableJson(session.stat_countries)},
                       {"regions", TableJson(session.stat_regions)},
                       {"software", TableJson(session.software)}};
  ordered_json tables = ordered_json::array();
  // A non-null `results` replaces session.results completely, with no merging.
  for (const app::ResultTable& t : results ? *results : session.results) {
    tables.push_back({{"name", Cell(t.name)}, {"rows", TableJson(t.table)}});
  }
  doc["results"] = std::move(tables);
  doc["journal"] = Strings(session.journal.Lines());
  // Only a run that met a fault has the field, so a clean run's document stays as it was.
  if (!session.run_warnings.empty()) doc["warnings"] = Strings(session.run_warnings);
  return doc;
}

}  // namespace quillmar::workflow
