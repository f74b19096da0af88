#pragma once
// Small text helpers of the report reader. A "blank" here is what separates the fields of
// a report line: a space, a tab or another control character, and the no-break space some
// loggers write after the QSO tag.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::intake {

// Bytes the blank at `i` takes (1, or 2 for a no-break space), 0 when there is none.
inline std::size_t BlankWidth(std::string_view s, std::size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b <= 0x20) return 1;
  if (b == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) return 2;
  return 0;
}

inline std::size_t SkipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    std::size_t w = BlankWidth(s, i);
    if (w == 0) break;
    i += w;
  }
  return i;
}

std::string_view TrimRightBlanks(std::string_view s);
std::string_view TrimBlanks(std::string_view s);

// Upper-cases a line into `out` (reused), on characters; ASCII lines take a fast path.
void UpperInto(std::string_view line, std::string& out);

// Bytes taken by the first `count` characters.
std::size_t CharPrefixBytes(std::string_view utf8, std::size_t count);

// The lines of a text as views, split at CR LF, LF or CR.
std::vector<std::string_view> LineViews(std::string_view text);

}  // namespace quillmar::intake
