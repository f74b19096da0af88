#include "contest/data_file.h"

#include <gtest/gtest.h>

#include "test_util.h"
#include "core/files.h"

namespace quillmar::contest {
namespace {

// A record made by hand: the header's size field and the block need not agree, and the
// magic may be wrong, as in damaged files.
std::string RawRecord(std::string_view section, std::string_view key, std::int32_t size,
                      std::string block, std::string_view magic = std::string_view("H\0R\0", 4)) {
  std::string header(magic);
  std::string s(section), k(key);
  s.resize(kNameSize, '\0');
  k.resize(kNameSize, '\0');
  header += s + k;
  for (int i = 0; i < 4; ++i) {
    header.push_back(static_cast<char>((static_cast<std::uint32_t>(size) >> (8 * i)) & 0xFF));
  }
  TransformBlock(header, kContainerKey);
  TransformBlock(block, kContainerKey);
  return header + block;
}

std::string Record(std::string_view section, std::string_view key, std::string block) {
  auto size = static_cast<std::int32_t>(block.size());
  return RawRecord(section, key, size, std::move(block));
}

TEST(DataFileTest, HeaderLayoutOnDisk) {
  DataFileWriter w;
  w.AddInteger("ContestTurs", "KolwoTurs", 4);
  const std::string& b = w.Bytes();
  ASSERT_EQ(b.size(), kHeaderSize + 4);
  // Byte 0 of a header is stored plain, so every container starts with "H".
  EXPECT_EQ(b[0], 'H');
  EXPECT_EQ(b[1], static_cast<char>(0x00 ^ kContainerKey[0]));
  EXPECT_EQ(b[2], static_cast<char>('R' ^ kContainerKey[1]));
  EXPECT_EQ(b[4], static_cast<char>('C' ^ kContainerKey[3]));
  // Byte 84 (size, low byte) takes key byte 83 mod 68 = 15.
  EXPECT_EQ(b[84], static_cast<char>(4 ^ kContainerKey[15]));
  // The block is transformed on its own: its byte 0 is plain.
  EXPECT_EQ(b[kHeaderSize], '\x04');
  EXPECT_EQ(b[kHeaderSize + 1], static_cast<char>(0 ^ kContainerKey[0]));
}

TEST(DataFileTest, TypedReadsFollowTheBlockRules) {
  std::string bytes = Record("ContestBands", "B160", std::string(1, '\x01')) +
                      Record("T", "bool2", std::string(1, '\x02')) +
                      Record("T", "bool0", std::string(1, '\x00')) +
                      Record("T", "bool_empty", "") +
                      Record("T", "int3", std::string("\x05\x00\x00", 3)) +
                      Record("T", "int8", std::string("\x07\x01\x00\x00\xFF\xFF\xFF\xFF", 8)) +
                      Record("T", "neg", std::string("\xFE\xFF\xFF\xFF", 4)) +
                      Record("T", "text_nozero", "ABC") +
                      Record("T", "text_mid", std::string("AB\0CD", 5)) +
                      Record("T", "text_empty", "") +
                      Record("T", "cyr", "\xCF\xF0\xE8\xE2\xE5\xF2");  // "Привет" in 1251
  TDataFile f = TDataFile::FromBytes(bytes);
  EXPECT_TRUE(f.ReadBool("contestbands", "b160", false));
  EXPECT_TRUE(f.ReadBool("T", "bool2", false));
  EXPECT_FALSE(f.ReadBool("T", "bool0", true));
  EXPECT_TRUE(f.ReadBool("T", "bool_empty", true));  // empty block: absent
  EXPECT_FALSE(f.ReadBool("T", "bool_empty", false));
  EXPECT_EQ(f.ReadInteger("T", "int3", 42), 42);  // fewer than 4 bytes: absent
  EXPECT_EQ(f.ReadInteger("T", "int8", 42), 263);
  EXPECT_EQ(f.ReadInteger("T", "neg", 0), -2);
  EXPECT_EQ(f.ReadString("T", "text_nozero", "x"), "ABC");
  EXPECT_EQ(f.ReadString("T", "text_mid", "x"), "AB");
  EXPECT_EQ(f.ReadString("T", "text_empty", "x"), "");
  EXPECT_EQ(f.ReadString("T", "cyr"), "Привет");
  EXPECT_EQ(f.ReadString("T", "missing", "def"), "def");
  EXPECT_EQ(f.ReadInteger("Nope", "int8", -7), -7);

  std::string buffer = "old";
  EXPECT_EQ(f.ReadBuffer("T", "int3", buffer), 3);
  EXPECT_EQ(buffer, std::string("\x05\x00\x00", 3));
  EXPECT_EQ(f.ReadBuffer("T", "missing", buffer), -1);
  EXPECT_FALSE(f.ReadStream("T", "missing").has_value());
}

TEST(DataFileTest, NamesIgnoreCaseIncludingCyrillic) {
  // Section "Раздел", key "Ключ" in Windows-1251.
  std::string bytes = Record("\xD0\xE0\xE7\xE4\xE5\xEB", "\xCA\xEB\xFE\xF7", std::string("1\0", 2));
  TDataFile f = TDataFile::FromBytes(bytes);
  EXPECT_EQ(f.ReadString("РАЗДЕЛ", "ключ"), "1");
  auto header = f.FindRecord("раздел", "КЛЮЧ");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->section, "Раздел");
  EXPECT_EQ(header->key, "Ключ");
  EXPECT_EQ(header->size, 2);
}

TEST(DataFileTest, FirstMatchWinsAndWildcardTakesFirstOfSection) {
  std::string bytes = Record("Other", "A", std::string("0\0", 2)) +
                      Record("Sec", "First", std::string("1\0", 2)) +
                      Record("Sec", "Second", std::string("2\0", 2)) +
                      Record("SEC", "first", std::string("3\0", 2));
  TDataFile f = TDataFile::FromBytes(bytes);
  EXPECT_EQ(f.ReadString("sec", "FIRST"), "1");
  EXPECT_EQ(f.ReadString("Sec", "Second"), "2");
  EXPECT_EQ(f.ReadString("Sec", kAnyKey), "1");
  EXPECT_EQ(f.FindRecord("sec", kAnyKey)->key, "First");
  EXPECT_FALSE(f.FindRecord("Sec", "$brennik2012x"));
}

TEST(DataFileTest, EmptyAndMissingFilesGiveDefaults) {
  test::TempHome home;
  test::PutBytes(home / "empty.conf", "");
  TDataFile empty(home / "empty.conf");
  EXPECT_EQ(empty.ReadInteger("ContestTurs", "KolwoTurs", 1), 1);
  EXPECT_TRUE(empty.Records().empty());

  TDataFile missing(home / "missing.conf");
  EXPECT_EQ(missing.ReadString("ContestName", "Contest_name", "d"), "d");
  EXPECT_FALSE(std::filesystem::exists(home / "missing.conf"));
}

TEST(DataFileTest, WrongMagicStopsTheScanWhereItStands) {
  std::string good = Record("Sec", "Good", std::string("1\0", 2));
  std::string bad = RawRecord("Sec", "Bad", 2, std::string("2\0", 2), std::string_view("H\0Q\0", 4));

  TDataFile first_bad = TDataFile::FromBytes(bad + good);
  try {
    first_bad.ReadString("Sec", "Good");
    FAIL() << "a wrong magic must stop the read";
  } catch (const ConfFormatError& e) {
    EXPECT_STREQ(e.what(), "Неизвестный CONF формат!");
  }

  // A record before the damage is still found; asking for anything behind it fails.
  TDataFile later_bad = TDataFile::FromBytes(good + bad);
  EXPECT_EQ(later_bad.ReadString("Sec", "Good"), "1");
  EXPECT_THROW(later_bad.ReadString("Sec", "Bad"), ConfFormatError);
  EXPECT_THROW(later_bad.ReadString("Sec", "Missing", "x"), ConfFormatError);
  EXPECT_THROW(later_bad.Records(), ConfFormatError);

  // A size field that does not land on the next header is damage too.
  std::string short_size = RawRecord("Sec", "A", 1, std::string("1\0", 2)) + good;
  EXPECT_THROW(TDataFile::FromBytes(short_size).ReadString("Sec", "Good"), ConfFormatError);
  // A negative size would step backwards: the record is found, the scan past it is not.
  std::string negative = RawRecord("Sec", "Neg", -88, "") + good;
  TDataFile neg = TDataFile::FromBytes(negative);
  EXPECT_EQ(neg.ReadString("Sec", "Neg", "d"), "d");
  EXPECT_THROW(neg.ReadString("Sec", "Good"), ConfFormatError);
}

TEST(DataFileTest, TruncatedRecordsReadAsFarAsTheFileGoes) {
  std::string good = Record("Sec", "Good", std::string("1\0", 2));
  std::string last = Record("Sec", "Last", std::string("2\0", 2));
  // Fewer than 88 header bytes left: not found, no error.
  TDataFile cut_header = TDataFile::FromBytes(good + last.substr(0, 87));
  EXPECT_EQ(cut_header.ReadString("Sec", "Last", "d"), "d");
  EXPECT_EQ(cut_header.ReadString("Sec", "Good"), "1");
  EXPECT_EQ(cut_header.Records().size(), 1u);

  // A block shorter than its size field: read as far as the file goes.
  std::string cut_block = Record("Sec", "Int", std::string("\x09\x00\x00\x00", 4));
  cut_block.resize(cut_block.size() - 2);
  TDataFile f = TDataFile::FromBytes(good + cut_block);
  std::string buffer;
  EXPECT_EQ(f.ReadBuffer("Sec", "Int", buffer), 4);
  EXPECT_EQ(buffer, std::string("\x09\x00", 2));
  EXPECT_EQ(f.ReadInteger("Sec", "Int", -1), -1);
}

TEST(DataFileTest, WriterRefusesNamesLongerThanTheField) {
  DataFileWriter w;
  std::string forty(40, 'K');
  w.AddString(forty, forty, "v");  // exactly 40 bytes: no zero byte, still one name
  EXPECT_EQ(TDataFile::FromBytes(w.Bytes()).ReadString(forty, forty), "v");
  EXPECT_THROW(w.AddString("S", std::string(41, 'K'), "v"), std::invalid_argument);
  // 21 Cyrillic letters are 21 bytes on disk, though 42 in UTF-8.
  EXPECT_NO_THROW(w.AddBool("S", "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", true));
}

TEST(DataFileTest, OtherContainerKeyReadsOnlyWithThatKey) {
  std::string key(68, 'z');
  DataFileWriter w(key);
  w.AddString("ContestName", "Contest_name_cbr", "RDXC");
  EXPECT_EQ(TDataFile::FromBytes(w.Bytes(), key).ReadString("ContestName", "Contest_name_cbr"),
            "RDXC");
  EXPECT_THROW(TDataFile::FromBytes(w.Bytes()).ReadString("ContestName", "Contest_name_cbr"),
               ConfFormatError);
}

}  // namespace
}  // namespace quillmar::contest
