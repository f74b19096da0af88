/*
 * Builds per-table lookups from a pair of cell texts to the rows holding them. PairIndex sorts
 * (hash, row) entries and keeps bucket starts keyed by the hash's top bits, so FindHash scans one
 * short run. MinuteIndex sorts (hash, minute, row), so one binary search and a forward walk give a
 * minute window. Both hash the two cells with PairHash, so a caller must compare the cells itself.
 */
#include "judging/row_index.h"

#include <algorithm>
#include <functional>

namespace quillmar::judging {

std::uint64_t PairHash(std::string_view a, std::string_view b) {
  std::uint64_t ha = std::hash<std::string_view>{}(a);
  std::uint64_t hb = std::hash<std::string_view>{}(b);
  return (ha * 0x9E3779B97F4A7C15ULL) ^ (hb + 0x632BE59BD9B4E019ULL + (ha << 6) + (ha >> 2));
}

PairIndex::PairIndex(const core::Table& table, std::size_t col_a, std::size_t col_b) {
  const std::size_t n = table.DataRowCount();
  entries_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    entries_[i] = {PairHash(table.Cell(i + 1, col_a), table.Cell(i + 1, col_b)),
                   static_cast<std::uint32_t>(i + 1)};
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
    return x.hash != y.hash ? x.hash < y.hash : x.row < y.row;
  });
  // bits is the smallest exponent with 2^bits at least n, capped at 30. n = 5 gives 3 bits, 8
  // buckets and shift 61; an n of 0 or 1 gives 0 bits and shift 64, which Bucket turns into the
  // single bucket 0.
  int bits = 0;
  while (bits < 30 && (std::size_t{1} << bits) < n) ++bits;
  shift_ = 64 - bits;
  buckets_.assign((std::size_t{1} << bits) + 1, 0);
  std::size_t at = 0;
  // Entries are sorted by hash, so their top bits rise as well. Each bucket start is the first
  // entry whose bucket is at least b, and the extra last slot holds n, so bucket b spans
  // buckets_[b] to buckets_[b + 1].
  for (std::size_t b = 0; b + 1 < buckets_.size(); ++b) {
    buckets_[b] = static_cast<std::uint32_t>(at);
    while (at < n && Bucket(entries_[at].hash) == b) ++at;
  }
  buckets_.back() = static_cast<std::uint32_t>(n);
}

std::span<const PairIndex::Entry> PairIndex::FindHash(std::uint64_t hash) const {
  if (entries_.empty()) return {};
  const std::size_t b = Bucket(hash);
  auto begin = entries_.begin() + buckets_[b];
  auto end = entries_.begin() + buckets_[b + 1];
  // Equal hashes sit together with rows ascending, so the span keeps row order.
  auto first = std::find_if(begin, end, [&](const Entry& e) { return e.hash >= hash; });
  auto last = std::find_if(first, end, [&](const Entry& e) { return e.hash != hash; });
  return {first, last};
}

void PairIndex::PrefetchBucket(std::uint64_t hash) const {
  if (!buckets_.empty()) __builtin_prefetch(&buckets_[Bucket(hash)]);
}

void PairIndex::PrefetchEntries(std::uint64_t hash) const {
  if (!entries_.empty())
    __builtin_prefetch(
        &entries_[std::min<std::size_t>(buckets_[Bucket(hash)], entries_.size() - 1)]);
}

MinuteIndex::MinuteIndex(const core::Table& table, std::size_t col_a, std::size_t col_b,
                         const std::vector<int>& minutes) {
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    if (r >= minutes.size() || minutes[r] < 0) continue;
    entries_.push_back({PairHash(table.Cell(r, col_a), table.Cell(r, col_b)), minutes[r],
                        static_cast<std::uint32_t>(r)});
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
    if (x.hash != y.hash) return x.hash < y.hash;
    if (x.minute != y.minute) return x.minute < y.minute;
    return x.row < y.row;
  });
}

void MinuteIndex::Find(std::string_view a, std::string_view b, int low, int high,
                       std::vector<std::uint32_t>& rows) const {
  std::uint64_t h = PairHash(a, b);
  auto less = [](const Entry& e, std::pair<std::uint64_t, int> key) {
    return e.hash != key.first ? e.hash < key.first : e.minute < key.second;
  };
  // The search starts at the group's first entry with a minute of at least low and walks while the
  // group matches and the minute is at most high. rows is appended to, never cleared.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(h, low), less);
  for (; it != entries_.end() && it->hash == h && it->minute <= high; ++it) rows.push_back(it->row);
}

}  // namespace quillmar::judging
