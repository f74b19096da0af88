/*
 * Runs the qlm binary through RunQlm and checks the exit status, stdout and stderr of its basic
 * verbs: help and version, text detect, conf build and dump, contest list, judge and call. Status
 * 0 is success, 2 a command-line error and 3 a failure on a named file, folder or contest, with
 * the reason in stderr. Each test works in its own directory made by TempDir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "cli/run_qlm.h"

namespace quillmar::cli_test {
namespace {

namespace fs = std::filesystem;

// The directory under the system temp folder is named by test and process id and is wiped and made
// again, so leftovers of an earlier run and runs in other processes do not mix in.
fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("qlm_clitest_" + name + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(Qlm, HelpVersionAndUsageErrors) {
  RunResult help = RunQlm({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("text"), std::string::npos);
  RunResult version = RunQlm({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("qlm"), std::string::npos);
  // No verb, an unknown verb and an unknown option all give 2.
  EXPECT_EQ(RunQlm({}).status, 2);
  EXPECT_EQ(RunQlm({"no-such-verb"}).status, 2);
  EXPECT_EQ(RunQlm({"text", "detect", "--bogus", "x"}).status, 2);
}

TEST(Qlm, TextDetectNamesEncodingAndDecodes) {
  fs::path dir = TempDir("detect");
  {
    // One file holds non-ASCII Windows-1251 bytes and the other plain ASCII.
    std::ofstream(dir / "cp1251.cbr", std::ios::binary) << "NAME: \xC8\xE2\xE0\xED\r\n";
    std::ofstream(dir / "ascii.cbr", std::ios::binary) << "QSO: 14000 CW\r\n";
  }
  RunResult r = RunQlm({"text", "detect", (dir / "cp1251.cbr").string(), (dir / "ascii.cbr").string()});
  EXPECT_EQ(r.status, 0);
  // Detect prints a code and a name for each file; plain ASCII gets 0 unknown.
  EXPECT_NE(r.out.find("cp1251.cbr: 1 Windows-1251"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ascii.cbr: 0 unknown"), std::string::npos) << r.out;
  // --to-utf8 prints the decoded text of the file.
  RunResult text = RunQlm({"text", "detect", "--to-utf8", (dir / "cp1251.cbr").string()});
  EXPECT_NE(text.out.find("NAME: Иван"), std::string::npos);

  RunResult missing = RunQlm({"text", "detect", (dir / "nope.cbr").string()});
  // A missing file gives status 3, with the file named in stderr.
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find("nope.cbr"), std::string::npos);
}

TEST(Qlm, ConfBuildDumpRoundTripsAndContestIsListed) {
  fs::path home = TempDir("conf");
  fs::create_directories(home / "CONF");
  fs::path source = fs::path(QLM_FIXTURES) / "contest" / "hf_cup.ini";
  // The ini fixture is built into a container, dumped back to ini and built again; the two
  // containers must be byte-identical, so dump keeps all that build reads.
  RunResult build = RunQlm({"conf", "build", source.string(), (home / "CONF" / "QLM_HF.conf").string()});
  ASSERT_EQ(build.status, 0) << build.err;
  RunResult dump = RunQlm({"conf", "dump", (home / "CONF" / "QLM_HF.conf").string()});
  ASSERT_EQ(dump.status, 0) << dump.err;
  {
    std::ofstream(home / "again.ini", std::ios::binary) << dump.out;
  }
  ASSERT_EQ(RunQlm({"conf", "build", (home / "again.ini").string(), (home / "again.conf").string()}).status, 0);
  EXPECT_EQ(Slurp(home / "again.conf"), Slurp(home / "CONF" / "QLM_HF.conf"));

  RunResult list = RunQlm({"contest", "list", "--home", home.string()});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("QLM-HF-CUP"), std::string::npos) << list.out;

  // Dumping an ini file, which is not a container, fails with 3 and names the file.
  RunResult bad = RunQlm({"conf", "dump", (home / "again.ini").string()});
  EXPECT_EQ(bad.status, 3);
  EXPECT_NE(bad.err.find("again.ini"), std::string::npos) << bad.err;
}

TEST(Qlm, JudgeRefusesWhatItCannotJudgeWithAOneLineReason) {
  fs::path home = TempDir("judge_errors");
  fs::create_directories(home / "CONF");
  fs::path source = fs::path(QLM_FIXTURES) / "contest" / "hf_cup.ini";
  // Saved under a name the contest's Name_cfg_file does not point at.
  ASSERT_EQ(RunQlm({"conf", "build", source.string(), (home / "CONF" / "other.conf").string()}).status, 0);
  fs::create_directories(home / "reports");
  // Each case holds a label, the arguments and a piece of the expected stderr.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {"unknown contest",
       {"judge", "--home", home.string(), "--contest", "NO-SUCH", "--reports", (home / "reports").string()},
       "NO-SUCH: no such contest"},
      {"container under another name",
       {"judge", "--home", home.string(), "--contest", "QLM-HF-CUP", "--reports", (home / "reports").string()},
       "CONF/QLM_HF.conf does not exist"},
  };
  for (const Case& c : cases) {
    RunResult r = RunQlm(c.args);
    EXPECT_EQ(r.status, 3) << c.what;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
  }
  // With the container under its expected name, the checks move on to the reports folder: first
  // missing, then present but empty.
  fs::rename(home / "CONF" / "other.conf", home / "CONF" / "QLM_HF.conf");
  RunResult missing = RunQlm({"judge", "--home", home.string(), "--contest", "QLM-HF-CUP",
                              "--reports", (home / "nowhere").string()});
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find("no such report folder"), std::string::npos) << missing.err;
  RunResult empty = RunQlm({"judge", "--home", home.string(), "--contest", "QLM-HF-CUP",
                            "--reports", (home / "reports").string()});
  EXPECT_EQ(empty.status, 3);
  EXPECT_NE(empty.err.find("fewer than two reports"), std::string::npos) << empty.err;
  // judge with only --home lacks its required options and gives 2.
  EXPECT_EQ(RunQlm({"judge", "--home", home.string()}).status, 2);
}

TEST(Qlm, CallJsonCleansTextThatIsNotUtf8) {
  fs::path home = TempDir("call_json");
  fs::copy_file(fs::path(QLM_FIXTURES) / "refdata" / "Prefix.lst", home / "Prefix.lst");
  // The second call carries a 0xFF byte, which is not valid UTF-8.
  RunResult r = RunQlm({"call", "--home", home.string(), "--json", "UA3ABC", "UA\xFF" "1A"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The output must parse as JSON at all, which would fail if the raw byte passed through.
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_EQ(doc[0]["call"], "UA3ABC");
  // The byte that is no UTF-8 is replaced, as in the judging document; the call is still
  // reported beside the valid one.
  EXPECT_EQ(doc[1]["call"], "UA?1A");
}

}  // namespace
}  // namespace quillmar::cli_test
