#include "core/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "core/files.h"
#include "core/text.h"

namespace quillmar::core {
namespace {

bool IsCyrillicLetter(char32_t c) { return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451; }

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool HasUtf8Mark(std::string_view s) { return s.size() > 2 && StartsWith(s, kUtf8Mark); }

bool IsAscii(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  }
  return true;
}

// Valid UTF-8 holding more than one Cyrillic letter; one pass, nothing allocated.
bool IsUtf8WithCyrillic(std::string_view s) {
  int letters = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    bool valid = false;
    char32_t c = DecodeUtf8(s, i, &valid);
    if (!valid) return false;
    if (IsCyrillicLetter(c)) ++letters;
  }
  return letters > 1;
}

// More than one Cyrillic letter among the 16-bit characters (an odd last byte dropped).
bool IsUtf16WithCyrillic(std::string_view s, bool big_endian) {
  int letters = 0;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    auto lo = static_cast<unsigned char>(s[big_endian ? i + 1 : i]);
    auto hi = static_cast<unsigned char>(s[big_endian ? i : i + 1]);
    if (IsCyrillicLetter(static_cast<char32_t>(hi << 8 | lo)) && ++letters > 1) return true;
  }
  return false;
}

bool IsUsual(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         IsCyrillicLetter(c) || c == U' ' || c == U';' || c == U'/' || c == U',';
}

bool IsDamaged(std::string_view utf8) {
  std::size_t chars = 0;
  std::size_t unusual = 0;
  for (std::size_t i = 0; i < utf8.size(); ++chars) {
    if (!IsUsual(DecodeUtf8(utf8, i))) ++unusual;
  }
  return chars > 0 && unusual * 100 / chars > 10;
}

std::string Cp1251ToUtf8Owned(std::string bytes) {
  if (IsAscii(bytes)) return bytes;
  return Cp1251ToUtf8(bytes);
}

// Decodes a whole file's bytes detected as `code`, reusing the buffer where it can: a UTF-8
// or plain ASCII report of hundreds of megabytes is not copied again.
std::string Decode(std::string bytes, TextEncoding code) {
  switch (code) {
    case TextEncoding::kUnknown:
      std::replace(bytes.begin(), bytes.end(), '\0', '?');
      return Cp1251ToUtf8Owned(std::move(bytes));
    case TextEncoding::kWindows1251:
      return Cp1251ToUtf8Owned(std::move(bytes));
    case TextEncoding::kCp866: {
      // Letters of code page 866 are all in Windows-1251; its box-drawing signs are not, and
      // become "?" as every conversion to the program's alphabet does.
      std::string text = ToUtf8(bytes, Codepage::kCp866);
      LimitToCp1251InPlace(text);
      return text;
    }
    case TextEncoding::kUtf8:
      if (HasUtf8Mark(bytes)) bytes.erase(0, kUtf8Mark.size());
      // Characters Windows-1251 lacks become "?", as they did when the program kept its
      // text in that code page; the judging rules were written for that alphabet.
      LimitToCp1251InPlace(bytes);
      return bytes;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
      bool be = code == TextEncoding::kUtf16Be;
      std::string_view units = bytes;
      if (StartsWith(units, be ? kUtf16BeMark : kUtf16LeMark)) units.remove_prefix(2);
      if (units.size() % 2) units.remove_suffix(1);
      std::string text = ToUtf8(units, be ? Codepage::kUtf16Be : Codepage::kUtf16Le);
      LimitToCp1251InPlace(text);
      return text;
    }
  }
  throw std::runtime_error("Незарегистрированный идентификатор кодировки файла!");
}

}  // namespace

const char* EncodingName(TextEncoding e) {
  switch (e) {
    case TextEncoding::kUnknown:
      return "unknown";
    case TextEncoding::kWindows1251:
      return "Windows-1251";
    case TextEncoding::kCp866:
      return "CP866";
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kUtf16Le:
      return "UTF-16LE";
    case TextEncoding::kUtf16Be:
      return "UTF-16BE";
  }
  return "unknown";
}

