#include "core/text.h"

#include <gtest/gtest.h>

namespace quillmar::core {
namespace {

TEST(Text, Windows1251RoundTripWithCyrillic) {
  const std::string utf8 = "Привет, Ёжик! ÿ";
  std::string bytes = Utf8ToCp1251(utf8);
  EXPECT_EQ(bytes.size(), CharLength(utf8));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCF);  // П
  EXPECT_EQ(Cp1251ToUtf8(bytes), "Привет, Ёжик! ?");    // ÿ is not in Windows-1251
}

TEST(Text, OtherCodepagesThroughIconv) {
  EXPECT_EQ(ToUtf8("\x8F\xE0\xA8", Codepage::kCp866), "При");
  EXPECT_EQ(FromUtf8("Я", Codepage::kCp866), "\x9F");
  EXPECT_EQ(ToUtf8(std::string("\x1F\x04\x41\x00", 4), Codepage::kUtf16Le), "ПA");
  EXPECT_EQ(ToUtf8(std::string("\x04\x1F\x00\x41", 4), Codepage::kUtf16Be), "ПA");
  EXPECT_EQ(FromUtf8("Я€", Codepage::kCp866), "\x9F?");
  EXPECT_EQ(FromUtf8("A", Codepage::kUtf16Le), std::string("A\0", 2));
}

TEST(Text, InvalidUtf8BecomesQuestionMark) {
  EXPECT_FALSE(IsValidUtf8("ab\xC0z"));
  EXPECT_EQ(SanitizeUtf8("ab\xFFz"), "ab?z");
  EXPECT_EQ(Utf8ToCp1251("a\xE2\x82"), "a??");
}

TEST(Text, CaseMappingIncludesCyrillic) {
  EXPECT_EQ(ToUpper("ua3abc москва ёж ї ґ"), "UA3ABC МОСКВА ЁЖ Ї Ґ");
  EXPECT_EQ(ToLower("МОСКВА Ё"), "москва ё");
  EXPECT_TRUE(EqualsNoCase("Contest_Name", "CONTEST_NAME"));
  EXPECT_TRUE(EqualsNoCase("Подгруппа", "ПОДГРУППА"));
  EXPECT_FALSE(EqualsNoCase("Подгруппа", "Подгруппы"));
}

TEST(Text, CharacterCutsCountCodePoints) {
  const std::string s = "Ёжик42";
  EXPECT_EQ(CharLength(s), 6u);
  EXPECT_EQ(CharLeft(s, 2), "Ёж");
  EXPECT_EQ(CharMid(s, 2, 3), "ик4");
  EXPECT_EQ(CharRight(s, 3), "к42");
  EXPECT_EQ(CharLeft(s, 99), s);
  EXPECT_EQ(CharMid(s, 10, 2), "");
}

TEST(Text, SplittingAndTrimming) {
  EXPECT_EQ(Split("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitWords("  QSO:  14000 CW\t599 "),
            (std::vector<std::string>{"QSO:", "14000", "CW", "599"}));
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(Trim("  x y \r\n"), "x y");
}

}  // namespace
}  // namespace quillmar::core
