/*
 * Table-driven unit tests for the EDI parsing helpers, none of which needs files. The band text
 * maps to a band value, and the section text to operator and band categories. Name and operator
 * fields become report texts, and ParseEdi reads header keys and numbered record lines.
 * SplitEdiRecord splits a record into fields, and ModeOfCode maps mode codes.
 */
#include "convert/edi_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/codepage.h"

namespace quillmar::convert {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

// Gigahertz bands are looked up by their written name, with a comma or a dot and a blank before
// GHz. Any other text keeps only its digits, so "1,3GHz" gives 13 and "432MHz" gives 432, and an
// empty text stays empty.
TEST(EdiBandValue, NamedGigahertzBandsAndDigits) {
  struct Case {
    std::string_view pband;
    std::string_view value;
  };
  const Case cases[] = {
      {"1,3 GHz", "1260"},  {"1.3 GHz", "1260"},  {"2,3 GHz", "2400"},  {"3.4 GHz", "3600"},
      {"5,7 GHz", "5650"},  {"10 GHz", "10000"},  {"24 GHz", "24000"},  {"47 GHz", "47000"},
      {"76 GHz", "76000"},  {"120 GHz", "122250"}, {"144 GHz", "134000"}, {"248 GHz", "241000"},
      {"144 MHz", "144"},   {"432 MHz", "432"},    {"432MHz", "432"},    {" 145", "145"},
      {"1,3GHz", "13"},  // only the written forms with a blank are known
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EdiBandValue(c.pband), c.value) << c.pband;
}

// The op category is the last recognised word of the section, upper-cased, or the whole text when
// no word is recognised. A "multi-band" word also sets the band category to ALL.
TEST(EdiCategory, LastMatchingWordWinsAndMultiBandGivesAll) {
  struct Case {
    std::string_view section;
    std::string_view op;
    std::string_view band;
  };
  const Case cases[] = {
      {"A. Individual", "A. Individual", ""},
      {"single-op high", "SINGLE-OP", ""},
      {"MULTI-OP", "MULTI-OP", ""},
      {"Multi-Op-2 multi-band", "MULTI-OP-2", "ALL"},
      {"SINGLE-OP CHECKLOG", "CHECKLOG", ""},
      {"SOSB", "SOSB", ""},
  };
  for (const Case& c : cases) {
    EdiCategory category = CategoryOf(c.section);
    EXPECT_EQ(category.op, c.op) << c.section;
    EXPECT_EQ(category.band, c.band) << c.section;
  }
}

// A name of up to two ";" parts stays as written, while a longer one is joined with ", " and its
// empty parts are dropped. Operator lists are always split on ";" and a trailing ";" is dropped,
// while blanks never split them. Blank or empty texts give nullopt.
TEST(EdiNames, NameAndOperatorTextsShortAndLongLists) {
  EXPECT_EQ(NameText("Ivan Petrov"), "Ivan Petrov");
  EXPECT_EQ(NameText("Ivan;Petrov"), "Ivan;Petrov");
  EXPECT_EQ(NameText(" "), std::nullopt);
  EXPECT_EQ(NameText("Ivan;Petrov;Moscow;;Lenina 1"), "Ivan, Petrov, Moscow, Lenina 1");

  EXPECT_EQ(OperatorsText("UA3ABC;RA3QQQ"), "UA3ABC, RA3QQQ");
  EXPECT_EQ(OperatorsText("yo5ocz yo5ajr"), "yo5ocz yo5ajr");
  EXPECT_EQ(OperatorsText(""), std::nullopt);
  EXPECT_EQ(OperatorsText("YU1AU Miki;YU8A Milan;YU1LG Gruja;YT2PFR Rajce;YU4DEY Dejan;"),
            "YU1AU Miki, YU8A Milan, YU1LG Gruja, YT2PFR Rajce, YU4DEY Dejan");
}

// Both helpers notice such damage and give back the intended Cyrillic text.
TEST(EdiNames, TextsReadInTheWrongCodePageAreRepaired) {
  // Code-page-866 bytes that reached the program as Windows-1251.
  auto garbled = [](std::string_view utf8) {
    return core::Cp1251ToUtf8(core::FromUtf8(utf8, core::Codepage::kCp866));
  };
  EXPECT_EQ(NameText(garbled("Иван Петров")), "Иван Петров");
  EXPECT_EQ(OperatorsText(garbled("Иван;Олег")), "Иван, Олег");
}

TEST(EdiParse, HeaderKeysRecordsAndLineNumbers) {
  const std::string text =
      "[REG1TEST;1]\r\n"
      "TDate=20160507;20160508\r\n"
      "PCALL=LZ1AAA\r\n"
      "PCall= lz2bbb \r\n"  // the last one counts
      "pband= 432 MHz\r\n"
      "PWWLo=KN12SF\r\n"
      "PSect=SINGLE\r\n"
      "rname=Georgi\r\n"
      "Mope2=LZ1X;LZ1Y\r\n"
      "RHBBS=a@b.bg\r\n"
      "RAdr1=Street 1\r\n"
      "[QSORecords;3]\r\n"
      "160507;1400;LZ1CCC;1;59;001;59;002;;KN22AA;10;;;;\r\n"
      "short line\r\n"
      "160507;1401;LZ1DDD;1;59;002;59;003;;KN22AB;11;;;;\r\n"
      "[END;logger]\r\n"
      "160507;1402;LZ1EEE;1;59;003;59;004;;KN22AC;12;;;;\r\n";
  EdiReport edi = ParseEdi(text);
  EXPECT_EQ(edi.call, "lz2bbb");
  EXPECT_EQ(edi.band, "432 MHz");
  EXPECT_EQ(edi.year, "2016");
  EXPECT_EQ(edi.locator, "KN12SF");
  EXPECT_EQ(edi.section, "SINGLE");
  EXPECT_EQ(edi.name, "Georgi");
  EXPECT_EQ(edi.operators[1], "LZ1X;LZ1Y");
  EXPECT_EQ(edi.email, "a@b.bg");
  EXPECT_EQ(edi.address1, "Street 1");
  EXPECT_TRUE(edi.has_records_section);
  EXPECT_THAT(edi.records, ElementsAre(Field(&EdiRecordLine::line, 13u),
                                       Field(&EdiRecordLine::line, 15u)));

  // Without "[END;" the records run to the end of the file.
  EdiReport open = ParseEdi("PCall=X\n[QSORecords;1]\n160507;1400;LZ1CCC;1;59;001;59;002;;KN22AA;1\n");
  EXPECT_EQ(open.records.size(), 1u);
  EXPECT_FALSE(ParseEdi("PCall=X\n").has_records_section);
}

// Fields split on ";" and on blanks, with the blanks around them trimmed, so a field of one blank
// becomes empty. Double quotes keep a blank inside one field, and a trailing ";" adds an empty
// last field.
TEST(EdiRecordSplit, DelimitersBlanksAndQuotes) {
  struct Case {
    std::string_view record;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a;;b", {"a", "", "b"}},
      {"a;b;", {"a", "b", ""}},
      {"a b;c", {"a", "b", "c"}},
      {"160508;0726 ;YO5CRI; ;59", {"160508", "0726", "YO5CRI", "", "59"}},
      {"\"x y\";z", {"x y", "z"}},
      {"  a ; b", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitEdiRecord(c.record), c.fields) << c.record;
}

// Known codes map to Cabrillo modes, with leading zeros allowed. Other numbers give an empty mode.
// A non-number or an empty code gives nullopt, which in the converter stops the file's remaining
// records.
TEST(EdiModeCode, KnownCodesOtherNumbersAndNonNumbers) {
  EXPECT_EQ(ModeOfCode("1"), "PH");
  EXPECT_EQ(ModeOfCode("2"), "CW");
  EXPECT_EQ(ModeOfCode("5"), "AM");
  EXPECT_EQ(ModeOfCode("6"), "FM");
  EXPECT_EQ(ModeOfCode("07"), "RY");
  EXPECT_EQ(ModeOfCode("3"), "");   // keeps the mode before it
  EXPECT_EQ(ModeOfCode("0"), "");
  EXPECT_EQ(ModeOfCode("X"), std::nullopt);
  EXPECT_EQ(ModeOfCode(""), std::nullopt);
}

}  // namespace
}  // namespace quillmar::convert
