/*
 * Tests CabrilloReader::ReadText on in-memory text, using one contest config and default judging
 * settings. The CONTEST line decides whether a report loads, belongs to another contest, or has a
 * format error. The tests also cover which header values become the callsign and the program list,
 * and how header lines are kept in the report. A report object is present only when the status is
 * kLoaded.
 */
#include "intake/cabrillo_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmar::intake {
namespace {

using contest::ConfKey;
using ::testing::ElementsAre;
using ::testing::Pair;

// Sets the Cabrillo name TEST-CUP that CONTEST lines are matched against, and the QSO line layout
// the reader splits QSO lines by. A QSO line with too few fields is a format error.
contest::ContestConfig Config() {
  contest::ContestConfig c;
  c.SetText(ConfKey::kContest_name_cbr, "TEST-CUP");
  c.SetInt(ConfKey::kWTochKratTelo, 1);
  c.SetText(ConfKey::kTeloString, "QSO: *f MD YEAR-MO-DA TIME myC* mRS mNu mD CAL RST Num Dp");
  return c;
}

TEST(CabrilloReaderTest, ContestLineRules) {
  struct Case {
    const char* what;
    const char* text;
    ReportStatus status;
  };
  // The cases show several rules. The value must follow the tag after exactly one blank, and it is
  // compared ignoring letter case. Trailing blanks are trimmed only on a later line carrying the
  // upper-case tag; the first line and a lower-case tag are compared as they stand.
  const Case cases[] = {
      {"exact", "START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP\r\n", ReportStatus::kLoaded},
      {"trailing blanks are trimmed", "START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP  \t \r\n",
       ReportStatus::kLoaded},
      {"letter case ignored", "START-OF-LOG: 3.0\nCONTEST: test-Cup\n", ReportStatus::kLoaded},
      {"first line is compared untrimmed", "CONTEST: TEST-CUP\r\nCALLSIGN: X\r\n",
       ReportStatus::kLoaded},
      {"first line with trailing blanks", "CONTEST: TEST-CUP  \r\nCALLSIGN: X\r\n",
       ReportStatus::kWrongContest},
      {"two blanks after the colon", "START-OF-LOG: 3.0\r\nCONTEST:  TEST-CUP\r\n",
       ReportStatus::kWrongContest},
      {"no blank after the colon", "START-OF-LOG: 3.0\r\nCONTEST:TEST-CUP\r\n",
       ReportStatus::kWrongContest},
      // Only a line holding the tag as written is trimmed before the comparison.
      {"lower-case tag is not trimmed", "START-OF-LOG: 3.0\r\ncontest: TEST-CUP \r\n",
       ReportStatus::kWrongContest},
      {"another contest", "START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP-2\r\n",
       ReportStatus::kWrongContest},
      {"no CONTEST line", "START-OF-LOG: 3.0\r\n", ReportStatus::kWrongContest},
      {"a short QSO line", "START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP\r\nQSO: 3500 CW\r\n",
       ReportStatus::kFormatError},
  };
  contest::JudgingSettings judging;
  CabrilloReader reader(Config(), judging);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportReading r = reader.ReadText(c.text);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.report != nullptr, c.status == ReportStatus::kLoaded);
  }
}

