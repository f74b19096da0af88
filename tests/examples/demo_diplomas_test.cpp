// The HF demo's diplomas made by qlm as the main job makes them: the example project over a
// blank qlm draws, for chosen participants, and the errors a judge can make on the command.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/files.h"

namespace quillmar {
namespace {

namespace fs = std::filesystem;

fs::path SourceRoot() { return fs::path(QLM_FIXTURES).parent_path().parent_path(); }

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DemoDiplomasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("qlm_demo_diplomas_" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  void TearDown() override { fs::remove_all(work_); }

  // qlm diplomas over the prepared folder; standard error goes to work_/err.
  int Diplomas(const std::string& project, const std::string& more) {
    return RunShell("'" + qlm_ + "' diplomas --quiet --home '" + home().string() +
                    "' --contest QLM-HF-DEMO --reports '" + (home() / "reports/hf").string() +
                    "' --project '" + project + "' --out '" + (work_ / "out").string() + "' " +
                    more + " 2>'" + (work_ / "err").string() + "'");
  }
  std::string Err() const { return core::ReadFileBytes(work_ / "err"); }
  fs::path home() const { return work_ / "home"; }

  const std::string qlm_ = QLM_QLM_BINARY;
  fs::path work_;
};

TEST_F(DemoDiplomasTest, ChosenParticipantsGetTheirDiplomas) {
  ASSERT_EQ(
      RunShell("QLM='" + qlm_ + "' bash '" + (SourceRoot() / "scripts/prepare-demo.sh").string() +
               "' '" + home().string() + "' >/dev/null"),
      0);
  const fs::path project = work_ / "demo.QLMDiploma";
  fs::copy_file(SourceRoot() / "examples/diplomas/QLM-HF-DEMO.QLMDiploma", project);

  // Without its picture the project cannot be drawn.
  EXPECT_EQ(Diplomas(project.string(), "--calls RA9AA"), 3);
  EXPECT_NE(Err().find("demo.QLMDiploma.BMP: the project's background picture is missing"),
            std::string::npos)
      << Err();

  ASSERT_EQ(RunShell("'" + qlm_ + "' diploma-blank --size 800x560 --title ДИПЛОМ '" +
                     project.string() + ".BMP'"),
            0);
  EXPECT_EQ(Diplomas(project.string(), "--calls RA9AA,NOSUCH"), 3);
  EXPECT_NE(Err().find("no participant with the call NOSUCH"), std::string::npos) << Err();

  ASSERT_EQ(Diplomas(project.string(), "--calls ra9aa,RT9J --format bmp"), 0) << Err();
  std::vector<fs::path> files = core::ListFiles(work_ / "out");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].filename(), "RA9AA.bmp");
  EXPECT_EQ(files[1].filename(), "RT9J.bmp");
  EXPECT_EQ(core::ReadFileBytes(files[0]).substr(0, 2), "BM");

  // A second run keeps what is there unless told to replace it.
  const std::string before = core::ReadFileBytes(files[0]);
  fs::resize_file(files[0], 10);
  ASSERT_EQ(Diplomas(project.string(), "--calls RA9AA --format bmp"), 0) << Err();
  EXPECT_EQ(fs::file_size(files[0]), 10u);
  ASSERT_EQ(Diplomas(project.string(), "--calls RA9AA --format bmp --yes"), 0) << Err();
  EXPECT_EQ(core::ReadFileBytes(files[0]), before);
}

}  // namespace
}  // namespace quillmar
