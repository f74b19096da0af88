/*
 * Checks the HTML pages published from a judged contest. The common, per-table and claimed pages
 * are compared byte for byte with golden files, and the width helpers are checked against worked
 * cases. Outside text is shown to stay escaped. The write commands are checked for the file names
 * they pick, the tables they include and whether they ask before replacing a file. Most tests
 * build a fresh JudgedContest, so each has its own temporary folder and may change its session
 * freely.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/codepage.h"
#include "output/html_page.h"
#include "output/html_publish.h"
#include "output/judged_contest.h"

namespace quillmar::output {
namespace {

namespace fs = std::filesystem;
using test::JudgedContest;
using test::MakeTable;

// A plain substring search, because these checks look for fragments of the page rather than whole
// lines.
bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Golden returns the stored file. With QLM_UPDATE_GOLDEN set, it first stores this page, so any
// markup change shows up as a diff of the fixture.
TEST(HtmlPages, CommonPageMatchesGoldenFile) {
  JudgedContest contest;
  std::string page = CommonPage(contest.session(), contest.user()).Bytes();
  EXPECT_EQ(page, test::Golden("results.html", page));
}

TEST(HtmlPages, ResultPageMatchesGoldenFile) {
  JudgedContest contest;
  std::string page = ResultPage(contest.session().results[0]).Bytes();
  EXPECT_EQ(page, test::Golden("SO-MIX.html", page));
}

TEST(HtmlPages, ClaimedPageMatchesGoldenFile) {
  JudgedContest contest;
  std::vector<app::ResultTable> tables = contest.ClaimedTables();
  tables.push_back({"QRP", MakeTable({{"Место", "Позывной", "Заяв. QSO"}})});
  std::string page = ClaimedPage("Кубок Теста", tables).Bytes();
  EXPECT_EQ(page, test::Golden("claimed.html", page));
}

TEST(HtmlPages, WidthValueIsColumnShareOfTheBase) {
  struct Case {
    std::vector<int> widths;
    int base;
    std::vector<int> expected;
  };
  // Each percent is width times 100 over the base, truncated. For example 37*100/167 = 22.2 gives
  // 22, and 71*100/167 = 42.5 gives 42. The base 167 is the sum of the three claimed widths. A
  // base of 0 yields zeros rather than dividing by zero.
  const Case cases[] = {
      {{150}, 600, {25}},
      {{37, 71, 59}, 167, {22, 42, 35}},  // remainders dropped
      {{37}, 100, {37, 64}},              // an unsized column has the default width
      {{10, 10}, 0, {0, 0}},
  };
  // The third argument is the column count, so asking for more columns than widths pads with the
  // default.
  for (const Case& c : cases) {
    EXPECT_EQ(WidthPercents(c.widths, c.base, c.expected.size()), c.expected);
  }
  // The three claimed headings get 37, 71 and 59, the same widths as the second case, and the
  // unknown "Очки" falls back to the default 64.
  core::Table claimed = MakeTable({{"Место", "Позывной", "Заяв. QSO", "Очки"}});
  EXPECT_EQ(ResultGridWidths(claimed), (std::vector<int>{37, 71, 59, 64}));
}

// Title, heading, cells and paragraph each take raw text, and each must come out escaped. The cell
// with a lone 0xFF byte must not leave invalid UTF-8 in the page.
TEST(HtmlPages, OutsideTextNeverBecomesMarkup) {
  HtmlPage page("A<b>&");
  page.Heading("<i>caption</i>");
  page.Grid(MakeTable({{"<td>"}, {"R&D <script>alert(1)</script>"}, {"bad \xff byte"}}), {10}, 10);
  page.Paragraph("x > y");
  std::string bytes = page.Bytes();
  EXPECT_TRUE(core::IsValidUtf8(bytes));
  EXPECT_TRUE(Contains(bytes, "<title>A&lt;b&gt;&amp;</title>"));
  EXPECT_TRUE(Contains(bytes, "&lt;i&gt;caption&lt;/i&gt;"));
  // The page closes its own cells with upper-case </TD>. That is why the "<td>" check below can
  // only match a cell's text leaking through unescaped.
  EXPECT_TRUE(Contains(bytes, ">R&amp;D &lt;script&gt;alert(1)&lt;/script&gt;</TD>"));
  EXPECT_TRUE(Contains(bytes, "<p>x &gt; y</p>"));
  EXPECT_FALSE(Contains(bytes, "<script>"));
  EXPECT_FALSE(Contains(bytes, "<td>"));
}

// CommonPageFile adds ".html" only when it is missing. The statistics and claimed names always
// append it, so a chosen "Итоги.html" becomes "Итоги.html.html".
TEST(HtmlPages, FileNamesFollowEachCommandsRule) {
  EXPECT_EQ(CommonPageFile("/o/Итоги.html"), fs::path("/o/Итоги.html"));
  EXPECT_EQ(CommonPageFile("/o/Итоги"), fs::path("/o/Итоги.html"));
  EXPECT_EQ(StatisticsPageFile("/o/Итоги.html"), fs::path("/o/Итоги.html.html"));
  EXPECT_EQ(StatisticsPageFile("/o/Итоги"), fs::path("/o/Итоги.html"));
  EXPECT_EQ(ClaimedPageFile("/o/results.html"), fs::path("/o/results.html.html"));
}

// The fixture has SO-MIX, SWL and a heading-only CHECKLOG, and one more table is added here, so
// four pages are written in table order. Slashes and angle brackets in the table name become "_",
// which keeps the file inside the folder. The heading-only CHECKLOG still gets a page but is left
// out of the common page.
TEST(HtmlPages, EveryResultTableGetsAPageButTheCommonPageOnlyThoseWithRows) {
  JudgedContest contest;
  app::Session& s = contest.session();
  s.results.push_back({"../../Итоги <QRP>", MakeTable({{"Место"}, {"1"}})});
  fs::path folder = contest.dir() / "html";
  fs::create_directories(folder);
  CommandResult result = WriteResultPages(s, folder);
  ASSERT_EQ(result.files.size(), 4u);
  EXPECT_EQ(result.files[2], folder / "CHECKLOG.html");
  EXPECT_EQ(result.files[3], folder / ".._.._Итоги _QRP_.html");
  for (const fs::path& f : result.files) EXPECT_TRUE(fs::is_regular_file(f)) << f;
  std::string common = CommonPage(s, contest.user()).Bytes();
  EXPECT_FALSE(Contains(common, "CHECKLOG"));
  EXPECT_TRUE(Contains(common, "../../Итоги &lt;QRP&gt;<strong>"));
}

// A prompter answering no leaves the old bytes and makes the command return false, after exactly
// one question that names the full file. A prompter answering yes replaces the file.
TEST(HtmlPages, CommonPageAsksBeforeReplacingAFile) {
  JudgedContest contest;
  fs::path chosen = contest.dir() / "Результаты";
  core::test::PutBytes(CommonPageFile(chosen), "old");
  core::RecordingPrompter no(false);
  EXPECT_FALSE(WriteCommonPage(contest.session(), contest.user(), chosen, &no));
  EXPECT_EQ(core::test::GetBytes(CommonPageFile(chosen)), "old");
  ASSERT_EQ(no.entries().size(), 1u);
  EXPECT_EQ(no.entries()[0].text, "Файл с именем:\n\"" + CommonPageFile(chosen).string() +
                                      "\"\nуже существует. Перезаписать?");
  core::RecordingPrompter yes(true);
  EXPECT_TRUE(WriteCommonPage(contest.session(), contest.user(), chosen, &yes));
  EXPECT_NE(core::test::GetBytes(CommonPageFile(chosen)), "old");
}

// Unlike the common page, these two commands replace an existing file without a question. Each
// reports exactly one written file, whose bytes equal the page built directly.
TEST(HtmlPages, StatisticsAndClaimedCommandsWriteTheirPagesWithTheirNames) {
  JudgedContest contest;
  const std::vector<app::ResultTable> claimed = contest.ClaimedTables();
  struct Case {
    const char* chosen;
    std::function<CommandResult(const fs::path&)> write;
    std::string expected;
    const char* file;
  };
  const Case cases[] = {
      {"Итоги.html",
       [&](const fs::path& chosen) {
         return WriteStatisticsPage(contest.session(), contest.user(), chosen);
       },
       StatisticsPage(contest.session(), contest.user()).Bytes(), "Итоги.html.html"},
      {"claimed",
       [&](const fs::path& chosen) { return WriteClaimedPage("Кубок Теста", claimed, chosen); },
       ClaimedPage("Кубок Теста", claimed).Bytes(), "claimed.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The stale content has to sit at the final name, so the check below also proves that the file
    // was replaced rather than left as it was.
    core::test::PutBytes(contest.dir() / c.file, "old");  // replaced without a question
    CommandResult result = c.write(contest.dir() / c.chosen);
    ASSERT_EQ(result.files, std::vector<fs::path>{contest.dir() / c.file});
    EXPECT_EQ(core::test::GetBytes(result.files[0]), c.expected);
  }
}

// Countries is cut to its heading, so its section must disappear, while regions keeps its rows.
// The year comes from the contest dates and the judge line from user().
TEST(HtmlPages, StatisticsPageHoldsTheTablesWithRows) {
  JudgedContest contest;
  app::Session& s = contest.session();
  s.stat_countries = MakeTable({{"№", "Страна", "Кол-во", "Позывные"}});
  std::string page = StatisticsPage(s, contest.user()).Bytes();
  EXPECT_TRUE(Contains(page, "<title>Статистика по соревнованиям: Кубок Теста</title>"));
  EXPECT_TRUE(Contains(page, "Статистика по соревнованиям: \"Кубок Теста\" - 2011<strong>"));
  EXPECT_FALSE(Contains(page, "По странам"));
  EXPECT_TRUE(Contains(page, "По областям"));
  EXPECT_TRUE(Contains(page, ">Московская область</TD>"));
  EXPECT_TRUE(Contains(page, "<p>Главный судья соревнований: Пётр Судьин (RZ3AA)</p>"));
}

}  // namespace
}  // namespace quillmar::output
