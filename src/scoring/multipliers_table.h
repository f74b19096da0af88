#pragma once
// The multiplier tables SGMnovRaport (type 2, patterns in the received exchange) and
// SGMnovCALL (type 3, patterns in the correspondent's call), read once per result build.
// A pattern matches a key that contains it, letters compared ignoring case; an empty
// pattern matches nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "contest/schema.h"
#include "core/table.h"
#include "scoring/scoring_context.h"

namespace quillmar::scoring {

// A table cell the weight look-up had to read as a number and could not. The QSO being
// counted is left out.
class MultiplierCellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TableWeight {
  int weight = 0;        // 0: the key is no multiplier of this type
  bool grouped = false;  // the kGrouped cell of the last row whose pattern occurred is "+"
};

class MultiplierTable {
 public:
  explicit MultiplierTable(const core::Table& table);

  // Rows (data-row positions 0..) whose pattern occurs in the key, in table order.
  // Remembered per key.
  const std::vector<std::uint32_t>& Occurrences(std::string_view key) const;

  // MultiplierTableWeight: the first row whose pattern occurs in the key and whose band and
  // mode apply gives the weight; rows whose pattern occurs but do not apply are passed
  // over. Throws MultiplierCellError when a visited row's band, or the chosen row's
  // weight, is not an integer.
  TableWeight Weight(std::string_view key, int band, std::string_view mode) const;

  // Whether some row's pattern occurs in both keys.
  bool ShareGroup(std::string_view a, std::string_view b) const;

  std::size_t RowCount() const { return rows_.size(); }

 private:
  struct Row {
    std::string pattern;  // upper case
    std::string band_text;
    std::optional<int> band;
    std::string mode;
    bool grouped = false;
    std::optional<int> weight;
  };
  std::vector<Row> rows_;
  mutable std::unordered_map<std::string, std::vector<std::uint32_t>> occurrences_;
};

// The named operations of the multiplier rules over a parsed table.
TableWeight MultiplierTableWeight(const MultiplierTable& table, std::string_view key, int band,
                                  std::string_view mode);
// In the claimed pass, whether the two keys share a pattern; in the confirmed pass the same
// when the earlier row is confirmed, else false; in the NoLog pass always false.
bool SameMultiplierGroup(std::string_view earlier_key, std::string_view key,
                         const MultiplierTable& table, Pass pass, bool earlier_confirmed);

}  // namespace quillmar::scoring
