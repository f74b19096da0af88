/*
 * Tests the EDI-to-Cabrillo converter end to end on temporary folders. Collect scans a source
 * folder into a table with one row per EDI file, and the optional SelectNewest narrows that table
 * by a file-name mask. Convert then writes one .cbr report per station into a destination folder,
 * fills the table's Cabrillo-file column and writes messages to the journal. Each test gets a
 * fresh fixture, so its folder, journal and converter start empty. The helpers below read back
 * folder listings, QSO lines and table columns as string vectors, so the expectations can compare
 * them element by element.
 */
#include "convert/edi_converter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/codepage.h"
#include "core/text.h"
#include "test_util.h"

namespace quillmar::convert {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using test::GetBytes;
using test::PutBytes;

// The mask SelectNewest uses to read a time stamp from a file name, so a name such as
// A_2024_01_01_12_00_00.EDI reads as 01.01.2024 12:00:00.
constexpr std::string_view kDefaultMask = "CALL_yyyy_MM_dd_hh_mm_ss";

// Lists the names of every entry, sub-folders included, and sorts them, because directory_iterator
// gives no fixed order and the expectations use ElementsAre.
std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps only the lines starting with "QSO:", so the header lines of a report do not affect the
// expectations.
std::vector<std::string> QsoLines(const fs::path& file) {
  std::vector<std::string> qsos;
  for (const std::string& line : core::SplitLines(GetBytes(file))) {
    if (line.starts_with("QSO:")) qsos.push_back(line);
  }
  return qsos;
}

// Starts at row 1, as every table loop in these tests does, so the result holds one cell per data
// row.
std::vector<std::string> Column(const core::Table& table, ConverterCol col) {
  std::vector<std::string> cells;
  for (std::size_t r = 1; r < table.RowCount(); ++r) cells.push_back(table.CellText(r, col));
  return cells;
}

// A minimal EDI text of one station with the given header lines and records.
std::string Edi(std::string_view header, std::string_view records) {
  // The header argument must end in CRLF itself; passing an empty header gives a file without any
  // PCall line.
  return "[REG1TEST;1]\r\nTDate=20240504;20240505\r\nPWWLo=KO85WM\r\nPBand=144 MHz\r\n" +
         std::string(header) + "[QSORecords;1]\r\n" + std::string(records) + "[END;x]\r\n";
}

// Source copies a named fixture folder into tmp_/src, and Destination makes an empty tmp_/dst;
// both lie inside tmp_, which is removed with the fixture.
class EdiConverterTest : public ::testing::Test {
 protected:
  fs::path Source(std::string_view fixture) {
    fs::path dir = tmp_ / "src";
    test::CopyFiles(test::Fixture(fixture), dir);
    return dir;
  }
  fs::path Destination() {
    fs::path dir = tmp_ / "dst";
    fs::create_directories(dir);
    return dir;
  }

