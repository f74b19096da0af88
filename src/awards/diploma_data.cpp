/*
 * Builds the table behind diplomas: a heading row, then one row per loaded report with its file,
 * call and the operator name taken from an OPERATORS header line. It then copies subgroup, place,
 * confirmed QSOs, multipliers and result from the session's subgroup result tables, located
 * through the result column map. The other helpers shorten names by dropping the third word, label
 * the row count, and pick data rows by a list of calls.
 */
#include "awards/diploma_data.h"

#include "app/result_columns.h"
#include "core/text.h"

namespace quillmar::awards {

namespace {

constexpr std::string_view kOperatorsTag = "OPERATORS: ";

// Result tables that share the first table's heading row are subgroup tables (and the
// control subgroup's); the extra tables follow with a layout of their own, where the result
// column map would point at the wrong cells.
bool IsSubgroupTable(const core::Table& table, const core::Table& first) {
  // Needs the same column count and an identical heading row. An empty table never qualifies; the
  // first table qualifies against itself when it has rows.
  if (table.ColCount() != first.ColCount() || table.RowCount() == 0) return false;
  for (std::size_t c = 0; c < first.ColCount(); ++c) {
    if (table.Cell(0, c) != first.Cell(0, c)) return false;
  }
  return true;
}

// A result column absent from the map is -1 and yields an empty cell.
std::string CellOrEmpty(const core::Table& table, std::size_t row, int col) {
  return col < 0 ? std::string() : table.CellText(row, static_cast<std::size_t>(col));
}

void FillFromResults(const app::Session& session, core::Table& data) {
  if (session.results.empty()) return;
  const std::vector<int>& map = session.result_columns;
  int call_col = app::ResultColumnIndex(map, app::ResultColumn::kCall);
  // Without a call column no row can be matched, so the table stays as built.
  if (call_col < 0) return;
  const core::Table& first = session.results.front().table;
  for (const app::ResultTable& result : session.results) {
    const core::Table& t = result.table;
    if (!IsSubgroupTable(t, first)) continue;
    // Row 0 is the heading row. The trimmed result call is compared exactly, including case, with
    // each diploma row's call. A call found in several subgroup tables keeps the last table's
    // values, and every diploma row holding that call is filled.
    for (std::size_t r = 1; r < t.RowCount(); ++r) {
      std::string_view call = core::Trim(t.Cell(r, static_cast<std::size_t>(call_col)));
      if (call.empty()) continue;
      for (std::size_t d = 1; d < data.RowCount(); ++d) {
        if (data.Cell(d, DiplomaCol::kCall) != call) continue;
        data.SetCell(d, DiplomaCol::kSubgroup, result.name);
        data.SetCell(d, DiplomaCol::kPlace,
                     CellOrEmpty(t, r, app::ResultColumnIndex(map, app::ResultColumn::kPlace)));
        data.SetCell(
            d, DiplomaCol::kQso,
            CellOrEmpty(t, r, app::ResultColumnIndex(map, app::ResultColumn::kConfirmedQso)));
        data.SetCell(
            d, DiplomaCol::kMult,
            CellOrEmpty(t, r, app::ResultColumnIndex(map, app::ResultColumn::kConfirmedMult)));
        data.SetCell(d, DiplomaCol::kResult,
                     CellOrEmpty(t, r, app::ResultColumnIndex(map, app::ResultColumn::kResult)));
      }
    }
  }
}

}  // namespace

core::Table BuildDiplomaTable(const app::Session& session) {
  // Starts with the heading row only; report rows follow in the session's report order.
  core::Table data(1, kDiplomaColumns);
  for (std::size_t c = 0; c < kDiplomaColumns; ++c) data.SetCell(0, c, kDiplomaHeadings[c]);
  for (const auto& report : session.reports) {
    std::size_t row = data.AppendRow();
    data.SetCell(row, DiplomaCol::kFile, report->name);
    data.SetCell(row, DiplomaCol::kCall, report->call);
    data.SetCell(row, DiplomaCol::kName, NameFromHeaderLines(report->header_lines));
  }
  FillFromResults(session, data);
  return data;
}

std::optional<std::string> NameFromOperatorsLine(std::string_view line) {
  // The tag may stand anywhere in the line; the match is case-sensitive and includes its trailing
  // space.
  std::size_t tag = line.find(kOperatorsTag);
  if (tag == std::string_view::npos) return std::nullopt;
  std::string_view rest = core::Trim(line.substr(tag + kOperatorsTag.size()));
  std::vector<std::string> parts;
  std::string part;
  for (char c : rest) {
    // Commas, spaces and tabs all separate, and runs of them collapse: "A, B  C D" gives parts A,
    // B, C, D.
    if (c == ',' || c == ' ' || c == '\t') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  // At least three parts are needed, and only the first three are joined: the example gives "A B
  // C".
  if (parts.size() < 3) return std::nullopt;
  return parts[0] + " " + parts[1] + " " + parts[2];
}

std::string NameFromHeaderLines(const std::vector<std::string>& lines) {
  std::string name;
  // The first line is START-OF-LOG; the search starts after it.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Each later OPERATORS line overrides an earlier one, so the last match wins.
    if (auto found = NameFromOperatorsLine(lines[i])) name = std::move(*found);
  }
  return name;
}

// Keeps the text up to the second space: "A B C" becomes "A B". A name with fewer than two spaces
// is returned unchanged.
std::string DropPatronymic(std::string_view name) {
  std::size_t first = name.find(' ');
  if (first == std::string_view::npos) return std::string(name);
  std::size_t second = name.find(' ', first + 1);
  if (second == std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, second));
}

void DropPatronymics(core::Table& data) {
  for (std::size_t r = 1; r < data.RowCount(); ++r) {
    std::string_view name = data.Cell(r, DiplomaCol::kName);
    if (!name.empty()) data.SetCell(r, DiplomaCol::kName, DropPatronymic(name));
  }
}

std::string CountLabel(const core::Table& data) {
  return "Количество: " + std::to_string(data.DataRowCount());
}

std::vector<std::size_t> RowsOfCalls(const core::Table& data, const std::vector<std::string>& calls,
                                     std::vector<std::string>* missing) {
  // Marks are kept per row, so each row is listed once, in table order, whatever the order or
  // duplicates in `calls`. Matching ignores case and trims the asked call, not the cell. An
  // unmatched call is recorded untrimmed, once for each time it is asked, and only when `missing`
  // is given.
  std::vector<bool> wanted(data.RowCount(), false);
  for (const std::string& call : calls) {
    bool found = false;
    for (std::size_t r = 1; r < data.RowCount(); ++r) {
      if (core::EqualsNoCase(data.Cell(r, DiplomaCol::kCall), core::Trim(call))) {
        wanted[r] = true;
        found = true;
      }
    }
    if (!found && missing != nullptr) missing->push_back(call);
  }
  std::vector<std::size_t> rows;
  for (std::size_t r = 1; r < data.RowCount(); ++r) {
    if (wanted[r]) rows.push_back(r);
  }
  return rows;
}

std::vector<std::size_t> AllRows(const core::Table& data) {
  std::vector<std::size_t> rows;
  // Every row except the heading; empty when the table holds only headings.
  for (std::size_t r = 1; r < data.RowCount(); ++r) rows.push_back(r);
  return rows;
}

}  // namespace quillmar::awards