TEST(CabrilloReaderTest, TakesCallsignProgramsAndHeaderLines) {
  contest::JudgingSettings judging;
  CabrilloReader reader(Config(), judging);
  // CREATED-BY values are taken only before the first QSO line, so "Too Late" is dropped. The last
  // CALLSIGN line wins even after the QSOs, trimmed, which gives R1AC.
  ReportReading r = reader.ReadText(
      "START-OF-LOG: 3.0\r\n"
      "CREATED-BY:  Logger One \r\n"
      "CALLSIGN: R1AA\r\n"
      "CONTEST: TEST-CUP\r\n"
      "CATEGORY-OPERATOR: SINGLE-OP \r\n"
      "CREATED-BY: Logger Two\r\n"
      "QSO: 3500 CW 2024-03-21 1901 R1AB 599 001 AD UA2XYZ 599 002 AL\r\n"
      "CREATED-BY: Too Late\r\n"
      "CALLSIGN:  R1AC \r\n"
      "X-QSO: 3500 CW 2024-03-21 1902 R1AB 599 002 AD UA3XYZ 599 002 AL\r\n"
      "END-OF-LOG:\r\n");
  ASSERT_EQ(r.status, ReportStatus::kLoaded);
  EXPECT_EQ(r.callsign, "R1AC");
  EXPECT_THAT(r.programs, ElementsAre("Logger One", "Logger Two"));
  // Row 0 is the heading and row 1 the one QSO line; the X-QSO line adds no row.
  ASSERT_EQ(r.report->table.RowCount(), 2u);
  EXPECT_EQ(r.report->table.Cell(1, app::ReportCol::kCall), "UA2XYZ");
  // Every line except the single QSO line is kept, 10 of 11, with X-QSO among them; index 4 is the
  // untrimmed category line.
  EXPECT_EQ(r.report->header_lines.size(), 10u);
  EXPECT_EQ(r.report->header_lines[4], "CATEGORY-OPERATOR: SINGLE-OP ");
  // HeaderValue matches the tag ignoring case and returns the trimmed value of the first such
  // line. That is R1AA, not the R1AC the callsign field took.
  EXPECT_EQ(r.report->HeaderValue("callsign"), "R1AA");
  EXPECT_EQ(r.report->HeaderValue("CATEGORY-OPERATOR"), "SINGLE-OP");
  EXPECT_TRUE(r.report->unconfirmed_rows.empty());
  // The unconfirmed table holds only its heading row.
  EXPECT_EQ(r.report->unconfirmed.Cell(0, app::UnconfirmedCol::kNote), "ПРИМЕЧАНИЕ");
}

TEST(CabrilloReaderTest, NoCallsignAndNoProgram) {
  contest::JudgingSettings judging;
  CabrilloReader reader(Config(), judging);
  ReportReading r = reader.ReadText("START-OF-LOG: 3.0\nCONTEST: TEST-CUP\nEND-OF-LOG:\n");
  ASSERT_EQ(r.status, ReportStatus::kLoaded);
  EXPECT_FALSE(r.callsign);
  EXPECT_TRUE(r.programs.empty());
  // With no QSO lines, the table holds just its heading row.
  EXPECT_EQ(r.report->table.RowCount(), 1u);
}

TEST(CabrilloReaderTest, EmptyCallsignValueCountsAsNone) {
  struct Case {
    const char* what;
    const char* lines;  // between the CONTEST line and the QSO line
    std::optional<std::string> callsign;
  };
  const Case cases[] = {
      {"no line", "", std::nullopt},
      {"tag only", "CALLSIGN:\r\n", std::nullopt},
      {"blanks only", "CALLSIGN:   \t\r\n", std::nullopt},
      {"a later empty line overrides", "CALLSIGN: R1AA\r\nCALLSIGN: \r\n", std::nullopt},
      {"a later value overrides an empty one", "CALLSIGN:\r\nCALLSIGN: R1AA\r\n", "R1AA"},
      // Read upper-cased as the QSO lines are, or the report matches no subgroup criterion
      // and no correspondent.
      {"lower case", "CALLSIGN: lz0dv\r\n", "LZ0DV"},
  };
  contest::JudgingSettings judging;
  CabrilloReader reader(Config(), judging);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case's lines are placed between the CONTEST line and a single QSO line.
    ReportReading r = reader.ReadText(
        std::string("START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP\r\n") + c.lines +
        "QSO: 3500 CW 2024-03-21 1901 R1AB 599 001 AD UA2XYZ 599 002 AL\r\n");
    ASSERT_EQ(r.status, ReportStatus::kLoaded);
    EXPECT_EQ(r.callsign, c.callsign);
  }
}

}  // namespace
}  // namespace quillmar::intake
