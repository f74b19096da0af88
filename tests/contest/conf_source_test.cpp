/*
 * Tests the path from INI-style source text to a binary container and back. BuildContainer turns
 * source text into container bytes plus warnings, and BuildContainerFile writes the same to a
 * file. TDataFile reads the bytes with typed reads, and DumpContainer prints a container as source
 * text again. Keys the schema knows are stored with its type, and unknown keys are kept as text
 * with a warning. Malformed lines throw ConfSourceError naming the file and line, and a dump must
 * rebuild byte-identical bytes.
 */
#include "contest/conf_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "contest/schema.h"
#include "core/ini.h"
#include "core/numbers.h"
#include "core/text.h"
#include "test_util.h"

namespace quillmar::contest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Every value of a source must come back through the reader with the type the schema gives
// it (unknown keys and table cells as text).
void ExpectReadsBack(const std::string& source_text, const TDataFile& file) {
  core::IniFile source = core::IniFile::FromText(source_text);
  int checked = 0;
  for (const std::string& section : source.Sections()) {
    for (const auto& [key, value] : source.SectionValues(section)) {
      SCOPED_TRACE(section + "/" + key);
      // A key FindKey does not know is read as text, unless it matches a table section's count key
      // without case, which is read as an integer.
      ValueType type = ValueType::kText;
      if (auto id = FindKey(section, key)) {
        type = Def(*id).type;
      } else if (auto table = FindTableSection(section);
                 table && core::AsciiEqualsNoCase(key, Def(*table).count_key)) {
        type = ValueType::kInteger;
      }
      switch (type) {
        case ValueType::kText:
          // The fallback "<absent>" turns a missing record into a visible mismatch instead of a
          // pass.
          EXPECT_EQ(file.ReadString(section, key, "<absent>"), value);
          break;
        case ValueType::kInteger:
          // ParseInt32 is dereferenced unchecked because an integer key that does not parse makes
          // BuildContainer throw, so a built fixture holds only parsable integers.
          EXPECT_EQ(file.ReadInteger(section, key, -12345), *core::ParseInt32(value));
          break;
        case ValueType::kBool:
          // The default is the negation of the expected result, so only a stored record can pass;
          // this assumes the fixtures spell booleans as 1 or 0.
          EXPECT_EQ(file.ReadBool(section, key, value != "1"), value == "1");
          break;
      }
      ++checked;
    }
  }
  // Guards against a fixture that parses to few entries and leaves the loop checking almost
  // nothing.
  EXPECT_GT(checked, 40);
}

TEST(ConfSourceTest, FixturesBuildReadBackAndRoundTrip) {
  for (const char* name : {"hf_cup.ini", "vhf_field_day.ini"}) {
    SCOPED_TRACE(name);
    test::TempHome home;
    std::vector<std::string> warnings = BuildContainerFile(test::Fixture(name), home / "out.conf");
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only on a non-empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    TDataFile file(home / "out.conf");
    ExpectReadsBack(test::GetBytes(test::Fixture(name)), file);

    // build ∘ dump: the dump builds the very same container again.
    std::string dump = DumpContainer(file);
    // Rebuilding from the dump must give the very bytes built from the fixture, so the dump drops
    // nothing the builder stores.
    EXPECT_EQ(BuildContainer(dump, "dump").bytes, test::GetBytes(home / "out.conf"));
    // Dumping that rebuilt container must reproduce the same text, so dump and build are stable
    // against each other.
    EXPECT_EQ(DumpContainer(TDataFile::FromBytes(BuildContainer(dump, "dump").bytes)), dump);
  }
}

TEST(ConfSourceTest, SchemaTypesValuesAndSpellsKeysItsOwnWay) {
  // Names are in lower or mixed case on purpose: the dump shows the schema's spelling, true and
  // FALSE become 1 and 0, and quotes are dropped on build, coming back in the dump only around the
  // padded cell.
  ConfBuildResult r = BuildContainer(
      "[contestturs]\n"
      "kolwoturs = 4\n"
      "[ContestBands]\n"
      "B160=true\n"
      "B80=FALSE\n"
      "[ContestPodsOchki_Table1]\n"
      "sgochki_kolwo=1\n"
      "1par5=\"  padded  \"\n"
      "[ContestName]\n"
      "Contest_name=\"quoted\"\n",
      "src.ini");
  EXPECT_TRUE(r.warnings.empty());
  std::string dump = DumpContainer(TDataFile::FromBytes(r.bytes));
  EXPECT_EQ(dump,
            "[ContestTurs]\nKolwoTurs=4\n\n"
            "[ContestBands]\nB160=1\nB80=0\n\n"
            "[ContestPodsOchki_Table1]\nSGOchki_Kolwo=1\n1Par5=\"  padded  \"\n\n"
            "[ContestName]\nContest_name=quoted\n");
  // Integers and booleans take 4 and 1 bytes.
  TDataFile f = TDataFile::FromBytes(r.bytes);
  EXPECT_EQ(f.FindRecord("ContestTurs", "KolwoTurs")->size, 4);
  EXPECT_EQ(f.FindRecord("ContestBands", "B160")->size, 1);
  EXPECT_EQ(f.ReadString("ContestPodsOchki_Table1", "1Par5"), "  padded  ");
}

