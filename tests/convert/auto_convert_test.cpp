// The converter as a folder scan and the converter window drive it, and its reports read
// back by the Cabrillo reader with the project's VHF configuration.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "convert/edi_converter.h"
#include "intake/cabrillo_reader.h"
#include "test_util.h"

namespace quillmar::convert {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

// Each test gets a new folder, a recording prompter and a session bound to them. No contest is
// chosen until ChooseFieldDay.
class AutoConvertTest : public ::testing::Test {
 protected:
  AutoConvertTest() : session_(home_.path(), prompter_, progress_) {}

  // Chooses a contest with the field-day configuration and default judging.
  void ChooseFieldDay() {
    contest::ContestSetup setup;
    setup.config = test::FieldDayConfig(home_.path());
    session_.contest = std::move(setup);
  }

  // Copies three fixture folders into one reports folder, so one scan sees all their EDI files.
  fs::path ReportFolder() {
    fs::path folder = home_ / "reports";
    for (std::string_view fixture : {"two_bands", "newest", "edge"}) {
      test::CopyFiles(test::Fixture(fixture), folder);
    }
    return folder;
  }

  // Reads a converted report as a folder reading would.
  intake::ReportReading Read(const fs::path& file) {
    // Uses the chosen contest's config, so it is only called after ChooseFieldDay.
    intake::CabrilloReader reader(session_.contest->config, session_.contest->judging);
    return reader.ReadFile(file);
  }

  test::TempDir home_;
  core::RecordingPrompter prompter_;
  core::Progress progress_;
  app::Session session_;
};

TEST_F(AutoConvertTest, ConvertedReportsAreReadByTheCabrilloReader) {
  ChooseFieldDay();
  session_.settings.edi_choose_by_mask = true;
  fs::path folder = ReportFolder();
  // With mask choice on, files are picked by the name mask, and a file that does not match is
  // noted in the journal.
  AutoConvertFolder(session_, folder);

  struct Expected {
    std::string_view file;
    std::string_view call;
    std::size_t qsos;
  };
  // Each station gives one .cbr named after its call, with / written as -.
  for (const Expected& e : {Expected{"UA3ABC.cbr", "UA3ABC", 3}, Expected{"UA1AAA.cbr", "UA1AAA", 1},
                            Expected{"UA1BBB.cbr", "UA1BBB", 1}, Expected{"RA9X-P.cbr", "RA9X/P", 3}}) {
    intake::ReportReading r = Read(folder / e.file);
    ASSERT_EQ(r.status, intake::ReportStatus::kLoaded) << e.file;
    EXPECT_EQ(r.callsign, e.call);
    EXPECT_EQ(r.programs, std::vector<std::string>{"Convert with Quillmar v2.2"});
    EXPECT_EQ(r.report->table.DataRowCount(), e.qsos) << e.file;
  }

  // The field-day template's bare "*f" glues the frequency to the tag; the reader still
  // finds every field in its column.
  intake::ReportReading ua3abc_reading = Read(folder / "UA3ABC.cbr");
  const core::Table& ua3abc = ua3abc_reading.report->table;
  std::vector<std::string> first = ua3abc.Row(1);
  // Only the first 12 cells are compared.
  first.resize(12);
  EXPECT_THAT(first, ElementsAre("144", "PH", "2024-05-04", "1405", "UA3ABC", "59", "001", "KO85WM",
                                 "RA3XYZ", "59", "010", "KO85RR"));
  EXPECT_EQ(ua3abc.Cell(2, app::ReportCol::kBand), "432");

  intake::ReportReading portable_reading = Read(folder / "RA9X-P.cbr");
  const core::Table& portable = portable_reading.report->table;
  EXPECT_EQ(portable.Cell(1, app::ReportCol::kBand), "1260");
  EXPECT_EQ(portable.Cell(2, app::ReportCol::kMode), "CW");
  EXPECT_EQ(portable.Cell(3, app::ReportCol::kMode), "FM");

  EXPECT_THAT(Read(folder / "UA1AAA.cbr").report->table.Row(1), Contains("RA1NEW"));
  EXPECT_THAT(session_.journal.Lines(),
              IsSupersetOf({"!* Имя файла EDI UA3ABC_144.edi не соответствует маске "
                            "\"CALL_yyyy_MM_dd_hh_mm_ss\": файл не участвует в выборе последних "
                            "отчетов.",
                            "Конвертирование отчета \"UA1AAA\" (EDI) в формат Cabrillo/ЕРМАК..."}));
}

TEST_F(AutoConvertTest, WithoutTheMaskSettingEveryFileOfAStationIsMerged) {
  ChooseFieldDay();
  fs::path folder = ReportFolder();
  AutoConvertFolder(session_, folder);
  // Without mask choice, both UA1AAA files are merged into two QSOs.
  EXPECT_EQ(Read(folder / "UA1AAA.cbr").report->table.DataRowCount(), 2u);
}

TEST_F(AutoConvertTest, NothingIsConvertedWithoutAChosenContest) {
  fs::path folder = ReportFolder();
  AutoConvertFolder(session_, folder);
  // With no contest, nothing is written, OpenEdiFolder fails and the table stays empty.
  EXPECT_FALSE(fs::exists(folder / "UA3ABC.cbr"));

  EdiConverter converter;
  EXPECT_FALSE(OpenEdiFolder(session_, converter, folder, false, ""));
  EXPECT_EQ(converter.table().DataRowCount(), 0u);
}

TEST_F(AutoConvertTest, TheWindowSaysWhatIsMissing) {
  fs::path folder = ReportFolder();
  EdiConverter converter;
  // An empty destination is refused with a request for both folders. The second call, made before
  // a contest is chosen, points to the contest choice.
  EXPECT_FALSE(ConvertEdiFiles(session_, converter, folder, ""));
  EXPECT_FALSE(ConvertEdiFiles(session_, converter, folder, folder));
  ASSERT_EQ(prompter_.entries().size(), 2u);
  EXPECT_EQ(prompter_.entries()[0].title, "Конвертирование");
  EXPECT_EQ(prompter_.entries()[0].text, "Укажите папки источника и назначения!");
  EXPECT_THAT(prompter_.entries()[1].text, HasSubstr("правильности выбора соревнований!"));

  ChooseFieldDay();
  ASSERT_TRUE(OpenEdiFolder(session_, converter, folder, true, "CALL_yyyy_MM_dd_hh_mm_ss"));
  // Five EDI files are listed. After conversion, row 1 maps to RA9X-P.cbr in the output folder.
  EXPECT_EQ(converter.table().DataRowCount(), 5u);
  fs::path out = home_ / "out";
  fs::create_directories(out);
  ASSERT_TRUE(ConvertEdiFiles(session_, converter, folder, out));
  EXPECT_TRUE(fs::exists(out / "RA9X-P.cbr"));
  EXPECT_EQ(converter.CbrFile(1, out), out / "RA9X-P.cbr");
}

}  // namespace
}  // namespace quillmar::convert
