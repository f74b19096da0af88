/*
 * Checks the data that diplomas are filled from. It covers the name taken from a report's
 * OPERATORS header line, the patronymic trimmed from that name, and the table of one row per
 * participant that BuildDiplomaTable fills from the session's reports and subgroup result tables.
 * The fixture builds a session over a temporary directory and adds reports and participants
 * together, so each test sets only the header lines and result tables it needs. Rows of the
 * finished table are addressed from 1, with row 0 holding the headings, and RowsOfCalls picks rows
 * by call.
 */
#include <gtest/gtest.h>

#include "app/result_columns.h"
#include "app/session.h"
#include "awards/diploma_data.h"
#include "core/temp_dir.h"

namespace quillmar::awards {
namespace {

// The first three parts after the tag, split on blanks or commas, are joined with single spaces to
// form the name. A line with fewer than three parts gives no name, and a prefix such as "X-"
// before the tag still counts.
TEST(DiplomaName, OperatorsLineGivesItsFirstThreeParts) {
  struct Case {
    const char* line;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"OPERATORS: Иванов Иван Иванович", "Иванов Иван Иванович"},
      {"OPERATORS:   Иванов,Иван, Иванович  UA1ABC  ", "Иванов Иван Иванович"},
      {"X-OPERATORS: Петров Пётр Петрович", "Петров Пётр Петрович"},
      {"OPERATORS: UA1ABC UA1ABD", std::nullopt},        // two parts leave the name as it was
      {"OPERATORS:Иванов Иван Иванович", std::nullopt},  // the tag holds its blank
      {"NAME: Иванов Иван Иванович", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFromOperatorsLine(c.line), c.name) << c.line;
}

// The first header line is passed over, so in the first call the only OPERATORS line gives "". In
// the second call "D E F" wins, because "G H" has two parts and gives no name.
TEST(DiplomaName, LastGivingLineAfterTheFirstWins) {
  EXPECT_EQ(NameFromHeaderLines({"OPERATORS: A B C", "CALLSIGN: UA1ABC"}), "");
  EXPECT_EQ(NameFromHeaderLines(
                {"START-OF-LOG: 3.0", "OPERATORS: A B C", "OPERATORS: D E F", "OPERATORS: G H"}),
            "D E F");
}

// DropPatronymic keeps at most the first two parts, so a call after a three-part name goes too.
// DropPatronymics does the same to the name column of each data row and leaves an empty name
// empty.
TEST(DiplomaName, PatronymicDropped) {
  const std::pair<const char*, const char*> cases[] = {
      {"Иванов Иван Иванович", "Иванов Иван"},
      {"Иванов Иван", "Иванов Иван"},
      {"Иванов", "Иванов"},
      {"Иванов Иван Иванович UA1ABC", "Иванов Иван"},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(DropPatronymic(name), expected) << name;

  core::Table data(1, kDiplomaColumns);
  data.AppendRow({"UA1ABC", "UA1ABC", "Иванов Иван Иванович"});
  data.AppendRow({"UA1ABD", "UA1ABD", ""});
  DropPatronymics(data);
  EXPECT_EQ(data.Cell(1, DiplomaCol::kName), "Иванов Иван");
  EXPECT_EQ(data.Cell(2, DiplomaCol::kName), "");
  // The count is of the two data rows; the heading row is not counted.
  EXPECT_EQ(CountLabel(data), "Количество: 2");
}

class DiplomaTableTest : public ::testing::Test {
 protected:
  // Members are constructed in declaration order, so dir_, prompter_ and progress_ exist before
  // session_ is handed them.
  DiplomaTableTest() : session_(dir_.path(), prompter_, progress_) {}

  // Pushes the report and its call together, so reports and participants keep the same length and
  // order.
  void AddReport(const std::string& call, std::vector<std::string> header_lines) {
    auto report = std::make_unique<app::Report>();
    report->name = call;
    report->call = call;
    report->header_lines = std::move(header_lines);
    session_.reports.push_back(std::move(report));
    session_.participants.push_back(call);
  }

  core::test::TempDir dir_;
  core::RecordingPrompter prompter_;
  core::Progress progress_;
  app::Session session_;
};

TEST_F(DiplomaTableTest, FilledFromReportsAndTheLastSubgroupTableListingTheCall) {
  AddReport("UA1ABC", {"START-OF-LOG: 3.0", "OPERATORS: Иванов Иван Иванович"});
  AddReport("UA1ABD", {"START-OF-LOG: 3.0", "OPERATORS: UA1ABD"});
  AddReport("UA1ABE", {"START-OF-LOG: 3.0"});
  // The judge shows place, call, result and confirmed QSOs, in his own order, no multiplier.
  session_.result_columns =
      app::BuildResultColumnMap({"Занятое место", "Позывной", "Результат", "Подтв. QSO"});
  auto table = [](std::vector<std::vector<std::string>> rows) {
    core::Table t;
    for (const auto& row : rows) t.AppendRow(row);
    return t;
  };
  // The tables' first heading is "Место", not the map's "Занятое место", yet place, result and
  // confirmed QSOs still land in their columns.
  const std::vector<std::string> heading = {"Место", "Позывной", "Результат", "Подтв. QSO"};
  session_.results.push_back(
      {"SO-CW", table({heading, {"1", "UA1ABC", "5000", "120"}, {"2", "UA1ABD", "4000", "90"}})});
  session_.results.push_back({"SO-MIX", table({heading, {"1", "UA1ABD", "4100", "95"}})});
  // An extra table lays its columns out its own way and gives nothing.
  session_.results.push_back(
      {"Лучшие", table({{"Место", "Позывной", "QSO", "%"}, {"7", "UA1ABC", "3", "10"}})});

  // UA1ABD is listed in SO-CW and in SO-MIX, and its row takes SO-MIX, the later table, with place
  // 1, 95 QSOs and 4100. UA1ABE has no OPERATORS line and no result, so its row keeps only its
  // file and call.
  core::Table data = BuildDiplomaTable(session_);
  ASSERT_EQ(data.RowCount(), 4u);
  EXPECT_EQ(data.Row(0),
            std::vector<std::string>(kDiplomaHeadings.begin(), kDiplomaHeadings.end()));
  EXPECT_EQ(data.Row(1), (std::vector<std::string>{"UA1ABC", "UA1ABC", "Иванов Иван Иванович",
                                                   "SO-CW", "1", "120", "", "5000"}));
  EXPECT_EQ(data.Row(2),
            (std::vector<std::string>{"UA1ABD", "UA1ABD", "", "SO-MIX", "1", "95", "", "4100"}));
  EXPECT_EQ(data.Row(3), (std::vector<std::string>{"UA1ABE", "UA1ABE", "", "", "", "", "", ""}));
}

TEST(DiplomaRows, ChosenByCallIgnoringCase) {
  core::Table data(1, kDiplomaColumns);
  for (const char* call : {"UA1ABC", "UA1ABD", "RZ3AA"}) data.AppendRow({call, call});
  std::vector<std::string> missing;
  EXPECT_EQ(RowsOfCalls(data, {"rz3aa", "UA1ABC", "K1ABC"}, &missing),
            (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(missing, std::vector<std::string>{"K1ABC"});
  EXPECT_EQ(AllRows(data), (std::vector<std::size_t>{1, 2, 3}));
}

}  // namespace
}  // namespace quillmar::awards
