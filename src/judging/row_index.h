#pragma once
// Row indexes that let a stage visit only the rows of a correspondent's table that can
// match, in row order, instead of scanning the whole table for every QSO.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace quillmar::judging {

// 64-bit hash of an ordered pair of texts.
std::uint64_t PairHash(std::string_view a, std::string_view b);

// The data rows of a table grouped by the texts of two columns.
class PairIndex {
 public:
  struct Entry {
    std::uint64_t hash;
    std::uint32_t row;
  };

  PairIndex() = default;
  PairIndex(const core::Table& table, std::size_t col_a, std::size_t col_b);

  // Entries whose cells (col_a, col_b) may be (a, b), rows ascending. Rows of other texts
  // whose hash collides can be among them: callers compare the cells themselves.
  std::span<const Entry> Find(std::string_view a, std::string_view b) const {
    return FindHash(PairHash(a, b));
  }
  std::span<const Entry> FindHash(std::uint64_t hash) const;

  // A stage that looks up many rows at once asks for the memory of each look-up first, so
  // that the reads of different look-ups overlap instead of waiting one after the other.
  void PrefetchBucket(std::uint64_t hash) const;
  void PrefetchEntries(std::uint64_t hash) const;

 private:
  std::size_t Bucket(std::uint64_t hash) const {
    return shift_ >= 64 ? 0 : static_cast<std::size_t>(hash >> shift_);
  }

  std::vector<Entry> entries_;  // sorted by (hash, row)
  // Where each run of hashes with the same top bits starts, so that a look-up touches a
  // few entries instead of searching the whole list.
  std::vector<std::uint32_t> buckets_;
  int shift_ = 64;
};

// The data rows of a table grouped by the texts of two columns and ordered by a minute of
// the day within a group, for "within so many minutes" look-ups.
class MinuteIndex {
 public:
  struct Entry {
    std::uint64_t hash;
    int minute;
    std::uint32_t row;
  };
  MinuteIndex() = default;
  // `minutes[row]` is the minute of each row; rows without one (negative) are left out.
  MinuteIndex(const core::Table& table, std::size_t col_a, std::size_t col_b,
              const std::vector<int>& minutes);

  // Appends to `rows` the rows of group (a, b) whose minute lies in [low, high] (unsorted;
  // colliding groups possible, as with PairIndex).
  void Find(std::string_view a, std::string_view b, int low, int high,
            std::vector<std::uint32_t>& rows) const;

 private:
  std::vector<Entry> entries_;  // sorted by (hash, minute, row)
};

}  // namespace quillmar::judging
