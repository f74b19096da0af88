/*
 * Writes the judging document as one JSON object through a streaming JsonWriter, in a fixed key
 * order: the format tag, the contest, the participant lists, the reports, the session's tables,
 * the result tables and the journal, then the optional warnings, manual marks and members of
 * `more`. Reports are built in parallel, each in its own item writer. Their text is handed to the
 * main writer in report order, so the output matches a one-thread run.
 */
#include "output/judging_document.h"

#include <string>
#include <vector>

#include "contest/schema.h"
#include "core/files.h"
#include "core/parallel.h"
#include "judging/participant_facts.h"
#include "output/json_writer.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

// One table row as an array of cell strings. `cols` is passed in rather than taken from the table,
// so report rows keep only the fixed kReportColumns or kUnconfirmedColumns cells.
void Row(JsonWriter& w, const core::Table& t, std::size_t row, std::size_t cols) {
  w.BeginArray();
  for (std::size_t c = 0; c < cols; ++c) w.String(t.Cell(row, c));
  w.End();
}

// Every row from row 0 on, each with the table's full column count; unlike the report lists, no
// row is skipped.
void TableRows(JsonWriter& w, const core::Table& t) {
  w.BeginArray();
  for (std::size_t r = 0; r < t.RowCount(); ++r) Row(w, t, r, t.ColCount());
  w.End();
}

void Strings(JsonWriter& w, const std::vector<std::string>& list) {
  w.BeginArray();
  for (const auto& s : list) w.String(s);
  w.End();
}

// A built value written through the streaming writer, so that it is laid out as the rest.
void Value(JsonWriter& w, const nlohmann::ordered_json& v) {
  switch (v.type()) {
    case nlohmann::ordered_json::value_t::object:
      w.BeginObject();
      for (const auto& [key, item] : v.items()) {
        w.Key(key);
        Value(w, item);
      }
      w.End();
      break;
    case nlohmann::ordered_json::value_t::array:
      w.BeginArray();
      for (const auto& item : v) Value(w, item);
      w.End();
      break;
    case nlohmann::ordered_json::value_t::string:
      w.String(v.get_ref<const std::string&>());
      break;
    case nlohmann::ordered_json::value_t::boolean:
      w.Bool(v.get<bool>());
      break;
    case nlohmann::ordered_json::value_t::number_integer:
    // Unsigned numbers are read as int64 too, so both integer kinds go through Int.
    case nlohmann::ordered_json::value_t::number_unsigned:
      w.Int(v.get<std::int64_t>());
      break;
    // Fractions take nlohmann's own text for the number, so their digits are those dump() would
    // write.
    case nlohmann::ordered_json::value_t::number_float:
      w.Raw(v.dump());
      break;
    default:
      w.Null();
  }
}

// Null when no contest is chosen; otherwise an object of the contest's name and cbr name from its
// config.
void Contest(JsonWriter& w, const app::Session& session) {
  using contest::ConfKey;
  if (!session.contest) {
    w.Null();
    return;
  }
  w.BeginObject();
  w.Key("name");
  w.String(session.contest->config.Text(ConfKey::kContest_name));
  w.Key("cbr");
  w.String(session.contest->config.Text(ConfKey::kContest_name_cbr));
  w.End();
}

// One report object. It only reads the session and the shared facts, so several threads can write
// reports at once.
void Report(JsonWriter& w, const app::Session& session, const judging::ParticipantFactsList& facts,
            std::size_t i) {
  const app::Report& report = *session.reports[i];
  w.BeginObject();
  w.Key("index");
  w.Int(static_cast<std::int64_t>(i));
  w.Key("file");
  w.String(report.name);
  w.Key("call");
  // A report past the end of the participants list keeps the call its own file gave.
  w.String(i < session.participants.size() ? session.participants[i] : report.call);
  w.Key("subgroup");
  w.String(session.DistributedSubgroup(i));
  w.Key("swl");
  w.Bool(facts.IsListener(i));
  w.Key("qsos");
  w.BeginArray();
  // QSO rows start at 1, leaving out row 0.
  for (std::size_t row = 1; row < report.table.RowCount(); ++row) {
    Row(w, report.table, row, app::kReportColumns);
  }
  w.End();
  w.Key("unconfirmed");
  w.BeginArray();
  for (std::size_t row = 1; row < report.unconfirmed.RowCount(); ++row) {
    const app::UnconfirmedRow* source = report.UnconfirmedAt(row);
    w.BeginObject();
    w.Key("row");
    // Row 0 stands in when the unconfirmed row has no source entry.
    w.Int(source ? static_cast<int>(source->row) : 0);
    w.Key("cells");
    Row(w, report.unconfirmed, row, app::kUnconfirmedColumns);
    w.End();
  }
  w.End();
  w.End();
}

}  // namespace

