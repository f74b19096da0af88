/*
 * Checks how one Cabrillo QSO line is split into the first twelve columns of a report table, under
 * a QSO-line template and read options. The main test is table-driven: each Case parses its
 * template and reads the line into a fresh table that holds only the heading. Row 1 is then
 * compared with the expected cells, and every column past the twelfth must stay empty. Two smaller
 * tests cover the quote-aware field splitter and the template's case-sensitive token lookup.
 */
#include "intake/qso_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/report.h"

namespace quillmar::intake {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kFull = "QSO: *f MD YEAR-MO-DA TIME myC* mRS mNu mD CAL RST Num Dp";
constexpr const char* kNoReport = "QSO: *f MD YEAR-MO-DA TIME myC* mNu mD CAL Num Dp";
// Manual numbers are read by position: each token's field runs to the next blank of the
// template, so the template spells the widths out.
constexpr const char* kManual =
    "QSO: *f   MD YEAR-MO-DA TIME myC*_ mRS mNu mRuchN CAL___ RST RuchNu";

// ok is the expected return of Read. An empty cells vector skips the row comparison, which is how
// failing lines are written.
struct Case {
  const char* what;
  const char* tmpl;
  QsoReadOptions options;
  std::string line;
  bool ok;
  std::vector<std::string> cells;  // columns 0..11; empty when not checked
};

// The defaults read the body as HF with automatic numbers. The bools are positional, so Opt(false,
// true) sets only no_sent_additional.
QsoReadOptions Opt(bool vhf = false, bool no_sent_additional = false, bool manual = false,
                   bool fill = true) {
  QsoReadOptions o;
  o.fill = fill;
  o.vhf = vhf;
  o.no_sent_additional = no_sent_additional;
  o.manual_numbers = manual;
  return o;
}

// The row expected from the shared tail at 14025, in kFull's token order: frequency, mode, date,
// time, own call, sent report, sent number, sent exchange, then the other station's call, report,
// number and exchange.
const std::vector<std::string> kStandard = {"14025", "CW", "2024-03-21", "1901", "UA1ABC", "599",
                                            "001",   "AD", "UA2XYZ",     "599",  "002",    "AL"};

// Copies kStandard with only the frequency cell changed, for the VHF cases, where the band
// replaces the written frequency.
std::vector<std::string> WithBand(std::string band) {
  std::vector<std::string> cells = kStandard;
  cells[0] = std::move(band);
  return cells;
}

TEST(QsoLineReaderTest, FillsTheColumnsTheTemplateNames) {
  const std::string tail = " CW 2024-03-21 1901 UA1ABC 599 001 AD UA2XYZ 599 002 AL";
  // Notable cases: a glued frequency still reads with twelve fields but fails with ten. VHF turns
  // 144050 into 144 and 432100 into 432, while an HF contest keeps 144050. With fill off, a good
  // line returns true and leaves the row empty.
  const Case cases[] = {
      {"spaced", kFull, Opt(), "QSO: 14025" + tail, true, kStandard},
      {"lower case is upper-cased", kFull, Opt(),
       "QSO: 14025 cw 2024-03-21 1901 ua1abc 599 001 ad ua2xyz 599 002 al   ", true, kStandard},
      {"tabs and runs of blanks", kFull, Opt(),
       "QSO:\t14025\tCW  2024-03-21\t1901 UA1ABC 599 001 AD UA2XYZ 599 002 AL", true, kStandard},
      {"no-break space after the tag", kFull, Opt(), "QSO:\u00A014025" + tail, true, kStandard},
      {"glued frequency, twelve fields", kFull, Opt(), "QSO:14025" + tail, true, kStandard},
      {"glued frequency, ten fields",
       kFull,
       Opt(),
       "QSO:14025 CW 2024-03-21 1901 UA1ABC 599 001 AD UA2XYZ 599",
       false,
       {}},
      {"quoted field stays one",
       kFull,
       Opt(),
       "QSO: 14025 CW 2024-03-21 1901 UA1ABC 599 001 \"AD X\" UA2XYZ 599 002 AL",
       true,
       {"14025", "CW", "2024-03-21", "1901", "UA1ABC", "599", "001", "AD X", "UA2XYZ", "599", "002",
        "AL"}},
      {"no received number or exchange",
       kFull,
       Opt(),
       "QSO: 14025 CW 2024-03-21 1901 UA1ABC 599 001 AD UA2XYZ 599",
       true,
       {"14025", "CW", "2024-03-21", "1901", "UA1ABC", "599", "001", "AD", "UA2XYZ", "599", "",
        ""}},
      {"too few fields for CAL",
       kFull,
       Opt(),
       "QSO: 14025 CW 2024-03-21 1901 UA1ABC 599 001 AD",
       false,
       {}},
      {"VHF six digits of 144", kFull, Opt(true), "QSO: 144050" + tail, true, WithBand("144")},
      {"VHF 432 as written", kFull, Opt(true), "QSO: 432" + tail, true, WithBand("432")},
      {"VHF 432 MHz in kHz", kFull, Opt(true), "QSO: 432100" + tail, true, WithBand("432")},
      {"VHF 1296 of another band", kFull, Opt(true), "QSO: 1296" + tail, true, WithBand("1296")},
      {"HF contest keeps 144050", kFull, Opt(), "QSO: 144050" + tail, true, WithBand("144050")},
      {"template without mRS",
       kNoReport,
       Opt(),
       "QSO:  3516 CW  2017-08-19 0701 LZ0DU         001 000 LZ0DZ         002 001 ",
       true,
       {"3516", "CW", "2017-08-19", "0701", "LZ0DU", "", "001", "000", "LZ0DZ", "", "002", "001"}},
      {"LoadCBR1: no sent exchange, received report in field 9",
       kFull,
       Opt(false, true),
       "QSO: 14025 CW 2024-03-21 1901 DL1ABC 599 001 UA2XYZ 599 002 AL",
       true,
       {"14025", "CW", "2024-03-21", "1901", "DL1ABC", "599", "001", "", "UA2XYZ", "599", "002",
        "AL"}},
      {"LoadCBR1: a complete line reads as usual", kFull, Opt(false, true), "QSO: 14025" + tail,
       true, kStandard},
      {"manual numbers by position",
       kManual,
       Opt(false, false, true),
       "QSO: 7000 CW 2024-03-21 1901 UA1AB 599 001 a 12   UA2XY  579 B 34",
       true,
       {"7000", "CW", "2024-03-21", "1901", "UA1AB", "599", "001", "a 12", "UA2XY", "579", "",
        "B 34"}},
      {"body not read: row stays empty", kFull, Opt(false, false, false, false),
       "QSO: 14025" + tail, true, std::vector<std::string>(12)},
      {"body not read: glued short line still fails",
       kFull,
       Opt(false, false, false, false),
       "QSO:14025 CW",
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QsoLineReader reader(QsoTemplate::Parse(c.tmpl), c.options);
    core::Table table;
    app::SetReportHeading(table);
    EXPECT_EQ(reader.Read(c.line, table), c.ok);
    // Even a failed Read leaves exactly one data row after the heading, so the count is checked
    // before failing cases skip the cell comparison.
    ASSERT_EQ(table.RowCount(), 2u);
    if (c.cells.empty()) continue;
    std::vector<std::string> row = table.Row(1);
    // resize(12) cuts the row or pads it to the twelve expected cells. The loop below checks that
    // the columns from 12 up to kReportColumns stay empty.
    row.resize(12);
    EXPECT_THAT(row, ElementsAreArray(c.cells));
    for (std::size_t col = 12; col < app::kReportColumns; ++col) EXPECT_EQ(table.Cell(1, col), "");
  }
}

TEST(QsoLineReaderTest, SplitsLikeTheReportReader) {
  std::vector<std::string_view> fields;
  std::deque<std::string> owned;
  // Expected splits: a quoted "B C" stays one field, and a quote inside a word (D"E) is kept. A
  // doubled quote inside quotes ("F""G") becomes one quote, text right after a closing quote (H)
  // starts a new field, and an unclosed quote runs to the end.
  SplitQsoFields("  A \"B C\" D\"E \"F\"\"G\"H \"open end", fields, owned);
  EXPECT_THAT(fields, ElementsAre("A", "B C", "D\"E", "F\"G", "H", "open end"));
}

TEST(QsoTemplateTest, FindsTokensCaseSensitively) {
  // The lower-case "md" and "rst" are not matched. "Num" is found, and with no "Dp" and no manual
  // token, rcvd_exch and manual_sent stay unset.
  QsoTemplate t = QsoTemplate::Parse("QSO: *f md YEAR-MO-DA TIME myC* mRS mNu mD CAL rst Num");
  EXPECT_TRUE(t.frequency);
  EXPECT_FALSE(t.mode);
  EXPECT_FALSE(t.rcvd_rst);
  EXPECT_TRUE(t.rcvd_nr);
  EXPECT_FALSE(t.rcvd_exch);
  EXPECT_FALSE(t.manual_sent.Present());
}

}  // namespace
}  // namespace quillmar::intake
