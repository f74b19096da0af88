/*
 * Tests the folder-tree operations on a session whose reports sit in the subfolders SO and MO.
 * Adding, moving, renaming and removing change the files on disk together with the distribution
 * rows, the tree lists and the subgroup table. Each refusal leaves the files untouched and may
 * show a message through the prompter. In the tree layout, OpenFolder stops at kReadyToRead.
 */
#include "intake/folder_tree_ops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "contest/subgroups.h"
#include "intake/open_folder.h"
#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

using ::testing::ElementsAre;

class FolderTreeOpsTest : public test::IntakeTest {
 protected:
  void SetUp() override {
    UseContest({});
    session().settings.folder_layout = app::FolderLayout::kTree;
    test::PutBytes(reports_ / "SO" / "A.cbr", "a");
    test::PutBytes(reports_ / "SO" / "B.cbr", "b");
    test::PutBytes(reports_ / "MO" / "C.cbr", "c");
    ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kReadyToRead);
  }
  // Lists each distribution row after heading row 0 as "report@folder", in row order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    const core::Table& d = session_->distribution;
    for (std::size_t r = 1; r < d.RowCount(); ++r) {
      out.push_back(d.CellText(r, 0) + "@" + d.CellText(r, 1));
    }
    return out;
  }
};

TEST_F(FolderTreeOpsTest, AddRefusesNamesAlreadyThere) {
  core::test::TempDir outside;
  test::PutBytes(outside / "d.cbr", "d");
  test::PutBytes(outside / "a.CBR", "other a");
  // d.cbr goes into MO as report D. a.CBR is refused because A.cbr is already in SO, since the
  // name comparison ignores letter case. The new row follows the other MO row, and to_judge
  // becomes 4.
  EXPECT_EQ(AddReports(session(), "MO", {outside / "d.cbr"}), 1);
  EXPECT_EQ(AddReports(session(), "SO", {outside / "a.CBR"}), 0);
  ASSERT_EQ(prompter_.entries().size(), 1u);
  EXPECT_EQ(prompter_.entries()[0].title, "Ошибка загрузки отчета");
  EXPECT_EQ(prompter_.entries()[0].text, "Файл с таким именем уже существует!");
  EXPECT_EQ(test::GetBytes(reports_ / "SO" / "A.cbr"), "a");
  EXPECT_THAT(Rows(), ElementsAre("C@MO", "D@MO", "A@SO", "B@SO"));
  EXPECT_EQ(session().to_judge, 4);
  // The folder name ".." is refused, and nothing is written above the reports folder.
  EXPECT_EQ(AddReports(session(), "..", {outside / "d.cbr"}), 0);
  EXPECT_FALSE(std::filesystem::exists(reports_.path().parent_path() / "d.cbr"));
}

TEST_F(FolderTreeOpsTest, MoveFollowsTheFileOnly) {
  // A move changes only the row's folder, and the row keeps its place. The tree lists each drop or
  // gain the report.
  EXPECT_TRUE(MoveReport(session(), "SO", "B", "MO"));
  EXPECT_TRUE(std::filesystem::exists(reports_ / "MO" / "B.cbr"));
  EXPECT_THAT(Rows(), ElementsAre("C@MO", "A@SO", "B@MO"));
  EXPECT_THAT(session().report_tree[0].reports, ElementsAre("C", "B"));
  EXPECT_THAT(session().report_tree[1].reports, ElementsAre("A"));

  test::PutBytes(reports_ / "SO" / "C.cbr", "second c");
  // MO's C is refused because SO already holds a C.cbr, and "../.." is refused as a target. The
  // file and the rows stay as they were.
  EXPECT_FALSE(MoveReport(session(), "MO", "C", "SO"));  // a file of that name is there
  EXPECT_FALSE(MoveReport(session(), "MO", "C", "../.."));
  EXPECT_EQ(test::GetBytes(reports_ / "SO" / "C.cbr"), "second c");
  EXPECT_THAT(Rows(), ElementsAre("C@MO", "A@SO", "B@MO"));
}

TEST_F(FolderTreeOpsTest, RenameReportAndFolder) {
  EXPECT_TRUE(RenameReport(session(), "SO", "A", "R1A"));
  EXPECT_TRUE(std::filesystem::exists(reports_ / "SO" / "R1A.cbr"));
  EXPECT_THAT(Rows(), ElementsAre("C@MO", "R1A@SO", "B@SO"));
  EXPECT_THAT(session().report_files, ElementsAre("C", "R1A", "B"));

  // Each of these is refused with one message: an existing name, that name in another case, a
  // path, and the empty name.
  for (const char* bad : {"B", "b", "../x", ""}) {
    SCOPED_TRACE(bad);
    prompter_.Clear();
    EXPECT_FALSE(RenameReport(session(), "SO", "R1A", bad));
    ASSERT_EQ(prompter_.entries().size(), 1u);
    EXPECT_EQ(prompter_.entries()[0].title, "Ошибка переименования");
  }
  EXPECT_EQ(test::GetBytes(reports_ / "SO" / "B.cbr"), "b");

  // Renaming a subfolder updates the rows, the subfolder list, the subgroup row of the same name
  // and the report paths. A name already in use is refused, and MO stays on disk.
  EXPECT_TRUE(RenameSubfolder(session(), "SO", "SINGLE"));
  EXPECT_THAT(Rows(), ElementsAre("C@MO", "R1A@SINGLE", "B@SINGLE"));
  EXPECT_THAT(session().subfolders, ElementsAre("MO", "SINGLE"));
  EXPECT_EQ(session().contest->subgroups.Cell(2, contest::SubgroupCol::kName), "SINGLE");
  EXPECT_EQ(session().report_sources[2].path, reports_ / "SINGLE" / "B.cbr");
  EXPECT_FALSE(RenameSubfolder(session(), "MO", "SINGLE"));
  EXPECT_TRUE(std::filesystem::exists(reports_ / "MO" / "C.cbr"));

  // Removing nodes changes only the tree; report_files still lists all three reports.
  RemoveReportNode(session(), "SINGLE", "B");
  RemoveFolderNode(session(), "MO");
  ASSERT_EQ(session().report_tree.size(), 1u);
  EXPECT_THAT(session().report_tree[0].reports, ElementsAre("R1A"));
  EXPECT_THAT(session().report_files, ElementsAre("C", "R1A", "B"));
}

}  // namespace
}  // namespace quillmar::intake
