/*
 * Tests UbnWriter, which renders one participant's judged report as a UBN text file, together with
 * the helpers around it. The checks cover whole golden files, the Windows-1251 encoding with CR
 * LF, QSO number padding, the all-QSO layout, the category line, dates, the distance field, file
 * names, and WriteUbnFiles over a whole session. Options come from session settings through
 * OptionsFor, and the report from ReportOf over the facts from judging::WorkOutParticipantFacts;
 * Lines or Bytes then renders it. NumberedReport builds a report by hand to reach four-digit QSO
 * numbers, and UniqueUbnStem keeps the stems of one publication apart.
 */
#include "output/ubn_writer.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"
#include "output/judged_contest.h"

namespace quillmar::output {
namespace {

using test::JudgedContest;
using test::NotesLanguage;

// One golden case: the file to compare with, the language the contest's notes are built in, the
// three UBN settings, and the index of the participant written.
struct GoldenCase {
  const char* golden;
  NotesLanguage notes;
  app::Language language;
  app::UbnContent content;
  bool qrb;
  // Index into the contest's participants; 2 is the listener R1-123.
  std::size_t participant;
};

// Whole files byte for byte: both layouts, both languages, the listener's form, the
// distance field, Windows-1251 and CR LF.
TEST(UbnFile, MatchesGoldenFiles) {
  const GoldenCase cases[] = {
      {"UA1ABC_errors_en.UBN", NotesLanguage::kEnglish, app::Language::kEnglish,
       app::UbnContent::kErrorsOnly, false, 0},
      {"UA1ABC_all_ru_qrb.UBN", NotesLanguage::kRussian, app::Language::kRussian,
       app::UbnContent::kAllQsos, true, 0},
      {"R1-123_swl_errors_ru.UBN", NotesLanguage::kRussian, app::Language::kRussian,
       app::UbnContent::kErrorsOnly, false, 2},
      {"R1-123_swl_all_en.UBN", NotesLanguage::kEnglish, app::Language::kEnglish,
       app::UbnContent::kAllQsos, false, 2},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    JudgedContest contest(c.notes);
    app::Session& s = contest.session();
    s.settings.ubn_language = c.language;
    s.settings.ubn_content = c.content;
    s.settings.ubn_with_qrb = c.qrb;
    // OptionsFor reads the settings assigned just above, so they must be set before the writer is
    // built.
    UbnWriter writer(UbnWriter::OptionsFor(s));
    std::string bytes =
        writer.Bytes(UbnWriter::ReportOf(s, judging::WorkOutParticipantFacts(s), c.participant));
    EXPECT_EQ(bytes, test::Golden(c.golden, bytes));
  }
}

TEST(UbnFile, IsWindows1251WithCrLfAfterEveryLine) {
  JudgedContest contest(NotesLanguage::kRussian);
  contest.session().settings.ubn_language = app::Language::kRussian;
  std::string bytes =
      UbnWriter(UbnWriter::OptionsFor(contest.session()))
          .Bytes(UbnWriter::ReportOf(contest.session(),
                                     judging::WorkOutParticipantFacts(contest.session()), 0));
  EXPECT_FALSE(core::IsValidUtf8(bytes));  // Cyrillic as single bytes
  EXPECT_EQ(bytes.substr(0, 11), "\xCF\xCE\xC7\xDB\xC2\xCD\xCE\xC9: U");  // "ПОЗЫВНОЙ: U"
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Removing every CR LF pair and then finding no CR or LF left shows there is no bare line break
  // anywhere.
  std::string unix_breaks = core::ReplaceAll(bytes, "\r\n", "");
  EXPECT_EQ(unix_breaks.find_first_of("\r\n"), std::string::npos);
}

// A small report of its own: two unconfirmed rows citing report rows 7 and 1234.
struct NumberedReport {
  // source owns the rows and report points at it, so a copy of a NumberedReport would still point
  // at the original source.
  app::Report source;
  UbnReport report;

