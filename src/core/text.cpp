#include "core/text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace quillmar::core {
namespace {

const char* IconvName(Codepage cp) {
  switch (cp) {
    case Codepage::kWindows1251: return "WINDOWS-1251";
    case Codepage::kCp866: return "CP866";
    case Codepage::kUtf8: return "UTF-8";
    case Codepage::kUtf16Le: return "UTF-16LE";
    case Codepage::kUtf16Be: return "UTF-16BE";
  }
  return "UTF-8";
}

// Runs iconv over the whole input; an input sequence it cannot convert (invalid, or a
// character the target lacks) becomes one "?" in the target, and conversion goes on after
// one input unit (unit 0: one UTF-8 character).
std::string Convert(std::string_view in, const char* from, const char* to, std::size_t unit,
                    std::string_view question) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  std::string out;
  out.reserve(in.size() * 2 + 16);
  std::array<char, 8192> buf;
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buf.data();
    std::size_t dst_left = buf.size();
    std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buf.data(), buf.size() - dst_left);
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace one unit.
      out.append(question);
      std::size_t skip = unit;
      if (unit == 0) {  // UTF-8 input: skip the whole character
        auto b = static_cast<unsigned char>(*src);
        skip = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      }
      skip = std::min(skip, src_left);
      src += skip;
      src_left -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

std::size_t UnitSize(Codepage cp) {
  return (cp == Codepage::kUtf16Le || cp == Codepage::kUtf16Be) ? 2 : 1;
}

// Windows-1251 is decoded and encoded on nearly every line the program reads or writes,
// so its 256 characters are asked of iconv once and kept.
struct Cp1251Tables {
  std::array<char32_t, 256> to_unicode{};
  Cp1251Tables() {
    for (int b = 0; b < 256; ++b) {
      char byte = static_cast<char>(b);
      std::u32string u = ToUtf32(Convert(std::string_view(&byte, 1), "WINDOWS-1251", "UTF-8", 1, "?"));
      to_unicode[b] = u.size() == 1 ? u[0] : U'?';
    }
  }
  char Encode(char32_t cp) const {
    if (cp < 0x80) return static_cast<char>(cp);
    for (int b = 0x80; b < 256; ++b) {
      if (to_unicode[b] == cp) return static_cast<char>(b);
    }
    return '?';
  }
};

const Cp1251Tables& Tables1251() {
  static const Cp1251Tables tables;
  return tables;
}

// Decodes one UTF-8 sequence at text[i]; returns the code point and advances i, or returns
// U+FFFD for an invalid sequence and advances by one byte.
char32_t DecodeOne(std::string_view text, std::size_t& i, bool* valid) {
  auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    if (valid) *valid = true;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  if (len == 0 || i + len > text.size()) {
    ++i;
    if (valid) *valid = false;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      if (valid) *valid = false;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    if (valid) *valid = false;
    return 0xFFFD;
  }
  i += len;
  if (valid) *valid = true;
  return cp;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ToUtf8(std::string_view bytes, Codepage from) {
  switch (from) {
    case Codepage::kUtf8:
      return SanitizeUtf8(bytes);
    case Codepage::kWindows1251: {
      const auto& t = Tables1251();
      std::string out;
      out.reserve(bytes.size() + bytes.size() / 2);
      for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
          out.push_back(c);
        } else {
          AppendUtf8(out, t.to_unicode[b]);
        }
      }
      return out;
    }
    default:
      return Convert(bytes, IconvName(from), "UTF-8", UnitSize(from), "?");
  }
}

std::string FromUtf8(std::string_view utf8, Codepage to) {
  switch (to) {
    case Codepage::kUtf8:
      return SanitizeUtf8(utf8);
    case Codepage::kWindows1251: {
      const auto& t = Tables1251();
      std::string out;
      out.reserve(utf8.size());
      for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
          out.push_back(utf8[i++]);
          continue;
        }
        bool ok = false;
        char32_t cp = DecodeOne(utf8, i, &ok);
        out.push_back(ok ? t.Encode(cp) : '?');
      }
      return out;
    }
    default: {
      std::string q = to == Codepage::kUtf16Le   ? std::string("?\0", 2)
                      : to == Codepage::kUtf16Be ? std::string("\0?", 2)
                                                 : std::string("?");
      return Convert(SanitizeUtf8(utf8), "UTF-8", IconvName(to), 0, q);
    }
  }
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    bool ok = false;
    DecodeOne(bytes, i, &ok);
    if (!ok) return false;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t start = i;
    bool ok = false;
    DecodeOne(bytes, i, &ok);
    if (ok) {
      out.append(bytes.substr(start, i - start));
    } else {
      out.push_back('?');
    }
  }
  return out;
}

std::u32string ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    bool ok = false;
    char32_t cp = DecodeOne(utf8, i, &ok);
    out.push_back(ok ? cp : U'?');
  }
  return out;
}

std::string FromUtf32(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

char32_t UpperChar(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c < 0x80) return c;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;             // а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;             // ѐ..џ (ё, ї, ў, ...)
  if (c == 0x491) return 0x490;                              // ґ
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters
  return c;
}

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
    if (b < 0x80) {
      out.push_back(static_cast<char>(f(b)));
      ++i;
      continue;
    }
    bool ok = false;
    char32_t cp = DecodeOne(utf8, i, &ok);
    AppendUtf8(out, ok ? f(cp) : U'?');
  }
  return out;
}
}  // namespace

std::string ToUpper(std::string_view utf8) { return MapChars(utf8, UpperChar); }
std::string ToLower(std::string_view utf8) { return MapChars(utf8, LowerChar); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = DecodeOne(a, i, nullptr);
    char32_t cb = DecodeOne(b, j, nullptr);
    if (ca != cb && UpperChar(ca) != UpperChar(cb)) return false;
  }
  return i == a.size() && j == b.size();
}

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
  if (count >= len) return std::string(utf8);
  return std::string(utf8.substr(ByteOffset(utf8, len - count)));
}

std::string CharMid(std::string_view utf8, std::size_t start, std::size_t count) {
  std::size_t b = ByteOffset(utf8, start);
  std::string_view rest = utf8.substr(b);
  return std::string(rest.substr(0, ByteOffset(rest, count)));
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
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
  if (text.size() < prefix.size()) {
    return false;
  }
  // Byte prefix may cut a character in two; compare as characters.
  std::u32string t = ToUtf32(text), p = ToUtf32(prefix);
  if (t.size() < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (UpperChar(t[i]) != UpperChar(p[i])) return false;
  }
  return true;
}

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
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
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace quillmar::core
