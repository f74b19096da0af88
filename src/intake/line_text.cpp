/*
 * Helpers that trim field blanks from a line's ends, upper-case a line, count the bytes of leading
 * UTF-8 characters and cut a text into line views without copying it.
 */
#include "intake/line_text.h"

#include "core/text.h"

namespace quillmar::intake {

std::string_view TrimRightBlanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0) {
    auto b = static_cast<unsigned char>(s[n - 1]);
    if (b <= 0x20) {
      --n;
    } else if (b == 0xA0 && n >= 2 && static_cast<unsigned char>(s[n - 2]) == 0xC2) {
      n -= 2;
    } else {
      break;
    }
  }
  return s.substr(0, n);
}

std::string_view TrimBlanks(std::string_view s) {
  s = TrimRightBlanks(s);
  return s.substr(SkipBlanks(s, 0));
}

void UpperInto(std::string_view line, std::string& out) {
  bool ascii = true;
  for (char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (!ascii) {
    out = core::ToUpper(line);
    return;
  }
  out.assign(line);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

std::size_t CharPrefixBytes(std::string_view utf8, std::size_t count) {
  std::size_t i = 0;
  while (i < utf8.size() && count > 0) {
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    --count;
  }
  return i;
}

std::vector<std::string_view> LineViews(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      // CR LF is one break, so "a\r\nb" gives "a" and "b" with no empty line between.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // A last line without a break is kept, and a text ending in a break adds no empty line.
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

}  // namespace quillmar::intake
