/*
 * Checks the text helpers by feeding fixed strings and comparing exact bytes: Windows-1251 to and
 * from UTF-8, other code pages, UTF-8 checking and repair, case mapping with Cyrillic, cuts
 * counted in code points, and splitting and trimming. Wherever a character cannot be written or a
 * byte sequence is broken, the expected output holds a "?" in its place.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmar::core {
namespace {

TEST(Text, Windows1251RoundTripWithCyrillic) {
  const std::string utf8 = "Привет, Ёжик! ÿ";
  std::string bytes = Utf8ToCp1251(utf8);
  // Each code point becomes exactly one byte, including the "?" put for ÿ, so the byte count
  // equals the character count.
  EXPECT_EQ(bytes.size(), CharLength(utf8));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCF);  // П
  EXPECT_EQ(Cp1251ToUtf8(bytes), "Привет, Ёжик! ?");      // ÿ is not in Windows-1251
}

TEST(Text, Windows1251SignsBothWays) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\x88", "€"}, {"\xB9", "№"}, {"\x96", "–"},      {"\x85", "…"},    {"\x99", "™"},
      {"\xAB", "«"}, {"\xA8", "Ё"}, {"\xB8", "ё"},      {"\xA5", "Ґ"},    {"\xC0", "А"},
      {"\xFF", "я"}, {"\x80", "Ђ"}, {"\xA0", "\u00A0"}, {"\x7F", "\x7F"},
  };
  for (const auto& [byte, utf8] : cases) {
    SCOPED_TRACE(utf8);
    EXPECT_EQ(Cp1251ToUtf8(byte), utf8);
    EXPECT_EQ(Utf8ToCp1251(utf8), byte);
  }
  // Every byte but the one the code page leaves undefined comes back unchanged.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string expected = all;
  expected[0x98] = '?';
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), expected);
  // ÿ and the emoji are whole characters outside the code page and give one "?" each; the cut-off
  // tail \xF0\x9F gives two, so four in all.
  EXPECT_EQ(Utf8ToCp1251("ÿ😀\xF0\x9F"), "????");  // one "?" per invalid byte
}

TEST(Text, ConversionsAroundAsciiRuns) {
  // Runs of plain bytes are skipped eight at a time; a letter may sit anywhere in them.
  for (std::size_t k = 0; k < 18; ++k) {
    SCOPED_TRACE(k);
    // With k running 0 to 17, each letter lands before, on and past the 8- and 16-byte boundaries
    // of the skipped runs.
    const std::string utf8 = std::string(k, 'a') + "Ж" + std::string(k, 'b') + "ж";
    const std::string bytes = std::string(k, 'a') + "\xC6" + std::string(k, 'b') + "\xE6";
    EXPECT_EQ(Utf8ToCp1251(utf8), bytes);
    EXPECT_EQ(Cp1251ToUtf8(bytes), utf8);
    EXPECT_EQ(LimitToCp1251(utf8 + "Ł"), utf8 + "?");
    EXPECT_TRUE(IsValidUtf8(utf8));
    // \xC6 and \xE6 are UTF-8 lead bytes not followed by continuation bytes, so the Windows-1251
    // string is invalid UTF-8.
    EXPECT_FALSE(IsValidUtf8(bytes));
    EXPECT_EQ(SanitizeUtf8(bytes), std::string(k, 'a') + "?" + std::string(k, 'b') + "?");
  }
}

TEST(Text, LimitToWindows1251KeepsUtf8) {
  // \xFF is invalid UTF-8, while Ł and the emoji are valid but outside the code page; all three
  // become "?", and the Cyrillic and «№» stay as UTF-8.
  EXPECT_EQ(LimitToCp1251("Иван Ł 😀 \xFF «№»"), "Иван ? ? ? «№»");
  std::string text = "Łódź – Ёлки";
  LimitToCp1251InPlace(text);
  EXPECT_EQ(text, "??d? – Ёлки");
}

TEST(Text, AppendingConversionsKeepWhatIsThere) {
  std::string out = "Было: ";
  AppendCp1251ToUtf8(out, "\xC4\xE0");
  EXPECT_EQ(out, "Было: Да");
  std::string bytes = "\xC1";
  AppendUtf8ToCp1251(bytes, "ыло");
  EXPECT_EQ(bytes, "\xC1\xFB\xEB\xEE");
}

TEST(Text, OtherCodepagesThroughIconv) {
  EXPECT_EQ(ToUtf8("\x8F\xE0\xA8", Codepage::kCp866), "При");
  EXPECT_EQ(FromUtf8("Я", Codepage::kCp866), "\x9F");
  // Little-endian pairs 1F 04 and 41 00 are U+041F (П) and U+0041 (A).
  EXPECT_EQ(ToUtf8(std::string("\x1F\x04\x41\x00", 4), Codepage::kUtf16Le), "ПA");
  EXPECT_EQ(ToUtf8(std::string("\x04\x1F\x00\x41", 4), Codepage::kUtf16Be), "ПA");
  EXPECT_EQ(FromUtf8("Я€", Codepage::kCp866), "\x9F?");
  EXPECT_EQ(FromUtf8("A", Codepage::kUtf16Le), std::string("A\0", 2));
}

TEST(Text, InvalidUtf8BecomesQuestionMark) {
  EXPECT_FALSE(IsValidUtf8("ab\xC0z"));
  EXPECT_EQ(SanitizeUtf8("ab\xFFz"), "ab?z");
  // The truncated three-byte sequence gives one "?" per byte it has.
  EXPECT_EQ(Utf8ToCp1251("a\xE2\x82"), "a??");
}

TEST(Text, CaseMappingIncludesCyrillic) {
  EXPECT_EQ(ToUpper("ua3abc москва ёж ї ґ"), "UA3ABC МОСКВА ЁЖ Ї Ґ");
  EXPECT_EQ(ToLower("МОСКВА Ё"), "москва ё");
  EXPECT_TRUE(EqualsNoCase("Contest_Name", "CONTEST_NAME"));
  EXPECT_TRUE(EqualsNoCase("Подгруппа", "ПОДГРУППА"));
  EXPECT_FALSE(EqualsNoCase("Подгруппа", "Подгруппы"));
  EXPECT_TRUE(StartsWithNoCase("CONTEST: RDXC", "contest:"));
  EXPECT_TRUE(StartsWithNoCase("Подгруппа", "ПОД"));
  EXPECT_FALSE(StartsWithNoCase("Под", "Подгруппа"));
}

TEST(Text, CharacterCutsCountCodePoints) {
  const std::string s = "Ёжик42";
  EXPECT_EQ(CharLength(s), 6u);
  EXPECT_EQ(CharLeft(s, 2), "Ёж");
  // The start is counted from zero: position 2 is и.
  EXPECT_EQ(CharMid(s, 2, 3), "ик4");
  EXPECT_EQ(CharRight(s, 3), "к42");
  EXPECT_EQ(CharLeft(s, 99), s);
  EXPECT_EQ(CharMid(s, 10, 2), "");
}

TEST(Text, SplittingAndTrimming) {
  // Adjacent separators keep an empty field, unlike SplitWords, which drops empty runs.
  EXPECT_EQ(Split("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitWords("  QSO:  14000 CW\t599 "),
            (std::vector<std::string>{"QSO:", "14000", "CW", "599"}));
  // Each of \r\n, \n and a lone \r ends a line.
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(Trim("  x y \r\n"), "x y");
}

}  // namespace
}  // namespace quillmar::core
