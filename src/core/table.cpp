/*
 * Stores a grid of text cells as one 64-bit slot per cell in a row-major vector. Texts longer than
 * seven bytes are appended to a single arena string, and their slots point into it by offset.
 * Release counts the arena bytes a slot stops holding as waste, and MaybeCompact rewrites the
 * arena once that waste grows large. Row operations move slots, not text, so a moved row keeps
 * pointing at the same arena bytes. Arena growth or compaction invalidates views handed out by
 * Cell.
 */
#include "core/table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quillmar::core {

// Slot layout (little-endian 64 bits):
//   inline:   byte 0 = 1 | length << 1, bytes 1..7 = the text;
//   in arena: bit 0 = 0, bits 1..24 = length, bits 25..63 = offset into the arena.
// An all-zero slot is the empty text.

Table::Table(std::size_t rows, std::size_t cols) { Resize(rows, cols); }

// Short texts go inline, with the length in the upper bits of byte 0. For example, "ABCDE" gives
// byte 0 = 1 | 5 << 1 = 11, with the letters in bytes 1..5. A longer text is appended to the arena
// as a copy of its own.
Table::Slot Table::MakeSlot(std::string_view text) {
  Slot slot = 0;
  if (text.size() <= kInline) {
    unsigned char bytes[8] = {};
    bytes[0] = static_cast<unsigned char>(1 | (text.size() << 1));
    // An empty view may carry a null pointer, and memcpy from null is undefined even for
    // zero bytes.
    if (!text.empty()) std::memcpy(bytes + 1, text.data(), text.size());
    std::memcpy(&slot, bytes, 8);
    return slot;
  }
  // The length has 24 bits in the slot, so texts of 2^24 bytes and more are refused before the
  // arena changes.
  if (text.size() >= (1u << 24)) throw std::length_error("table cell longer than 16 MB");
  std::uint64_t offset = arena_.size();
  arena_.append(text);
  return (offset << 25) | (static_cast<std::uint64_t>(text.size()) << 1);
}

// The low bit tells the two layouts apart. An inline text is read from the slot's own bytes, so
// the view points into slots_ and does not outlive a move of that vector.
std::string_view Table::SlotText(const Slot& slot) const {
  if (slot & 1) {
    const char* bytes = reinterpret_cast<const char*>(&slot);
    return std::string_view(bytes + 1, (slot >> 1) & 7);
  }
  std::size_t len = (slot >> 1) & 0xFFFFFF;
  if (len == 0) return {};
  return std::string_view(arena_.data() + (slot >> 25), len);
}

void Table::Release(const Slot& slot) {
  if (!(slot & 1)) waste_ += (slot >> 1) & 0xFFFFFF;
}

void Table::MaybeCompact() {
  // Compacts only when at least 1 MiB is wasted and the waste is at least half the arena. With a 3
  // MiB arena, 1.5 MiB of waste rebuilds; 1 MiB does not, since 2 MiB < 3 MiB.
  if (waste_ < (1u << 20) || waste_ * 2 < arena_.size()) return;
  std::string fresh;
  fresh.reserve(arena_.size() - waste_);
  // Live texts are copied in slot order and each offset is rewritten; inline and empty slots are
  // skipped.
  for (Slot& s : slots_) {
    if (s & 1) continue;
    std::size_t len = (s >> 1) & 0xFFFFFF;
    if (len == 0) continue;
    std::uint64_t offset = fresh.size();
    fresh.append(arena_, s >> 25, len);
    s = (offset << 25) | (static_cast<std::uint64_t>(len) << 1);
  }
  arena_.swap(fresh);
  waste_ = 0;
}

