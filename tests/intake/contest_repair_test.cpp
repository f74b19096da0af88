/*
 * Tests RepairContestBytes, which rewrites or inserts the CONTEST line of raw report bytes. It
 * also tests RepairContestLines, which asks first and then rewrites every not-loaded report of a
 * session, so that a reload can take those reports.
 */
#include "intake/contest_repair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/codepage.h"
#include "intake/open_folder.h"
#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

using ::testing::ElementsAre;

TEST(RepairContestBytesTest, ReplacesOrInsertsAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // A line holding the tag after a prefix, such as X-CONTEST:, is replaced too, and each replaced
  // line keeps its own line end. With no CONTEST line, one is inserted second. When the first line
  // has no end, it gets "\r\n" and the inserted line gets none. An empty file gets one line ending
  // in "\r\n".
  const Case cases[] = {
      {"replaces every CONTEST line, keeps line ends",
       "START-OF-LOG: 3.0\r\nCONTEST: OTHER  \r\nX-CONTEST: Y\nQSO: 1\r\n",
       "START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP\r\nCONTEST: TEST-CUP\nQSO: 1\r\n"},
      {"inserts as the second line", "START-OF-LOG: 3.0\nCALLSIGN: R1A\n",
       "START-OF-LOG: 3.0\nCONTEST: TEST-CUP\nCALLSIGN: R1A\n"},
      {"one line without an end", "START-OF-LOG: 3.0", "START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP"},
      {"empty file", "", "CONTEST: TEST-CUP\r\n"},
      {"other bytes untouched", "START\r\nNAME: \xC8\xE2\xE0\xED\r\nCONTEST: X\r\n\r\n",
       "START\r\nNAME: \xC8\xE2\xE0\xED\r\nCONTEST: TEST-CUP\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RepairContestBytes(c.in, "TEST-CUP"), c.out);
  }
}

// The name is written in the encoding the file already uses: CP1251 bytes, UTF-8, or UTF-16LE with
// its byte-order mark kept in front.
TEST(RepairContestBytesTest, NameInTheFilesOwnEncoding) {
  const std::string cp1251 = core::Utf8ToCp1251("NAME: Иван\r\nCONTEST: X\r\n");
  EXPECT_EQ(RepairContestBytes(cp1251, "КУБОК"),
            core::Utf8ToCp1251("NAME: Иван\r\nCONTEST: КУБОК\r\n"));
  const std::string utf8 = "NAME: Иван Иванович\r\nCONTEST: X\r\n";
  EXPECT_EQ(RepairContestBytes(utf8, "КУБОК"), "NAME: Иван Иванович\r\nCONTEST: КУБОК\r\n");
  const std::string utf16 =
      "\xFF\xFE" + core::FromUtf8("START\r\nCONTEST: X\r\nQSO: 1\r\n", core::Codepage::kUtf16Le);
  EXPECT_EQ(RepairContestBytes(utf16, "TEST-CUP"),
            "\xFF\xFE" + core::FromUtf8("START\r\nCONTEST: TEST-CUP\r\nQSO: 1\r\n",
                                        core::Codepage::kUtf16Le));
}

class RepairTest : public test::IntakeTest {};

TEST_F(RepairTest, AsksThenRepairsTheNotLoaded) {
  UseContest({});
  const std::string qso = "QSO: 3500 CW 2024-03-21 1901 R1A 599 001 AD UA9XX 599 002 AL";
  PutReport("A.cbr", test::Cabrillo("TEST-CUP", "R1A", {qso}));
  PutReport("B.cbr", test::Cabrillo("NTC", "R1B", {qso}));
  // B names another contest and C has no CONTEST line, so both end up not loaded while A loads.
  PutReport("C.cbr", "START-OF-LOG: 3.0\nCALLSIGN: R1C\n" + qso + "\n");
  ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  ASSERT_THAT(session().not_loaded, ElementsAre("B", "C"));
  const std::string b_before = test::GetBytes(reports_ / "B.cbr");

  // When the answer is no, nothing is written and a confirmation question is recorded.
  prompter_.SetAnswer(false);
  EXPECT_FALSE(RepairContestLines(session()));
  EXPECT_EQ(test::GetBytes(reports_ / "B.cbr"), b_before);
  EXPECT_EQ(prompter_.entries().back().title, "Подтверждение");

  prompter_.SetAnswer(true);
  EXPECT_TRUE(RepairContestLines(session()));
  // After the repair, a reload takes all three reports. C got its line inserted second, using the
  // file's own "\n" ends.
  ASSERT_EQ(Reload(session()), OpenStatus::kRead);
  EXPECT_TRUE(session().not_loaded.empty());
  EXPECT_THAT(session().participants, ElementsAre("R1A", "R1B", "R1C"));
  EXPECT_EQ(test::GetBytes(reports_ / "C.cbr"),
            "START-OF-LOG: 3.0\nCONTEST: TEST-CUP\nCALLSIGN: R1C\n" + qso + "\n");
}

}  // namespace
}  // namespace quillmar::intake