  NumberedReport() {
    app::SetReportHeading(source.table);
    app::SetUnconfirmedHeading(source.unconfirmed);
    // 1235 rows make index 1234 valid; every row except 7 and 1234 stays empty.
    source.table.SetRowCount(1235);
    for (std::size_t r : {7, 1234}) {
      source.table.SetRow(r, {"3500", "CW", "2011-03-05", "0900", "UA1ABC", "599", "1", "",
                              "VERYLONGCALL/QRP", "599", "2", "", ""});
      // The unconfirmed row copies the report row, then gets the note that the writer prints after
      // the colon.
      std::size_t u = source.unconfirmed.AppendRow(source.table.Row(r));
      source.unconfirmed.SetCell(u, app::UnconfirmedCol::kNote, "NotInLog [VERYLONGCALL/QRP]");
      // Each entry cites its report row by index, and the writer prints that index as the QSO
      // number.
      source.unconfirmed_rows.push_back(
          {static_cast<std::uint32_t>(r), {}, app::NoteKind::kNotInLog, app::ErrorKind::kNotInLog});
    }
    report.call = "UA1ABC";
    report.report = &source;
  }
};

TEST(UbnFile, NumbersFillFourPlacesAndLongerOnesStandWhole) {
  NumberedReport r;
  std::vector<std::string> lines = UbnWriter(UbnOptions{}).Lines(r.report);
  // Numbers are right-aligned in four places: 7 becomes "   7", while 1234 fills them exactly.
  EXPECT_EQ(lines[8], "QSO   7 :   3500  CW  0900  VERYLONGCALL/QRP : NotInLog [VERYLONGCALL/QRP]");
  EXPECT_EQ(lines[9], "QSO1234 :   3500  CW  0900  VERYLONGCALL/QRP : NotInLog [VERYLONGCALL/QRP]");
}

TEST(UbnFile, AllQsoLayoutSkipsRowsNoUnconfirmedRowCites) {
  NumberedReport r;
  UbnOptions options;
  options.all_qsos = true;
  std::vector<std::string> lines = UbnWriter(options).Lines(r.report);
  // Rows 1..1235 exist, only 7 and 1234 are cited and none is confirmed.
  ASSERT_EQ(lines.size(), 8u + 2u + 3u + 0u);
  // Unlike the errors-only line, the all-QSO line also carries the row's date, UA1ABC and the
  // numbers 1 and 2.
  EXPECT_EQ(lines[8],
            "QSO   7 :   3500  CW  2011-03-05  0900  UA1ABC         1    VERYLONGCALL/QRP  2   : "
            "NotInLog [VERYLONGCALL/QRP]");
}

TEST(UbnFile, CategoryJoinsTheParticipantsSubgroups) {
  struct Case {
    app::FolderLayout layout;
    app::SubgroupEntry entry;
    std::string cell;
    std::string expected;
  };
  // With kSeveral, the cell "SWL/SO-MIX" is listed in subgroup-list order rather than cell order;
  // an empty cell leaves the category blank after the colon.
  const Case cases[] = {
      {app::FolderLayout::kFlat, app::SubgroupEntry::kSeveral, "SWL/SO-MIX",
       "CATEGORY: SO-MIX, SWL"},  // subgroup-list order
      {app::FolderLayout::kFlat, app::SubgroupEntry::kOne, "SO-MIX", "CATEGORY: SO-MIX"},
      {app::FolderLayout::kFlat, app::SubgroupEntry::kOne, "", "CATEGORY: "},
      {app::FolderLayout::kTree, app::SubgroupEntry::kOne, "SWL",
       "CATEGORY: SWL"},  // folder tree: the sub-folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    JudgedContest contest;
    app::Session& s = contest.session();
    s.settings.folder_layout = c.layout;
    s.settings.subgroup_entry = c.entry;
    // The subgroup cell is changed before ReportOf runs, because ReportOf reads it.
    s.distribution.SetCell(1, app::DistributionCol::kSubgroup, c.cell);
    std::vector<std::string> lines =
        UbnWriter(UbnWriter::OptionsFor(s))
            .Lines(UbnWriter::ReportOf(s, judging::WorkOutParticipantFacts(s), 0));
    // lines[2] is the category line.
    EXPECT_EQ(lines[2], c.expected);
  }
}

TEST(UbnFile, DateHasTwoDigitDayAndMonth) {
  // Arguments are day, month and year; a single-digit day or month gets a leading zero.
  EXPECT_EQ(UbnDate(5, 3, 2011), "05-03-2011");
  EXPECT_EQ(UbnDate(15, 11, 2011), "15-11-2011");
}

TEST(UbnFile, DistanceFieldIsBlankForABadLocator) {
  // Identical locators give distance 0, right-aligned in four places.
  EXPECT_EQ(UbnQrbField("KO85UU", "KO85UU"), "   0");
  // A lower-case locator, or a four-character one, gives the same field as the upper-case locator
  // with "MM" appended.
  EXPECT_EQ(UbnQrbField("ko85uu", "KO91"), UbnQrbField("KO85UU", "KO91MM"));
  // A three-character or empty locator leaves four blanks, so the column keeps its width.
  EXPECT_EQ(UbnQrbField("KO85UU", "KO9"), "    ");
  EXPECT_EQ(UbnQrbField("", "KO85UU"), "    ");
}

TEST(UbnFile, FileNameNeverLeavesTheFolder) {
  struct Case {
    std::string call;
    std::string file_name;
    std::string stem;
  };
  const Case cases[] = {
      {"UA1ABC", "UA1ABC", "UA1ABC"},
      {"RA3ABC/P", "RA3ABCP", "RA3ABCP"},  // a separator in the call: the file's name
      {"R\\1", "R1", "R1"},
      {"..", "X", "_"},                            // no climbing by the call
      {"../../evil", "../../evil", ".._.._evil"},  // nor by a file name
  };
  core::test::TempDir dir;
  UbnWriter writer(UbnOptions{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    UbnReport report;
    report.call = c.call;
    report.file_name = c.file_name;
    EXPECT_EQ(UbnWriter::FileStem(report), c.stem);
    // Write returns the path it wrote; that path must sit directly in the folder and be a regular
    // file.
    std::filesystem::path file = writer.Write(dir.path(), report);
    EXPECT_EQ(file.parent_path(), dir.path());
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
  }
}

TEST(UbnFile, CommandWritesEveryParticipantAndJournalsIt) {
  JudgedContest contest;
  core::Journal journal;
  std::filesystem::path folder = contest.dir() / "ubn";
  std::filesystem::create_directories(folder);
  CommandResult result = WriteUbnFiles(contest.session(), folder, journal);
  // Three participants give three files in participant order; RA3ABC/P's file is RA3ABCP.UBN.
  ASSERT_EQ(result.files.size(), 3u);
  EXPECT_EQ(result.files[1], folder / "RA3ABCP.UBN");
  const auto& lines = journal.Lines();
  // Three lines saying each file was saved, then the timing line between two separators.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Файл UA1ABC.UBN успешно сохранён!");
  EXPECT_EQ(lines[1], "Файл RA3ABCP.UBN успешно сохранён!");
  EXPECT_EQ(lines[3], core::SeparatorLine());
  EXPECT_TRUE(lines[4].starts_with("*** Время операции - Передача UBN в TXT файлы: "));
  EXPECT_EQ(lines[5], core::SeparatorLine());
}

TEST(UbnFile, NoFileReplacesOneOfTheSamePublication) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> reports;  // call, report file name
    std::vector<std::string> stems;
  };
  const Case cases[] = {
      {"two reports of one call", {{"UA1A", "UA1A"}, {"UA1A", "UA1A-COPY"}},
       {"UA1A", "UA1A-COPY"}},
      {"a copy in other letter case", {{"UA1A", "UA1A"}, {"ua1a", "ua1a"}}, {"UA1A", "ua1a_2"}},
      {"a /P report named like another station", {{"UA1A/P", "UA1A"}, {"UA1A", "UA1A"}},
       {"UA1A", "UA1A_2"}},
      {"numbers skip the ones taken", {{"UA1A", "X"}, {"X", "X"}, {"UA1A", "X"}},
       {"UA1A", "X", "X_2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // used is shared by all the reports of one case, as by one publication, so each stem is
    // checked against every earlier one.
    std::unordered_set<std::string> used;
    std::vector<std::string> stems;
    for (const auto& [call, file] : c.reports) {
      UbnReport report;
      report.call = call;
      report.file_name = file;
      // UniqueUbnStem both returns the stem and records it in used, which is how later clashes are
      // seen, even in a different letter case.
      stems.push_back(UniqueUbnStem(report, used));
    }
    EXPECT_EQ(stems, c.stems);
  }
}

TEST(UbnFile, CommandGivesASecondReportOfACallItsOwnFile) {
  JudgedContest contest;
  app::Session& s = contest.session();
  s.participants[2] = "UA1ABC";  // the listener's report claims UA1ABC's call
  core::Journal journal;
  std::filesystem::path folder = contest.dir() / "ubn";
  std::filesystem::create_directories(folder);
  CommandResult result = WriteUbnFiles(s, folder, journal);
  ASSERT_EQ(result.files.size(), 3u);
  EXPECT_EQ(result.files[0], folder / "UA1ABC.UBN");
  EXPECT_EQ(result.files[2], folder / "R1-123.UBN");
  // Different bytes show that the listener's file did not overwrite UA1ABC's.
  EXPECT_NE(core::ReadFileBytes(result.files[0]), core::ReadFileBytes(result.files[2]));
  const auto& lines = journal.Lines();
  // The clash is journaled just before the save line of the renamed report.
  EXPECT_EQ(lines[2],
            "Файл UA1ABC.UBN уже сохранён для другого отчета: UBN отчета R1-123 сохраняется как "
            "R1-123.UBN");
  EXPECT_EQ(lines[3], "Файл R1-123.UBN успешно сохранён!");
}

TEST(UbnFile, AFailedCommandStillJournalsItsTiming) {
  JudgedContest contest;
  core::Journal journal;
  // A plain file where the folder should be: not even the superuser writes below it.
  const std::filesystem::path folder = contest.dir() / "a-file";
  core::WriteFileAtomic(folder, "x");
  // WriteUbnFiles throws FileError, yet it still journals its timing block first.
  EXPECT_THROW(WriteUbnFiles(contest.session(), folder, journal), core::FileError);
  const auto& lines = journal.Lines();
  // One line comes before the timing, and the separator after the timing closes the block, as in a
  // successful run.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].starts_with("*** Время операции - Передача UBN в TXT файлы: "));
  EXPECT_EQ(lines[2], core::SeparatorLine());
}

}  // namespace
}  // namespace quillmar::output
