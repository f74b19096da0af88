/*
 * Maps case, measures, cuts, trims and splits UTF-8 text. UpperChar and LowerChar map code points
 * for ASCII, basic Cyrillic, ґ and Latin-1 letters. The mapping and no-case comparisons decode
 * multi-byte characters with DecodeUtf8. Counting and cutting only skip continuation bytes.
 */
#include "core/text.h"

namespace quillmar::core {

// For example, я (0x44F) minus 0x20 gives Я (0x42F), and ё (0x451) minus 0x50 gives Ё (0x401).
// Other code points come back unchanged.
char32_t UpperChar(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c < 0x80) return c;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;             // а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;             // ѐ..џ (ё, ї, ў, ...)
  if (c == 0x491) return 0x490;                              // ґ
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters
  return c;
}

// The mirror of UpperChar. 0xD7 (×) is skipped, just as 0xF7 (÷) is there.
char32_t LowerChar(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x490) return 0x491;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  return c;
}

namespace {
template <typename F>
std::string MapChars(std::string_view utf8, F f) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    // ASCII bytes are mapped without decoding. Otherwise the loop relies on DecodeUtf8 moving i
    // past the character it read.
    if (b < 0x80) {
      out.push_back(static_cast<char>(f(b)));
      ++i;
      continue;
    }
    bool ok = false;
    char32_t cp = DecodeUtf8(utf8, i, &ok);
    // An invalid sequence is written as '?' rather than passed through.
    AppendUtf8(out, ok ? f(cp) : U'?');
  }
  return out;
}
}  // namespace

std::string ToUpper(std::string_view utf8) { return MapChars(utf8, UpperChar); }
std::string ToLower(std::string_view utf8) { return MapChars(utf8, LowerChar); }

// Compares code point by code point, then requires both texts to be used up, so "ab" and "abc"
// differ. Equal code points skip the case mapping.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = DecodeUtf8(a, i, nullptr);
    char32_t cb = DecodeUtf8(b, j, nullptr);
    if (ca != cb && UpperChar(ca) != UpperChar(cb)) return false;
  }
  return i == a.size() && j == b.size();
}

// Only a..z change. The bytes of multi-byte UTF-8 characters are all above 0x7F and are left
// alone.
std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

bool AsciiEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::size_t CharLength(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) {
    // Counts every byte that is not a continuation byte (10xxxxxx): "Привет" has 12 bytes and
    // counts as 6.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

namespace {
// Byte offset of character number `chars` (clamped to the end).
std::size_t ByteOffset(std::string_view utf8, std::size_t chars) {
  std::size_t i = 0;
  while (chars > 0 && i < utf8.size()) {
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}
}  // namespace

std::string CharLeft(std::string_view utf8, std::size_t count) {
  return std::string(utf8.substr(0, ByteOffset(utf8, count)));
}

std::string CharRight(std::string_view utf8, std::size_t count) {
  std::size_t len = CharLength(utf8);
  // For example, "абв" with count 1 has length 3, and ByteOffset(2) is byte 4, leaving "в". A
  // count at or above the length returns the whole text.
  if (count >= len) return std::string(utf8);
  return std::string(utf8.substr(ByteOffset(utf8, len - count)));
}

std::string CharMid(std::string_view utf8, std::size_t start, std::size_t count) {
  std::size_t b = ByteOffset(utf8, start);
  std::string_view rest = utf8.substr(b);
  return std::string(rest.substr(0, ByteOffset(rest, count)));
}

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

std::string_view TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return text.substr(0, n);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  std::size_t i = 0, j = 0;
  // An empty prefix matches any text; running out of text first means no match.
  while (j < prefix.size()) {
    if (i >= text.size()) return false;
    char32_t a = DecodeUtf8(text, i, nullptr);
    char32_t b = DecodeUtf8(prefix, j, nullptr);
    if (a != b && UpperChar(a) != UpperChar(b)) return false;
  }
  return true;
}

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // "a,,b" gives "a", "", "b". A trailing separator adds a final empty field, and an empty text
  // gives one empty field.
  for (;;) {
    std::size_t pos = text.find(sep, start);
    if (pos == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out.emplace_back(text.substr(start, i - start));
      // CR LF counts as one break: the LF is skipped so it does not add an empty line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // A final line break leaves no trailing empty line, and an empty text gives no lines.
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // The search resumes after the inserted text, so a replacement containing from, such as "a" to
    // "aa", is not replaced again.
    pos += to.size();
  }
  return text;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  // The last line also gets CR LF, and no lines give an empty string.
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace quillmar::core
