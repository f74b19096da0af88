// The published pages as a browser reads them: each page loads, its tables are tables, and
// a participant's text shows as text, never as markup. Skipped where no browser is
// installed (CI has none); run here with Debian's chromium.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "core/files.h"
#include "core/journal.h"
#include "output/judged_contest.h"
#include "output/publish.h"

namespace quillmar::output {
namespace {

namespace fs = std::filesystem;
using test::JudgedContest;

std::string Browser() {
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

// The page's document after the browser has parsed it, or empty when it failed.
std::string DumpDom(const std::string& browser, const fs::path& page, const fs::path& profile) {
  fs::path out = profile.parent_path() / (page.stem().string() + ".dom");
  std::string command = "'" + browser +
                        "' --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
                        " --disable-background-networking --disable-component-update"
                        " --disable-sync --user-data-dir='" +
                        profile.string() + "' --dump-dom 'file://" + page.string() + "' >'" +
                        out.string() + "' 2>/dev/null";
  int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return core::ReadFileBytes(out);
}

TEST(BrowserTest, PublishedPagesRenderAndKeepCellTextsAsText) {
  std::string browser = Browser();
  if (browser.empty()) GTEST_SKIP() << "no browser installed";
  JudgedContest contest;
  PublishOptions options;
  options.user = contest.user();
  fs::path out = contest.dir() / "out";
  core::Journal journal;
  ASSERT_TRUE(PublishAll(contest.session(), out, journal, options).errors.empty());

  std::vector<fs::path> pages = {out / "results.html", out / "statistics.html"};
  for (const fs::path& p : core::ListFiles(out / "html", "*.html")) pages.push_back(p);
  ASSERT_GT(pages.size(), 2u);
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.string());
    std::string dom = DumpDom(browser, page, contest.dir() / "profile");
    ASSERT_FALSE(dom.empty());
    EXPECT_NE(dom.find("<table"), std::string::npos);
    // The name "Петров <b>Пётр</b> & Co" stays text: escaped in the DOM, no bold element.
    EXPECT_EQ(dom.find("<b>Пётр</b>"), std::string::npos);
  }
  std::string results = DumpDom(browser, out / "results.html", contest.dir() / "profile");
  EXPECT_NE(results.find("Петров &lt;b&gt;Пётр&lt;/b&gt; &amp; Co"), std::string::npos);
}

}  // namespace
}  // namespace quillmar::output
