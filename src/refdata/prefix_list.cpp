/*
 * Loads a prefix list, compiles each entry's comma-separated masks into per-character class
 * bitsets, and indexes them for matching call keys. ParseLines keeps entries of types 1, 2, 3, 6
 * and 9 and writes their compiled masks into shared pools, using mask_begin_ to mark each entry's
 * slice. Link then builds a parent/child tree from the entries' levels. BuildIndex files top-level
 * masks into a 36×36×37 code table and gives each other entry a code-sorted list of its masks.
 * CollectMatches grades the top-level masks stored under a key's code and descends into the
 * children of every matching entry. Nothing matches until a load has set indexed_.
 */
#include "refdata/prefix_list.h"

#include <algorithm>
#include <stdexcept>

#include "core/files.h"
#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::refdata {

namespace {

// One bit per call character, bit i standing for CallCharIndex i; the low ten bits are the digits.
constexpr std::uint64_t kAllChars = (std::uint64_t{1} << 36) - 1;
constexpr std::uint64_t kDigits = (std::uint64_t{1} << 10) - 1;
constexpr std::uint64_t kLetters = kAllChars & ~kDigits;
constexpr int kBuckets = 36 * 36;
// 36 slots for a third call character, plus one shared slot.
constexpr int kThirdSlots = 37;
constexpr int kShortKeySlot = 36;  // keys of two characters, and any other third character
constexpr std::size_t kMaskFieldIndex = 13;
constexpr std::size_t kRequiredFields = 14;
constexpr std::size_t kEntryGrowth = 500;

// What is left of a mask (before its "/") once some of its classes are consumed.
enum class Rest : std::uint8_t { kEmpty, kDot, kEndsWithDot, kOther };

// A character outside the call alphabet yields no bits, so it matches nothing.
std::uint64_t Bit(char c) {
  int i = CallCharIndex(c);
  return i < 0 ? 0 : std::uint64_t{1} << i;
}

std::uint64_t RangeBits(char first, char last) {
  std::uint64_t bits = 0;
  // Bounds are inclusive and compared as unsigned char; if first > last the range adds nothing.
  for (int c = static_cast<unsigned char>(first); c <= static_cast<unsigned char>(last); ++c) {
    bits |= Bit(static_cast<char>(c));
  }
  return bits;
}

// Parses the class starting at `pos`, returns its character set and moves `pos` past it.
std::uint64_t ParseClass(std::string_view text, std::size_t& pos) {
  // '#' is any digit, '@' any letter, '?' any character, '[' opens a set, and any other character
  // stands for itself.
  char c = text[pos++];
  switch (c) {
    case '#':
      return kDigits;
    case '@':
      return kLetters;
    case '?':
      return kAllChars;
    case '[':
      break;
    default:
      return Bit(c);
  }
  // An unclosed '[' takes the rest of the text as its set.
  std::size_t close = text.find(']', pos);
  std::string_view inside =
      text.substr(pos, close == std::string_view::npos ? text.npos : close - pos);
  pos = close == std::string_view::npos ? text.size() : close + 1;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < inside.size();) {
    // "X-Y" is a range; a "-" first or last between the brackets is itself.
    if (i + 2 < inside.size() && inside[i + 1] == '-') {
      // Example: "[0-3A]" adds the range 0..3 at i = 0, then 'A' at i = 3.
      bits |= RangeBits(inside[i], inside[i + 2]);
      i += 3;
    } else {
      bits |= Bit(inside[i]);
      ++i;
    }
  }
  return bits;
}

// Classifies the mask text from a class onward. Example: against "K4AB.", a key "K4" stops with
// "AB." left, which is kEndsWithDot.
std::uint8_t RestKind(std::string_view rest) {
  Rest kind = rest.empty()         ? Rest::kEmpty
              : rest == "."        ? Rest::kDot
              : rest.back() == '.' ? Rest::kEndsWithDot
                                   : Rest::kOther;
  return static_cast<std::uint8_t>(kind);
}

