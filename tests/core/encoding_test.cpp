#include "core/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "temp_dir.h"

namespace quillmar::core {
namespace {

using test::PutBytes;
using test::TempDir;

std::string Utf16(std::u16string_view text, bool big_endian, bool mark) {
  std::string out;
  auto put = [&](char16_t u) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  if (mark) put(0xFEFF);
  for (char16_t u : text) put(u);
  return out;
}

struct EncodingCase {
  const char* name;
  std::string bytes;
  TextEncoding code;
  std::string text;  // what ReadTextFile gives, UTF-8
};

std::vector<EncodingCase> EncodingCases() {
  using E = TextEncoding;
  return {
      {"ascii cabrillo", "START-OF-LOG: 3.0\r\nCALLSIGN: UA3ABC\r\n", E::kUnknown,
       "START-OF-LOG: 3.0\r\nCALLSIGN: UA3ABC\r\n"},
      {"empty file", "", E::kUnknown, ""},
      // One letter is not enough for any code page; the byte still reads as Windows-1251.
      {"cp1251 with one letter", "NAME: Ivan \xE0", E::kUnknown, "NAME: Ivan а"},
      {"cp1251 name", "NAME: \xC8\xE2\xE0\xED", E::kWindows1251, "NAME: Иван"},
      // 0xB9 neither counts as a letter nor forbids Windows-1251.
      {"cp1251 with numero sign", "\xB9 \xC0\xE1", E::kWindows1251, "№ Аб"},
      // The guillemet forbids Windows-1251, the capitals forbid code page 866.
      {"cp1251 with guillemet", "QTH: \xAB\xCC\xEE\xF1\xEA\xE2\xE0\xBB", E::kUnknown,
       "QTH: «Москва»"},
      {"cp866 name", "NAME: \x88\xA2\xA0\xAD", E::kCp866, "NAME: Иван"},
      // Box drawing of code page 866 has no place in the program's alphabet.
      {"cp866 with box drawing", "\x8F\xE0\xA8\xA2\xA5\xE2 \xB3", E::kCp866, "Привет ?"},
      {"utf-8 without mark", "NAME: Иван", E::kUtf8, "NAME: Иван"},
      {"utf-8 mark with latin only",
       "\xEF\xBB\xBF"
       "CALLSIGN: UA3ABC",
       E::kUtf8, "CALLSIGN: UA3ABC"},
      {"utf-8 characters outside windows-1251", "\xEF\xBB\xBFИван Łódź", E::kUtf8, "Иван ??d?"},
      // Valid UTF-8 with a single letter is not enough and falls through to the bytes.
      {"utf-8 with one letter", "QTH: Ё", E::kUnknown, "QTH: РЃ"},
      {"utf-16 le with mark", Utf16(u"Иван", false, true), E::kUtf16Le, "Иван"},
      {"utf-16 le without mark", Utf16(u"NAME: Иван", false, false), E::kUtf16Le, "NAME: Иван"},
      {"utf-16 le mark with latin only", Utf16(u"UA3ABC", false, true), E::kUtf16Le, "UA3ABC"},
      {"utf-16 le odd last byte dropped", Utf16(u"AB", false, true) + "C", E::kUtf16Le, "AB"},
      {"utf-16 le outside windows-1251", Utf16(u"Иван Ł", false, true), E::kUtf16Le, "Иван ?"},
      {"utf-16 be with mark", Utf16(u"Иван", true, true), E::kUtf16Be, "Иван"},
      {"utf-16 be without mark", Utf16(u"NAME: Иван", true, false), E::kUtf16Be, "NAME: Иван"},
      {"zero byte in undecidable file", std::string("AB\0C\r\n", 6), E::kUnknown, "AB?C\r\n"},
  };
}

TEST(Encoding, DetectsAndDecodesEachKindOfFile) {
  TempDir dir;
  for (const EncodingCase& c : EncodingCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectEncoding(c.bytes), c.code);
    auto file = dir / "report.cbr";
    PutBytes(file, c.bytes);
    TextEncoding detected = TextEncoding::kUnknown;
    EXPECT_EQ(ReadTextFile(file, &detected), c.text);
    EXPECT_EQ(detected, c.code);
    EXPECT_EQ(DecodeDetected(c.bytes, c.code), c.text);
  }
}

TEST(Encoding, LargeFileIsClassifiedOnItsFirstBytesAndReturnedComplete) {
  TempDir dir;
  const std::string line =
      "QSO: 14000 CW 2024-01-01 0000 UA3ABC 599 001 \xCC\xEE\xF1\xEA\xE2\xE0\r\n";
  std::string bytes;
  while (bytes.size() < kEncodingSampleBytes) bytes += line;
  bytes.resize(kEncodingSampleBytes);
  // Past the sample: a guillemet, which would have forbidden Windows-1251 inside it.
  bytes += "\r\nEND \xAB\xCA\xCE\xCD\xC5\xD6\xBB\r\n";
  PutBytes(dir / "big.cbr", bytes);

  TextEncoding detected = TextEncoding::kUnknown;
  std::string text = ReadTextFile(dir / "big.cbr", &detected);
  EXPECT_EQ(detected, TextEncoding::kWindows1251);
  EXPECT_EQ(DetectEncoding(bytes), TextEncoding::kUnknown);
  EXPECT_TRUE(text == Cp1251ToUtf8(bytes));
  EXPECT_TRUE(text.ends_with("END «КОНЕЦ»\r\n"));
}

TEST(Encoding, LargeUtf8FileCutInsideACharacterStaysUtf8) {
  TempDir dir;
  std::string bytes = "NAME: Жук\r\n";
  bytes.resize(kEncodingSampleBytes - 1, 'a');
  bytes += "Жаба";  // the sample ends after the first byte of "Ж"
  PutBytes(dir / "big.cbr", bytes);
  TextEncoding detected = TextEncoding::kUnknown;
  std::string text = ReadTextFile(dir / "big.cbr", &detected);
  EXPECT_EQ(detected, TextEncoding::kUtf8);
  EXPECT_TRUE(text == bytes);
}

TEST(Encoding, UnopenableFileRaisesErrorNamingIt) {
  TempDir dir;
  for (const auto& path : {dir / "missing.cbr", dir.path()}) {
    SCOPED_TRACE(path.string());
    try {
      ReadTextFile(path);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
}

TEST(Encoding, UnregisteredCodeIsAnError) {
  EXPECT_THROW(DecodeDetected("x", static_cast<TextEncoding>(6)), std::runtime_error);
}

TEST(Encoding, CountsTheLettersWindows1251CallsCyrillic) {
  EXPECT_EQ(CountCyrillic("Ёжик UA3 ё"), 5);
  EXPECT_EQ(CountCyrillic("їЄґ ў"), 0);  // Ukrainian and Belarusian letters do not count
  EXPECT_EQ(CountCyrillic1251("\xA8\xB8\xC0\xFF\xBF\xAA"), 4);
}

TEST(Encoding, RepairEncodingRereadsDamagedShortTexts) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"usual text", "Иванов Иван; UA3ABC/P, 2", "Иванов Иван; UA3ABC/P, 2"},
      {"code page 866 read as windows-1251", Cp1251ToUtf8("\x88\xA2\xA0\xAD"), "Иван"},
      {"utf-8 read as windows-1251", Cp1251ToUtf8("Петр"), "Петр"},
      {"beyond repair", "#$%^&*", "#$%^&*"},
      // One unusual character in ten is 10 %: not damaged.
      {"ten percent", "ABCDEFGHIў", "ABCDEFGHIў"},
      // One in nine is 11 %: damaged, and as code page 866 the ў is a в.
      {"eleven percent", "ABCDEFGHў", "ABCDEFGHв"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RepairEncoding(c.in), c.out);
  }
}

}  // namespace
}  // namespace quillmar::core