int CountCyrillic(std::string_view utf8) {
  int n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (IsCyrillicLetter(DecodeUtf8(utf8, i))) ++n;
  }
  return n;
}

int CountCyrillic1251(std::string_view bytes) {
  int n = 0;
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b == 0xA8 || b == 0xB8 || b >= 0xC0) ++n;
  }
  return n;
}

TextEncoding DetectEncoding(std::string_view s) {
  // 1. UTF-8: the mark alone decides; otherwise valid UTF-8 with Cyrillic letters in it.
  if (HasUtf8Mark(s) || IsUtf8WithCyrillic(s)) return TextEncoding::kUtf8;
  // 2-3. UTF-16 by mark, or by Cyrillic letters among the 16-bit characters.
  if (StartsWith(s, kUtf16LeMark) || IsUtf16WithCyrillic(s, false)) return TextEncoding::kUtf16Le;
  if (StartsWith(s, kUtf16BeMark) || IsUtf16WithCyrillic(s, true)) return TextEncoding::kUtf16Be;
  // 4. Windows-1251: no byte of 0x80..0xA7 or 0xA9..0xAE, and more than one letter.
  bool forbidden_1251 = false;
  int letters_1251 = 0;
  // 5. Code page 866: no 0xB8, 0xC0..0xDF or 0xF2..0xFF, and more than one 866 letter.
  bool forbidden_866 = false;
  int letters_866 = 0;
  for (char ch : s) {
    auto b = static_cast<unsigned char>(ch);
    if ((b >= 0x80 && b <= 0xA7) || (b >= 0xA9 && b <= 0xAE)) forbidden_1251 = true;
    if (b == 0xA8 || b == 0xB8 || b >= 0xC0) ++letters_1251;
    if (b == 0xB8 || (b >= 0xC0 && b <= 0xDF) || b >= 0xF2) forbidden_866 = true;
    if ((b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1)) ++letters_866;
  }
  if (!forbidden_1251 && letters_1251 > 1) return TextEncoding::kWindows1251;
  if (!forbidden_866 && letters_866 > 1) return TextEncoding::kCp866;
  return TextEncoding::kUnknown;
}

std::string DecodeDetected(std::string_view bytes, TextEncoding code) {
  return Decode(std::string(bytes), code);
}

std::string ReadTextFile(const std::filesystem::path& path, TextEncoding* detected) {
  std::string bytes = ReadFileBytes(path);
  std::string_view sample(bytes.data(), std::min(bytes.size(), kEncodingSampleBytes));
  if (sample.size() < bytes.size()) {
    // Do not let the cut of the sample split a UTF-8 character: that alone would make a
    // large UTF-8 file fail the UTF-8 test.
    for (std::size_t back = 1; back <= 3 && back <= sample.size(); ++back) {
      auto b = static_cast<unsigned char>(sample[sample.size() - back]);
      if ((b & 0xC0) == 0x80) continue;
      std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (need > back) sample.remove_suffix(back);
      break;
    }
  }
  TextEncoding code = DetectEncoding(sample);
  if (detected) *detected = code;
  return Decode(std::move(bytes), code);
}

std::string ReadTextFile(const std::filesystem::path& path) { return ReadTextFile(path, nullptr); }

std::string RepairEncoding(std::string_view utf8) {
  if (!IsDamaged(utf8)) return std::string(utf8);
  // The text's bytes as the program would have held them (Windows-1251), re-read.
  std::string bytes = Utf8ToCp1251(utf8);
  std::string as_866 = ToUtf8(bytes, Codepage::kCp866);
  LimitToCp1251InPlace(as_866);
  if (!IsDamaged(as_866)) return as_866;
  std::string as_utf8 = LimitToCp1251(bytes);
  if (!IsDamaged(as_utf8)) return as_utf8;
  return std::string(utf8);
}

}  // namespace quillmar::core
