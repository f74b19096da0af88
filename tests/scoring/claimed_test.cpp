/*
 * Checks the claimed-results tables: one table per subgroup, in subgroup order, ranking the
 * reports entered there by how many QSO lines they hold, whatever those lines' marks. Rows renders
 * each data row as "place. call count".
 */
#include "scoring/claimed.h"

#include <gtest/gtest.h>

#include "results_fixture.h"

namespace quillmar::scoring::rtest {
namespace {

using V = std::vector<std::string>;

V Rows(const core::Table& t) {
  V out;
  for (std::size_t r = 1; r < t.RowCount(); ++r) {
    out.push_back(t.CellText(r, ClaimedCol::kPlace) + ". " + t.CellText(r, ClaimedCol::kCall) +
                  " " + t.CellText(r, ClaimedCol::kQso));
  }
  return out;
}

// With several subgroups allowed UA2B is ranked in both; UA3C ties UA2B on 5 lines yet gets place
// 3, and EMPTY still yields a table holding only its heading.
TEST(ClaimedTablesTest, RanksEveryReportedQsoLine) {
  World w;
  w.AddSubgroup("SOAB");
  w.AddSubgroup("QRP");
  w.AddSubgroup("EMPTY");
  w.session.settings.subgroup_entry = app::SubgroupEntry::kSeveral;
  w.AddReport("UA1A", Log(90, 30), {"SOAB"});  // 30 unconfirmed still claimed
  w.AddReport("UA2B", Log(5, 0), {"SOAB", "QRP"});
  w.AddReport("UA3C", Log(3, 2), {"SOAB"});  // as many lines as UA2B
  w.AddReport("UA9Z", Log(500, 0), {});      // in no subgroup
  w.Distribute();
  auto tables = BuildClaimedTables(w.session);
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0].name, "SOAB");
  EXPECT_EQ(tables[0].table.Row(0), (V{"Место", "Позывной", "Заяв. QSO"}));
  EXPECT_EQ(Rows(tables[0].table), (V{"1. UA1A 120", "2. UA2B 5", "3. UA3C 5"}));
  EXPECT_EQ(Rows(tables[1].table), V{"1. UA2B 5"});
  EXPECT_EQ(Rows(tables[2].table), V{});
  EXPECT_TRUE(w.JournalHas("Формирование таблиц заявленных результатов..."));
  // No control subgroup is added here.
  EXPECT_EQ(w.session.contest->subgroups.DataRowCount(), 3u);
}

}  // namespace
}  // namespace quillmar::scoring::rtest
