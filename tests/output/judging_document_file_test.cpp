/*
 * Checks WriteJudgingDocumentFile against WriteJudgingDocument. The file must get exactly the
 * bytes the stream version produces, be replaced whole, keep a symlink and write through it, and
 * write into a fifo without replacing it. A folder, or a path that runs through a plain file, must
 * raise FileError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/session.h"
#include "core/files.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/temp_dir.h"
#include "output/judging_document.h"

namespace quillmar::output {
namespace {

namespace fs = std::filesystem;

class JudgingDocumentFileTest : public ::testing::Test {
 protected:
  // The expected bytes are taken once from the stream writer, so every test compares the file
  // route with it.
  void SetUp() override {
    session_.participants = {"UA3ABC", "R3QLM"};
    std::ostringstream text;
    WriteJudgingDocument(text, session_);
    expected_ = text.str();
  }
  // Counts every entry in the folder, so a leftover temporary file or a replaced link changes the
  // number.
  std::size_t FilesIn() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  core::test::TempDir temp_;
  // Bound after temp_ is built, because members are initialised in declaration order.
  const fs::path& dir_ = temp_.path();
  core::RecordingPrompter prompter_;
  core::Progress progress_;
  app::Session session_{fs::temp_directory_path(), prompter_, progress_};
  std::string expected_;
};

TEST_F(JudgingDocumentFileTest, ReplacesAFileWholeAndFollowsALink) {
  const fs::path file = dir_ / "judging.json";
  WriteJudgingDocumentFile(file, session_);
  EXPECT_EQ(core::ReadFileBytes(file), expected_);

  // A longer old file checks that no tail of it survives the shorter new document.
  std::ofstream(file) << "an older and much longer document than the new one, to be replaced";
  WriteJudgingDocumentFile(file, session_);
  EXPECT_EQ(core::ReadFileBytes(file), expected_);
  EXPECT_EQ(FilesIn(), 1u);  // no temporary left beside it

  const fs::path link = dir_ / "latest.json";
  // The link target is relative, and the file is then recreated with stale content, so writing
  // through the link must update the target and leave the link itself in place.
  fs::create_symlink(file.filename(), link);
  fs::remove(file);
  std::ofstream(file) << "old";
  WriteJudgingDocumentFile(link, session_);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(core::ReadFileBytes(file), expected_);
  EXPECT_EQ(FilesIn(), 2u);
}

// `--json /dev/stdout` or a pipe: written into, never replaced by a plain file.
TEST_F(JudgingDocumentFileTest, WritesIntoAPipeAndLeavesItAPipe) {
  const fs::path fifo = dir_ / "pipe";
  const std::string received =
      core::test::ThroughPipe(fifo, [&] { WriteJudgingDocumentFile(fifo, session_); });
  EXPECT_EQ(received, expected_);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(FilesIn(), 1u);
}

// The folder stays a folder, and the plain file blocking the path keeps its single byte.
TEST_F(JudgingDocumentFileTest, AFolderOrAnUnwritablePlaceIsAFileError) {
  EXPECT_THROW(WriteJudgingDocumentFile(dir_, session_), core::FileError);
  std::ofstream(dir_ / "plain") << "x";
  EXPECT_THROW(WriteJudgingDocumentFile(dir_ / "plain" / "judging.json", session_),
               core::FileError);
  EXPECT_EQ(core::ReadFileBytes(dir_ / "plain"), "x");
}

}  // namespace
}  // namespace quillmar::output
