#include "contest/choose.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "contest/conf_paths.h"
#include "core/files.h"
#include "test_util.h"

namespace quillmar::contest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ChooseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildContainerFile(test::Fixture("hf_cup.ini"), home_ / "CONF" / "QLM_HF.conf");
    options_.now = std::chrono::sys_days{std::chrono::year{2021} / 3 / 1};
  }

  void PutDates(std::string_view text) { test::PutBytes(home_ / "CONF" / "QLM_HF.cfg", text); }

  ContestSetup Choose(std::string_view hint = "QLM_HF.cfg") {
    return ChooseContest(home_.path(), hint, settings_, prompter_, options_);
  }

  test::TempHome home_;
  core::IniFile settings_;
  core::RecordingPrompter prompter_;
  ChooseOptions options_;
};

TEST_F(ChooseTest, LoadsConfigurationToursSubgroupsAndJudgingSettings) {
  PutDates("[QLM_HF_1]\r\nDay1=5\r\nMonth1=3\r\nYear1=2021\r\nHour1=6\r\nMinute1=0\r\n"
           "[OdnoStage]\r\nOdnoStage=0\r\n");
  settings_ = core::IniFile::FromText("[Podgroup_Contest_QLM-HF-CUP]\nOb_k=1\n1Par0=SO\n1Par2=SINGLE-OP\n");
  test::PutBytes(home_ / "CONF" / "qlm_hf.SUD", "[Nastr_Ob]\r\nTime_Rashov=4\r\n");

  ContestSetup s = Choose();
  EXPECT_TRUE(prompter_.entries().empty());
  EXPECT_EQ(s.caption, "Quillmar - Кубок Квиллмара по радиосвязи на КВ");
  EXPECT_EQ(s.config.Text(ConfKey::kContest_name_cbr), "QLM-HF-CUP");
  EXPECT_EQ(s.config.Table(ConfTable::kSGMnovRaport).RowCount(), 5u);
  EXPECT_EQ(s.dates_check, DatesCheck::kOk);
  ASSERT_EQ(s.tours.RowCount(), 3u);
  EXPECT_EQ(s.tours.Row(2), (std::vector<std::string>{"2", "05.03.2021 07:00", "05.03.2021 07:59"}));
  EXPECT_EQ(s.derived.day1_text, "5-3-2021");
  EXPECT_EQ(s.derived.s1, 360);
  ASSERT_EQ(s.subgroups.RowCount(), 2u);
  EXPECT_EQ(s.subgroups.Cell(1, 2), "SINGLE-OP");
  EXPECT_FALSE(s.subgroup_editor_wanted);
  EXPECT_EQ(s.judging.time_tolerance_minutes, 4);  // found whatever the case of its name
  EXPECT_EQ(s.last_contest, "QLM-HF-CUP");
}

TEST_F(ChooseTest, DatesCheckMessages) {
  struct Case {
    const char* dates;  // nullptr: no dates file
    DatesCheck check;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {nullptr, DatesCheck::kMissing, "Ошибка настроек соревнований",
       "Не найден конфигурационный файл соревнований (QLM_HF.cfg)!"},
      {"[QLM_HF_1]\r\nYear1=2020\r\n", DatesCheck::kOutdated, "Время файла истекло",
       "Возможно истёк срок действия конфигурационного файла соревнований (QLM_HF.cfg)!\n"
       "Проверьте дату/время начала соревнований!"},
      // An empty Year1 reads as kMissingYear, long past.
      {"[QLM_HF_1]\r\nYear1=\r\n", DatesCheck::kOutdated, "Время файла истекло", nullptr},
      {"[QLM_HF_1]\r\nYear1=2021\r\n[QLM_HF_2]\r\nYear2=2020\r\n[OdnoStage]\r\nOdnoStage=1\r\n",
       DatesCheck::kOutdated, "Время файла истекло", nullptr},
      // With no second day, Year2 is not looked at.
      {"[QLM_HF_1]\r\nYear1=2021\r\n[QLM_HF_2]\r\nYear2=1999\r\n[OdnoStage]\r\nOdnoStage=0\r\n",
       DatesCheck::kOk, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dates ? c.dates : "(no file)");
    std::filesystem::remove(home_ / "CONF" / "QLM_HF.cfg");
    if (c.dates) PutDates(c.dates);
    prompter_.Clear();
    ContestSetup s = Choose();
    EXPECT_EQ(s.dates_check, c.check);
    if (!c.title) {
      EXPECT_TRUE(prompter_.entries().empty());
      continue;
    }
    ASSERT_EQ(prompter_.entries().size(), 1u);
    EXPECT_EQ(prompter_.entries()[0].title, c.title);
    EXPECT_EQ(prompter_.entries()[0].icon, core::MessageIcon::kInformation);
    if (c.text) {
      EXPECT_EQ(prompter_.entries()[0].text, c.text);
    }
  }
}

