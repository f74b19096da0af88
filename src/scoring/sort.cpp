#include "scoring/sort.h"

#include <algorithm>
#include <numeric>

#include "core/numbers.h"

namespace quillmar::scoring {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A tournament tree over the positions still to be filled: each node holds the position of
// the greatest value below it, the leftmost one among equals, exactly the value the
// selection sort's downward scan settles on.
class MaxTree {
 public:
  MaxTree(const std::vector<double>& values, const std::vector<std::size_t>& at)
      : values_(values), at_(at) {
    while (size_ < at.size()) size_ *= 2;
    node_.assign(2 * size_, kNone);
    for (std::size_t p = 0; p < at.size(); ++p) node_[size_ + p] = p;
    for (std::size_t k = size_ - 1; k >= 1; --k) node_[k] = Better(node_[2 * k], node_[2 * k + 1]);
  }
  std::size_t Best() const { return node_[1]; }
  void Remove(std::size_t position) { Set(position, kNone); }
  void Refresh(std::size_t position) { Set(position, position); }

 private:
  std::size_t Better(std::size_t a, std::size_t b) const {
    if (a == kNone) return b;
    if (b == kNone) return a;
    // a lies left of b: b wins only when strictly greater.
    return values_[at_[b]] > values_[at_[a]] ? b : a;
  }
  void Set(std::size_t position, std::size_t leaf) {
    std::size_t k = size_ + position;
    node_[k] = leaf;
    for (k /= 2; k >= 1; k /= 2) node_[k] = Better(node_[2 * k], node_[2 * k + 1]);
  }

  const std::vector<double>& values_;
  const std::vector<std::size_t>& at_;  // at_[position] = index of the value there now
  std::size_t size_ = 1;
  std::vector<std::size_t> node_;
};

double CellNumber(const core::Table& table, std::size_t row, std::size_t column) {
  auto text = table.Cell(row, column);
  auto value = core::ParseDouble(text);
  if (!value) {
    throw NotANumberError("Значение \"" + std::string(text) + "\" (строка " + std::to_string(row) +
                          ", столбец " + std::to_string(column + 1) + ") не является числом");
  }
  return *value;
}

// Moves rows first..last into the selection sort's order by `values` (indexed from first)
// and returns the order applied.
std::vector<std::size_t> ApplyOrder(core::Table& table, std::size_t first,
                                    const std::vector<double>& values) {
  auto order = SelectionSortOrder(values);
  std::vector<std::size_t> rows(table.RowCount());
  std::iota(rows.begin(), rows.end(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) rows[first + k] = first + order[k];
  table.Reorder(rows);
  return order;
}

bool SortRange(core::Table& table, std::size_t column, std::size_t first, std::size_t last) {
  return first >= 1 && last < table.RowCount() && first < last && column < table.ColCount();
}

}  // namespace

std::vector<std::size_t> SelectionSortOrder(const std::vector<double>& values) {
  std::vector<std::size_t> at(values.size());
  std::iota(at.begin(), at.end(), 0);
  if (values.size() < 2) return at;
  MaxTree tree(values, at);
  for (std::size_t r = 0; r + 1 < values.size(); ++r) {
    std::size_t m = tree.Best();
    std::swap(at[r], at[m]);
    tree.Remove(r);
    if (m != r) tree.Refresh(m);
  }
  return at;
}

void SortByColumn(core::Table& table, std::size_t column) {
  if (table.RowCount() < 3) return;
  SortByColumn(table, column, 1, table.RowCount() - 1);
}

void SortByColumn(core::Table& table, std::size_t column, std::size_t first, std::size_t last) {
  if (!SortRange(table, column, first, last)) return;
  std::vector<double> values;
  values.reserve(last - first + 1);
  for (std::size_t r = first; r <= last; ++r) values.push_back(CellNumber(table, r, column));
  auto order = ApplyOrder(table, first, values);
  for (std::size_t r = first; r < last; ++r) {
    table.SetCell(r, column, core::FormatNumber(values[order[r - first]]));
  }
}

namespace {

// The percentages of one run of equal results, sorted as whole numbers of tenths: the
// separator is taken out ("95.5" -> "955", "100" -> "1000"), the run sorted, and the
// separator put back before the last digit.
void SortRunByPercent(core::Table& table, std::size_t column, std::size_t first, std::size_t last) {
  bool comma = false;
  bool dot = false;
  std::vector<bool> was_empty;
  for (std::size_t r = first; r <= last; ++r) {
    std::string text = table.CellText(r, column);
    was_empty.push_back(text.empty());
    auto sep = text.find_first_of(".,");
    if (sep == std::string::npos) {
      text += '0';
    } else {
      (text[sep] == ',' ? comma : dot) = true;
      text.erase(sep, 1);
    }
    table.SetCell(r, column, text);
  }
  std::vector<bool> moved_empty(was_empty.size());
  {
    std::vector<double> values;
    for (std::size_t r = first; r <= last; ++r) values.push_back(CellNumber(table, r, column));
    auto order = ApplyOrder(table, first, values);
    for (std::size_t k = 0; k < order.size(); ++k) {
      moved_empty[k] = was_empty[order[k]];
      if (first + k < last) table.SetCell(first + k, column, core::FormatNumber(values[order[k]]));
    }
  }
  const char separator = comma || !dot ? ',' : '.';
  for (std::size_t r = first; r <= last; ++r) {
    // A percentage the table never showed stays empty rather than turning into "0".
    if (moved_empty[r - first]) {
      table.SetCell(r, column, "");
      continue;
    }
    std::string digits = table.CellText(r, column);
    // "0" rewritten from "00" must read "0.0", not ".0" (and "5" from "05" "0.5").
    if (digits.size() < 2) digits.insert(0, 1, '0');
    std::string text = digits.substr(0, digits.size() - 1) + separator + digits.back();
    if (text == "0.0" || text == "0,0") text = "0";
    if (text == "100.0" || text == "100,0") text = "100";
    table.SetCell(r, column, text);
  }
}

}  // namespace

void CorrectTies(core::Table& table, std::string_view caption, std::size_t result_column,
                 std::size_t percent_column, core::Journal& journal) {
  const std::size_t n = table.DataRowCount();
  if (n < 2) return;
  std::vector<double> results(n + 1);
  for (std::size_t r = 1; r <= n; ++r) results[r] = CellNumber(table, r, result_column);
  std::size_t r = 1;
  while (r < n) {
    if (results[r] != results[r + 1]) {
      ++r;
      continue;
    }
    std::size_t a = r;
    while (r < n && results[r] == results[r + 1]) ++r;
    std::size_t b = r;
    SortRunByPercent(table, percent_column, a, b);
    journal.Line("Коррекция результатов для \"" + std::string(caption) +
                 "\" выполнена (строки от ID: " + std::to_string(a) +
                 " до ID: " + std::to_string(b) + ")");
  }
}

}  // namespace quillmar::scoring
