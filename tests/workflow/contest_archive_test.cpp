// Contest archives between judges: what goes in, that an import asks before it replaces
// anything, and that a broken or hostile archive writes nothing and names the file.

#include "workflow/contest_archive.h"

#include <gtest/gtest.h>

#include "contest/conf_source.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/temp_dir.h"
#include "output/zip_package.h"

namespace quillmar::workflow {
namespace {

namespace fs = std::filesystem;
using core::test::GetBytes;
using core::test::PutBytes;

// The contest's short name TCUP, its display name and two tours of 60 minutes. The import results
// and the file names below come back to these values.
constexpr const char* kConf =
    "[ContestName]\nContest_name=Тестовый кубок\nContest_name_cbr=TCUP\nName_cfg_file=TCUP.cfg\n"
    "[ContestTurs]\nKolwoTurs=2\nDlitelTur=60\n";

// Every file kind a contest can have, plus another contest's subgroups and an unrelated
// DAT file that must stay out of the archive.
void MakeHome(const fs::path& home) {
  // BuildContainer wraps the INI text as the contest's .conf file. The import later refuses a
  // .conf that is not such a container ("damaged container").
  PutBytes(home / "CONF" / "TCUP.conf", contest::BuildContainer(kConf, "t.ini").bytes);
  PutBytes(home / "CONF" / "TCUP.cfg", "[TCUP_1]\r\nDay1=5\r\nMonth1=3\r\nYear1=2021\r\n");
  PutBytes(home / "CONF" / "TCUP.TTT", "a\r\nb\r\nc\r\n");
  PutBytes(home / "CONF" / "TCUP_RU.txt", "\xD1\xEF\xE0\xF1\xE8\xE1\xEE\r\n");
  PutBytes(home / "CONF" / "TCUP_EN.txt", "Thanks\r\n");
  // The .sud names three files. regions.dat and members.txt exist and are exported. absent.txt
  // does not exist, and the export reports it as missing instead of failing.
  PutBytes(home / "CONF" / "TCUP.sud",
           "[Nastr_Ob]\r\nTime_Rashov=3\r\n[DopResTable1_TCUP]\r\nOb_k=3\r\n"
           "1Par0=A\r\n1Par2=0\r\n1Par3=regions.dat\r\n1Par12=2\r\n1Par13=members.txt\r\n"
           "2Par0=B\r\n2Par2=1\r\n2Par3=absent.txt\r\n");
  PutBytes(home / "DAT" / "regions.dat", "Region A: 1\r\n");
  PutBytes(home / "DAT" / "other.dat", "not named\r\n");
  PutBytes(home / "CONF" / "members.txt", "UA1A\r\n");
  // SOption.ini mixes general settings with the subgroups of TCUP and of another contest. Only
  // TCUP's subgroup section is expected to travel, as subgroups.ini.
  PutBytes(home / "SOption.ini",
           "[Nastr_Ob]\r\nVariant_UBN_L=1\r\n[Podgroup_Contest_TCUP]\r\nOb_k=1\r\n1Par0=SO\r\n"
           "1Par2=SINGLE-OP\r\n[Podgroup_Contest_OTHER]\r\nOb_k=1\r\n1Par0=X\r\n");
}

// SetUp builds the source folder and exports it once. Every test then imports that same archive
// into target_ or back into source_.
class ContestArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeHome(source_.path());
    ExportResult r = ExportContest(source_.path(), "TCUP", archive_);
    EXPECT_EQ(r.missing, (std::vector<std::string>{"CONF/absent.txt"}));
    // The manifest comes first, then the contest's CONF files, then the files the .sud names, and
    // subgroups.ini last.
    EXPECT_EQ(r.entries,
              (std::vector<std::string>{"quillmar-contest.ini", "CONF/TCUP.conf", "CONF/TCUP.cfg",
                                        "CONF/TCUP.TTT", "CONF/TCUP.sud", "CONF/TCUP_RU.txt",
                                        "CONF/TCUP_EN.txt", "DAT/regions.dat", "CONF/members.txt",
                                        "subgroups.ini"}));
  }
  core::test::TempDir source_, target_, work_;
  // This initializer reads work_, which works because work_ is declared on the line above and
  // members are built in declaration order.
  fs::path archive_ = work_ / "tcup.zip";
};