// Fields of a line split at "|": empty fields between two "|" keep their place, the field
// after the last "|" counts only when it is not empty.
std::vector<std::string_view> SplitFields(std::string_view line) {
  // Example: "a||b|" splits into "a", "", "b"; the empty field after the last bar is dropped.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = line.find('|', start);
    if (bar == std::string_view::npos) {
      if (start < line.size()) fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
}

int HexByte(std::string_view text) {
  // Returns −1 for empty or non-hex text; "02" gives 2 and "01" gives 1.
  if (text.empty()) return -1;
  int value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::int32_t PointValue(std::string_view text) {
  auto v = core::ParseInt32(text);
  // A point that fails to parse becomes kNoPoint.
  return v ? *v : kNoPoint;
}

bool KeptType(int type) { return type == 1 || type == 2 || type == 3 || type == 6 || type == 9; }

bool TopLevelType(int type) { return type == 1 || type == 6; }

}  // namespace

bool TPrefixList::LoadFromFile(const std::filesystem::path& path) {
  Clear();
  std::string bytes;
  try {
    bytes = core::ReadFileBytes(path);
  } catch (const core::FileError&) {
    // When the file cannot be read, the list is left empty and false is returned.
    return false;
  }
  LoadFromText(core::Cp1251ToUtf8(bytes));
  return true;
}

void TPrefixList::LoadFromText(std::string_view text) {
  Clear();
  std::vector<std::string> lines = core::SplitLines(text);
  // The first three lines are the header, so a text of three lines or fewer holds no entries.
  if (lines.size() <= 3) return;
  ParseLines(lines);
}

// Resets every pool, index and flag by assigning a default-constructed list.
void TPrefixList::Clear() { *this = TPrefixList(); }

void TPrefixList::ParseLines(const std::vector<std::string>& lines) {
  // Leading 0 so that entry i's masks are [mask_begin_[i], mask_begin_[i+1]).
  mask_begin_.push_back(0);
  for (std::size_t n = 3; n < lines.size(); ++n) {
    std::vector<std::string_view> f = SplitFields(lines[n]);
    if (f.size() < 4) continue;
    std::string_view code = f[0];
    // A leading '-', 'L' or 'M' is skipped before the code is read.
    if (!code.empty() && (code[0] == '-' || code[0] == 'L' || code[0] == 'M')) {
      code.remove_prefix(1);
    }
    // A code of one character is a type of one hexadecimal digit, just as a level of one
    // digit is read for what it says.
    int type = HexByte(code.substr(0, 2));
    // Example: code "0201" gives type 2; a code that is not hex gives −1, which is not kept.
    if (!KeptType(type)) continue;
    // A kept line without all its fields ends the loading: what was read stays, but the
    // list is neither linked nor indexed.
    if (f.size() < kRequiredFields) return;
    // Characters 3–4 of the code give the level; a shorter code is level 0, and unreadable hex is
    // clamped to 0 below.
    int level = code.size() > 2 ? HexByte(code.substr(2, 2)) : 0;

    // Capacity grows in fixed steps instead of letting the vector double.
    if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + kEntryGrowth);
    TPrefixEntry& e = entries_.emplace_back();
    e.index = static_cast<int>(entries_.size() - 1);
    e.type = static_cast<std::uint8_t>(type);
    e.level = level < 0 ? 0 : level;
    e.PointX = PointValue(f[1]);
    e.PointY = PointValue(f[2]);
    e.Name = f[3];
    e.Text4 = f[4];
    e.Zone5 = f[5];
    e.Zone6 = f[6];
    e.Group7 = f[7];
    e.Text8 = f[8];
    e.Adif = f[9];
    e.Text10 = f[10];
    e.masks = f[kMaskFieldIndex];
    // CompileMasks appends this entry's end bound to mask_begin_, keeping it aligned with e.index.
    CompileMasks(e);
  }
  // Link must run before lookups, because Descend walks the children lists it fills.
  Link();
  BuildIndex();
  indexed_ = true;
}

