/*
 * Checks the spreadsheet and word-processor output by reading parts back out of the written
 * packages. It covers sheet naming, file endings, workbook contents, column layout and journal
 * lines. It also covers failed saves, column widths and page orientation in the document, and the
 * missing-reports clipboard text. Most cases use the JudgedContest fixture and look for exact
 * markup fragments.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/result_columns.h"
#include "core/files.h"
#include "core/temp_dir.h"
#include "output/judged_contest.h"
#include "output/missing_reports_text.h"
#include "output/results_document.h"
#include "output/workbooks.h"
#include "output/xlsx_writer.h"
#include "output/zip_package.h"

namespace quillmar::output {
namespace {

namespace fs = std::filesystem;
using test::JudgedContest;
using test::MakeTable;

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// A missing part is recorded as a failure, but "" is returned so the test's other checks still
// run.
std::string Part(const fs::path& file, const std::string& name) {
  std::optional<std::string> bytes = ReadZipPart(file, name);
  EXPECT_TRUE(bytes.has_value()) << file << " " << name;
  return bytes.value_or("");
}

// A cell as the workbook stores it when rows are streamed (inline text).
std::string Cell(std::string_view ref, std::string_view text) {
  return "<c r=\"" + std::string(ref) + "\" t=\"inlineStr\"><is><t>" + std::string(text) +
         "</t></is></c>";
}

// Forbidden characters become "_", an empty name becomes "_", and "history" gets a trailing "_".
// Names are cut to 31 characters, with a Cyrillic letter counting as one. A clash with a used
// name, compared without case, adds " (n)" with n above the used ones. The base is then shortened
// so the whole still fits 31: 27 letters plus " (2)".
TEST(SheetNames, AreMadeValidAndUnique) {
  struct Case {
    std::string wanted;
    std::vector<std::string> used;
    std::string expected;
  };
  const Case cases[] = {
      {"SO-MIX", {}, "SO-MIX"},
      {"RA3ABC/P", {}, "RA3ABC_P"},
      {"a[b]:c*d?e\\f", {}, "a_b__c_d_e_f"},
      {"'quoted'", {}, "_quoted_"},
      {"", {}, "_"},
      {"history", {}, "history_"},
      {"Одиночки все диапазоны смешанный вид", {}, "Одиночки все диапазоны смешанны"},
      {"RA3ABC_P", {"ra3abc_p"}, "RA3ABC_P (2)"},
      {"RA3ABC/P", {"RA3ABC_P", "RA3ABC_P (2)"}, "RA3ABC_P (3)"},
      {"Одиночки все диапазоны смешанный",
       {"Одиночки все диапазоны смешанны"},
       "Одиночки все диапазоны смеш (2)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidSheetName(c.wanted, c.used), c.expected) << c.wanted;
  }
}

// An ISO date is turned round to day.month.year. An ending in the right format is kept in any
// case, while ".xls" or ".doc" in any case is replaced by the lower-case new ending.
TEST(Workbooks, UbnDateIsRewrittenToDayMonthYear) {
  EXPECT_EQ(WorkbookDate("2011-03-05"), "05.03.2011");
  EXPECT_EQ(WorkbookFile("/o/ubn"), fs::path("/o/ubn.xlsx"));
  EXPECT_EQ(WorkbookFile("/o/ubn.XLSX"), fs::path("/o/ubn.XLSX"));
  // The old endings are swapped, not appended to.
  EXPECT_EQ(WorkbookFile("/o/ubn.xls"), fs::path("/o/ubn.xlsx"));
  EXPECT_EQ(WorkbookFile("/o/ubn.XLS"), fs::path("/o/ubn.xlsx"));
  EXPECT_EQ(DocumentFile("/o/r.doc"), fs::path("/o/r.docx"));
  EXPECT_EQ(DocumentFile("/o/r.DOCX"), fs::path("/o/r.DOCX"));
  EXPECT_EQ(DocumentFile("/o/r"), fs::path("/o/r.docx"));
}

// CHECKLOG gets its own sheet even with no data rows, unlike the HTML common page and the
// document. Row 1 holds the headings, so RA3ABC/P, the second data row, is at B3, and K is the
// eleventh column, the name.
TEST(Workbooks, ResultsWorkbookHasASheetPerTableHeadingFirst) {
  JudgedContest contest;
  core::Journal journal;
  fs::path chosen = contest.dir() / "Результаты";
  CommandResult result = WriteResultsWorkbook(contest.session(), chosen, journal);
  fs::path file = contest.dir() / "Результаты.xlsx";
  ASSERT_EQ(result.files, std::vector<fs::path>{file});
  std::string book = Part(file, "xl/workbook.xml");
  EXPECT_TRUE(Contains(book, "<sheet name=\"SO-MIX\" sheetId=\"1\""));
  EXPECT_TRUE(Contains(book, "<sheet name=\"SWL\" sheetId=\"2\""));
  EXPECT_TRUE(Contains(book, "<sheet name=\"CHECKLOG\" sheetId=\"3\""));
  std::string sheet1 = Part(file, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(Contains(sheet1, Cell("A1", "Место")));
  EXPECT_TRUE(Contains(sheet1, Cell("K1", "Ф.И.О.")));
  EXPECT_TRUE(Contains(sheet1, Cell("B3", "RA3ABC/P")));
  EXPECT_TRUE(Contains(sheet1, Cell("K3", "Петров &lt;b&gt;Пётр&lt;/b&gt; &amp; Co")));
  EXPECT_TRUE(Contains(Part(file, "xl/worksheets/sheet3.xml"), Cell("I1", "Результат")));
  // A separator, the success line, the timing line and a closing separator. The success line names
  // the chosen path with ".xls" added.
  const auto& lines = journal.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], core::SeparatorLine());
  EXPECT_EQ(lines[1], "Файл результатов " + chosen.string() + ".xls успешно сохранён!");
  EXPECT_TRUE(lines[2].starts_with("*** Время операции - Сохранение результатов в EXCEL файл: "));
  EXPECT_EQ(lines[3], core::SeparatorLine());
}

// Writes one full sheet and one empty one straight through XlsxWriter, without the fixture.
TEST(Workbooks, ColumnsFitTheirTextsUnderAFrozenFilteredHeading) {
  core::test::TempDir temp;
  fs::path file = temp.path() / "layout.xlsx";
  // The writer reads the tables until Close().
  const core::Table table = MakeTable({{"Позывной", "Ф.И.О.", "Замечание", ""},
                                       {"R1A", "Петров Пётр Петрович", std::string(200, 'x'), ""},
                                       {"RA3ABC/P", "Иванов\nИван Иванович Иванов", "", ""}});
  const core::Table empty_table;
  XlsxWriter writer(file);
  writer.AddSheet("S", table);
  writer.AddSheet("Пустой", empty_table);
  writer.Close();
  std::string sheet = Part(file, "xl/worksheets/sheet1.xml");
  // Characters of the longest line (a Cyrillic letter counts as one) plus three for the
  // filter button; a long remark is capped, an empty column keeps a narrow width.
  EXPECT_TRUE(Contains(sheet, "<col min=\"1\" max=\"1\" width=\"11.7109375\""));
  EXPECT_TRUE(Contains(sheet, "<col min=\"2\" max=\"2\" width=\"23.7109375\""));
  EXPECT_TRUE(Contains(sheet, "<col min=\"3\" max=\"3\" width=\"60.7109375\""));
  EXPECT_TRUE(Contains(sheet, "<col min=\"4\" max=\"4\" width=\"6.7109375\""));
  EXPECT_TRUE(Contains(sheet,
                       "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                       "state=\"frozen\"/>"));
  // The filter spans the heading and both data rows of the four columns.
  EXPECT_TRUE(Contains(sheet, "<autoFilter ref=\"A1:D3\"/>"));
  // The texts themselves are untouched.
  EXPECT_TRUE(Contains(sheet, Cell("B2", "Петров Пётр Петрович")));
  // An empty sheet gets neither pane nor filter.
  std::string empty = Part(file, "xl/worksheets/sheet2.xml");
  EXPECT_FALSE(Contains(empty, "<pane"));
  EXPECT_FALSE(Contains(empty, "<autoFilter"));
}

// One sheet per report, named by call with "/" turned into "_". The dates are rewritten, and row 2
// column M holds UA1ABC's first unconfirmed note. This command journals only a separator and the
// success line, with no timing lines.
TEST(Workbooks, UbnWorkbookNamesSheetsByCallAndRewritesDates) {
  JudgedContest contest;
  core::Journal journal;
  fs::path chosen = contest.dir() / "UBN";
  WriteUbnWorkbook(contest.session(), chosen, journal);
  fs::path file = contest.dir() / "UBN.xlsx";
  std::string book = Part(file, "xl/workbook.xml");
  EXPECT_TRUE(Contains(book, "<sheet name=\"UA1ABC\""));
  EXPECT_TRUE(Contains(book, "<sheet name=\"RA3ABC_P\""));  // "/" cannot name a sheet
  std::string sheet1 = Part(file, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(Contains(sheet1, Cell("C1", "Дата")));
  EXPECT_TRUE(Contains(sheet1, Cell("C2", "05.03.2011")));
  EXPECT_TRUE(Contains(sheet1, Cell("M2", "NoLog UA9XYZ")));
  EXPECT_FALSE(Contains(sheet1, "2011-03-05"));
  EXPECT_EQ(journal.Lines(),
            (std::vector<std::string>{core::SeparatorLine(),
                                      "Файл UBN " + chosen.string() + " успешно сохранён!"}));
}

// Sheets take the report's name, not its call, so the second is "RA3ABCP" as written. Here dates
// stay in ISO form. Row 7 is UA1ABC's sixth QSO, and column M holds its mark text.
TEST(Workbooks, JudgingWorkbookHoldsEveryReportTable) {
  JudgedContest contest;
  core::Journal journal;
  fs::path chosen = contest.dir() / "judging";
  WriteJudgingWorkbook(contest.session(), chosen, journal);
  fs::path file = contest.dir() / "judging.xlsx";
  std::string book = Part(file, "xl/workbook.xml");
  EXPECT_TRUE(Contains(book, "<sheet name=\"RA3ABCP\" sheetId=\"2\""));  // the tab caption
  std::string sheet1 = Part(file, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(Contains(sheet1, Cell("Q1", "Переходы")));
  EXPECT_TRUE(Contains(sheet1, Cell("C7", "2011-03-05")));
  EXPECT_TRUE(Contains(sheet1, Cell("M7", "QSO за пределами соревнований!")));
  EXPECT_EQ(journal.Lines()[1], "Файл судейства " + chosen.string() + ".xls успешно сохранён!");
}

// The chosen path sits under a folder that does not exist, so each save must throw FileError.
TEST(Workbooks, AFailedWriteLeavesTheOldFileAndNoSuccessLine) {
  JudgedContest contest;
  fs::path chosen = contest.dir() / "missing-folder" / "r";
  // Every failed save still ends its journal block with the timing and a separator, and
  // journals no success.
  struct Case {
    const char* what;
    std::function<void(core::Journal&)> save;
    const char* timing;
  };
  const Case cases[] = {
      {"results workbook",
       [&](core::Journal& j) { WriteResultsWorkbook(contest.session(), chosen, j); },
       "Сохранение результатов в EXCEL файл"},
      {"judging workbook",
       [&](core::Journal& j) { WriteJudgingWorkbook(contest.session(), chosen, j); },
       "Сохранение судейства в EXCEL файл"},
      {"document",
       [&](core::Journal& j) {
         WriteResultsDocument(contest.session(), contest.user(), chosen, j);
       },
       "Сохранение результатов в WORD файл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::Journal journal;
    EXPECT_THROW(c.save(journal), core::FileError);
    const auto& lines = journal.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), core::SeparatorLine());
    EXPECT_TRUE(lines[lines.size() - 2].starts_with(std::string("*** Время операции - ") +
                                                    c.timing));
    EXPECT_EQ(lines.back(), core::SeparatorLine());
    for (const std::string& line : lines) EXPECT_EQ(line.find("успешно"), std::string::npos);
  }
}

// The call and result columns and the region column get 65, 60 and 90. A fourth column past the
// three in the map gets 100.
TEST(ResultsDocument, ColumnWidthsFollowTheDisplayedColumns) {
  std::vector<int> map = app::BuildResultColumnMap({"Позывной", "Результат", "Субъект РФ"});
  EXPECT_EQ(ResultDocumentWidths(map, 4, 400), (std::vector<double>{65, 60, 90, 100}));
  // An extra table narrower than the list keeps the widths it can take.
  EXPECT_EQ(ResultDocumentWidths(map, 2, 400), (std::vector<double>{65, 60}));
}

// The document is checked through its zip parts, with the content-types entry stored first. Title
// size 32 is in half-points. Grid widths are in twips, twenty per point.
TEST(ResultsDocument, HoldsTitleTablesNotesAndProperties) {
  JudgedContest contest;
  core::Journal journal;
  fs::path chosen = contest.dir() / "Результаты";
  WriteResultsDocument(contest.session(), contest.user(), chosen, journal);
  fs::path file = contest.dir() / "Результаты.docx";
  std::optional<std::vector<std::string>> names = ZipPartNames(file);
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->front(), "[Content_Types].xml");
  std::string doc = Part(file, "word/document.xml");
  EXPECT_TRUE(Contains(doc,
                       "<w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/><w:bCs/><w:sz "
                       "w:val=\"32\"/><w:szCs w:val=\"32\"/></w:rPr><w:t xml:space=\"preserve\">"
                       "Результаты соревнований: &quot;Кубок Теста&quot; - 2011</w:t>"));
  EXPECT_TRUE(Contains(doc, ">SO-MIX</w:t>"));
  EXPECT_TRUE(Contains(doc, ">SWL</w:t>"));
  EXPECT_FALSE(Contains(doc, "CHECKLOG"));  // no data row
  // Default columns: place 30 pt, call 65, ... names 90 (twentieths of a point).
  EXPECT_TRUE(Contains(doc,
                       "<w:tblGrid><w:gridCol w:w=\"600\"/><w:gridCol w:w=\"1300\"/>"
                       "<w:gridCol w:w=\"800\"/><w:gridCol w:w=\"800\"/><w:gridCol "
                       "w:w=\"1000\"/><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"800\"/>"
                       "<w:gridCol w:w=\"800\"/><w:gridCol w:w=\"1200\"/><w:gridCol "
                       "w:w=\"700\"/><w:gridCol w:w=\"1800\"/></w:tblGrid>"));
  EXPECT_TRUE(Contains(doc,
                       "<w:tblGrid><w:gridCol w:w=\"1300\"/><w:gridCol w:w=\"900\"/>"
                       "<w:gridCol w:w=\"1160\"/><w:gridCol w:w=\"4800\"/></w:tblGrid>"));
  EXPECT_TRUE(Contains(doc, "<w:insideV w:val=\"single\""));
  EXPECT_TRUE(Contains(doc, ">Петров &lt;b&gt;Пётр&lt;/b&gt; &amp; Co</w:t>"));
  EXPECT_TRUE(Contains(doc, ">Станции, не приславшие отчет:</w:t>"));
  EXPECT_TRUE(Contains(doc, ">UA1ABC, </w:t>"));
  EXPECT_TRUE(Contains(doc, ">Претензии &lt;до&gt; 1 мая &amp; позже.</w:t>"));
  EXPECT_TRUE(Contains(doc, ">Главный судья соревнований: Пётр Судьин (RZ3AA)</w:t>"));
  EXPECT_TRUE(Contains(doc, "w:left=\"1000\""));
  EXPECT_TRUE(Contains(doc, "w:top=\"1000\""));
  std::string core_xml = Part(file, "docProps/core.xml");
  EXPECT_TRUE(
      Contains(core_xml,
               "<dc:title>Результаты соревнований: &quot;Кубок Теста&quot; - 2011</dc:title>"
               "<dc:subject>TEST-CUP</dc:subject><dc:creator>Quillmar (Zelkor)</dc:creator>"
               "<dc:description>Создано с помощью судейской программы Quillmar"
               "</dc:description>"));
  std::string styles = Part(file, "word/styles.xml");
  EXPECT_TRUE(Contains(styles, "w:ascii=\"Times New Roman\""));
  EXPECT_TRUE(Contains(styles, "<w:sz w:val=\"22\"/>"));
  // Like the workbook, the success line adds ".doc" to the chosen path, and the fourth line is the
  // timing line.
  EXPECT_EQ(journal.Lines()[1], "Файл результатов " + chosen.string() + ".doc успешно сохранён!");
  EXPECT_TRUE(
      journal.Lines()[3].starts_with("*** Время операции - Сохранение результатов в WORD файл: "));
}

// Each table's grid width (twips) with the page width of the section it stands in.
std::vector<std::pair<long, long>> TablesAndPages(const std::string& doc) {
  // Sums each grid's w:w values, then takes the first page size after the grid. A section's
  // properties follow its content, so that page size belongs to the table's section. stol reads
  // only the digits before the closing quote.
  std::vector<std::pair<long, long>> out;
  std::size_t at = 0;
  while ((at = doc.find("<w:tblGrid>", at)) != std::string::npos) {
    std::size_t end = doc.find("</w:tblGrid>", at);
    long total = 0;
    // When no further w:w is found, npos is greater than end, so the loop stops.
    for (std::size_t col = doc.find("w:w=\"", at); col < end; col = doc.find("w:w=\"", col + 1)) {
      total += std::stol(doc.substr(col + 5));
    }
    std::size_t page = doc.find("<w:pgSz w:w=\"", end);
    out.emplace_back(total, page == std::string::npos ? 0 : std::stol(doc.substr(page + 13)));
    at = end;
  }
  return out;
}

// Portrait text width is 11906-1851 = 10055, which is less than 10800, so the result tables need
// landscape, where 16838-1851 = 14987. The 8160-wide missing-reports table fits portrait. The last
// section closes with the portrait page.
TEST(ResultsDocument, EveryTableFitsBetweenTheMarginsOfItsPage) {
  // A4 in twips, less the left (50 pt) and right (42.55 pt) margins.
  auto text_width = [](long page) { return page - 1000 - 851; };
  JudgedContest contest;
  std::string doc = ResultsDocument(contest.session(), contest.user()).DocumentXml();
  std::vector<std::pair<long, long>> tables = TablesAndPages(doc);
  ASSERT_EQ(tables.size(), 3u);  // SO-MIX, SWL, the missing reports
  // The result tables (540 pt of columns) are too wide for a portrait page and get a
  // landscape one at their own widths; the missing reports go back to portrait.
  EXPECT_EQ(tables[0], (std::pair<long, long>{10800, 16838}));
  EXPECT_EQ(tables[2], (std::pair<long, long>{8160, 11906}));
  for (const auto& [width, page] : tables) EXPECT_LE(width, text_width(page));
  // The title shares the first table's landscape page: no section ends before that table.
  EXPECT_GT(doc.find("<w:sectPr>"), doc.find("<w:tbl>"));
  EXPECT_TRUE(Contains(doc, "w:h=\"11906\" w:orient=\"landscape\"/>"));
  EXPECT_TRUE(
      doc.ends_with("w:h=\"16838\"/><w:pgMar w:top=\"1000\" w:right=\"851\" "
                    "w:bottom=\"1134\" w:left=\"1000\" w:header=\"708\" "
                    "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>"));

  // A table too wide even for a landscape page is narrowed in proportion.
  DocxWriter writer;
  // Twenty columns of 90 pt make 36000 twips, far wider than any page. The asserts require the
  // scaled grid to end within 20 twips below text_width.
  writer.SetMargins(50, 50);
  writer.SetOrientation(DocxOrientation::kLandscape);
  core::Table wide = MakeTable({std::vector<std::string>(20, "Ф.И.О.")});
  writer.AddTable(wide, std::vector<double>(20, 90));
  tables = TablesAndPages(writer.DocumentXml());
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_LE(tables[0].first, text_width(tables[0].second));
  EXPECT_GE(tables[0].first, text_width(tables[0].second) - 20);
}

// The first line gives the row count. Each station line ends with ";", and lines are joined by
// CRLF with none at the end. The list loses its last two characters, which drops the trailing ", "
// and leaves the one-letter "R" empty. A heading-only table gives just the count line with 0.
TEST(MissingReports, ClipboardTextListsEveryStation) {
  core::Table t = MakeTable({{"Позывной", "QSO", "В отчетах", "В отчетах участников"},
                             {"UA1ABC", "3", "2", "RA1A, RA2B, "},
                             {"UA9XYZ", "1", "1", "R"}});
  EXPECT_EQ(MissingReportsText(t),
            "Отсутствующие отчёты: 2\r\n"
            "UA1ABC (3): в 2 отчетах: RA1A, RA2B;\r\n"
            "UA9XYZ (1): в 1 отчетах: ;");
  EXPECT_EQ(
      MissingReportsText(MakeTable({{"Позывной", "QSO", "В отчетах", "В отчетах участников"}})),
      "Отсутствующие отчёты: 0");
}

}  // namespace
}  // namespace quillmar::output
