/*
 * Tests the spreadsheet transfers: TransferResults and TransferUbn each write a new workbook into
 * a given folder, hand it to a Launcher, journal the operation and drive a progress gauge.
 * CountingProgress records what the gauge is told, and RecordingLauncher records each file it is
 * asked to open; built with false, it makes the transfer fail. Further tests cover
 * RemoveOldTransfers, which deletes aged transfer files and leaves other files alone, and
 * TransferFolder, which returns the same owner-only folder on each call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/files.h"
#include "core/temp_dir.h"
#include "output/judged_contest.h"
#include "output/launcher.h"
#include "output/transfer.h"
#include "output/zip_package.h"

namespace quillmar::output {
namespace {

namespace fs = std::filesystem;
using test::JudgedContest;

// Keeps every gauge call for the checks; the defaults of 99 and kNormal differ from the expected
// values, so a passing test shows SetMaximum and SetColour were really called.
class CountingProgress : public core::Progress {
 public:
  void SetMaximum(std::size_t maximum) override { maximum_ = maximum; }
  // Every position is kept in order, not only the last one.
  void SetPosition(std::size_t position) override { positions_.push_back(position); }
  void SetColour(core::GaugeColour colour) override { colour_ = colour; }
  std::size_t maximum_ = 99;
  std::vector<std::size_t> positions_;
  core::GaugeColour colour_ = core::GaugeColour::kNormal;
};

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Lists every entry directly inside the folder, files or not, so a leftover part file or folder
// counts too.
std::vector<fs::path> Files(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  return files;
}

// Both transfers share one signature, so a single table of cases drives both through the same
// checks.
TEST(Transfer, EachTransferHandsAFreshWorkbookToTheLauncher) {
  struct Case {
    const char* what;
    TransferResult (*transfer)(const app::Session&, Launcher&, core::Journal&, core::Progress*,
                               const fs::path&);
    const char* sheet;
    const char* timing;
    std::size_t maximum;
  };
  // The sheet name checks the content: the call RA3ABC/P appears as sheet "RA3ABC_P"; for this
  // contest both transfers set the gauge maximum to 2.
  const Case cases[] = {
      {"results", &TransferResults, "<sheet name=\"SO-MIX\"", "Передача результатов в Excel", 2},
      {"ubn", &TransferUbn, "<sheet name=\"RA3ABC_P\"", "Передача UBN в Excel", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JudgedContest contest;
    fs::path folder = contest.dir() / "transfers";
    fs::create_directory(folder);
    RecordingLauncher launcher;
    CountingProgress progress;
    core::Journal journal;
    // Two runs with the same session into the same folder must still give two distinct files.
    TransferResult first = c.transfer(contest.session(), launcher, journal, &progress, folder);
    TransferResult second = c.transfer(contest.session(), launcher, journal, &progress, folder);
    ASSERT_TRUE(first.file && second.file) << first.error << second.error;
    // The spreadsheet program may still show the first workbook: the second is another file.
    EXPECT_NE(*first.file, *second.file);
    // The launcher saw both files, in the order they were written.
    EXPECT_EQ(launcher.opened(), (std::vector<fs::path>{*first.file, *second.file}));
    EXPECT_EQ(first.file->parent_path(), folder);
    EXPECT_EQ(first.file->extension(), ".xlsx");
    EXPECT_EQ(Files(folder).size(), 2u);  // no leftover parts
    // An xlsx is a zip archive whose xl/workbook.xml names the sheets, so finding the expected
    // sheet shows which data went in.
    std::optional<std::string> book = ReadZipPart(*first.file, "xl/workbook.xml");
    ASSERT_TRUE(book.has_value());
    EXPECT_TRUE(Contains(*book, c.sheet));
    EXPECT_EQ(progress.maximum_, c.maximum);
    EXPECT_EQ(progress.colour_, core::GaugeColour::kAlternate);
    const auto& lines = journal.Lines();
    // Both runs write to this one journal; the checks below read only its first four lines.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Передача данных в приложение EXCEL. Подождите...");
    EXPECT_EQ(lines[1], core::SeparatorLine());
    EXPECT_TRUE(lines[2].starts_with(std::string("*** Время операции - ") + c.timing + ": "));
    EXPECT_EQ(lines[3], core::SeparatorLine());
  }
}

TEST(Transfer, AFailedTransferLeavesNoFileAndJournalsOnlyForResults) {
  JudgedContest contest;
  fs::path folder = contest.dir() / "transfers";
  fs::create_directory(folder);
  RecordingLauncher refuses(false);
  core::Journal journal;
  // A null progress pointer is accepted: the transfer then runs without a gauge.
  TransferResult results = TransferResults(contest.session(), refuses, journal, nullptr, folder);
  EXPECT_FALSE(results.file);
  EXPECT_FALSE(results.error.empty());
  // After a refusal the folder is empty: neither the workbook nor a part file remains.
  EXPECT_TRUE(Files(folder).empty());
  // A failed results transfer journals five lines, with the error on the second; a failed UBN
  // transfer journals four and begins with the waiting line instead.
  ASSERT_EQ(journal.Lines().size(), 5u);
  EXPECT_EQ(journal.Lines()[1], "Ошибка передачи...");
  EXPECT_TRUE(journal.Lines()[3].starts_with("*** Время операции - Передача результатов в Excel"));

  core::Journal ubn_journal;
  TransferResult ubn = TransferUbn(contest.session(), refuses, ubn_journal, nullptr, folder);
  EXPECT_FALSE(ubn.file);
  EXPECT_TRUE(Files(folder).empty());
  ASSERT_EQ(ubn_journal.Lines().size(), 4u);
  EXPECT_EQ(ubn_journal.Lines()[0], "Передача данных в приложение EXCEL. Подождите...");
  EXPECT_TRUE(ubn_journal.Lines()[2].starts_with("*** Время операции - Передача UBN в Excel"));

  // A folder that cannot take the file fails before anything is opened.
  RecordingLauncher launcher;
  core::Journal missing_journal;
  TransferResult missing =
      TransferResults(contest.session(), launcher, missing_journal, nullptr, folder / "gone");
  EXPECT_FALSE(missing.file);
  EXPECT_TRUE(launcher.opened().empty());
  EXPECT_EQ(missing_journal.Lines().front(), "Ошибка передачи...");
}

TEST(Transfer, OldWorkbooksAreClearedAndTheFolderIsPrivate) {
  core::test::TempDir temp;
  const fs::path folder = temp.path();
  const auto now = fs::file_time_type::clock::now();
  struct Case {
    const char* name;
    std::chrono::hours age;
    bool kept;
  };
  // Transfer files aged 25 and 48 hours go, including a leftover .part; a 2-hour-old transfer and
  // a file without the transfer prefix stay.
  const Case cases[] = {
      {"transfer-results-aaaaaa.xlsx", std::chrono::hours(25), false},
      {"transfer-ubn-bbbbbb.xlsx.part", std::chrono::hours(48), false},
      {"transfer-results-cccccc.xlsx", std::chrono::hours(2), true},  // may still be open
      {"notes.xlsx", std::chrono::hours(100), true},                  // not ours
  };
  for (const Case& c : cases) {
    core::WriteFileAtomic(folder / c.name, "x");
    // Back-dating the write time is what makes a file old here; the content does not matter.
    fs::last_write_time(folder / c.name, now - c.age);
  }
  // The return value counts the files removed: the two aged transfer files.
  EXPECT_EQ(RemoveOldTransfers(folder), 2u);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.name), c.kept) << c.name;
  // A missing folder is not an error: nothing is removed and zero is returned.
  EXPECT_EQ(RemoveOldTransfers(folder / "missing"), 0u);

  fs::path mine = TransferFolder();
  struct stat info {};
  ASSERT_EQ(stat(mine.c_str(), &info), 0);
  // Only the owner's read, write and execute bits may be set.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A second call returns the same folder.
  EXPECT_EQ(TransferFolder(), mine);
}

}  // namespace
}  // namespace quillmar::output
