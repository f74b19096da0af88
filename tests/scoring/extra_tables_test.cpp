/*
 * Tests extra tables built from definition rows in the judging settings. Each row chooses its
 * correspondents (a country-file entry, a call list or all), what is ranked (QSO count, points or
 * multipliers), the bands, an optional subgroup keyword and which participants take part. The
 * fixture writes a country file and two call lists under the home folder, turns on exchange points
 * and adds two reports. Rows reads a built table back as "place. call=value percent". A last test
 * checks country-file entry matching on its own.
 */
#include "scoring/extra_tables.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/files.h"
#include "core/text.h"
#include "results_fixture.h"

namespace quillmar::scoring::rtest {
namespace {

using V = std::vector<std::string>;
using contest::ExtraTableCol;

// Two entries of a country file: a heading of colon-separated fields, then indented call lists
// closed by ";"; UA3D belongs only to the second entry.
const char* const kRegions =
    "Moscow:  16: 29: EU: 55.75: -37.62: -3.0: UA3:\n"
    "    =R3XYZ,UA3A,\n"
    "    UA3B;\n"
    "Moscow Oblast: 16: 29: EU: 55.75: -37.62: -3.0: UA3D:\n"
    "    UA3D,RA3D;\n";

struct Definition {
  std::string title{};
  std::string type = "2";  // correspondents: 0 country-file entry, 1 call list, 2 all
  std::string file{};
  std::string entry{};
  std::string kind = "Кол-во QSO";
  std::string bands = "20m";
  std::string keyword{};      // source selection 1 when set
  std::string members = "0";  // participants: 0 all, 1 country-file entry, 2 call list
  std::string members_file{};
};

class ExtraTablesTest : public ::testing::Test {
 protected:
  // UA1A has seven lines: UA3AA three times with 10, 20 and 30 points, one unconfirmed line and
  // one on 7000. So 6 of 7 are confirmed (85.7). Both of UA2B's lines are confirmed.
  void SetUp() override {
    Put("DAT/regions.dat", kRegions);
    Put("CONF/calls.txt", "UA3BB 599\r\nRA3DD\r\n");
    Put("CONF/members.txt", "UA2B\r\n");
    w.ExchangePoints();
    w.AddSubgroup("SOAB");
    w.AddSubgroup("QRP");
    auto qso = [](const char* call, const char* points, const char* mark = "++",
                  const char* band = "14000") {
      Q q;
      q.call = call;
      q.rcvd_exch = points;
      q.mark = mark;
      q.band = band;
      return q;
    };
    w.AddReport("UA1A",
                {qso("UA3AA", "10"), qso("UA3AA", "20"), qso("UA3BB", "5"), qso("UA3AA", "30"),
                 qso("RA3DD", "7"), qso("UA3AC", "9", ""), qso("UA3AD", "9", "++", "7000")},
                {"SOAB"});
    w.AddReport("UA2B", {qso("UA3AA", "4"), qso("R3XYZ", "4", "+")}, {"QRP"});
  }
  // Written in binary, so the CRLF endings of the call lists reach the reader as given.
  void Put(const std::string& name, const std::string& text) {
    auto path = w.home() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // The keyword switches the search mode to 1, and members taken from a country file always use
  // the entry Moscow.
  void Define(const Definition& d) {
    core::Table& defs = w.judging().extra_tables;
    std::size_t r = defs.AppendRow();
    defs.SetCell(r, ExtraTableCol::kTitle, d.title);
    defs.SetCell(r, ExtraTableCol::kTypeId, d.type);
    defs.SetCell(r, ExtraTableCol::kTypeFile, d.file);
    defs.SetCell(r, ExtraTableCol::kTypeEntry, d.entry);
    defs.SetCell(r, ExtraTableCol::kSort, d.kind);
    defs.SetCell(r, ExtraTableCol::kSearchId, d.keyword.empty() ? "0" : "1");
    defs.SetCell(r, ExtraTableCol::kSearchText1, d.keyword);
    defs.SetCell(r, ExtraTableCol::kMembersTypeId, d.members);
    defs.SetCell(r, ExtraTableCol::kMembersFile, d.members_file);
    defs.SetCell(r, ExtraTableCol::kMembersEntry, d.members == "1" ? "Moscow" : "");
    defs.SetCell(r, ExtraTableCol::kBands, d.bands);
  }
  // Rows of an extra table as "call=value".
  V Rows(const std::string& title) {
    const core::Table& t = w.Results(title);
    V out;
    for (std::size_t r = 1; r < t.RowCount(); ++r) {
      out.push_back(t.CellText(r, ExtraResultCol::kPlace) + ". " +
                    t.CellText(r, ExtraResultCol::kCall) + "=" +
                    t.CellText(r, ExtraResultCol::kValue) + " " +
                    t.CellText(r, ExtraResultCol::kPercent));
    }
    return out;
  }
  World w;
};

// Traced for UA1A on 20 m: Moscow counts UA3AA and UA3BB, since UA3AC is unconfirmed and RA3DD
// lies in Moscow Oblast. The call list holds UA3BB and RA3DD. All correspondents give five
// confirmed lines, UA3AA three times. Only UA2B is in QRP and in members.txt, and neither
// participant lies in Moscow.
TEST_F(ExtraTablesTest, RankingsByCorrespondentsAndQsos) {
  Define({.title = "Moscow QSOs", .type = "0", .file = "regions.dat", .entry = "Moscow"});
  Define({.title = "Moscow points",
          .type = "0",
          .file = "regions.dat",
          .entry = "Moscow",
          .kind = "Очки"});
  Define({.title = "Call list", .type = "1", .file = "calls.txt"});
  Define({.title = "All QSOs"});
  Define({.title = "No bands", .bands = ""});
  Define({.title = "QRP only", .keyword = "QRP"});
  Define({.title = "Multipliers", .kind = "Множители"});
  Define({.title = "Moscow members", .members = "1", .members_file = "regions.dat"});
  Define({.title = "Listed members", .members = "2", .members_file = "members.txt"});
  w.Build();

  // SOAB, QRP and CHECKLOG come first, then the extra tables in definition order.
  EXPECT_EQ(w.Names(),
            (V{"SOAB", "QRP", "CHECKLOG", "Moscow QSOs", "Moscow points", "Call list", "All QSOs",
               "No bands", "QRP only", "Multipliers", "Moscow members", "Listed members"}));
  EXPECT_EQ(w.Results("Moscow points").Row(0), (V{"Место", "Позывной", "Очки", "% подтв."}));
  // UA3AA three times counts once; UA3AD is on 40 m; the tie goes to the higher percentage.
  EXPECT_EQ(Rows("Moscow QSOs"), (V{"1. UA2B=2 100", "2. UA1A=2 85.7"}));
  // Each correspondent's first confirmed QSO: 10 + 5, and 4 + 4.
  EXPECT_EQ(Rows("Moscow points"), (V{"1. UA1A=15 85.7", "2. UA2B=8 100"}));
  EXPECT_EQ(Rows("Call list"), (V{"1. UA1A=2 85.7", "2. UA2B=0 100"}));
  EXPECT_EQ(Rows("All QSOs"), (V{"1. UA1A=5 85.7", "2. UA2B=2 100"}));
  EXPECT_EQ(Rows("No bands"), V{});
  EXPECT_EQ(Rows("QRP only"), V{"1. UA2B=2 100"});
  EXPECT_EQ(Rows("Multipliers"), (V{"1. UA2B=0 100", "2. UA1A=0 85.7"}));
  EXPECT_EQ(Rows("Moscow members"), V{});
  EXPECT_EQ(Rows("Listed members"), V{"1. UA2B=2 100"});
  EXPECT_TRUE(w.JournalHas("Заполнение дополнительных подгрупп..."));
}

TEST_F(ExtraTablesTest, AFileThatCannotBeReadStopsTheBuild) {
  Define({.title = "Missing", .type = "0", .file = "nowhere.dat", .entry = "Moscow"});
  // UA2B reports in QRP, so SOAB holds UA1A alone.
  EXPECT_THROW(w.Build(), core::FileError);
  // What was built before stays.
  EXPECT_EQ(w.Column("SOAB", ResultColumn::kCall), V{"UA1A"});
}

// Entry names must match in case, an unknown entry gives false, and UA3DA is outside Moscow
// because that entry lists UA3A and UA3B.
TEST(CountryFileTest, CallInAreaEntry) {
  CountryFile file(core::SplitLines(kRegions));
  EXPECT_TRUE(file.CallInAreaEntry("Moscow", "UA3ABC"));
  EXPECT_TRUE(file.CallInAreaEntry("Moscow", "R3XYZ"));
  EXPECT_FALSE(file.CallInAreaEntry("Moscow", "UA3DA"));
  EXPECT_TRUE(file.CallInAreaEntry("Moscow Oblast", "UA3DA"));
  EXPECT_FALSE(file.CallInAreaEntry("moscow", "UA3ABC"));
  EXPECT_FALSE(file.CallInAreaEntry("Siberia", "UA3ABC"));
}

}  // namespace
}  // namespace quillmar::scoring::rtest