void WriteJudgingDocument(std::ostream& out, const app::Session& session,
                          const std::vector<app::ResultTable>* results,
                          const nlohmann::ordered_json* more) {
  JsonWriter w(out);
  w.BeginObject();
  w.Key("format");
  w.String("quillmar-judging/1");
  w.Key("contest");
  Contest(w, session);
  w.Key("participants");
  Strings(w, session.participants);
  w.Key("not_loaded");
  Strings(w, session.not_loaded);

  // Worked out once, before the reports, and then only read by the threads that write them.
  const judging::ParticipantFactsList facts = judging::WorkOutParticipantFacts(session);
  w.Key("reports");
  w.BeginArray();
  // The reports are most of the document: they are made on every thread, each into a
  // buffer of its own, and go to the file in report order while later ones are made.
  const std::size_t depth = w.Depth();
  // Item writers start at the depth of the open reports array (the root object plus the array, so
  // 2), so their commas and indents match text written in place. Each slot's JsonText is moved
  // into its item writer and taken back, so its storage is reused rather than regrown for every
  // report.
  const std::size_t window = 4 * core::WorkerThreads();
  std::vector<JsonText> made(window);
  core::MakeAheadInOrder(
      session.reports.size(), window,
      [&](std::size_t i, std::size_t slot) {
        // `first` holds only for report 0, so it alone gets no leading comma.
        JsonWriter items(depth, i == 0, std::move(made[slot]));
        Report(items, session, facts, i);
        made[slot] = items.Take();
      },
      [&](std::size_t, std::size_t slot) { w.Items(made[slot].View()); });
  w.End();
  w.Key("distribution");
  TableRows(w, session.distribution);
  w.Key("unassigned");
  Strings(w, session.unassigned);
  w.Key("missing_reports");
  TableRows(w, session.missing_reports);
  w.Key("error_stats");
  TableRows(w, session.error_stats);
  w.Key("statistics");
  w.BeginObject();
  w.Key("countries");
  TableRows(w, session.stat_countries);
  w.Key("regions");
  TableRows(w, session.stat_regions);
  w.Key("software");
  TableRows(w, session.software);
  w.End();
  w.Key("results");
  w.BeginArray();
  // The given tables, when there are any, stand in for the session's result tables.
  for (const app::ResultTable& t : results ? *results : session.results) {
    w.BeginObject();
    w.Key("name");
    w.String(t.name);
    w.Key("rows");
    TableRows(w, t.table);
    w.End();
  }
  w.End();
  w.Key("journal");
  Strings(w, session.journal.Lines());
  // Blocks added later go here, each after the ones before it, so that readers of the
  // older fields see no change.
  // Only a run that met a fault has the field, so a clean run's document stays as it was.
  if (!session.run_warnings.empty()) {
    w.Key("warnings");
    Strings(w, session.run_warnings);
  }
  // The judge's decisions, in order, so that a protest can be answered from the document.
  if (!session.manual_marks.empty()) {
    w.Key("manual_marks");
    w.BeginArray();
    for (const app::ManualMark& m : session.manual_marks) {
      w.BeginObject();
      w.Key("call");
      w.String(m.call);
      w.Key("row");
      w.Int(static_cast<std::int64_t>(m.row));
      w.Key("before");
      w.String(m.before);
      w.Key("after");
      w.String(m.after);
      w.Key("by");
      w.String(m.by);
      w.Key("at");
      w.String(m.at);
      w.End();
    }
    w.End();
  }
  // Members of `more` follow every field above; a value that is not an object adds nothing.
  if (more && more->is_object()) {
    for (const auto& [key, item] : more->items()) {
      w.Key(key);
      Value(w, item);
    }
  }
  w.End();
  // Flushed here because the line feed goes straight to `out`; if this were left to the
  // destructor, the buffered tail would come after it.
  w.Flush();
  out << '\n';
}

void WriteJudgingDocumentFile(const fs::path& file, const app::Session& session,
                              const std::vector<app::ResultTable>* results,
                              const nlohmann::ordered_json* more) {
  core::WriteFileStreamed(
      file, [&](std::ostream& out) { WriteJudgingDocument(out, session, results, more); });
}

}  // namespace quillmar::output
