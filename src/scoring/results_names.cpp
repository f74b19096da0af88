/*
 * Turns a report's header lines into the operator cells of a result row, and formats the
 * confirmation percentage. FillOperatorColumns splits each OPERATORS line with OperatorTokens,
 * picks token ranges with Tokens and adds each piece with AddLine, so several operators stack in
 * one cell. A NAME line fills the name cell only when the operator lines left it empty. The table,
 * row and journal belong to the caller and are written in place.
 */
#include "scoring/results_names.h"

#include "core/encoding.h"
#include "core/numbers.h"
#include "core/text.h"
#include "scoring/points.h"

namespace quillmar::scoring {
namespace {

constexpr std::string_view kOperatorsTag = "OPERATORS: ";
constexpr std::string_view kNameTag = "NAME: ";
// One operator per line of a cell.
constexpr std::string_view kCellLineBreak = "\r\n";

// Splits the text after the tag at commas and blanks and drops empty pieces: "OPERATORS: A, B  C"
// gives A, B, C.
std::vector<std::string> OperatorTokens(std::string_view line) {
  line = core::TrimRight(line);
  // Callers pass only lines that hold the tag, so find does not return npos here.
  std::string_view rest = line.substr(line.find(kOperatorsTag) + kOperatorsTag.size());
  std::vector<std::string> tokens;
  std::string token;
  for (char c : core::TrimLeft(rest)) {
    if (c == ',' || c == ' ') {
      if (!token.empty()) tokens.push_back(std::move(token));
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

// Tokens first..last (1-based) that the line has, joined with blanks. A line with fewer
// tokens than the columns ask for gives what it has instead of stopping the build: an
// "OPERATORS: " line holding just call signs is common.
std::string Tokens(const std::vector<std::string>& tokens, std::size_t first, std::size_t last) {
  std::string out;
  // Stops at the line's last token, so a first beyond the size gives an empty string: tokens 4..4
  // of a three-token line give "".
  for (std::size_t k = first; k <= last && k <= tokens.size(); ++k) {
    if (!out.empty()) out += ' ';
    out += tokens[k - 1];
  }
  return out;
}

void AddLine(core::Table& table, std::size_t row, int column, const std::string& text) {
  // A column of -1 is not displayed and gets nothing.
  if (column < 0) return;
  auto col = static_cast<std::size_t>(column);
  std::string cell = table.CellText(row, col);
  // A filled cell gets a comma and a line break before the new text, so two operators read "A,"
  // then "B" on the next line.
  if (cell.empty()) {
    cell = text;
  } else {
    cell += ",";
    cell += kCellLineBreak;
    cell += text;
  }
  table.SetCell(row, col, cell);
}

}  // namespace

void FillOperatorColumns(const app::Report& report, std::string_view call,
                         const OperatorColumns& columns, bool hard_wired_contest,
                         core::Table& table, std::size_t row, core::Journal& journal) {
  bool any = false;
  for (const std::string& line : report.header_lines) {
    if (line.find(kOperatorsTag) == std::string::npos) continue;
    any = true;
    auto tokens = OperatorTokens(line);
    std::string name = core::RepairEncoding(Tokens(tokens, 1, 3));
    if (!tokens.empty() && core::ToUpper(tokens.back()).find("ТРЕНЕР") != std::string::npos) {
      name += " (Тренер)";
    }
    AddLine(table, row, columns.names, name);
    AddLine(table, row, columns.years, Tokens(tokens, 4, 4));
    AddLine(table, row, columns.ranks, Tokens(tokens, 5, 5));
  }
  if (!any) {
    std::string info = "INFO: " + std::string(call) + " в отчете отсутствует поле \"OPERATORS\".";
    // Compares with the journal's last line only, so the same notice for the same call is not
    // written twice in a row.
    if (journal.Empty() || journal.Lines().back() != info) journal.Line(std::move(info));
  }
  // The NAME fallback and the category suffix both need the names column; without it nothing more
  // is written.
  if (columns.names < 0) return;
  auto names = static_cast<std::size_t>(columns.names);
  if (table.Cell(row, names).empty()) {
    // Each NAME line overwrites the cell, so the last one wins.
    for (const std::string& line : report.header_lines) {
      if (line.find(kNameTag) == std::string::npos) continue;
      table.SetCell(row, names, core::RepairEncoding(core::CharMid(line, 6, std::string::npos)));
    }
  }
  if (hard_wired_contest) {
    // The category is appended to whatever the name cell holds, even when it is empty.
    table.SetCell(row, names, table.CellText(row, names) + " [" + HardWiredCategory(report) + "]");
  }
}

std::string PercentText(std::size_t confirmed, std::size_t claimed) {
  // Nothing claimed reads "0" instead of dividing by zero.
  if (claimed == 0) return "0";
  // Example: 2 of 3 gives 66.66…, rounded to tenths 66.7. 1 of 2 gives 50, which gets ".0" when
  // its formatted text has no dot.
  double p = core::RoundTenthsHalfEven(static_cast<double>(confirmed) * 100.0 /
                                       static_cast<double>(claimed));
  std::string text = core::FormatNumber(p);
  if (text != "100" && text != "0" && text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace quillmar::scoring