void Table::Resize(std::size_t rows, std::size_t cols) {
  // With the same width, the row-major layout is unchanged, so the vector is only cut or extended
  // with empty slots. The arena bytes of cut rows are counted as waste first.
  if (cols == cols_) {
    if (rows < rows_) {
      for (std::size_t i = rows * cols_; i < slots_.size(); ++i) Release(slots_[i]);
    }
    slots_.resize(rows * cols, 0);
    rows_ = rows;
    MaybeCompact();
    return;
  }
  // A new width changes every row's index, so the grid is rebuilt. Going from 2x3 to 2x2, cell
  // (1,1) moves from index 4 to 3, and cell (1,2) at index 5 is released.
  std::vector<Slot> fresh(rows * cols, 0);
  for (std::size_t r = 0; r < rows_; ++r) {
    for (std::size_t c = 0; c < cols_; ++c) {
      Slot s = slots_[r * cols_ + c];
      if (r < rows && c < cols) {
        fresh[r * cols + c] = s;
      } else {
        Release(s);
      }
    }
  }
  slots_.swap(fresh);
  rows_ = rows;
  cols_ = cols;
  MaybeCompact();
}

void Table::Clear() {
  rows_ = cols_ = 0;
  slots_.clear();
  arena_.clear();
  waste_ = 0;
}

std::string_view Table::Cell(std::size_t row, std::size_t col) const {
  if (row >= rows_ || col >= cols_) return {};
  return SlotText(slots_[row * cols_ + col]);
}

void Table::SetCell(std::size_t row, std::size_t col, std::string_view text) {
  if (row >= rows_ || col >= cols_) {
    throw std::out_of_range("table cell (" + std::to_string(row) + ", " + std::to_string(col) +
                            ") outside " + std::to_string(rows_) + "x" + std::to_string(cols_));
  }
  Slot& slot = slots_[row * cols_ + col];
  // A text that came from this very arena must be copied before the arena may grow.
  if (!text.empty() && text.data() >= arena_.data() &&
      text.data() < arena_.data() + arena_.size()) {
    // The copy lives outside the arena, so the recursive call takes the normal path below.
    std::string copy(text);
    SetCell(row, col, copy);
    return;
  }
  std::size_t len = (slot & 1) ? 0 : (slot >> 1) & 0xFFFFFF;
  // Old arena bytes are reused only for a text longer than inline that fits in them. A 20-byte
  // cell set to 12 bytes keeps its offset, its length becomes 12, and waste grows by 8. Any other
  // text, including a short one replacing a long one, gets a fresh slot.
  if (text.size() > kInline && text.size() <= len) {
    // Overwrite in place; the tail becomes waste.
    std::memcpy(arena_.data() + (slot >> 25), text.data(), text.size());
    waste_ += len - text.size();
    slot = ((slot >> 25) << 25) | (static_cast<std::uint64_t>(text.size()) << 1);
  } else {
    Release(slot);
    slot = MakeSlot(text);
  }
  // Stages rewrite marks and points many times over; without this the arena would keep
  // every text a cell ever held.
  MaybeCompact();
}

std::vector<std::string> Table::Row(std::size_t row) const {
  std::vector<std::string> out;
  out.reserve(cols_);
  for (std::size_t c = 0; c < cols_; ++c) out.emplace_back(Cell(row, c));
  return out;
}

void Table::SetRow(std::size_t row, const std::vector<std::string>& cells) {
  // Widening happens before any write, so every given cell fits. The loop then covers all columns
  // and clears those past the given cells.
  if (cells.size() > cols_) Resize(rows_, cells.size());
  for (std::size_t c = 0; c < cols_; ++c) {
    SetCell(row, c, c < cells.size() ? std::string_view(cells[c]) : std::string_view());
  }
}

void Table::SetRow(std::size_t row, std::initializer_list<std::string_view> cells) {
  if (cells.size() > cols_) Resize(rows_, cells.size());
  std::size_t c = 0;
  for (std::string_view text : cells) SetCell(row, c++, text);
  for (; c < cols_; ++c) SetCell(row, c, {});
}

