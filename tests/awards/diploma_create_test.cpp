/*
 * Tests diploma creation from a template with one text field: each selected data row gives one
 * picture file named after its call. The fixture renders into a temporary out folder as BMP,
 * records the gauge through GaugeRecorder, and collects questions in a recording prompter and
 * lines in a journal. Create passes everything to CreateDiplomas, and Written lists the files
 * made. The cases cover JPEG quality, overwrite questions, names that try to leave the folder, a
 * missing or unwritable folder, and loading JPEG templates.
 */
#include <gtest/gtest.h>

#include "awards/diploma_render.h"
#include "core/files.h"
#include "core/temp_dir.h"
#include "diploma_test_util.h"

namespace quillmar::awards {
namespace {

using core::test::GetBytes;
using core::test::PutBytes;

// Keeps the last maximum and every position, so tests can check how far the gauge ran.
class GaugeRecorder : public core::Progress {
 public:
  void SetMaximum(std::size_t maximum) override { maximum_ = maximum; }
  void SetPosition(std::size_t position) override { positions_.push_back(position); }
  std::size_t maximum_ = 0;
  std::vector<std::size_t> positions_;
};

class DiplomaCreateTest : public ::testing::Test {
 protected:
  DiplomaCreateTest() {
    diploma_.background = test::WhiteBackground(300, 120);
    TextField field;
    field.text = "Участник <CALL>";
    field.x = 10;
    field.y = 10;
    diploma_.AddField(field);
    options_.folder = dir_ / "out";
    options_.format = DiplomaFormat::kBmp;
  }

  CreateSummary Create(const core::Table& data, const std::vector<std::size_t>& rows) {
    return CreateDiplomas(diploma_, data, rows, options_, prompter_, gauge_, journal_);
  }

  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& file : core::ListFiles(options_.folder)) names.push_back(file.filename());
    return names;
  }

  core::test::TempDir dir_;
  DiplomaTemplate diploma_;
  DiplomaOptions options_;
  // The prompter starts by answering no; tests that need a yes call SetAnswer(true).
  core::RecordingPrompter prompter_{false};
  GaugeRecorder gauge_;
  core::Journal journal_;
};

TEST_F(DiplomaCreateTest, TwentySelectedRowsGiveTwentyFiles) {
  core::Table data = test::NumberedData(30);
  std::vector<std::size_t> rows;
  // Rows 5 to 24 out of 30 are selected: twenty files, and the gauge maximum is 24, the last
  // selected row, not the count.
  for (std::size_t r = 5; r <= 24; ++r) rows.push_back(r);
  CreateSummary summary = Create(data, rows);
  EXPECT_FALSE(summary.stopped);
  EXPECT_EQ(summary.written.size(), 20u);
  std::vector<std::string> expected;
  for (int n = 5; n <= 24; ++n)
    expected.push_back("UA1A" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".bmp");
  EXPECT_EQ(Written(), expected);
  EXPECT_EQ(gauge_.maximum_, 24u);
  EXPECT_EQ(gauge_.positions_.back(), 24u);
  const auto& lines = journal_.Lines();
  // One separator line, one heading and twenty success lines make 22.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], core::SeparatorLine());
  EXPECT_EQ(lines[1], "Создание электронных дипломов/сертификатов...");
  EXPECT_EQ(lines[2], "Диплом для UA1A05 успешно создано!");
  EXPECT_TRUE(prompter_.entries().empty());
}

TEST_F(DiplomaCreateTest, BmpAndJpegOfTheChosenQuality) {
  core::Table data = test::NumberedData(1);
  Create(data, {1});
  std::string bmp = GetBytes(options_.folder / "UA1A01.bmp");
  // The size check makes reading offset 28 valid.
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<int>(bmp[28]), 24) << "bits per pixel";

  options_.format = DiplomaFormat::kJpeg;
  std::size_t sizes[2];
  int qualities[2] = {5, 95};
  for (int k = 0; k < 2; ++k) {
    options_.quality = qualities[k];
    options_.folder = dir_ / ("q" + std::to_string(qualities[k]));
    Create(data, {1});
    std::string jpeg = GetBytes(options_.folder / "UA1A01.jpg");
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    sizes[k] = jpeg.size();
  }
  // Quality 5 must give a smaller file than quality 95, which shows the chosen quality reaches the
  // encoder.
  EXPECT_LT(sizes[0], sizes[1]);
  QImage back = ReadPicture(dir_ / "q95" / "UA1A01.jpg");
  EXPECT_EQ(back.size(), QSize(300, 120));
  EXPECT_TRUE(back.isGrayscale() || back.depth() >= 24);
}

