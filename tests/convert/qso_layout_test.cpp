/*
 * Tests how a Cabrillo QSO line is laid out from a template. LineTemplate::Parse finds each
 * token's column and the frequency width, and FrequencyText pads the band value to that width.
 * QsoLine writes one converted table row into those columns, and SortConverted orders the rows.
 * Test rows come from NewConvertedTable, so the order of their cells follows ConvertedCol.
 */
#include "convert/qso_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillmar::convert {
namespace {

// Its token positions give the columns of the expected line: MD starts at 12 and CAL at 59.
constexpr std::string_view kWideTemplate =
    "QSO: *****f MD YEAR-MO-DA TIME myC*        mRS mNu  mD     CAL           RST Num  Dp";

// Pads the row to kConvertedColumns so callers can give only the leading cells; the row lands at
// row 1, the index QsoLine is passed.
core::Table OneRow(std::vector<std::string> cells) {
  core::Table table = NewConvertedTable();
  cells.resize(kConvertedColumns);
  table.AppendRow(cells);
  return table;
}

// The frequency width is the count of "*" plus the "f": "**f" gives 3 and "*****f" gives 6. A
// single "*f" gives 0.
TEST(LineTemplate, TokenColumnsAndFrequencyWidth) {
  LineTemplate t = LineTemplate::Parse(kWideTemplate);
  EXPECT_TRUE(t.Has(Token::kFrequency));
  EXPECT_EQ(t.Column(Token::kMode), 12u);
  EXPECT_EQ(t.Column(Token::kCall), 59u);
  EXPECT_FALSE(t.Has(Token::kManualSent));
  EXPECT_EQ(t.FrequencyWidth(), 6u);

  struct Case {
    std::string_view tmpl;
    std::size_t width;
  };
  for (const Case& c : {Case{"QSO: *f MD", 0}, Case{"QSO: **f MD", 3}, Case{"QSO: ***f MD", 4},
                        Case{"QSO: ****f MD", 5}, Case{"QSO: *****f MD", 6}}) {
    EXPECT_EQ(LineTemplate::Parse(c.tmpl).FrequencyWidth(), c.width) << c.tmpl;
  }
}

// With the flag true, the value is right-aligned in the token width, so "144" in width 6 becomes "
// 144", and a value as wide or wider stays whole. With the flag false, the value is given as it
// is.
TEST(FrequencyText, RightAlignedToTheTokenOnlyWhenTheContestFollowsTheTemplate) {
  LineTemplate wide = LineTemplate::Parse("QSO: *****f MD");
  LineTemplate four = LineTemplate::Parse("QSO: ***f MD");
  EXPECT_EQ(FrequencyText("144", wide, true), "   144");
  EXPECT_EQ(FrequencyText("1260", four, true), "1260");
  EXPECT_EQ(FrequencyText("122250", four, true), "122250");
  EXPECT_EQ(FrequencyText("144", wide, false), "144");
}

// Each value starts exactly at its token's column, and the last value runs on to the end of the
// line.
TEST(QsoLine, EveryValueStartsAtItsTokenColumn) {
  LineTemplate t = LineTemplate::Parse(kWideTemplate);
  core::Table row = OneRow({"   144", "PH", "2024-05-04", "1405", "UA3ABC", "59", "001", "KO85WM",
                            "RA3XYZ", "59", "010", " KO85RR 12"});
  EXPECT_EQ(QsoLine(row, 1, t),
            "QSO:   144  PH 2024-05-04 1405 UA3ABC      59  001  KO85WM RA3XYZ        59  010   "
            "KO85RR 12");
}

TEST(QsoLine, TooWideValuesAndEmptyValuesNeverRunTogether) {
  LineTemplate bare = LineTemplate::Parse("QSO: *f MD YEAR-MO-DA TIME myC* mRS mNu mD CAL");
  // The bare "*f" token puts the frequency straight after the tag, which the Cabrillo
  // reader reads as a glued frequency; a wider one still leaves a blank before the mode.
  EXPECT_EQ(QsoLine(OneRow({"144", "CW", "2024-06-01", "1400", "RA9X/P", "599", "001", "MO06AA",
                            "RA9AAA"}),
                    1, bare),
            "QSO:144 CW 2024-06-01 1400 RA9X/P 599 001 MO06AA RA9AAA");
  // A four-digit band widens the frequency, and every later value shifts right to keep a single
  // blank between values.
  EXPECT_EQ(QsoLine(OneRow({"1260", "CW", "2024-06-01", "1400", "RA9X/P", "599", "001", "MO06AA",
                            "RA9AAA"}),
                    1, bare),
            "QSO:1260 CW 2024-06-01 1400 RA9X/P 599 001 MO06AA RA9AAA");
  // An empty value leaves its place blank; trailing blanks and ";" go.
  EXPECT_EQ(QsoLine(OneRow({"144", "", "2024-06-01", "1400", "R1A", "", "001", "", "R2B;;"}), 1,
                    bare),
            "QSO:144    2024-06-01 1400 R1A      001    R2B");
}

// Manual sent and received fields hold the number and locator together. They are read back at
// their template columns, the received one to the end of the line.
TEST(QsoLine, ManualNumbersStandWhereTheReaderCutsThem) {
  LineTemplate t = LineTemplate::Parse(
      "QSO: *****f MD YEAR-MO-DA TIME myC*         mRuchN     CAL           RuchNu");
  core::Table row = OneRow({"   144", "PH", "2024-05-04", "1405", "UA3ABC", "59", "001",
                            "001 KO85WM", "RA3XYZ", "59", "010", "010 KO85RR"});
  std::string line = QsoLine(row, 1, t);
  EXPECT_EQ(line.substr(*t.Column(Token::kManualSent), 10), "001 KO85WM");
  EXPECT_EQ(line.substr(*t.Column(Token::kCall), 6), "RA3XYZ");
  EXPECT_EQ(line.substr(*t.Column(Token::kManualRcvd)), "010 KO85RR");
}

// With an mNu token, rows sort by sent number read as a number, so "2" and "002" tie and keep
// their order, and a non-number goes last. Without mNu, rows sort by TimeKey of date and time,
// which orders them across month ends.
TEST(SortConverted, BySentNumberAsNumbersElseByTimeAcrossDaysAndMonths) {
  auto table_of = [](const std::vector<std::pair<std::string, std::string>>& rows) {
    core::Table table = NewConvertedTable();
    for (const auto& [nr, key] : rows) {
      std::vector<std::string> cells(kConvertedColumns);
      cells[static_cast<std::size_t>(ConvertedCol::kSentNr)] = nr;
      cells[static_cast<std::size_t>(ConvertedCol::kTimeKey)] = key;
      table.AppendRow(cells);
    }
    return table;
  };
  auto column = [](const core::Table& table, ConvertedCol col) {
    std::vector<std::string> out;
    for (std::size_t r = 1; r < table.RowCount(); ++r) out.push_back(table.CellText(r, col));
    return out;
  };

  core::Table by_number = table_of({{"10", "a"}, {"2", "b"}, {"x", "c"}, {"002", "d"}, {"1", "e"}});
  SortConverted(by_number, LineTemplate::Parse("QSO: *f mNu"));
  EXPECT_EQ(column(by_number, ConvertedCol::kTimeKey),
            (std::vector<std::string>{"e", "b", "d", "a", "c"}));

  core::Table by_time = table_of({{"1", TimeKey("240601", "0010")},
                                  {"2", TimeKey("240531", "2350")},
                                  {"3", TimeKey("240507", "0900")},
                                  {"4", TimeKey("240506", "930")}});
  SortConverted(by_time, LineTemplate::Parse("QSO: *f CAL"));
  EXPECT_EQ(column(by_time, ConvertedCol::kSentNr), (std::vector<std::string>{"4", "3", "2", "1"}));
}

}  // namespace
}  // namespace quillmar::convert
