/*
 * Checks WorkOutParticipantFacts, which gives each report a listener flag, a band-change flag and
 * its subgroup rows. In the tree layout these come from the cell, or from the report's sub-folder
 * when the cell is empty, and from that folder's FILTR.ini. In the flat layout they come from the
 * distribution cell or the row editor's ticks, read by subgroup entry mode. Distribution rows are
 * matched by call, not by order.
 */
#include "judging/participant_facts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "judging/fixture.h"

namespace quillmar::judging {
namespace {

using test::Fixture;

// Creates the folders first and writes in binary mode, so the text lands byte for byte.
void Put(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Subgroup names are compared in the order SubgroupNames returns them.
struct Expected {
  bool listener;
  bool band_changes;
  std::vector<std::string> subgroups;
};

void Check(const app::Session& session, const ParticipantFactsList& facts, std::size_t i,
           const Expected& e) {
  EXPECT_EQ(facts.IsListener(i), e.listener);
  EXPECT_EQ(facts.BandChanges(i), e.band_changes);
  EXPECT_EQ(SubgroupNames(session, facts.Of(i).subgroup_rows), e.subgroups);
}

// The folder-tree layout: which folder is the participant's, and which FILTR.ini counts.
TEST(ParticipantFactsTest, FolderTreeTakesTheCellElseTheSubfolderAndStaysInside) {
  struct Case {
    const char* what;
    std::string cell;
    std::string subfolder;
    Expected expected;
  };
  // A non-empty but unusable cell such as "SWL/.." gives no subgroup rather than falling back to
  // the sub-folder, and a lower-case filtr.ini counts as no file.
  const std::vector<Case> cases = {
      {"cell and sub-folder agree", "SO", "SO", {false, true, {"SO"}}},
      {"the cell wins over the sub-folder", "SWL", "SO", {true, false, {"SWL"}}},
      {"an empty cell falls back to the sub-folder", "", "SWL", {true, false, {"SWL"}}},
      {"a folder without FILTR.ini", "NOFILTER", "NOFILTER", {false, false, {"NOFILTER"}}},
      {"FILTR.ini is matched exactly", "LOWER", "LOWER", {false, false, {"LOWER"}}},
      {"'..' never reads the parent's FILTR.ini", "..", "..", {false, false, {}}},
      {"a path in the cell is no folder", "SWL/..", "SO", {false, false, {}}},
      {"no folder at all", "", "", {false, false, {}}},
  };
  Fixture f;
  app::Session& s = f.session();
  s.settings.folder_layout = app::FolderLayout::kTree;
  const auto folder = s.report_folder;
  // SO's file has no PerehodBand section, and band changes read as on; NOFILTER and LOWER have no
  // matching file and read as off.
  Put(folder / "SO" / "FILTR.ini", "[FILTR_PC1]\nFILTR_PC11=1\n");
  Put(folder / "SWL" / "FILTR.ini", "[PerehodBand]\nPerehodBand=0\n[SWL]\nSWLEn=1\n");
  Put(folder / "LOWER" / "filtr.ini", "[SWL]\nSWLEn=1\n");
  std::filesystem::create_directories(folder / "NOFILTER");
  // This FILTR.ini above the report folder turns listeners on, so a '..' case would show it.
  Put(folder.parent_path() / "FILTR.ini", "[SWL]\nSWLEn=1\n");
  // All four subgroups have empty band-change and listener cells, so the expected flags follow the
  // FILTR.ini files.
  for (const char* name : {"SO", "SWL", "LOWER", "NOFILTER"}) f.AddSubgroup(name, "", "");
  for (std::size_t k = 0; k < cases.size(); ++k) {
    f.AddReport("UA" + std::to_string(k) + "A", {}, cases[k].cell);
    s.reports[k]->subfolder = cases[k].subfolder;
  }
  const ParticipantFactsList facts = WorkOutParticipantFacts(s);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    Check(s, facts, k, cases[k].expected);
  }
  // The band text is the file's values as written, here the single "1" of FILTR_PC11.
  ASSERT_TRUE(facts.Of(0).folder_filter.has_value());
  EXPECT_EQ(facts.Of(0).folder_filter->texts.bands, "1");
}

// The flat layout: which names the distribution holds, and which of them are subgroups.
TEST(ParticipantFactsTest, FlatFolderReadsTheRowEditorElseTheCell) {
  struct Case {
    const char* what;
    app::SubgroupEntry entry;
    std::string cell;
    std::vector<std::string> ticked;  // the row editor's ticks; none: no editor
    Expected expected;
  };
  using app::SubgroupEntry;
  // With several entries the flags merge over the rows, so "SWL/SO" is both a listener and allowed
  // band changes. Names come out in subgroup list order, not cell order.
  const std::vector<Case> cases = {
      {"one name", SubgroupEntry::kOne, "SO", {}, {false, true, {"SO"}}},
      {"one name holding '/'", SubgroupEntry::kOne, "MO/2", {}, {false, false, {"MO/2"}}},
      {"several: a whole name holding '/'", SubgroupEntry::kSeveral, "MO/2", {},
       {false, false, {"MO/2"}}},
      {"several: names joined by '/', in list order", SubgroupEntry::kSeveral, "SWL/SO", {},
       {true, true, {"SO", "SWL"}}},
      {"one subgroup: a joined text is no name", SubgroupEntry::kOne, "SWL/SO", {},
       {false, false, {}}},
      {"several: unknown parts are left out", SubgroupEntry::kSeveral, "XX/SWL", {},
       {true, false, {"SWL"}}},
      {"an unknown name", SubgroupEntry::kOne, "XX", {}, {false, false, {}}},
      {"an empty cell", SubgroupEntry::kSeveral, "", {}, {false, false, {}}},
      {"the row editor wins over the cell", SubgroupEntry::kOne, "SO", {"SWL"},
       {true, false, {"SWL"}}},
      {"the row editor keeps a name holding '/'", SubgroupEntry::kSeveral, "MO/2/SO",
       {"MO/2", "SO"}, {false, true, {"SO", "MO/2"}}},
      {"one subgroup: only the first ticked place", SubgroupEntry::kOne, "SO/SWL",
       {"SO", "SWL"}, {false, true, {"SO"}}},
      {"one subgroup: a name listed twice is one place", SubgroupEntry::kOne, "TWICE", {},
       {true, false, {"TWICE"}}},
      {"several: a name listed twice is both rows", SubgroupEntry::kSeveral, "TWICE", {},
       {true, true, {"TWICE", "TWICE"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    app::Session& s = f.session();
    s.settings.subgroup_entry = c.entry;
    f.AddSubgroup("SO", "1", "");
    f.AddSubgroup("SWL", "0", "V");
    f.AddSubgroup("MO/2", "0", "");
    // TWICE is defined twice with opposite flags: one entry takes only the first row, several take
    // both.
    f.AddSubgroup("TWICE", "0", "V");
    f.AddSubgroup("TWICE", "1", "");
    f.AddReport("UA1A", {}, c.cell);
    // An empty tick list means no row editor at all; otherwise the editor's ticks replace the
    // cell.
    if (!c.ticked.empty()) {
      app::SubgroupChoice choice;
      for (const char* name : {"SO", "SWL", "MO/2", "TWICE"}) {
        choice.names.emplace_back(name);
        choice.chosen.push_back(std::find(c.ticked.begin(), c.ticked.end(), name) !=
                                c.ticked.end());
      }
      // One choice per report; index 0 belongs to the only report.
      s.subgroup_choices = {choice};
    }
    Check(s, WorkOutParticipantFacts(s), 0, c.expected);
  }
}

TEST(ParticipantFactsTest, ParticipantsFollowTheirOwnDistributionRow) {
  Fixture f;
  app::Session& s = f.session();
  f.AddSubgroup("SO", "1", "");
  f.AddSubgroup("SWL", "0", "V");
  f.AddReport("UA1A", {}, "SO");
  f.AddReport("R3A-1", {}, "SWL");
  // A distribution whose rows stand in another order still places each by his call.
  s.distribution.SetRow(1, {"R3A-1", "SWL", ""});
  s.distribution.SetRow(2, {"UA1A", "SO", ""});
  const ParticipantFactsList facts = WorkOutParticipantFacts(s);
  Check(s, facts, 0, {false, true, {"SO"}});
  Check(s, facts, 1, {true, false, {"SWL"}});
  // A report added after the facts were worked out has none.
  Check(s, facts, 2, {false, false, {}});
  // Subgroup row 1 is SO, the first definition: report 0 belongs to it, and index 2 belongs to
  // nothing.
  EXPECT_FALSE(facts.IsMember(2, 1));
  EXPECT_TRUE(facts.IsMember(0, 1));
}

}  // namespace
}  // namespace quillmar::judging
