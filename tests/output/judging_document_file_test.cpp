#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
  void SetUp() override {
    session_.participants = {"UA3ABC", "R3QLM"};
    std::ostringstream text;
    WriteJudgingDocument(text, session_);
    expected_ = text.str();
  }
  std::size_t FilesIn() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  core::test::TempDir temp_;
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

  std::ofstream(file) << "an older and much longer document than the new one, to be replaced";
  WriteJudgingDocumentFile(file, session_);
  EXPECT_EQ(core::ReadFileBytes(file), expected_);
  EXPECT_EQ(FilesIn(), 1u);  // no temporary left beside it

  const fs::path link = dir_ / "latest.json";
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
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Both ends opened here, a write end of our own among them, so that neither side waits
  // for the other to open (were the pipe replaced by a file, nothing would ever come); the
  // reader sees the end once the document's writer and ours have closed.
  const int keep = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(keep, 0);
  const int end = ::open(fifo.c_str(), O_RDONLY);
  ASSERT_GE(end, 0);
  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t got; (got = ::read(end, chunk, sizeof chunk)) > 0;) received.append(chunk, static_cast<std::size_t>(got));
    ::close(end);
  });
  WriteJudgingDocumentFile(fifo, session_);
  ::close(keep);
  reader.join();
  EXPECT_EQ(received, expected_);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(FilesIn(), 1u);
}

TEST_F(JudgingDocumentFileTest, AFolderOrAnUnwritablePlaceIsAFileError) {
  EXPECT_THROW(WriteJudgingDocumentFile(dir_, session_), core::FileError);
  std::ofstream(dir_ / "plain") << "x";
  EXPECT_THROW(WriteJudgingDocumentFile(dir_ / "plain" / "judging.json", session_),
               core::FileError);
  EXPECT_EQ(core::ReadFileBytes(dir_ / "plain"), "x");
}

}  // namespace
}  // namespace quillmar::output
