/*
 * Tests that PublishAll writes every output of a judged contest into one folder: UBN files, one
 * HTML page per table, summary pages and office files. They also check that a failing output is
 * reported while the rest are still written. The JudgedContest fixture supplies the session, the
 * user and a temporary folder. FilesBelow lists what actually reached the disk so each test can
 * compare it with an exact set. The office-suite test converts the written files to CSV, text and
 * PDF with a headless office suite, and is skipped when neither command is found.
 */
#include "output/publish.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "output/judged_contest.h"

namespace quillmar::output {
namespace {

namespace fs = std::filesystem;
using test::JudgedContest;

// Paths come out relative to dir with forward slashes, so the set compares equal on any platform;
// folders are left out and only regular files count.
std::set<std::string> FilesBelow(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) out.insert(fs::relative(entry.path(), dir).generic_string());
  }
  return out;
}

TEST(PublishAll, WritesEveryOutputInsideTheFolderOnly) {
  JudgedContest contest;
  app::Session& s = contest.session();
  // A table named "../escape" checks that a table name cannot place a page outside html/: the
  // expected set holds it as "html/.._escape.html".
  s.results.push_back({"../escape", test::MakeTable({{"Место"}})});
  std::vector<app::ResultTable> claimed = contest.ClaimedTables();
  PublishOptions options;
  options.user = contest.user();
  options.claimed = &claimed;
  fs::path out = contest.dir() / "out";
  // A stale results.html already in place must be replaced, as the last check confirms.
  core::test::PutBytes(out / "results.html", "stale");
  core::Journal journal;
  PublishSummary summary = PublishAll(s, out, journal, options);
  // The streamed message is evaluated only when the expectation fails, so front() is reached only
  // with a non-empty list.
  EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
  const std::set<std::string> expected = {
      "UBN/UA1ABC.UBN",  "UBN/RA3ABCP.UBN",    "UBN/R1-123.UBN",      "html/SO-MIX.html",
      "html/SWL.html",   "html/CHECKLOG.html", "html/.._escape.html", "results.html",
      "statistics.html", "claimed.html",       "results.xlsx",        "ubn.xlsx",
      "judging.xlsx",    "results.docx"};
  EXPECT_EQ(FilesBelow(out), expected);
  // One summary entry per file written, 14 here: 3 UBN, 4 per-table pages and 7 shared outputs.
  EXPECT_EQ(summary.files.size(), expected.size());
  // Nothing beside the output folder.
  EXPECT_EQ(FilesBelow(contest.dir()).size(), expected.size());
  EXPECT_NE(core::test::GetBytes(out / "results.html"), "stale");
}

TEST(PublishAll, GoesOnAfterAnOutputFailsAndSaysWhich) {
  JudgedContest contest;
  fs::path out = contest.dir() / "out";
  fs::create_directories(out / "results.xlsx");  // a folder where the workbook should go
  core::Journal journal;
  PublishOptions options;
  options.user = contest.user();
  PublishSummary summary = PublishAll(contest.session(), out, journal, options);
  // Exactly one error, and it begins with the failing output's file name and ": ".
  ASSERT_EQ(summary.errors.size(), 1u);
  EXPECT_TRUE(summary.errors[0].starts_with("results.xlsx: "));
  // The document is still written, so one failing output does not stop the others.
  EXPECT_TRUE(fs::is_regular_file(out / "results.docx"));
  EXPECT_FALSE(fs::exists(out / "claimed.html"));  // no claimed tables given
}

// The office files open in a real office suite and show the tables' cells. Skipped where
// none is installed.
std::string OfficeSuite() {
  // Either command name is accepted; the first one the shell finds is returned, and an empty
  // string means no suite.
  for (const char* name : {"libreoffice", "soffice"}) {
    std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return name;
  }
  return {};
}

std::string Convert(const std::string& suite, const fs::path& file, const std::string& format,
                    const fs::path& dir) {
  // A separate profile under dir keeps the conversion from using the user's own office profile;
  // paths are single-quoted for the shell, so they must not contain a single quote.
  std::string command = suite + " --headless -env:UserInstallation=file://" +
                        (dir / "profile").string() + " --convert-to '" + format + "' --outdir '" +
                        dir.string() + "' '" + file.string() + "' >/dev/null 2>&1";
  // A failed conversion returns an empty string, which then fails the find checks in the caller
  // instead of aborting the test.
  if (std::system(command.c_str()) != 0) return {};
  // The extension is the filter text before the first colon: kCsvUtf8 gives "csv", and "pdf" has
  // no colon, so find returns npos and substr keeps the whole string.
  std::string extension = format.substr(0, format.find(':'));
  return core::test::GetBytes(dir / (file.stem().string() + "." + extension));
}

// Comma-separated, double quotes, UTF-8: the suite's own encoding otherwise follows the
// locale.
constexpr const char* kCsvUtf8 = "csv:Text - txt - csv (StarCalc):44,34,76";

TEST(PublishAll, OfficeFilesOpenInAnOfficeSuite) {
  std::string suite = OfficeSuite();
  if (suite.empty()) GTEST_SKIP() << "no office suite installed";
  JudgedContest contest;
  PublishOptions options;
  options.user = contest.user();
  fs::path out = contest.dir() / "out";
  core::Journal journal;
  // ASSERT stops the test here if publishing failed, because every conversion below needs its
  // file.
  ASSERT_TRUE(PublishAll(contest.session(), out, journal, options).errors.empty());
  fs::path converted = contest.dir() / "converted";
  std::string csv = Convert(suite, out / "results.xlsx", kCsvUtf8, converted);
  EXPECT_NE(csv.find("Место,Позывной,Заяв. QSO"), std::string::npos) << csv;
  // The name containing <b> and & must come back as literal cell text, not as markup.
  EXPECT_NE(csv.find("2,RA3ABC/P,2,1,4,2,2,1,2,50.0,Петров <b>Пётр</b> & Co"), std::string::npos)
      << csv;
  std::string ubn_csv = Convert(suite, out / "ubn.xlsx", kCsvUtf8, converted);
  EXPECT_NE(ubn_csv.find("05.03.2011"), std::string::npos) << ubn_csv;
  std::string text = Convert(suite, out / "results.docx", "txt:Text (encoded):UTF8", converted);
  EXPECT_NE(text.find("Результаты соревнований: \"Кубок Теста\" - 2011"), std::string::npos);
  EXPECT_NE(text.find("Петров <b>Пётр</b> & Co"), std::string::npos) << text;
  EXPECT_NE(text.find("UA9XYZ"), std::string::npos);
  std::string pdf = Convert(suite, out / "results.docx", "pdf", converted);
  // A PDF begins with "%PDF", so this shows the document also renders, not only converts to plain
  // text.
  EXPECT_TRUE(pdf.starts_with("%PDF"));
}

}  // namespace
}  // namespace quillmar::output
