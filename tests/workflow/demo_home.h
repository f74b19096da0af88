#pragma once
// The HF demo's program folder, made once per test suite by the project's demo script, for
// the workflow tests that open, judge and re-score a real contest.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quillmar::test {

inline int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::filesystem::path SourceRoot() {
  return std::filesystem::path(QLM_FIXTURES).parent_path().parent_path();
}

class DemoHomeSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    work_ = new fs::path(fs::temp_directory_path() /
                         ("qlm_workflow_demo_" + std::to_string(::getpid())));
    fs::remove_all(*work_);
    fs::create_directories(*work_);
    demo_ready_ = RunShell("QLM='" + std::string(QLM_QLM_BINARY) + "' bash '" +
                           (SourceRoot() / "scripts/prepare-demo.sh").string() + "' '" +
                           (*work_ / "home").string() + "' >/dev/null 2>&1") == 0;
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*work_);
    delete work_;
    work_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(demo_ready_) << "scripts/prepare-demo.sh failed"; }

  static std::filesystem::path Home() { return *work_ / "home"; }

  static inline std::filesystem::path* work_ = nullptr;
  static inline bool demo_ready_ = false;
};

}  // namespace quillmar::test