  test::TempDir tmp_;
  core::Journal journal_;
  EdiConverter converter_;
  // The default VhfConfig template, with a locator as the additional exchange.
  contest::ContestConfig config_ = test::VhfConfig();
};

// Two files of one call on different bands give two table rows but one report, both rows point at
// it, and its bytes must equal the stored fixture. A clean run leaves only the start message and a
// separator in the journal.
TEST_F(EdiConverterTest, TwoBandsOfOneStationMergeIntoOneReport) {
  converter_.Collect(Source("two_bands"));
  EXPECT_THAT(Column(converter_.table(), ConverterCol::kEdiFile),
              ElementsAre("UA3ABC_144.EDI", "UA3ABC_432.EDI"));
  EXPECT_THAT(Column(converter_.table(), ConverterCol::kCall), ElementsAre("UA3ABC", "UA3ABC"));

  fs::path dst = Destination();
  converter_.Convert(dst, config_, journal_);
  EXPECT_THAT(FileNames(dst), ElementsAre("UA3ABC.cbr"));
  EXPECT_EQ(GetBytes(dst / "UA3ABC.cbr"), GetBytes(test::Fixture("two_bands_UA3ABC.cbr")));
  EXPECT_THAT(Column(converter_.table(), ConverterCol::kCbrFile),
              ElementsAre("UA3ABC.cbr", "UA3ABC.cbr"));
  // Row 1 is the first data row; CbrFile joins its report name onto the given folder.
  EXPECT_EQ(converter_.CbrFile(1, dst), dst / "UA3ABC.cbr");
  EXPECT_THAT(journal_.Lines(),
              ElementsAre("Конвертирование отчета \"UA3ABC\" (EDI) в формат Cabrillo/ЕРМАК...",
                          core::SeparatorLine()));
}

// SelectNewest keeps, per station and band, only the file whose name stamp is latest. UA1AAA's
// report therefore holds just the QSO with RA1NEW, and each kept row shows the stamp read from its
// name.
TEST_F(EdiConverterTest, OnlyTheNewestOfAStationsFilesOnOneBandIsConverted) {
  fs::path src = Source("newest");
  converter_.Collect(src);
  converter_.SelectNewest(kDefaultMask, journal_);
  const core::Table& table = converter_.table();
  EXPECT_THAT(Column(table, ConverterCol::kEdiFile),
              ElementsAre("A_2024_01_01_12_00_00.EDI", "B_2024_01_01_11_00_00.EDI"));
  EXPECT_THAT(Column(table, ConverterCol::kBandIndex), ElementsAre("9", "9"));
  EXPECT_THAT(Column(table, ConverterCol::kStamp),
              ElementsAre("01.01.2024 12:00:00", "01.01.2024 11:00:00"));

  fs::path dst = Destination();
  converter_.Convert(dst, config_, journal_);
  EXPECT_THAT(FileNames(dst), ElementsAre("UA1AAA.cbr", "UA1BBB.cbr"));
  EXPECT_THAT(QsoLines(dst / "UA1AAA.cbr"), ElementsAre(HasSubstr("RA1NEW")));

  // With only the two copies in the folder the newest is still the only one converted.
  fs::remove(src / "B_2024_01_01_11_00_00.EDI");
  // Collect runs again on the same converter; the single row expected afterwards shows the table
  // is rebuilt from the folder rather than appended to.
  converter_.Collect(src);
  converter_.SelectNewest(kDefaultMask, journal_);
  EXPECT_THAT(Column(converter_.table(), ConverterCol::kEdiFile),
              ElementsAre("A_2024_01_01_12_00_00.EDI"));
  converter_.Convert(dst, config_, journal_);
  EXPECT_THAT(QsoLines(dst / "UA1AAA.cbr"), ElementsAre(HasSubstr("RA1NEW")));
}

// Both files carry the same call in different case, so they count as one station, and the shared
// QSO is counted in the journal as skipped.
TEST_F(EdiConverterTest, AQsoTwoFilesOfAStationHoldIsMergedOnce) {
  fs::path src = tmp_ / "src";
  // Resent under names no mask reads: both files are kept, their common QSO merged once.
  const std::string both = "240504;1405;RA3XYZ;1;59;001;59;010;;KO85RR;12;;;;\r\n";
  const std::string twice_in_one = "240504;1410;RA3QQQ;1;59;002;59;011;;KO85RR;12;;;;\r\n";
  PutBytes(src / "first.edi", Edi("PCall=UA3ABC\r\n", both + twice_in_one + twice_in_one));
  PutBytes(src / "second.edi", Edi("PCall=ua3abc\r\n", both));
  converter_.Collect(src);
  converter_.SelectNewest(kDefaultMask, journal_);
  EXPECT_EQ(converter_.table().DataRowCount(), 2u);
  fs::path dst = Destination();
  converter_.Convert(dst, config_, journal_);
  // The participant's own repeat inside one file stays for the repeat check to judge.
  EXPECT_THAT(QsoLines(dst / "UA3ABC.cbr"),
              ElementsAre(HasSubstr("RA3XYZ"), HasSubstr("RA3QQQ"), HasSubstr("RA3QQQ")));
  EXPECT_THAT(journal_.Lines(),
              Contains("!* Файл EDI second.edi: 1 QSO уже есть в другом файле станции \"UA3ABC\" "
                       "и не добавлены повторно."));
}

// Uses the edge fixture: a gigahertz band, a portable call, mode code 3 after a CW record, and a
// non-numeric code that stops the remaining records with a warning giving file and line.
TEST_F(EdiConverterTest, GigahertzBandInheritedModeAndPortableCall) {
  converter_.Collect(Source("edge"));
  fs::path dst = Destination();
  converter_.Convert(dst, config_, journal_);

  // "/" in the call becomes "-" in the file name; the report names the call as it is.
  EXPECT_THAT(FileNames(dst), ElementsAre("RA9X-P.cbr"));
  EXPECT_THAT(Column(converter_.table(), ConverterCol::kCbrFile), ElementsAre("RA9X-P.cbr"));
  std::string report = GetBytes(dst / "RA9X-P.cbr");
  EXPECT_THAT(report, HasSubstr("\r\nCALLSIGN: RA9X/P\r\nCATEGORY-OPERATOR: MULTI-OP\r\n"));
  // "1,3 GHz" is 1260; code 3 keeps CW; the code "X" ends the records.
  EXPECT_THAT(QsoLines(dst / "RA9X-P.cbr"),
              ElementsAre(AllOf(HasSubstr("QSO:  1260  CW "), HasSubstr("RA9AAA")),
                          AllOf(HasSubstr("QSO:  1260  CW "), HasSubstr("RA9BBB")),
                          AllOf(HasSubstr("QSO:  1260  FM "), HasSubstr("RA9CCC"))));
  EXPECT_THAT(journal_.Lines(),
              Contains("!* Файл EDI RA9X_P_1296.edi, строка 11: код вида связи \"X\" не является "
                       "числом, дальнейшие записи QSO файла не конвертированы!"));
}

// CbrFileName turns "/" into "-", turns "\" and ":" into "_", and turns a bare ".." into "_", so
// no call can name a path outside the destination.
TEST_F(EdiConverterTest, FileNamesBuiltFromCallsStayInTheDestination) {
  struct Case {
    std::string_view call;
    std::string_view name;
  };
  for (const Case& c : {Case{"UA1ABC/P", "UA1ABC-P.cbr"}, Case{"../../x", "..-..-x.cbr"},
                        Case{"..", "_.cbr"}, Case{"a\\b:c", "a_b_c.cbr"}}) {
    EXPECT_EQ(CbrFileName(c.call), c.name) << c.call;
  }

  fs::path src = tmp_ / "deep" / "src";
  // A call that climbs two folders up; the converter writes it upper-cased and inside dst.
  PutBytes(src / "evil.edi", Edi("PCall=../../evil\r\n", "240504;1405;RA3XYZ;1;59;001;59;010;;KO85RR;12;;;;\r\n"));
  fs::path dst = tmp_ / "deep" / "dst";
  fs::create_directories(dst);
  converter_.Collect(src);
  converter_.Convert(dst, config_, journal_);
  EXPECT_THAT(FileNames(dst), ElementsAre("..-..-EVIL.cbr"));
  // Only dst and src under deep, and only deep under the temp root, so nothing was written above
  // the destination.
  EXPECT_THAT(FileNames(tmp_ / "deep"), ElementsAre("dst", "src"));
  EXPECT_THAT(FileNames(tmp_.path()), ElementsAre("deep"));
}

// A .CBR already in the destination whose CREATED-BY line is not the converter's is left byte for
// byte. Both rows then get an empty report cell, CbrFile gives nullopt, and the journal says why.
TEST_F(EdiConverterTest, AParticipantsOwnReportIsNeverOverwritten) {
  fs::path src = Source("two_bands");
  fs::path dst = Destination();
  const std::string own = "START-OF-LOG: 3.0\r\nCALLSIGN: UA3ABC\r\nCREATED-BY: N1MM\r\n";
  PutBytes(dst / "UA3ABC.CBR", own);
  converter_.Collect(src);
  converter_.Convert(dst, config_, journal_);
  EXPECT_THAT(FileNames(dst), ElementsAre("UA3ABC.CBR"));
  EXPECT_EQ(GetBytes(dst / "UA3ABC.CBR"), own);
  EXPECT_THAT(Column(converter_.table(), ConverterCol::kCbrFile), ElementsAre("", ""));
  EXPECT_EQ(converter_.CbrFile(1, dst), std::nullopt);
  EXPECT_THAT(journal_.Lines(),
              Contains("!* Файл UA3ABC.CBR уже есть и создан не конвертером: отчет \"UA3ABC\" "
                       "(EDI) не записан!"));

  // An earlier conversion is replaced in place, whatever the case of its name.
  PutBytes(dst / "UA3ABC.CBR", "START-OF-LOG: 3.0\r\nCREATED-BY: Convert with Quillmar v2.2\r\n");
  converter_.Convert(dst, config_, journal_);
  EXPECT_THAT(FileNames(dst), ElementsAre("UA3ABC.CBR"));
  EXPECT_EQ(GetBytes(dst / "UA3ABC.CBR"), GetBytes(test::Fixture("two_bands_UA3ABC.cbr")));
}

// UA1ABC/P and UA1ABC-P both map to UA1ABC-P.cbr. The row of a.edi gets that file, the row of
// b.edi stays empty, and the journal reports the clash instead of overwriting.
TEST_F(EdiConverterTest, TwoCallsOfOneFileNameDoNotOverwriteEachOther) {
  fs::path src = tmp_ / "src";
  const std::string record = "240504;1405;RA3XYZ;1;59;001;59;010;;KO85RR;12;;;;\r\n";
  PutBytes(src / "a.edi", Edi("PCall=UA1ABC/P\r\n", record));
  PutBytes(src / "b.edi", Edi("PCall=UA1ABC-P\r\n", record));
  converter_.Collect(src);
  converter_.Convert(Destination(), config_, journal_);
  EXPECT_THAT(Column(converter_.table(), ConverterCol::kCbrFile), ElementsAre("UA1ABC-P.cbr", ""));
  EXPECT_THAT(journal_.Lines(),
              Contains("!* Файл UA1ABC-P.cbr уже записан для другого позывного: отчет "
                       "\"UA1ABC/P\" (EDI) не записан!"));
}

// During Collect, a UTF-8 file with a byte-order mark is rewritten as Windows-1251 only when every
// character fits. The Russian file is re-encoded; the Romanian one with "Ș" stays as it was.
TEST_F(EdiConverterTest, MarkedUtf8FilesAreRewrittenOnlyWhenNothingIsLost) {
  fs::path src = tmp_ / "src";
  const std::string record = "240504;1405;RA3XYZ;1;59;001;59;010;;KO85RR;12;;;;\r\n";
  const std::string russian = Edi("PCall=UA3AAA\r\nRName=Иван Петров\r\n", record);
  const std::string romanian = "\xEF\xBB\xBF" + Edi("PCall=YO5AAA\r\nRName=Ștefan\r\n", record);
  PutBytes(src / "ru.edi", "\xEF\xBB\xBF" + russian);
  PutBytes(src / "ro.edi", romanian);
  converter_.Collect(src);
  EXPECT_EQ(GetBytes(src / "ru.edi"), core::Utf8ToCp1251(russian));
  EXPECT_EQ(GetBytes(src / "ro.edi"), romanian);

  fs::path dst = Destination();
  converter_.Convert(dst, config_, journal_);
  std::string report = GetBytes(dst / "UA3AAA.cbr");
  // The report is written as UTF-8 with a byte-order mark, keeping the Cyrillic name intact.
  EXPECT_TRUE(report.starts_with("\xEF\xBB\xBF" "START-OF-LOG: 3.0\r\n"));
  EXPECT_THAT(report, HasSubstr("\r\nNAME: Иван Петров\r\n"));
}

// Without PCall no report is made, and the single warning is the whole journal, with no start
// message before it.
TEST_F(EdiConverterTest, FilesWithoutACallSignAreLeftOut) {
  fs::path src = tmp_ / "src";
  PutBytes(src / "nocall.edi", Edi("", "240504;1405;RA3XYZ;1;59;001;59;010;;KO85RR;12;;;;\r\n"));
  converter_.Collect(src);
  fs::path dst = Destination();
  converter_.Convert(dst, config_, journal_);
  EXPECT_TRUE(FileNames(dst).empty());
  EXPECT_THAT(journal_.Lines(),
              ElementsAre("!* В файле EDI nocall.edi нет позывного (строка \"PCall=\"): файл не "
                          "конвертирован!"));
}

}  // namespace
}  // namespace quillmar::convert