TEST_F(DiplomaCreateTest, ExistingDiplomaReplacedOnlyWhenTheJudgeAgrees) {
  core::Table data = test::NumberedData(2);
  PutBytes(options_.folder / "UA1A02.bmp", "earlier");
  // Row 2's file already exists and the answer is no. After one question, row 1 is written and row
  // 2 is listed as kept and left untouched.
  CreateSummary summary = Create(data, {1, 2});
  EXPECT_EQ(summary.written.size(), 1u);
  EXPECT_EQ(summary.kept, std::vector<fs::path>{options_.folder / "UA1A02.bmp"});
  EXPECT_EQ(GetBytes(options_.folder / "UA1A02.bmp"), "earlier");
  ASSERT_EQ(prompter_.entries().size(), 1u);
  EXPECT_EQ(prompter_.entries()[0].text,
            "Файл с именем:\n\"UA1A02.bmp\"\nуже существует. Перезаписать?");

  prompter_.SetAnswer(true);
  summary = Create(data, {2});
  EXPECT_EQ(summary.written.size(), 1u);
  // With a yes, the earlier text file is replaced by a real bitmap.
  EXPECT_EQ(GetBytes(options_.folder / "UA1A02.bmp").substr(0, 2), "BM");
}

TEST_F(DiplomaCreateTest, NamesFromOutsideStayInTheFolder) {
  core::Table data = test::NumberedData(0);
  data.AppendRow({"../../evil", "UA1ABC"});
  data.AppendRow({"", "UA1ABC/P"});
  data.AppendRow({"..", "R1"});
  Create(data, AllRows(data));
  // Each slash becomes an underscore, an empty first cell falls back to the second cell, and a
  // name that is just .. becomes _.
  EXPECT_EQ(Written(), (std::vector<std::string>{".._.._evil.bmp", "UA1ABC_P.bmp", "_.bmp"}));
  // Nothing is written to the parent folder.
  EXPECT_EQ(core::ListFiles(dir_.path()).size(), 0u);
}

TEST_F(DiplomaCreateTest, NoFolderChosenStopsBeforeAnything) {
  // An empty folder stops the run before any row, with one message and no files.
  options_.folder.clear();
  CreateSummary summary = Create(test::NumberedData(3), {1, 2, 3});
  EXPECT_TRUE(summary.stopped);
  ASSERT_EQ(prompter_.entries().size(), 1u);
  EXPECT_EQ(prompter_.entries()[0].title, "Папка не выбрана");
  EXPECT_EQ(prompter_.entries()[0].text, "Не выбрана папка для сохранения файлов!");
  EXPECT_TRUE(summary.written.empty());
}

TEST_F(DiplomaCreateTest, UnwritableFolderStopsAndKeepsWhatWasWritten) {
  core::Table data = test::NumberedData(3);
  // A folder named UA1A02.bmp makes the second write fail; the yes answer gets past the overwrite
  // question, so the write itself is attempted.
  fs::create_directories(options_.folder / "UA1A02.bmp");  // a folder where a file must go
  prompter_.SetAnswer(true);
  CreateSummary summary = Create(data, {1, 2, 3});
  EXPECT_TRUE(summary.stopped);
  // The file written before the failure is kept and reported, and the error names the file that
  // failed.
  EXPECT_EQ(summary.written, std::vector<fs::path>{options_.folder / "UA1A01.bmp"});
  EXPECT_EQ(prompter_.entries().back().icon, core::MessageIcon::kError);
  EXPECT_NE(summary.error.find("UA1A02.bmp"), std::string::npos);
}

TEST(DiplomaTemplatePicture, JpegKeptAsBitmapInTheOutputFolderOnly) {
  core::test::TempDir dir;
  fs::path templates = dir / "blanks";
  fs::create_directories(templates);
  std::string jpeg = EncodePicture(test::WhiteBackground(40, 30), DiplomaFormat::kJpeg, 90);
  PutBytes(templates / "blank.jpg", jpeg);
  PutBytes(templates / "Бланк.JPG", jpeg);
  core::RecordingPrompter prompter(false);

  // A .jpg template is also saved as a BMP with the same base name in the output folder.
  EXPECT_EQ(LoadTemplatePicture(templates / "blank.jpg", dir / "out", prompter).size(),
            QSize(40, 30));
  EXPECT_TRUE(fs::exists(dir / "out" / "blank.bmp"));
  EXPECT_EQ(LoadTemplatePicture(templates / "Бланк.JPG", dir / "out", prompter).size(),
            QSize(40, 30));
  // The second template, with an upper-case extension and a Cyrillic name, still loads but leaves
  // no bitmap behind.
  EXPECT_FALSE(fs::exists(dir / "out" / "Бланк.bmp"));
  // With no output folder, or the template's own folder chosen, nothing is written.
  LoadTemplatePicture(templates / "blank.jpg", {}, prompter);
  LoadTemplatePicture(templates / "blank.jpg", templates, prompter);
  // Only the two templates remain in their folder, and no question was asked.
  EXPECT_EQ(core::ListFiles(templates).size(), 2u);
  EXPECT_TRUE(prompter.entries().empty());

  PutBytes(templates / "notes.jpg", "not a picture");
  // A .jpg file that is not a picture throws FileError.
  EXPECT_THROW(LoadTemplatePicture(templates / "notes.jpg", dir / "out", prompter),
               core::FileError);
}

}  // namespace
}  // namespace quillmar::awards
