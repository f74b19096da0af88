/*
 * Tests for the local call book. Each test writes a Paradox table with the fields NR, CALL, NAME
 * and QTH in Windows-1251 or CP866 and opens it through LocalCallBook. The tests cover name and
 * row lookup, the grid view of the table, opening by folder without writing to the file, the
 * missing and broken states, and filling the name column of a diploma table through RowsToFill and
 * FillNamesLocal, with a progress object that records what it is told.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "comms/callbook_fill.h"
#include "comms/callbook_fixtures.h"
#include "comms/callbook_local.h"
#include "core/codepage.h"

namespace quillmar::comms {
namespace {

using core::test::TempDir;
using test::BookField;
using test::WriteParadox;

// Lengths are the field widths in bytes within a record; the short NR takes 2.
const std::vector<BookField> kFields = {
    {"NR", pxfShort, 2}, {"CALL", pxfAlpha, 12}, {"NAME", pxfAlpha, 60}, {"QTH", pxfAlpha, 30}};

// UA1ABC appears twice, in records 1 and 3, so the tests can see which record a lookup takes.
// R7ZZ's name ends in two blanks so the tests can check trimming, and record 3 has an empty QTH.
std::vector<std::vector<std::string>> Records(core::Codepage page) {
  auto enc = [page](const char* utf8) { return core::FromUtf8(utf8, page); };
  return {{"1", "UA1ABC", enc("Иванов Иван Иванович"), enc("Санкт-Петербург")},
          {"2", "RK3AA", enc("Петров Пётр"), enc("Москва")},
          {"3", "UA1ABC", enc("Второй Владелец"), ""},
          {"4", "R7ZZ", enc("Щукин Ёж  "), ""}};
}

TEST(LocalCallBook, ReadsNamesInTheCodePageOfTheHeader) {
  struct Case {
    int code_page;
    core::Codepage encoding;
  };
  // Each case writes the names in one code page and declares the same page in the header, so only
  // header-driven decoding gives back the UTF-8 text.
  for (const Case& c :
       {Case{1251, core::Codepage::kWindows1251}, Case{866, core::Codepage::kCp866}}) {
    SCOPED_TRACE(c.code_page);
    TempDir dir;
    WriteParadox(dir / "CBook.DB", kFields, Records(c.encoding), c.code_page);
    LocalCallBook book = LocalCallBook::Open(dir / "CBook.DB");
    ASSERT_TRUE(book.IsOpen()) << book.Error();
    EXPECT_EQ(book.CodePage(), c.code_page);
    EXPECT_EQ(book.FindName("UA1ABC"), "Иванов Иван Иванович");  // the first record wins
    EXPECT_EQ(book.FindName("rk3aa"), "Петров Пётр");
    EXPECT_EQ(book.FindName("R7ZZ"), "Щукин Ёж");
    // UA1AB is a prefix of a stored call; lookup must match the whole call, so it finds nothing.
    EXPECT_EQ(book.FindName("UA1AB"), std::nullopt);
    EXPECT_EQ(book.FindName("UA9XYZ"), std::nullopt);

    const core::Table& grid = book.Grid();
    // Five rows: row 0 holds the field names, and rows 1 to 4 hold the four records in file order.
    ASSERT_EQ(grid.RowCount(), 5u);
    EXPECT_EQ(grid.Row(0), (std::vector<std::string>{"NR", "CALL", "NAME", "QTH"}));
    EXPECT_EQ(grid.Row(2), (std::vector<std::string>{"2", "RK3AA", "Петров Пётр", "Москва"}));
  }
}

TEST(LocalCallBook, SearchMovesToTheExactCallOnly) {
  TempDir dir;
  WriteParadox(dir / "CBook.DB", kFields, Records(core::Codepage::kWindows1251), 1251);
  LocalCallBook book = LocalCallBook::Open(dir / "CBook.DB");
  ASSERT_TRUE(book.IsOpen());
  // FindRow gives the grid row, so the first record is row 1. The second UA1ABC at row 3 is never
  // returned, and R7ZZ, the last record, is row 4.
  EXPECT_EQ(book.FindRow("ua1abc"), 1u);
  EXPECT_EQ(book.FindRow("r7zz"), 4u);
  EXPECT_EQ(book.FindRow("UA1AB"), std::nullopt);
  // An empty call matches no record rather than the first one.
  EXPECT_EQ(book.FindRow(""), std::nullopt);
}

TEST(LocalCallBook, FolderLookUpIgnoresCaseAndNeverWrites) {
  TempDir dir;
  std::filesystem::create_directories(dir / "dat");
  // The folder and file names are in lower case, so OpenInFolder must match DAT/CBook.DB without
  // regard to case.
  WriteParadox(dir / "dat" / "cbook.db", kFields, Records(core::Codepage::kWindows1251), 1251);
  const std::string before = core::test::GetBytes(dir / "dat" / "cbook.db");
  // With the file read-only, opening must still succeed, and the bytes compared afterwards show
  // nothing was written.
  chmod((dir / "dat" / "cbook.db").c_str(), 0444);  // the book belongs to its publisher
  LocalCallBook book = LocalCallBook::OpenInFolder(dir.path());
  ASSERT_TRUE(book.IsOpen()) << book.Error();
  EXPECT_EQ(book.FindName("RK3AA"), "Петров Пётр");
  EXPECT_EQ(core::test::GetBytes(dir / "dat" / "cbook.db"), before);
}

TEST(LocalCallBook, MissingAndBrokenTablesSayWhy) {
  TempDir dir;
  EXPECT_EQ(LocalCallBook::OpenInFolder(dir.path()).State(), LocalBookState::kMissing);

  core::Journal journal;
  // A missing book at start is not an error worth reporting, so the journal stays empty.
  OpenLocalCallBookAtStart(dir.path(), journal);
  EXPECT_TRUE(journal.Empty());

  // Junk bytes under the expected name make the book broken: two journal lines, the first a fixed
  // message, and an error text naming the file.
  core::test::PutBytes(dir / "DAT" / "CBook.DB", "this is no table\r\n");
  LocalCallBook junk = OpenLocalCallBookAtStart(dir.path(), journal);
  ASSERT_EQ(journal.Lines().size(), 2u);
  EXPECT_EQ(journal.Lines()[0], "Ошибка при подключении к БД Колбука!");
  EXPECT_EQ(junk.State(), LocalBookState::kBroken);
  EXPECT_NE(junk.Error().find("CBook.DB"), std::string::npos) << junk.Error();

  // A valid Paradox table whose fields are CALLSIGN and FIO instead of CALL and NAME is also
  // broken, and a broken book answers no lookup.
  WriteParadox(dir / "other.db", {{"CALLSIGN", pxfAlpha, 12}, {"FIO", pxfAlpha, 40}},
               {{"UA1ABC", "x"}}, 1251);
  LocalCallBook wrong = LocalCallBook::Open(dir / "other.db");
  EXPECT_EQ(wrong.State(), LocalBookState::kBroken);
  EXPECT_NE(wrong.Error().find("CALL and NAME"), std::string::npos) << wrong.Error();
  EXPECT_FALSE(wrong.FindName("UA1ABC"));
}

// Keeps the last maximum and position it was given, so a test can check where the progress ended.
class RecordingProgress : public core::Progress {
 public:
  void SetMaximum(std::size_t m) override { maximum = m; }
  void SetPosition(std::size_t p) override { position = p; }
  std::size_t maximum = 0;
  std::size_t position = 0;
};

// A diploma data table: file, call, name.
core::Table DiplomaTable(const std::vector<std::pair<std::string, std::string>>& rows) {
  // One header row plus one row per pair. Both the file-name and call columns get the call, and
  // the name goes to column 2.
  core::Table t(rows.size() + 1, 3);
  t.SetRow(0, {"Имя файла", "Позывной", "Ф.И.О."});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    t.SetRow(i + 1, {rows[i].first, rows[i].first, rows[i].second});
  }
  return t;
}

TEST(FillNames, ButtonsFillFromTheLocalBook) {
  TempDir dir;
  WriteParadox(dir / "CBook.DB", kFields, Records(core::Codepage::kWindows1251), 1251);
  LocalCallBook book = LocalCallBook::Open(dir / "CBook.DB");
  ASSERT_TRUE(book.IsOpen());
  // Five rows: a lower-case known call with an old name; a known call with an empty name; an
  // unknown call whose name is one blank; a known call whose name is two blanks; and a row with no
  // call at all.
  const auto source = DiplomaTable(
      {{"ua1abc", "Old Name"}, {"RK3AA", ""}, {"UA9XYZ", " "}, {"R7ZZ", "  "}, {"", ""}});
  struct Case {
    FillScope scope;
    std::vector<std::string> names;
    std::size_t filled, not_found;
  };
  // kCurrent fills only the current row, row 2 (RK3AA): 1 filled. kAll fills all three known
  // calls, counts UA9XYZ as not found, skips the call-less row, and leaves the unknown " " alone:
  // 3 and 1. kEmpty treats blank-only names as empty but keeps "Old Name": RK3AA and R7ZZ are
  // filled, UA9XYZ is not found, giving 2 and 1.
  const Case cases[] = {
      {FillScope::kCurrent, {"Old Name", "Петров Пётр", " ", "  ", ""}, 1, 0},
      {FillScope::kAll, {"Иванов Иван Иванович", "Петров Пётр", " ", "Щукин Ёж", ""}, 3, 1},
      {FillScope::kEmpty, {"Old Name", "Петров Пётр", " ", "Щукин Ёж", ""}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scope));
    core::Table table = source;
    RecordingProgress progress;
    // The last argument, 2, is the current row, which is the row the kCurrent case fills.
    const auto rows = RowsToFill(table, {}, c.scope, 2);
    FillSummary s = FillNamesLocal(book, table, {}, rows, &progress);
    // r + 1 skips the header row, and column 2 is the name.
    for (std::size_t r = 0; r < c.names.size(); ++r) EXPECT_EQ(table.Cell(r + 1, 2), c.names[r]);
    EXPECT_EQ(s.filled, c.filled);
    EXPECT_EQ(s.not_found, c.not_found);
    // Progress must finish on the last row that was asked for.
    EXPECT_EQ(progress.position, rows.back());
  }
}

}  // namespace
}  // namespace quillmar::comms