TEST_F(ContestArchiveTest, ImportIntoAnEmptyFolderBringsEveryFileAndOnlyItsSubgroups) {
  // The prompter answers no to every question, and the test expects none to be asked.
  core::RecordingPrompter prompter(false);
  ImportResult r = ImportContest(target_.path(), archive_, prompter);
  EXPECT_EQ(r.status, ImportStatus::kImported);
  EXPECT_EQ(r.contest_cbr, "TCUP");
  EXPECT_EQ(r.contest_name, "Тестовый кубок");
  EXPECT_TRUE(prompter.entries().empty());
  EXPECT_TRUE(r.replaced.empty());
  for (const char* f : {"CONF/TCUP.conf", "CONF/TCUP.cfg", "CONF/TCUP.TTT", "CONF/TCUP.sud",
                        "CONF/TCUP_RU.txt", "CONF/TCUP_EN.txt", "DAT/regions.dat",
                        "CONF/members.txt"}) {
    // The files must arrive byte for byte, which also covers the CRLF line ends and the non-ASCII
    // text file.
    EXPECT_EQ(GetBytes(target_ / f), GetBytes(source_ / f)) << f;
  }
  EXPECT_FALSE(fs::exists(target_ / "DAT" / "other.dat"));
  core::IniFile settings(target_ / "SOption.ini");
  EXPECT_EQ(settings.ReadString("Podgroup_Contest_TCUP", "1Par2"), "SINGLE-OP");
  EXPECT_FALSE(settings.SectionExists("Podgroup_Contest_OTHER"));
  // The imported SOption.ini receives TCUP's subgroup section only, with neither the other
  // contest's section nor the general settings.
  EXPECT_FALSE(settings.SectionExists("Nastr_Ob"));
}

TEST_F(ContestArchiveTest, AnExistingContestIsReplacedOnlyWhenTheJudgeSaysYes) {
  // Importing into the very folder it came from changes nothing and asks nothing.
  core::RecordingPrompter no(false);
  ImportResult same = ImportContest(source_.path(), archive_, no);
  EXPECT_EQ(same.status, ImportStatus::kImported);
  EXPECT_TRUE(same.written.empty());
  EXPECT_TRUE(no.entries().empty());

  // The .sud and TCUP's subgroup now differ from the archive, so an import has two things to
  // replace.
  PutBytes(source_ / "CONF" / "TCUP.sud", "[Nastr_Ob]\r\nTime_Rashov=9\r\n");
  core::IniFile settings(source_ / "SOption.ini");
  settings.WriteString("Podgroup_Contest_TCUP", "1Par0", "renamed");
  settings.Save();
  const std::string sud = GetBytes(source_ / "CONF" / "TCUP.sud");
  const std::string ini = GetBytes(source_ / "SOption.ini");

  ImportResult declined = ImportContest(source_.path(), archive_, no);
  EXPECT_EQ(declined.status, ImportStatus::kDeclined);
  // Both differences are asked about in one question, and after a no both files are unchanged byte
  // for byte.
  ASSERT_EQ(no.entries().size(), 1u);
  EXPECT_TRUE(no.entries()[0].question);
  EXPECT_NE(no.entries()[0].text.find("TCUP.sud"), std::string::npos);
  EXPECT_NE(no.entries()[0].text.find("Podgroup_Contest_TCUP"), std::string::npos);
  EXPECT_EQ(GetBytes(source_ / "CONF" / "TCUP.sud"), sud);
  EXPECT_EQ(GetBytes(source_ / "SOption.ini"), ini);

  core::RecordingPrompter yes(true);
  ImportResult replaced = ImportContest(source_.path(), archive_, yes);
  EXPECT_EQ(replaced.status, ImportStatus::kImported);
  // The two replacements are the .sud file and the subgroup section. The other contest's subgroup
  // and the general setting survive.
  EXPECT_EQ(replaced.replaced.size(), 2u);
  EXPECT_NE(GetBytes(source_ / "CONF" / "TCUP.sud"), sud);
  core::IniFile after(source_ / "SOption.ini");
  EXPECT_EQ(after.ReadString("Podgroup_Contest_TCUP", "1Par0"), "SO");
  EXPECT_EQ(after.ReadString("Podgroup_Contest_OTHER", "1Par0"), "X");
  EXPECT_EQ(after.ReadInteger("Nastr_Ob", "Variant_UBN_L", 0), 1);
}

