/*
 * Turns rows of the converted QSO table into Cabrillo QSO lines placed by a template.
 * LineTemplate::Parse records where each token text stands and how wide the frequency token is;
 * SortConverted orders the data rows, keeping the heading row first; QsoLine reads a row's cells
 * through kTokenColumns and writes them at their token columns. FrequencyText and TimeKey build
 * cell texts: the padded frequency and the key sorted on when there is no sent number.
 */
#include "convert/qso_layout.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/text.h"

namespace quillmar::convert {

namespace {

// Indexed by Token, like kTokenColumns, so both arrays must follow the enum's order.
constexpr std::array<std::string_view, kTokenCount> kTokenTexts = {
    "*f", "MD", "YEAR-MO-DA", "TIME", "myC*", "mRS", "mNu", "mD", "mRuchN", "CAL", "RST", "Num",
    "Dp", "RuchNu",
};

// The column of the converted table each token's value comes from.
constexpr std::array<ConvertedCol, kTokenCount> kTokenColumns = {
    ConvertedCol::kFrequency, ConvertedCol::kMode,     ConvertedCol::kDate,
    ConvertedCol::kTime,      ConvertedCol::kOwnCall,  ConvertedCol::kSentRst,
    ConvertedCol::kSentNr,    ConvertedCol::kSentExch, ConvertedCol::kSentExch,
    ConvertedCol::kCall,      ConvertedCol::kRcvdRst,  ConvertedCol::kRcvdNr,
    ConvertedCol::kRcvdExch,  ConvertedCol::kRcvdExch,
};

// "QSO:" takes the first four columns; the frequency follows at once.
constexpr std::size_t kFrequencyColumn = 4;

bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

// Numbers first, by value; then every other text in text order.
bool SortsBefore(std::string_view a, std::string_view b) {
  bool a_number = IsNumber(a);
  bool b_number = IsNumber(b);
  if (a_number != b_number) return a_number;
  if (!a_number) return a < b;
  // Leading zeros go and the shorter number is smaller, so "007" sorts before "10"; an empty text
  // is no number and sorts after every number.
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
  std::size_t length = core::CharLength(text);
  // Width counts characters; a text as wide or wider is returned unchanged.
  if (length >= width) return std::string(text);
  return std::string(width - length, fill) + std::string(text);
}

}  // namespace

core::Table NewConvertedTable() { return core::Table(1, kConvertedColumns); }

LineTemplate LineTemplate::Parse(std::string_view tmpl) {
  LineTemplate t;
  for (std::size_t i = 0; i < kTokenCount; ++i) {
    // Plain case-sensitive search for the first occurrence; the column is the count of characters
    // before it.
    std::size_t at = tmpl.find(kTokenTexts[i]);
    if (at != std::string_view::npos) t.columns_[i] = core::CharLength(tmpl.substr(0, at));
  }
  // Widest pattern first, since "**f" is also found inside "*****f".
  for (std::string_view wide : {"*****f", "****f", "***f", "**f"}) {
    if (tmpl.find(wide) != std::string_view::npos) {
      t.frequency_width_ = wide.size();
      break;
    }
  }
  return t;
}

std::string FrequencyText(std::string_view band_value, const LineTemplate& tmpl,
                          bool follows_template) {
  if (!follows_template) return std::string(band_value);
  return PadLeft(band_value, tmpl.FrequencyWidth(), ' ');
}

std::string TimeKey(std::string_view yymmdd, std::string_view time) {
  // Month and day from YYMMDD, then the time padded with zeros, so time "5" becomes "0005".
  return core::CharMid(yymmdd, 2, 2) + core::CharMid(yymmdd, 4, 2) + PadLeft(time, 4, '0');
}

void SortConverted(core::Table& qsos, const LineTemplate& tmpl) {
  // Fewer than three rows means the heading and at most one QSO: nothing to order.
  if (qsos.RowCount() < 3) return;
  ConvertedCol key = tmpl.Has(Token::kSentNr) ? ConvertedCol::kSentNr : ConvertedCol::kTimeKey;
  std::vector<std::size_t> order(qsos.RowCount());
  std::iota(order.begin(), order.end(), 0);
  // Starting one past begin keeps row 0, the heading, in place.
  std::stable_sort(order.begin() + 1, order.end(), [&](std::size_t a, std::size_t b) {
    return SortsBefore(qsos.Cell(a, key), qsos.Cell(b, key));
  });
  qsos.Reorder(order);
}

std::string QsoLine(const core::Table& qsos, std::size_t row, const LineTemplate& tmpl) {
  struct Placed {
    std::size_t column;
    bool frequency;
    std::string_view text;
  };
  std::vector<Placed> values;
  for (std::size_t i = 0; i < kTokenCount; ++i) {
    auto token = static_cast<Token>(i);
    std::optional<std::size_t> column = tmpl.Column(token);
    if (!column) continue;
    bool frequency = token == Token::kFrequency;
    values.push_back({frequency ? kFrequencyColumn : *column, frequency,
                      qsos.Cell(row, kTokenColumns[i])});
  }
  // A template that lists its tokens out of the usual order still gets every value at its
  // column: values go in from left to right.
  std::stable_sort(values.begin(), values.end(),
                   [](const Placed& a, const Placed& b) { return a.column < b.column; });

  std::string line = "QSO:";
  std::size_t length = 4;
  for (const Placed& value : values) {
    // An empty cell reserves no room; the next value still goes to its own column.
    if (value.text.empty()) continue;
    // The frequency goes at column 4 or straight after earlier text; any other value goes at its
    // column or one blank past the text before it. Example: "144" ends at 7, so "CW" with column 5
    // goes to 8: "QSO:144 CW".
    std::size_t at = std::max(value.column, value.frequency ? length : length + 1);
    line.append(at - length, ' ');
    line += value.text;
    length = at + core::CharLength(value.text);
  }
  std::size_t end = line.find_last_not_of(' ');
  line.resize(end == std::string::npos ? 0 : end + 1);
  while (!line.empty() && line.back() == ';') line.pop_back();
  return line;
}

}  // namespace quillmar::convert