TEST_F(ChooseTest, AFileWithoutYearsSpeaksOfOneDayEverywhere) {
  // As a new dates file stands until the judge saves it: the year keys empty.
  PutDates(
      "[QLM_HF_1]\r\nDay1=5\r\nMonth1=3\r\nYear1=\r\nHour1=6\r\nMinute1=0\r\n"
      "[QLM_HF_2]\r\nDay2=6\r\nMonth2=3\r\nYear2=\r\nHour2=6\r\nMinute2=0\r\n"
      "[OdnoStage]\r\nOdnoStage=1\r\n");
  options_.now = std::chrono::sys_days{std::chrono::year{kMissingYear} / 3 / 1};
  const std::string year = std::to_string(kMissingYear);
  ContestSetup s = Choose();
  // The day the QSO dates are compared with is the day the dates window, the tour table
  // and the deadline show, and in that year the contest is not outdated.
  EXPECT_EQ(s.dates.year1, kMissingYear);
  EXPECT_EQ(s.derived.day1_text, "5-3-" + year);
  EXPECT_EQ(s.derived.day2_text, "6-3-" + year);
  EXPECT_EQ(BuildTourTable(s.dates, 1, 60).Cell(1, TourCol::kStart), "05.03." + year + " 06:00");
  EXPECT_EQ(FormatDate(ReportDeadline(s.dates)), "20.03." + year);
  EXPECT_EQ(s.dates_check, DatesCheck::kOk);
  EXPECT_EQ(RefreshDerivedDates(home_ / "CONF" / "QLM_HF.cfg", "QLM_HF")->day1_text,
            s.derived.day1_text);
}

TEST_F(ChooseTest, SettingsDecideLastContestAndTheSubgroupEditor) {
  PutDates("[QLM_HF_1]\r\nYear1=2021\r\n");
  options_.remember_last = false;
  ContestSetup flat = Choose();
  EXPECT_FALSE(flat.last_contest);
  EXPECT_TRUE(flat.subgroup_editor_wanted);
  options_.tree_folders = true;
  EXPECT_FALSE(Choose().subgroup_editor_wanted);
}

TEST_F(ChooseTest, ManualToursComeFromTheTourFile) {
  PutDates("[QLM_HF_1]\r\nYear1=2021\r\n[TableTimeTur]\r\nEnTimeTur=0\r\n");
  ContestSetup without_file = Choose();
  EXPECT_EQ(without_file.tours.RowCount(), 1u);
  test::PutBytes(home_ / "CONF" / "QLM_HF.ttt",
                 "№ тура\r\nНачало\r\nКонец\r\n1\r\n5.3.2021 6:00\r\n5.3.2021 9:00\r\n");
  ContestSetup s = Choose();
  ASSERT_EQ(s.tours.RowCount(), 2u);
  EXPECT_EQ(s.tours.Cell(1, 2), "5.3.2021 9:00");
}

TEST_F(ChooseTest, ContainerNameComesFromTheHint) {
  // Without ".cfg" the container name is empty: ".conf", which is not there, gives defaults.
  ContestSetup s = Choose("QLM_HF");
  EXPECT_EQ(s.container.filename(), ".conf");
  EXPECT_EQ(s.caption, "Quillmar - ");
  EXPECT_EQ(s.config.Int(ConfKey::kDlitelTur), -1);
  EXPECT_FALSE(std::filesystem::exists(home_ / "CONF" / ".conf"));

  // A hint from outside never leads out of CONF/.
  test::PutBytes(home_ / "evil.conf", test::ConfFromIni("[ContestName]\nContest_name=evil\n"));
  ContestSetup climbed = Choose("../evil.cfg");
  EXPECT_EQ(climbed.container.parent_path(), home_ / "CONF");
  EXPECT_EQ(climbed.caption, "Quillmar - ");
}

