/*
 * Builds the HF demo's program folder once per test suite, by running the project's demo script
 * with the qlm binary in a temporary folder named after the process id. Tests open sessions on it.
 * SetUpTestSuite records whether the script succeeded, each test's SetUp asserts that result, and
 * TearDownTestSuite deletes the folder. ChosenDemo gives a session with the demo contest chosen
 * from that folder.
 */
#pragma once
// The HF demo's program folder, made once per test suite by the project's demo script, for
// the workflow tests that open, judge and re-score a real contest.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/session.h"
#include "app/settings.h"
#include "contest/choose.h"
#include "contest/contest_list.h"
#include "core/ini.h"

namespace quillmar::test {

inline int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  // Gives the command's exit code, or -1 when it did not exit normally, for example when killed by
  // a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::filesystem::path SourceRoot() {
  // The source root is two folders above QLM_FIXTURES.
  return std::filesystem::path(QLM_FIXTURES).parent_path().parent_path();
}

class DemoHomeSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    // The process id in the name keeps parallel test processes apart. remove_all clears leftovers
    // from an earlier run with the same id.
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
  // The script's result is checked here, so every test of the suite fails with this message when
  // the demo folder was not made.
  void SetUp() override { ASSERT_TRUE(demo_ready_) << "scripts/prepare-demo.sh failed"; }

  static std::filesystem::path Home() { return *work_ / "home"; }

  // A session of the demo folder with the HF demo contest chosen (not remembered).
  static std::unique_ptr<app::Session> ChosenDemo(core::Prompter& prompter,
                                                  core::Progress& progress) {
    auto session = std::make_unique<app::Session>(Home(), prompter, progress);
    auto entries = contest::ListContests(Home());
    auto index = contest::FindContest(entries, "QLM-HF-DEMO");
    EXPECT_TRUE(index);
    // If the demo contest is not listed, the expectation fails and the session comes back with no
    // contest chosen.
    if (!index) return session;
    core::IniFile ini(Home() / app::kSettingsFileName);
    contest::ChooseOptions options;
    options.remember_last = false;
    session->contest =
        contest::ChooseContest(Home(), entries[*index].name_cfg_file, ini, prompter, options);
    return session;
  }

  // Shared by every test of the suite: set in SetUpTestSuite and freed in TearDownTestSuite.
  static inline std::filesystem::path* work_ = nullptr;
  static inline bool demo_ready_ = false;
};

}  // namespace quillmar::test