std::size_t Table::AppendRow() {
  // The new row is all-zero slots, that is, empty cells. Its number is the old row count.
  slots_.resize(slots_.size() + cols_, 0);
  return rows_++;
}

std::size_t Table::AppendRow(const std::vector<std::string>& cells) {
  std::size_t r = AppendRow();
  SetRow(r, cells);
  return r;
}

std::size_t Table::AppendRow(std::initializer_list<std::string_view> cells) {
  std::size_t r = AppendRow();
  SetRow(r, cells);
  return r;
}

void Table::CopyRowFrom(std::size_t row, const Table& other, std::size_t other_row) {
  // Columns past the narrower width are left as they were. When other is this table, the view
  // points into this arena, and SetCell copies it before writing.
  std::size_t n = std::min(cols_, other.cols_);
  for (std::size_t c = 0; c < n; ++c) SetCell(row, c, other.Cell(other_row, c));
}

void Table::InsertRow(std::size_t row) {
  if (row > rows_) throw std::out_of_range("insert row outside table");
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(row * cols_), cols_, 0);
  ++rows_;
}

void Table::DeleteRow(std::size_t row) {
  if (row >= rows_) return;
  auto first = slots_.begin() + static_cast<std::ptrdiff_t>(row * cols_);
  for (auto it = first; it != first + static_cast<std::ptrdiff_t>(cols_); ++it) Release(*it);
  slots_.erase(first, first + static_cast<std::ptrdiff_t>(cols_));
  --rows_;
  MaybeCompact();
}

void Table::KeepRows(const std::vector<bool>& keep) {
  // Kept rows are written back to index out, which never passes r, so no unread row is
  // overwritten. Rows beyond keep.size() are kept. With flags {true, false, true}, row 2 becomes
  // row 1.
  std::size_t out = 0;
  for (std::size_t r = 0; r < rows_; ++r) {
    bool k = r < keep.size() ? keep[r] : true;
    for (std::size_t c = 0; c < cols_; ++c) {
      Slot s = slots_[r * cols_ + c];
      if (k) {
        slots_[out * cols_ + c] = s;
      } else {
        Release(s);
      }
    }
    if (k) ++out;
  }
  rows_ = out;
  slots_.resize(rows_ * cols_);
  MaybeCompact();
}

void Table::SwapRows(std::size_t a, std::size_t b) {
  if (a == b || a >= rows_ || b >= rows_) return;
  // Swaps slots only; the arena texts stay put and follow their slots.
  std::swap_ranges(slots_.begin() + static_cast<std::ptrdiff_t>(a * cols_),
                   slots_.begin() + static_cast<std::ptrdiff_t>((a + 1) * cols_),
                   slots_.begin() + static_cast<std::ptrdiff_t>(b * cols_));
}

void Table::Reorder(const std::vector<std::size_t>& order) {
  if (order.size() != rows_) throw std::invalid_argument("Reorder needs one entry per row");
  // Two rows sharing one arena text would overwrite each other later: only a permutation.
  std::vector<bool> seen(rows_, false);
  for (std::size_t r : order) {
    if (r >= rows_ || seen[r]) throw std::invalid_argument("Reorder needs a permutation of rows");
    seen[r] = true;
  }
  std::vector<Slot> fresh(slots_.size());
  for (std::size_t r = 0; r < rows_; ++r) {
    std::copy_n(slots_.begin() + static_cast<std::ptrdiff_t>(order[r] * cols_), cols_,
                fresh.begin() + static_cast<std::ptrdiff_t>(r * cols_));
  }
  slots_.swap(fresh);
}

std::size_t Table::FindInColumn(std::size_t col, std::string_view text, std::size_t from) const {
  for (std::size_t r = from; r < rows_; ++r) {
    if (Cell(r, col) == text) return r;
  }
  return npos;
}

std::size_t Table::MemoryBytes() const {
  return slots_.capacity() * sizeof(Slot) + arena_.capacity();
}

}  // namespace quillmar::core