TEST_F(ChooseTest, DamagedContainerStopsTheChoice) {
  test::PutBytes(home_ / "CONF" / "BAD.conf", std::string(100, 'x'));
  EXPECT_THROW(Choose("BAD.cfg"), ConfFormatError);
}

class ContestListTest : public ::testing::Test {
 protected:
  void Put(std::string_view file, std::string_view name, std::string_view cfg,
           std::string_view cbr) {
    test::PutBytes(home_ / "CONF" / file,
                   test::ConfFromIni("[ContestName]\nContest_name=" + std::string(name) +
                                     "\nName_cfg_file=" + std::string(cfg) +
                                     "\nContest_name_cbr=" + std::string(cbr) + "\n"));
  }
  test::TempHome home_;
};

TEST_F(ContestListTest, EntriesAreSortedIgnoringCase) {
  Put("a.conf", "кубок", "B.cfg", "X");
  Put("b.conf", "Кубок", "a.cfg", "Y");
  Put("c.CONF", "alpha", "z.cfg", "Z");
  Put("d.conf", "Alpha", "z.cfg", "w");
  test::PutBytes(home_ / "CONF" / "notes.txt", "x");
  std::vector<ContestEntry> list = ListContests(home_.path());
  std::vector<std::string> cbr;
  for (const auto& e : list) cbr.push_back(e.contest_name_cbr);
  EXPECT_THAT(cbr, ElementsAre("w", "Z", "Y", "X"));
  EXPECT_EQ(list[2].contest_name, "Кубок");
  EXPECT_EQ(list[2].name_cfg_file, "a.cfg");
  EXPECT_EQ(list[2].file.filename(), "b.conf");

  EXPECT_EQ(FindContest(list, "Y"), 2u);
  EXPECT_EQ(FindContest(list, "C"), 1u);  // the file name, ignoring case
  EXPECT_FALSE(FindContest(list, "y"));
  EXPECT_TRUE(ListContests(home_ / "nowhere").empty());
}

TEST_F(ContestListTest, DamagedContainerEmptiesTheWholeList) {
  Put("a.conf", "A", "a.cfg", "A");
  test::PutBytes(home_ / "CONF" / "b.conf", std::string(90, '\x01'));
  try {
    ListContests(home_.path());
    FAIL() << "a damaged container must stop the listing";
  } catch (const ConfFormatError& e) {
    EXPECT_EQ(e.path().filename(), "b.conf");
    EXPECT_STREQ(e.what(), "Неизвестный CONF формат!");
  }
}

TEST_F(ContestListTest, LastContestIsChosenAgainInMenuOrder) {
  Put("one.conf", "First", "one.cfg", "RDXC");
  Put("two.conf", "Second", "two.cfg", "RDXC");
  Put("three.conf", "Third", "three.cfg", "rdxc");
  // A contest that fails to load is skipped silently; the one chosen before it stays.
  test::PutBytes(home_ / "CONF" / "zero.conf",
                 test::ConfFromIni("[ContestName]\nContest_name=Zero\nName_cfg_file=zero.cfg\n"
                                   "Contest_name_cbr=RDXC\n[ContestPodsOchki_SG_CTY]\n"
                                   "SG_CTY_FileDB=missing.dat\n"));
  std::vector<ContestEntry> list = ListContests(home_.path());
  EXPECT_THAT(EntriesToChooseAgain(list, "RDXC"), ElementsAre(0, 1, 3));

  core::IniFile settings;
  core::RecordingPrompter prompter;
  auto chosen = ChooseLastContest(home_.path(), list, "RDXC", settings, prompter);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->caption, "Quillmar - Second");
  ChooseOptions off;
  off.remember_last = false;
  EXPECT_FALSE(ChooseLastContest(home_.path(), list, "RDXC", settings, prompter, off));
}

}  // namespace
}  // namespace quillmar::contest
