/*
 * Tests for the subgroup table. They cover adding a subgroup from a NewSubgroup entry, which is
 * refused with an error prompt when no criterion is ticked, and the cell layout of added rows.
 * They also cover storing and loading the table in one INI section per contest. Row 0 is always
 * the heading, and stored rows use <row>Par<col> keys with Ob_k as the count of data rows.
 */
#include "contest/subgroups.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/prompter.h"

namespace quillmar::contest {
namespace {

TEST(SubgroupsTest, AddingNeedsACriterion) {
  core::Table t = EmptySubgroupTable();
  core::RecordingPrompter prompter;
  NewSubgroup none;
  none.name = "SO-AB";
  none.with_filter = true;
  // The filter alone is not a criterion: no row is added and one error prompt is recorded.
  EXPECT_FALSE(AddSubgroup(t, none, prompter));
  EXPECT_EQ(t.RowCount(), 1u);
  ASSERT_EQ(prompter.entries().size(), 1u);
  EXPECT_EQ(prompter.entries()[0].title, "Ошибка добавления подгруппы");
  EXPECT_EQ(prompter.entries()[0].text, "Выберите хотя бы один параметр!");
}

TEST(SubgroupsTest, AddedRowsHoldTickedCriteriaAndTheFilter) {
  core::Table t = EmptySubgroupTable();
  core::RecordingPrompter prompter;
  NewSubgroup a;
  a.name = "SO-CW";
  // Criterion i goes to cell i+1, so criterion 1 lands in cell 2, 3 in cell 4 and 5 in cell 6.
  // Exclusion appends ^ to cell 6.
  a.criteria[1] = "SINGLE-OP";
  a.criteria[3] = "CW";
  a.criteria[5] = "SE";
  a.exclusion = true;
  ASSERT_TRUE(AddSubgroup(t, a, prompter));

  NewSubgroup b;
  b.name = "SWL";
  b.criteria[0] = "";  // ticked with an empty text: still a criterion
  b.with_filter = true;
  // With the filter, band and mode strings fill cells 7 and 8, and band_changes false is written
  // as 0 in cell 9.
  b.filter_band = std::string(22, '1');
  b.filter_mode = std::string(12, '0');
  b.band_changes = false;
  b.swl = true;
  ASSERT_TRUE(AddSubgroup(t, b, prompter));

  // "Переходы" and the listeners' tick hold without the QSO filter.
  NewSubgroup c;
  c.name = "SWL-NOFILTER";
  c.criteria[1] = "SWL";
  c.swl = true;
  ASSERT_TRUE(AddSubgroup(t, c, prompter));
  EXPECT_TRUE(prompter.entries().empty());

  // Rows keep the order they were added in. Cells 7 and 8 stay empty without the filter, cell 9
  // holds band_changes as 1 or 0, and cell 10 is V for swl.
  ASSERT_EQ(t.RowCount(), 4u);
  EXPECT_EQ(t.Row(1), (std::vector<std::string>{"SO-CW", "", "SINGLE-OP", "", "CW", "", "SE^",
                                                "", "", "1", "", ""}));
  EXPECT_EQ(t.Row(3), (std::vector<std::string>{"SWL-NOFILTER", "", "SWL", "", "", "", "", "",
                                                "", "1", "V", ""}));
  EXPECT_EQ(t.Row(2), (std::vector<std::string>{"SWL", "", "", "", "", "", "",
                                                std::string(22, '1'), std::string(12, '0'), "0",
                                                "V", ""}));
}

TEST(SubgroupsTest, ExclusionMarksOnlyATickedExchangeText) {
  struct Case {
    const char* what;
    std::optional<std::string> exchange;
    std::string column6;
  };
  // ^ follows the exchange text only when criterion 5 is ticked, and a ticked empty text becomes
  // just ^.
  const Case cases[] = {
      {"ticked text", "SE", "SE^"},
      {"ticked empty text", "", "^"},
      {"exchange criterion not ticked", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::Table t = EmptySubgroupTable();
    core::RecordingPrompter prompter;
    NewSubgroup entry;
    entry.name = "SO";
    entry.criteria[1] = "SINGLE-OP";
    entry.criteria[5] = c.exchange;
    entry.exclusion = true;
    ASSERT_TRUE(AddSubgroup(t, entry, prompter));
    EXPECT_EQ(t.Cell(1, SubgroupCol::kSentExchange), c.column6);
  }
}

TEST(SubgroupsTest, StoreRewritesTheSectionAndLoadReadsItBack) {
  core::IniFile ini = core::IniFile::FromText(
      "[Podgroup_Contest_RDXC]\nOb_k=3\n3Par0=old\n[Podgroup_Contest_OTHER]\nOb_k=1\n1Par0=x\n");
  core::Table t = EmptySubgroupTable();
  t.AppendRow({"SO-AB", "", "SINGLE-OP", "ALL"});
  t.AppendRow({"MO", "", "MULTI-OP"});
  t.AppendRow({"CHECK", "R"});
  // Deleting row 2 removes MO, so SO-AB and CHECK remain.
  DeleteSubgroup(t, 2);
  DeleteSubgroup(t, 0);  // the heading stays
  // The RDXC section is replaced: Ob_k becomes 2, the old 3Par0 goes and CHECK is now row 2. A
  // short row still gets a key up to column 11.
  StoreSubgroups(ini, "RDXC", t);
  EXPECT_EQ(ini.ReadString("Podgroup_Contest_RDXC", "Ob_k"), "2");
  EXPECT_FALSE(ini.ValueExists("Podgroup_Contest_RDXC", "3Par0"));
  EXPECT_EQ(ini.ReadString("Podgroup_Contest_RDXC", "2Par1"), "R");
  EXPECT_TRUE(ini.ValueExists("Podgroup_Contest_RDXC", "2Par11"));

  // Loading rebuilds the heading and the rows. The OTHER section is untouched, and a missing
  // section gives the heading only.
  core::Table back = LoadSubgroups(ini, "RDXC");
  ASSERT_EQ(back.RowCount(), 3u);
  EXPECT_EQ(back.Row(0), EmptySubgroupTable().Row(0));
  EXPECT_EQ(back.Row(1), t.Row(1));
  EXPECT_EQ(back.Row(2), t.Row(2));
  EXPECT_EQ(LoadSubgroups(ini, "OTHER").Cell(1, 0), "x");
  EXPECT_EQ(LoadSubgroups(ini, "NONE").RowCount(), 1u);
}

}  // namespace
}  // namespace quillmar::contest