TEST_F(ContestArchiveTest, BrokenForeignAndHostileArchivesWriteNothing) {
  // The good archive's manifest and container are reused, so each bad archive differs from a valid
  // one only by its one flaw.
  const std::string manifest = *output::ReadZipPart(archive_, "quillmar-contest.ini");
  const std::string conf = *output::ReadZipPart(archive_, "CONF/TCUP.conf");
  struct Case {
    std::string name;
    std::vector<output::ZipPart> parts;  // empty: the file is not a zip at all
    std::string reason;
  } cases[] = {
      {"not a zip", {}, "not a readable zip archive"},
      {"no manifest", {{"CONF/TCUP.conf", conf}}, "no contest archive"},
      {"climbing name", {{"quillmar-contest.ini", manifest}, {"CONF/TCUP.conf", conf},
                         {"CONF/../../evil.sh", "x"}}, "unsafe entry name"},
      {"absolute name", {{"quillmar-contest.ini", manifest}, {"CONF/TCUP.conf", conf},
                         {"/tmp/evil", "x"}}, "unsafe entry name"},
      {"deeper folder", {{"quillmar-contest.ini", manifest}, {"CONF/TCUP.conf", conf},
                         {"DAT/sub/x.dat", "x"}}, "unsafe entry name"},
      {"another contest's file", {{"quillmar-contest.ini", manifest}, {"CONF/TCUP.conf", conf},
                                  {"CONF/OTHER.conf", conf}}, "is no file of contest TCUP"},
      {"damaged container", {{"quillmar-contest.ini", manifest}, {"CONF/TCUP.conf", "garbage"}},
       "Неизвестный CONF формат!"},
      {"no container", {{"quillmar-contest.ini", manifest}}, "no contest container"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path bad = work_ / "bad.zip";
    if (c.parts.empty()) {
      // The bytes start like a zip file but are not one.
      PutBytes(bad, "PK\x03\x04 this is no archive");
    } else {
      output::WriteZipPackage(bad, c.parts);
    }
    core::RecordingPrompter yes(true);
    try {
      ImportContest(target_.path(), bad, yes);
      // Reaching this line means the import accepted a bad archive.
      ADD_FAILURE() << "imported";
    } catch (const ContestArchiveError& e) {
      // The error text must carry both the archive's path and the reason.
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    // Nothing may be written even though the prompter would answer yes, whatever stage the import
    // had reached.
    EXPECT_TRUE(fs::is_empty(target_.path()));
    EXPECT_FALSE(fs::exists(work_ / "evil.sh"));
  }
  core::RecordingPrompter prompter;
  // A missing archive file also throws ContestArchiveError, and so does exporting an unknown
  // contest.
  EXPECT_THROW(ImportContest(target_.path(), work_ / "absent.zip", prompter), ContestArchiveError);
  EXPECT_THROW(ExportContest(source_.path(), "NOSUCH", work_ / "x.zip"), ContestArchiveError);
}

}  // namespace
}  // namespace quillmar::workflow