void TPrefixList::CompileMasks(const TPrefixEntry& entry) {
  std::string_view all = entry.masks;
  for (std::size_t start = 0;;) {
    std::size_t comma = all.find(',', start);
    // An empty masks field yields one empty mask, which has no classes and is never indexed or
    // matched.
    AddMask(all.substr(start, comma == std::string_view::npos ? all.npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  mask_begin_.push_back(static_cast<std::uint32_t>(masks_.size()));
}

void TPrefixList::AddMask(std::string_view text) {
  CompiledMask cm;
  // Only the first '/' splits; the suffix, slash included, goes into text_pool_.
  std::size_t slash = text.find('/');
  std::string_view cut = text.substr(0, slash);
  cm.cut_empty = cut.empty();
  cm.has_slash = slash != std::string_view::npos;
  if (cm.has_slash) {
    cm.suffix_begin = static_cast<std::uint32_t>(text_pool_.size());
    cm.suffix_length = static_cast<std::uint16_t>(text.size() - slash);
    text_pool_.append(text.substr(slash));
  }
  cm.class_begin = static_cast<std::uint32_t>(class_pool_.size());
  cm.rest_begin = static_cast<std::uint32_t>(rest_pool_.size());
  std::size_t pos = 0;
  while (pos < cut.size()) {
    // The rest kind is recorded before ParseClass advances pos, so entry i describes the text from
    // class i on.
    rest_pool_.push_back(RestKind(cut.substr(pos)));
    class_pool_.push_back(ParseClass(cut, pos));
  }
  // The closing kEmpty lets Grade read a rest entry when a key ends exactly after the last class.
  rest_pool_.push_back(RestKind({}));
  cm.class_count = static_cast<std::uint16_t>(class_pool_.size() - cm.class_begin);
  masks_.push_back(cm);
}

// The first class of a mask gives the first characters of the keys it can match, the
// second class the second (all 36 when the mask has one class): that is the mask's place
// in the 36 × 36 index. Every key has two characters before its "/". The third class
// narrows the place further.
template <typename F>
void TPrefixList::ForEachCode(const CompiledMask& m, F&& add) const {
  if (m.class_count == 0) return;
  const std::uint64_t* classes = class_pool_.data() + m.class_begin;
  // Example: "K#" has two classes and so takes every third slot, giving 10 pairs × 37 slots = 370
  // codes.
  std::uint64_t second = m.class_count > 1 ? classes[1] : kAllChars;
  std::uint64_t third = m.class_count > 2 ? classes[2] : kAllChars;
  for (int a = 0; a < 36; ++a) {
    if (!(classes[0] >> a & 1)) continue;
    for (int b = 0; b < 36; ++b) {
      if (!(second >> b & 1)) continue;
      int base = (a * 36 + b) * kThirdSlots;
      for (int c = 0; c < 36; ++c) {
        if (third >> c & 1) add(base + c);
      }
      // Each pair also files the mask under the short slot, for keys with no usable third
      // character.
      add(base + kShortKeySlot);
    }
  }
}

void TPrefixList::Link() {
  std::vector<int> open;  // entries that may still be a parent, levels increasing
  for (auto& e : entries_) {
    while (!open.empty() && entries_[open.back()].level >= e.level) open.pop_back();
    // Level-0 entries, and deeper entries with no open entry above them, get no parent.
    if (e.level > 0 && !open.empty()) {
      e.parent = open.back();
      entries_[e.parent].children.push_back(e.index);
    }
    open.push_back(e.index);
  }
}

void TPrefixList::BuildIndex() {
  constexpr int kCodes = kBuckets * kThirdSlots;
  // Counting sort by code keeps the entries in file order within each code.
  index_begin_.assign(kCodes + 1, 0);
  child_code_begin_.assign(1, 0);
  for (const auto& e : entries_) {
    for (std::uint32_t m = mask_begin_[e.index]; m < mask_begin_[e.index + 1]; ++m) {
      if (TopLevelType(e.type)) {
        // First pass: count top-level masks per code, shifted by one for the prefix sum below.
        ForEachCode(masks_[m], [&](int code) { ++index_begin_[code + 1]; });
      } else {
        ForEachCode(masks_[m], [&](int code) {
          child_codes_.push_back({static_cast<std::uint16_t>(code), m});
        });
      }
    }
    // Child codes are sorted per entry so ChildMatches can binary-search them; stable sorting
    // keeps mask order within a code.
    std::stable_sort(child_codes_.begin() + child_code_begin_.back(), child_codes_.end(),
                     [](const MaskCode& x, const MaskCode& y) { return x.code < y.code; });
    // Every entry gets a bound here, top-level ones with an empty range, so the bounds are indexed
    // by entry index.
    child_code_begin_.push_back(static_cast<std::uint32_t>(child_codes_.size()));
  }
  for (int c = 0; c < kCodes; ++c) index_begin_[c + 1] += index_begin_[c];
  index_.resize(index_begin_[kCodes]);
  // Write cursors start at each code's beginning. Because entries are visited in file order, each
  // code's run stays grouped by entry.
  std::vector<std::uint32_t> fill(index_begin_.begin(), index_begin_.end() - 1);
  for (const auto& e : entries_) {
    if (!TopLevelType(e.type)) continue;
    for (std::uint32_t m = mask_begin_[e.index]; m < mask_begin_[e.index + 1]; ++m) {
      ForEachCode(masks_[m], [&](int code) { index_[fill[code]++] = {e.index, m}; });
    }
  }
}

TPrefixList::SplitKey::SplitKey(std::string_view key) {
  std::size_t slash = key.find('/');
  has_slash = slash != std::string_view::npos;
  cut = key.substr(0, slash);
  suffix = has_slash ? key.substr(slash) : std::string_view{};
  last_is_digit = !cut.empty() && IsDigit(cut.back());
  // The first two characters come from the whole key, and the third only from the part before '/'.
  // Keys shorter than two characters get code −1 and match nothing.
  int a = key.size() >= 2 ? CallCharIndex(key[0]) : -1;
  int b = key.size() >= 2 ? CallCharIndex(key[1]) : -1;
  int c = cut.size() >= 3 ? CallCharIndex(cut[2]) : -1;
  // Example: "K1ABC/4" uses K, 1 and A; "K4/P" has a 2-character cut and lands in the short slot.
  code = a < 0 || b < 0 ? -1 : (a * 36 + b) * kThirdSlots + (c < 0 ? kShortKeySlot : c);
}

MaskGrades TPrefixList::Grade(const SplitKey& key, const CompiledMask& m) const {
  MaskGrades g;
  const std::string_view cut = key.cut;
  // An empty key or an empty mask leaves both grades 0, which is never accepted.
  if (cut.empty() || m.cut_empty) return g;
  const std::uint64_t* classes = class_pool_.data() + m.class_begin;
  std::size_t i = 0;
  for (; i < cut.size(); ++i) {
    if (i == m.class_count) {
      // The mask is used up while the key goes on, so the key runs past the mask.
      g.prefix = 2;
      break;
    }
    // A character outside its class rejects the mask at once.
    if (!(classes[i] & Bit(cut[i]))) return g;
  }
  if (i == cut.size()) {
    switch (static_cast<Rest>(rest_pool_[m.rest_begin + i])) {
      case Rest::kEmpty:
      case Rest::kDot:
        g.prefix = 2;
        break;
      case Rest::kEndsWithDot:
        // Example: "K4" against "K4AB." grades 1 because '4' is a digit; "K4A" against the same
        // mask grades 0.
        g.prefix = key.last_is_digit ? 1 : 0;
        break;
      case Rest::kOther:
        g.prefix = 1;
        break;
    }
  }

  if (!key.has_slash && m.has_slash) {
    g.suffix = 2;
  } else if (key.has_slash && !m.has_slash) {
    // A suffix-free mask grades "/M" and "/P" keys as fully agreeing, and any other suffix as only
    // 1.
    g.suffix = (key.suffix == "/M" || key.suffix == "/P") ? 3 : 1;
  } else if (!key.has_slash) {
    g.suffix = 3;
  } else {
    std::string_view ms(text_pool_.data() + m.suffix_begin, m.suffix_length);
    g.suffix = key.suffix == ms ? 3 : 0;
  }
  return g;
}

// At the top level a key ending inside the mask always matches, a mask ending inside the
// key only with an agreeing suffix; below the top level only the latter.
bool TPrefixList::Accepts(const MaskGrades& g, bool top_level) {
  // Prefix grade 2 needs suffix grade 3. Example: "DL1ABC/P" matches the mask "DL", but "DL1ABC/9"
  // does not.
  return (g.prefix == 2 && g.suffix == 3) || (top_level && g.prefix == 1);
}

MaskGrades TPrefixList::GradeMask(std::string_view key, std::string_view mask) {
  // A throwaway list holding one mask, so a single key can be graded against mask text.
  TPrefixList one;
  one.AddMask(mask);
  return one.Grade(SplitKey(key), one.masks_.front());
}

bool TPrefixList::ChildMatches(const TPrefixEntry& entry, const SplitKey& key) const {
  // Only region types 2, 3 and 9 can match below a parent; other types are skipped.
  if (!(entry.type == 2 || entry.type == 3 || entry.type == 9)) return false;
  auto first = child_codes_.begin() + child_code_begin_[entry.index];
  auto last = child_codes_.begin() + child_code_begin_[entry.index + 1];
  // Binary search over this entry's code-sorted masks finds those filed under the key's code.
  auto range =
      std::equal_range(first, last, MaskCode{static_cast<std::uint16_t>(key.code), 0},
                       [](const MaskCode& x, const MaskCode& y) { return x.code < y.code; });
  for (auto it = range.first; it != range.second; ++it) {
    if (Accepts(Grade(key, masks_[it->mask]), false)) return true;
  }
  return false;
}

void TPrefixList::Descend(int entry, int parent_match, const SplitKey& key,
                          std::vector<RawMatch>& out) const {
  for (int child : entries_[entry].children) {
    if (!ChildMatches(entries_[child], key)) continue;
    out.push_back({child, parent_match});
    // Depth-first search; the stored parent is the position in `out` of the match above it.
    Descend(child, static_cast<int>(out.size() - 1), key, out);
  }
}

void TPrefixList::CollectMatches(std::string_view key, std::vector<RawMatch>& out) const {
  // Before a complete load, or after one that stopped early, no key matches.
  if (!indexed_) return;
  const SplitKey split(key);
  if (split.code < 0) return;
  // The key's entries in file order; an entry matches when one of its masks does.
  const TopMask* it = index_.data() + index_begin_[split.code];
  const TopMask* end = index_.data() + index_begin_[split.code + 1];
  while (it != end) {
    const int entry = it->entry;
    bool matched = false;
    // Every mask in the entry's run is consumed, so an entry is reported at most once per key.
    for (; it != end && it->entry == entry; ++it) {
      if (!matched && Accepts(Grade(split, masks_[it->mask]), true)) matched = true;
    }
    if (!matched) continue;
    // −1 marks a top-level match.
    out.push_back({entry, -1});
    Descend(entry, static_cast<int>(out.size() - 1), split, out);
  }
}

const TPrefixEntry* TPrefixList::FindAdif(long long adif) const {
  for (const auto& e : entries_) {
    if (e.type != 1) continue;
    auto v = core::ParseInt(e.Adif);
    // Type-1 entries are checked in file order; the first whose Adif fails to parse throws, even
    // if a later entry would match.
    if (!v) throw PrefixEntryError("prefix list: entry \"" + e.Name + "\" has no ADIF number");
    if (*v == adif) return &e;
  }
  return nullptr;
}

}  // namespace quillmar::refdata
