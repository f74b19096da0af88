// qlm ranks and qlm teams on the bundled demo contests, prepared as a new user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/run_qlm.h"
#include "core/temp_dir.h"

namespace quillmar::cli_test {
namespace {

namespace fs = std::filesystem;

// Runs the demo preparation script with QLM set to the built binary, passes --tree when asked, and
// discards all output; the result is true only when the shell exits with 0. The script sits two
// levels above the fixtures folder.
bool Prepare(const fs::path& home, bool tree) {
  fs::path script = fs::path(QLM_FIXTURES) / ".." / ".." / "scripts" / "prepare-demo.sh";
  std::string command = "QLM=" + Quote(QLM_QLM_BINARY) + " bash " + Quote(script.string()) +
                        (tree ? " --tree " : " ") + Quote(home.string()) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(QlmAwards, RanksOfTheVhfDemoGroups) {
  // Skipped unless the hamradio-files cty.dat is installed.
  if (!fs::exists("/usr/share/hamradio-files/cty.dat")) GTEST_SKIP() << "hamradio-files absent";
  core::test::TempDir dir;
  fs::path home = dir / "vhf";
  // The VHF demo is prepared with --tree; the HF demo below is prepared without it.
  ASSERT_TRUE(Prepare(home, true));
  std::string reports = (home / "reports" / "vhf").string();
  // The first run uses the stored discipline and method and also writes the JSON report.
  RunResult r = RunQlm({"ranks", "--home", home.string(), "--contest", "QLM-VHF-DEMO", "--reports",
                        reports, "--json", (dir / "ranks.json").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The stored choice: УКВ, points from the QRB; 25 single operators, 3 multi-operators.
  EXPECT_TRUE(Has(r.out, "Дисциплина: УКВ, расчет ВИП: 1")) << r.out;
  EXPECT_TRUE(Has(r.out, "Один оператор - MIX (25)")) << r.out;
  EXPECT_TRUE(Has(r.out, "открыты: 2, 3")) << r.out;
  EXPECT_TRUE(Has(r.out, "2-3 оператора - MIX (3), ВИП: -, открыты: -")) << r.out;
  // The demo's results have no rank column: nothing is inserted, and the judge is told.
  EXPECT_TRUE(Has(r.err, "столбец \"Разряд\"")) << r.err;
  EXPECT_TRUE(Has(Slurp(dir / "ranks.json"), "\"format\": \"quillmar-ranks/1\""));

  // КВ by the results: nobody holds a rank, so nothing opens.
  r = RunQlm({"ranks", "--home", home.string(), "--contest", "QLM-VHF-DEMO", "--reports", reports,
              "--discipline", "kv", "--method", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Один оператор - MIX (25), ВИП: ")) << r.out;
  EXPECT_FALSE(Has(r.out, "открыты: 2")) << r.out;

  // Method 2 is refused with status 2, the usage-error code.
  EXPECT_EQ(RunQlm({"ranks", "--home", home.string(), "--contest", "QLM-VHF-DEMO", "--reports",
                    reports, "--method", "2"})
                .status,
            2);
}

TEST(QlmAwards, TeamsOfTheHfDemoWithTheirPages) {
  if (!fs::exists("/usr/share/hamradio-files/cty.dat")) GTEST_SKIP() << "hamradio-files absent";
  core::test::TempDir dir;
  fs::path home = dir / "hf";
  ASSERT_TRUE(Prepare(home, false));
  fs::path out = dir / "pages";
  // --split cuts the district-group tables by subgroup, which gives names such as Европейская
  // часть России [SO-AB].
  RunResult r = RunQlm({"teams", "--home", home.string(), "--contest", "QLM-HF-DEMO", "--reports",
                        (home / "reports" / "hf").string(), "--out", out.string(), "--split"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Всего баллов")) << r.out;
  EXPECT_TRUE(Has(r.out, "Центральный федеральный округ (")) << r.out;
  EXPECT_TRUE(Has(r.out, "Европейская часть России [SO-AB] (")) << r.out;
  // Each of the three pages written to --out must carry the chief judge line.
  for (const char* page : {"regions.html", "districts.html", "district-groups.html"}) {
    std::string html = Slurp(out / page);
    EXPECT_TRUE(Has(html, "Главный судья соревнований: ")) << page;
  }
  EXPECT_TRUE(Has(Slurp(out / "regions.html"), ": Зачет среди команд субъектов РФ"));
}

}  // namespace
}  // namespace quillmar::cli_test
