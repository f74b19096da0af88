#include "core/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quillmar::core {
namespace {

const char* IconvName(Codepage cp) {
  switch (cp) {
    case Codepage::kWindows1251:
      return "WINDOWS-1251";
    case Codepage::kCp866:
      return "CP866";
    case Codepage::kUtf8:
      return "UTF-8";
    case Codepage::kUtf16Le:
      return "UTF-16LE";
    case Codepage::kUtf16Be:
      return "UTF-16BE";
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
// so its characters are asked of iconv once and kept both ways: byte -> UTF-8 bytes, and
// code point -> byte through a direct table below U+0500 plus a short sorted list for the
// punctuation and signs above it.
class Cp1251Tables {
 public:
  Cp1251Tables() {
    std::string high;
    for (int b = 0x80; b < 0x100; ++b) high.push_back(static_cast<char>(b));
    // Unit 1: a byte the code page leaves undefined (0x98) becomes one "?".
    std::u32string decoded = ToUtf32(Convert(high, "WINDOWS-1251", "UTF-8", 1, "?"));
    for (int k = 0; k < 0x80; ++k) {
      char32_t cp = k < static_cast<int>(decoded.size()) ? decoded[k] : U'?';
      auto byte = static_cast<unsigned char>(0x80 + k);
      std::string utf8;
      AppendUtf8(utf8, cp);
      utf8_len_[k] = static_cast<unsigned char>(utf8.size());
      std::copy(utf8.begin(), utf8.end(), utf8_[k].begin());
      if (cp < 0x80) continue;  // undefined byte
      if (cp < kLowLimit) {
        low_[cp] = byte;
      } else {
        high_.push_back({cp, byte});
      }
    }
    std::sort(high_.begin(), high_.end());
  }

  // UTF-8 bytes of a byte >= 0x80.
  std::string_view Utf8Of(unsigned char b) const {
    return std::string_view(utf8_[b - 0x80].data(), utf8_len_[b - 0x80]);
  }
  // Byte of a code point >= 0x80, or 0 when Windows-1251 has no such character.
  unsigned char Encode(char32_t cp) const {
    if (cp < kLowLimit) return low_[cp];
    auto it =
        std::lower_bound(high_.begin(), high_.end(), std::pair<char32_t, unsigned char>(cp, 0));
    return it != high_.end() && it->first == cp ? it->second : 0;
  }

 private:
  static constexpr char32_t kLowLimit = 0x500;
  std::array<std::array<char, 4>, 0x80> utf8_{};
  std::array<unsigned char, 0x80> utf8_len_{};
  std::array<unsigned char, kLowLimit> low_{};
  std::vector<std::pair<char32_t, unsigned char>> high_;
};

const Cp1251Tables& Tables1251() {
  static const Cp1251Tables tables;
  return tables;
}

// Length of the run of ASCII bytes at the start of [p, end), eight bytes at a time.
std::size_t AsciiRun(const char* p, const char* end) {
  const char* start = p;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ULL) break;
    p += 8;
  }
  while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return static_cast<std::size_t>(p - start);
}

// Decodes the UTF-8 sequence of a non-ASCII lead byte at p (p < end). Returns its length,
// or 0 for an invalid sequence (overlong, surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeMultiByte(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  unsigned char b0 = p[0];
  std::size_t len;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Writes the Windows-1251 bytes of UTF-8 text; every invalid byte and every character the
// code page lacks becomes "?". Never writes more bytes than it reads, so dst may be src.
std::size_t EncodeCp1251(const char* src, std::size_t n, char* dst) {
  const Cp1251Tables& t = Tables1251();
  const char* end = src + n;
  char* out = dst;
  while (src < end) {
    std::size_t run = AsciiRun(src, end);
    if (run > 0) {
      std::memmove(out, src, run);
      src += run;
      out += run;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = DecodeMultiByte(reinterpret_cast<const unsigned char*>(src),
                                      reinterpret_cast<const unsigned char*>(end), cp);
    unsigned char byte = len > 0 ? t.Encode(cp) : 0;
    *out++ = byte ? static_cast<char>(byte) : '?';
    src += len > 0 ? len : 1;
  }
  return static_cast<std::size_t>(out - dst);
}

// As EncodeCp1251, but keeps the text UTF-8: characters Windows-1251 has keep their bytes.
std::size_t LimitCp1251(const char* src, std::size_t n, char* dst) {
  const Cp1251Tables& t = Tables1251();
  const char* end = src + n;
  char* out = dst;
  while (src < end) {
    std::size_t run = AsciiRun(src, end);
    if (run > 0) {
      if (out != src) std::memmove(out, src, run);
      src += run;
      out += run;
      continue;
    }
    char32_t cp = 0;
    std::size_t len = DecodeMultiByte(reinterpret_cast<const unsigned char*>(src),
                                      reinterpret_cast<const unsigned char*>(end), cp);
    if (len > 0 && t.Encode(cp)) {
      if (out != src) std::memmove(out, src, len);
      out += len;
      src += len;
    } else {
      *out++ = '?';
      src += len > 0 ? len : 1;
    }
  }
  return static_cast<std::size_t>(out - dst);
}

// Length of the next character in UTF-8 (1 for an invalid byte) and whether it is valid.
std::size_t NextLength(const char* p, const char* end, bool& valid) {
  if (static_cast<unsigned char>(*p) < 0x80) {
    valid = true;
    return 1;
  }
  char32_t cp = 0;
  std::size_t len = DecodeMultiByte(reinterpret_cast<const unsigned char*>(p),
                                    reinterpret_cast<const unsigned char*>(end), cp);
  valid = len > 0;
  return valid ? len : 1;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& i, bool* valid) {
  auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    if (valid) *valid = true;
    return b0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  char32_t cp = 0;
  std::size_t len = DecodeMultiByte(p + i, p + text.size(), cp);
  if (valid) *valid = len > 0;
  if (len == 0) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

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

void AppendCp1251ToUtf8(std::string& out, std::string_view bytes) {
  const Cp1251Tables& t = Tables1251();
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  // Size the result exactly first: a report of hundreds of megabytes must not be
  // reallocated on the way, nor reserved at three times its size.
  std::size_t need = 0;
  for (const char* q = p; q < end;) {
    std::size_t run = AsciiRun(q, end);
    need += run;
    q += run;
    if (q < end) need += t.Utf8Of(static_cast<unsigned char>(*q++)).size();
  }
  std::size_t at = out.size();
  out.resize(at + need);
  char* dst = out.data() + at;
  while (p < end) {
    std::size_t run = AsciiRun(p, end);
    std::memcpy(dst, p, run);
    dst += run;
    p += run;
    if (p < end) {
      std::string_view u = t.Utf8Of(static_cast<unsigned char>(*p++));
      std::memcpy(dst, u.data(), u.size());
      dst += u.size();
    }
  }
}

void AppendUtf8ToCp1251(std::string& out, std::string_view utf8) {
  std::size_t at = out.size();
  out.resize(at + utf8.size());
  out.resize(at + EncodeCp1251(utf8.data(), utf8.size(), out.data() + at));
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  AppendCp1251ToUtf8(out, bytes);
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  AppendUtf8ToCp1251(out, utf8);
  return out;
}

std::string LimitToCp1251(std::string_view utf8) {
  std::string out(utf8.size(), '\0');
  out.resize(LimitCp1251(utf8.data(), utf8.size(), out.data()));
  return out;
}

void LimitToCp1251InPlace(std::string& utf8) {
  utf8.resize(LimitCp1251(utf8.data(), utf8.size(), utf8.data()));
}

std::string ToUtf8(std::string_view bytes, Codepage from) {
  switch (from) {
    case Codepage::kUtf8:
      return SanitizeUtf8(bytes);
    case Codepage::kWindows1251:
      return Cp1251ToUtf8(bytes);
    default:
      return Convert(bytes, IconvName(from), "UTF-8", UnitSize(from), "?");
  }
}

std::string FromUtf8(std::string_view utf8, Codepage to) {
  switch (to) {
    case Codepage::kUtf8:
      return SanitizeUtf8(utf8);
    case Codepage::kWindows1251:
      return Utf8ToCp1251(utf8);
    default: {
      std::string q = to == Codepage::kUtf16Le   ? std::string("?\0", 2)
                      : to == Codepage::kUtf16Be ? std::string("\0?", 2)
                                                 : std::string("?");
      return Convert(SanitizeUtf8(utf8), "UTF-8", IconvName(to), 0, q);
    }
  }
}

bool IsValidUtf8(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    p += AsciiRun(p, end);
    if (p == end) break;
    bool valid = false;
    p += NextLength(p, end, valid);
    if (!valid) return false;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out(bytes);
  char* dst = out.data();
  const char* p = out.data();
  const char* end = p + out.size();
  // Never longer than the input: one "?" per invalid byte.
  while (p < end) {
    std::size_t run = AsciiRun(p, end);
    if (run == 0) {
      bool valid = false;
      run = NextLength(p, end, valid);
      if (!valid) {
        *dst++ = '?';
        ++p;
        continue;
      }
    }
    if (dst != p) std::memmove(dst, p, run);
    dst += run;
    p += run;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return out;
}

std::u32string ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    bool ok = false;
    char32_t cp = DecodeUtf8(utf8, i, &ok);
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

}  // namespace quillmar::core
