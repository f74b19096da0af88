/*
 * Tests the scan of a report folder: renaming report files to a new report name, listing them
 * sorted and skipping what is not taken. It also covers flat versus tree layout and what
 * OpenFolder returns when the folder or the contest is missing. Two further tests cover the
 * recent-folders list kept in an INI file, the plain-name check and the rename that never
 * overwrites.
 */
#include "intake/scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "intake/open_folder.h"
#include "intake/report_files.h"
#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace fs = std::filesystem;

// Sorted, so the assertions do not depend on directory order.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class ScanTest : public test::IntakeTest {
 protected:
  // Every scan test starts with the default test contest chosen.
  void SetUp() override { UseContest({}); }
};

TEST_F(ScanTest, RenamesListsSortedAndSkips) {
  app::Session& s = session();
  s.settings.rename_report_extensions = true;
  // LOG and txt are extra report extensions, matched regardless of case, with the empty slots
  // unused.
  s.settings.report_extensions = {"LOG", "", "txt", "", ""};
  PutReport("ua1abc.log", "a");
  PutReport("b b.cbr", "b");
  PutReport("R 1 A.cbr", "c");
  PutReport("z.TXT", "d");
  PutReport("Lower.Cbr", "e");
  PutReport("keep.LOG.bak", "f");
  PutReport("FILTR.ini", "");
  PutReport("filtr.ini", "");
  // A renamed file must not take the place of one already there.
  PutReport("dup.log", "g");
  PutReport("DUP.cbr", "h");
  test::PutBytes(reports_ / "sub" / "deep.edi", "i");

  s.report_folder = reports_.path();
  EXPECT_EQ(ScanFolder(s), ScanStatus::kReadNext);
  // Names lose blanks and are upper-cased: "b b" becomes BB and "R 1 A" becomes R1A. dup.log would
  // become DUP.cbr, which already exists, so it is skipped and DUP.cbr keeps "h". keep.LOG.bak and
  // the subfolder file are also skipped, and of the two filter files only the lower-case one is
  // listed as skipped.
  EXPECT_THAT(s.report_files, ElementsAre("BB", "DUP", "LOWER", "R1A", "UA1ABC", "Z"));
  // Sources are stored in sorted order, so index 3 is R1A, pointing at the renamed file.
  EXPECT_EQ(s.report_sources[3].path, reports_ / "R1A.cbr");
  EXPECT_EQ(s.to_judge, 6);
  EXPECT_TRUE(s.filter_configured);
  EXPECT_THAT(s.skipped_files,
              UnorderedElementsAre("dup.log", "filtr.ini", "keep.LOG.bak", "deep.edi"));
  EXPECT_EQ(test::GetBytes(reports_ / "DUP.cbr"), "h");
  EXPECT_EQ(test::GetBytes(reports_ / "UA1ABC.CBR"), "a");
  EXPECT_TRUE(
      JournalHas("Выбор директории, сканирование выбранной папки, поиск отчетов Cabrillo..."));
}

// A flat scan never touches the subfolder. A tree scan renames x.log there to X.CBR, and either
// way one report is too few.
TEST_F(ScanTest, OnlyTheFolderItselfInAFlatFolder) {
  app::Session& s = session();
  s.settings.rename_report_extensions = true;
  test::PutBytes(reports_ / "sub" / "x.log", "x");
  PutReport("a.cbr", "a");
  s.report_folder = reports_.path();
  EXPECT_EQ(ScanFolder(s), ScanStatus::kTooFew);
  EXPECT_THAT(NamesIn(reports_ / "sub"), ElementsAre("x.log"));

  s.settings.folder_layout = app::FolderLayout::kTree;
  s.report_folder = reports_.path();
  EXPECT_EQ(ScanFolder(s), ScanStatus::kTooFew);
  EXPECT_THAT(NamesIn(reports_ / "sub"), ElementsAre("X.CBR"));
  EXPECT_THAT(s.report_files, ElementsAre("X"));
}

// A missing folder gives exactly one error prompt. An empty path counts as no folder chosen rather
// than an error.
TEST_F(ScanTest, MissingFolderIsToldAndNothingElseHappens) {
  EXPECT_EQ(OpenFolder(session(), reports_ / "gone"), OpenStatus::kFolderError);
  ASSERT_EQ(prompter_.entries().size(), 1u);
  EXPECT_EQ(prompter_.entries()[0].title, "Ошибка выбора директории");
  EXPECT_EQ(OpenFolder(session(), {}), OpenStatus::kNoFolder);
}

// Without a chosen contest no folder is taken and nothing is listed.
TEST_F(ScanTest, NoContestTakesNoFolder) {
  session().contest.reset();
  PutReport("a.cbr", "a");
  PutReport("b.cbr", "b");
  EXPECT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kNoFolder);
  EXPECT_TRUE(session().report_files.empty());
}

// After seven entries the list holds the newest five, and the older /a drops out. Remembering /d
// again leaves the order unchanged but sets OpenSDir to /d.
TEST(RecentFoldersTest, NewestFirstAtMostFiveNoRepeats) {
  core::IniFile ini;
  for (const char* f : {"/a", "/b", "/a", "/c", "/d", "/e", "/f"}) RememberFolder(ini, f);
  EXPECT_THAT(RecentFolders(ini), ElementsAre("/f", "/e", "/d", "/c", "/b"));
  EXPECT_EQ(ini.ReadString("OpenSDir", "OpenSDir"), "/f");
  RememberFolder(ini, "/d");
  EXPECT_THAT(RecentFolders(ini), ElementsAre("/f", "/e", "/d", "/c", "/b"));
  EXPECT_EQ(ini.ReadString("OpenSDir", "OpenSDir"), "/d");
}

// Names that are empty, dots, or contain a separator or a newline are refused. The rename refuses
// a target that exists, even one differing only in case, but allows a case-only rename of the file
// itself.
TEST(ReportFilesTest, PlainNamesOnlyAndNoOverwrite) {
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x\ny"}) EXPECT_FALSE(IsPlainName(bad));
  EXPECT_TRUE(IsPlainName("UA1ABC"));
  core::test::TempDir dir;
  test::PutBytes(dir / "a.cbr", "a");
  test::PutBytes(dir / "B.CBR", "b");
  EXPECT_FALSE(RenameNoReplace(dir / "a.cbr", dir / "b.cbr"));
  EXPECT_FALSE(RenameNoReplace(dir / "a.cbr", dir / "B.CBR"));
  EXPECT_TRUE(RenameNoReplace(dir / "a.cbr", dir / "A.CBR"));  // a change of case only
  EXPECT_TRUE(RenameNoReplace(dir / "A.CBR", dir / "c.cbr"));
  EXPECT_EQ(test::GetBytes(dir / "B.CBR"), "b");
  EXPECT_EQ(test::GetBytes(dir / "c.cbr"), "a");
}

}  // namespace
}  // namespace quillmar::intake
