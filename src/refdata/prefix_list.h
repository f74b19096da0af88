#pragma once
// The prefix list "Prefix.lst": the entries of the countries and of their regions, each
// with the masks of the call signs it covers, linked into a hierarchy and indexed by the
// first two characters of a call. TCallParser (call_parser.h) looks calls up in it.
//
// File layout (8-bit text, one entry a line; the first three lines are a header):
//
//   code|PointX|PointY|Name|Text4|Zone5|Zone6|Group7|Text8|Adif|Text10|11|12|masks
//
// The code is the entry type and the entry level as two 2-digit hexadecimal numbers
// ("0100": a country at level 0, "0201": a region one level down), optionally after a
// "-", "L" or "M". Types 1 and 6 are top-level entries (type 1 is a country, with its ADIF
// entity number); types 2, 3 and 9 are regions below them. What the built list puts into
// each field is described in prefix_builder.h.
//
// Masks: "#" a digit, "@" a letter, "?" any of the 36 characters, "[...]" any listed
// character ("X-Y" a range), any other character itself; optionally a final "." (the call
// ends here) and a "/" with a suffix.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::refdata {

// PointX and PointY hold this when an entry has no point.
inline constexpr std::int32_t kNoPoint = 2147483647;

// One entry of the list, and one result of a look-up. The field names are those the
// prefix file's readers have always used, so that callers read Zone5, Group7 and Adif.
// A prefix-list entry that lacks what a look-up needs of it (a type-1 entry without an
// integer ADIF number).
class PrefixEntryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TPrefixData {
  std::int32_t PointX = kNoPoint;
  std::int32_t PointY = kNoPoint;
  std::string Name;
  std::string Text4;
  std::string Zone5;
  std::string Zone6;
  std::string Group7;
  std::string Text8;
  std::string Adif;
  std::string Text10;
  // Filled only in results.
  std::string Provinces;
  std::string Place;
  std::vector<std::string> SubNames;

  bool HasPoint() const { return PointX != kNoPoint; }
};

struct TPrefixEntry : TPrefixData {
  int index = 0;
  std::uint8_t type = 0;
  int level = 0;
  std::string masks;  // the text of field 13
  int parent = -1;
  std::vector<int> children;
};

// The alphabet of call signs, in the order of the index.
inline constexpr std::string_view kCallAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Place of a character in kCallAlphabet, or -1.
inline int CallCharIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// Grades of a key against a mask, as the acceptance tables read them.
struct MaskGrades {
  int prefix = 0;  // 0 no, 1 the key ends inside the mask, 2 the mask ends inside the key
  int suffix = 0;  // 0..3
};

// A match recorded by a look-up: an entry and the match of its parent (or -1).
struct RawMatch {
  int entry = 0;
  int parent = -1;
};

class TPrefixList {
 public:
  // Reads the file (8-bit text). A file that cannot be read leaves the list empty and
  // returns false; nothing else is reported.
  bool LoadFromFile(const std::filesystem::path& path);
  // Parses the text of a prefix file already decoded to UTF-8.
  void LoadFromText(std::string_view text);
  void Clear();

  std::size_t Count() const { return entries_.size(); }
  const TPrefixEntry& Entry(std::size_t i) const { return entries_[i]; }
  const std::vector<TPrefixEntry>& Entries() const { return entries_; }
  // False when a short line stopped the loading: then no look-up but the ADIF one finds
  // anything.
  bool Indexed() const { return indexed_; }

  // Appends to `out` the raw matches of a key in the order of the look-up: the entries of
  // the key's bucket that match at the top level, each followed by its matching
  // descendants, depth first.
  void CollectMatches(std::string_view key, std::vector<RawMatch>& out) const;

  // The first type-1 entry whose Adif is `adif`, or nullptr. Throws PrefixEntryError
  // when a type-1 entry passed over does not hold an integer Adif.
  const TPrefixEntry* FindAdif(long long adif) const;

  // Both grades of a key against one mask (for tests and tools).
  static MaskGrades GradeMask(std::string_view key, std::string_view mask);

 private:
  // One parsed mask, kept in the list's pools.
  struct CompiledMask {
    std::uint32_t class_begin = 0;   // into class_pool_ (one 36-bit set per class)
    std::uint32_t rest_begin = 0;    // into rest_pool_: class_count + 1 remainder kinds
    std::uint32_t suffix_begin = 0;  // the mask's text from its "/" on, into text_pool_
    std::uint16_t class_count = 0;
    std::uint16_t suffix_length = 0;
    bool has_slash = false;
    bool cut_empty = false;  // nothing before the "/": the prefix grade is always 0
  };
  // A key split once for all the masks it is graded against.
  struct SplitKey {
    explicit SplitKey(std::string_view key);
    std::string_view cut;     // before the "/"
    std::string_view suffix;  // from the "/" on, empty without one
    bool has_slash;
    bool last_is_digit;
    int code;  // see MaskCode; -1 when the first two characters are not call characters
  };
  // A mask can match only keys of its codes: a code is the 36 × 36 bucket of the key's
  // first two characters, times 37, plus the place of its third character (36 for a key
  // of two characters). The third character spares grading most masks of a crowded
  // bucket; a mask that cannot match a key is never the one that decides.
  struct MaskCode {
    std::uint16_t code;
    std::uint32_t mask;
  };
  struct TopMask {
    int entry;
    std::uint32_t mask;
  };

  void ParseLines(const std::vector<std::string>& lines);
  void CompileMasks(const TPrefixEntry& entry);
  void AddMask(std::string_view text);
  // Calls `add(code)` for every code of mask m.
  template <typename F>
  void ForEachCode(const CompiledMask& m, F&& add) const;
  MaskGrades Grade(const SplitKey& key, const CompiledMask& m) const;
  static bool Accepts(const MaskGrades& g, bool top_level);
  void Link();
  void BuildIndex();
  bool ChildMatches(const TPrefixEntry& entry, const SplitKey& key) const;
  void Descend(int entry, int parent_match, const SplitKey& key, std::vector<RawMatch>& out) const;

  std::vector<TPrefixEntry> entries_;
  std::vector<CompiledMask> masks_;
  std::vector<std::uint32_t> mask_begin_;  // per entry, into masks_; one more at the end
  std::vector<std::uint64_t> class_pool_;
  std::vector<std::uint8_t> rest_pool_;
  std::string text_pool_;
  // Entries below the top level: their (code, mask) pairs sorted by code, per entry.
  std::vector<MaskCode> child_codes_;
  std::vector<std::uint32_t> child_code_begin_;  // per entry; one more at the end
  // The index of top-level entries (types 1 and 6): for each code, the masks that can
  // match its keys, grouped by entry in file order.
  std::vector<std::uint32_t> index_begin_;
  std::vector<TopMask> index_;
  bool indexed_ = false;
};

}  // namespace quillmar::refdata