TEST(ConfSourceTest, UnknownKeysAreKeptAsTextWithAWarning) {
  ConfBuildResult r = BuildContainer(
      "[ContestTurs]\nKolwoTurs=2\nKolwoTursX=abc\n[MySection]\nNumber=5\n"
      "[ContestMnovitely_SGMnovCALL]\n1Par6=beyond the columns\n",
      "src.ini");
  EXPECT_THAT(r.warnings,
              ElementsAre(HasSubstr("src.ini:3: [ContestTurs] KolwoTursX: unknown key"),
                          HasSubstr("src.ini:5: [MySection] Number: unknown key"),
                          HasSubstr("src.ini:7: [ContestMnovitely_SGMnovCALL] 1Par6")));
  TDataFile f = TDataFile::FromBytes(r.bytes);
  // A key in a section the schema lacks is stored as text, not parsed as an integer.
  EXPECT_EQ(f.ReadString("MySection", "Number"), "5");
  EXPECT_EQ(f.FindRecord("MySection", "Number")->size, 2);  // "5" and its zero byte
}

TEST(ConfSourceTest, BadLinesAreErrorsNamingTheLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"[ContestTurs]\n\nDlitelTur=sixty\n", "src.ini:3: [ContestTurs] DlitelTur: \"sixty\" is not an integer"},
      {"[ContestTurs]\nDlitelTur=\n", "src.ini:2: [ContestTurs] DlitelTur: \"\" is not an integer"},
      {"[ContestTurs]\nDlitelTur=99999999999\n", "src.ini:2:"},
      {"[ContestBands]\nB160=yes\n", "src.ini:2: [ContestBands] B160: \"yes\" is not a boolean"},
      {"[ContestPodsOchki_Table2]\nSGOchki_Kolwo=x\n", "src.ini:2: [ContestPodsOchki_Table2] SGOchki_Kolwo"},
      {"KolwoTurs=1\n", "src.ini:1: a key before the first [SECTION]"},
      {"[ContestTurs\n", "src.ini:1: a section line must end with \"]\""},
      {"[ContestTurs]\njust text\n", "src.ini:2: expected KEY=VALUE"},
      {"[ContestTurs]\nKolwoTurs=1\n[contestturs]\nkolwoturs=2\n", "src.ini:4: [ContestTurs] kolwoturs given again (first on line 2)"},
      {"[ContestTurs]\nKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK=1\n", "src.ini:2: key name longer than 40 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      BuildContainer(c.source, "src.ini");
      // ADD_FAILURE, unlike FAIL, does not return, so the loop goes on and every case is checked.
      ADD_FAILURE() << "no error";
    } catch (const ConfSourceError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(ConfSourceTest, SourceMayBeWindows1251AndOddTextIsFlagged) {
  // "[ContestName]\nContest_name=Кубок\n" in Windows-1251.
  ConfBuildResult r =
      BuildContainer("[ContestName]\r\nContest_name=\xCA\xF3\xE1\xEE\xEA\r\n", "src.ini");
  // ReadString returns UTF-8, so the Windows-1251 bytes come back as the same word in UTF-8.
  EXPECT_EQ(TDataFile::FromBytes(r.bytes).ReadString("ContestName", "Contest_name"), "Кубок");

  // This source is UTF-8; characters with no Windows-1251 form give a warning, not an error.
  ConfBuildResult odd = BuildContainer("[ContestName]\nContest_name=Zürich ✓\n", "src.ini");
  EXPECT_THAT(odd.warnings, ElementsAre(HasSubstr("src.ini:2: [ContestName] Contest_name: "
                                                  "characters outside Windows-1251")));
}

TEST(ConfSourceTest, DumpShowsRecordsTheReaderNeverSees) {
  // DataFileWriter adds records directly, so it can hold records the builder would not make: a
  // 2-byte integer block, an empty boolean block, and a second Contest_name differing only in
  // case.
  DataFileWriter w;
  w.AddRaw("ContestTurs", "KolwoTurs", std::string("\x01\x00", 2));
  w.AddRaw("ContestBands", "B2", "");
  w.AddString("ContestName", "Contest_name", "first");
  w.AddString("contestname", "CONTEST_NAME", "second");
  EXPECT_EQ(DumpContainer(TDataFile::FromBytes(w.Bytes())),
            "[ContestTurs]\n; KolwoTurs: integer block of 2 bytes, read as absent\n\n"
            "[ContestBands]\n; B2: empty boolean block, read as absent\n\n"
            "[ContestName]\nContest_name=first\n"
            "; CONTEST_NAME: a later record of the same name, never read\n");
}

}  // namespace
}  // namespace quillmar::contest
