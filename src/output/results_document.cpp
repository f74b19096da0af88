#include "output/results_document.h"

#include "app/result_columns.h"
#include "contest/schema.h"
#include "core/text.h"
#include "output/html_publish.h"
#include "output/participants.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

using app::ResultColumn;

struct DocumentWidth {
  ResultColumn column;
  double points;
};

constexpr DocumentWidth kDocumentWidths[] = {
    {ResultColumn::kPlace, 30},         {ResultColumn::kCall, 65},
    {ResultColumn::kClaimedQso, 40},    {ResultColumn::kConfirmedQso, 40},
    {ResultColumn::kClaimedPoints, 50}, {ResultColumn::kConfirmedPoints, 50},
    {ResultColumn::kClaimedMult, 40},   {ResultColumn::kConfirmedMult, 40},
    {ResultColumn::kResult, 60},        {ResultColumn::kPercent, 35},
    {ResultColumn::kRankDone, 67},      {ResultColumn::kNames, 90},
    {ResultColumn::kBirthYears, 30},    {ResultColumn::kRanksHeld, 30},
    {ResultColumn::kRegion, 90}};

constexpr double kTitleSizePt = 16;
constexpr double kTextSizePt = 11;
constexpr double kMarginPt = 50;

// The map scoring built, or the one the judging settings' displayed list gives.
std::vector<int> ResultColumnMap(const app::Session& session) {
  if (session.result_columns.size() == app::kResultColumnCount) return session.result_columns;
  return app::BuildResultColumnMap(ChosenContest(session).judging.displayed_columns);
}

std::string Title(const app::Session& session) {
  const contest::ContestSetup& setup = ChosenContest(session);
  return "Результаты соревнований: \"" + setup.config.Text(contest::ConfKey::kContest_name) +
         "\" - " + std::to_string(setup.dates.year1);
}

constexpr DocxText kCentred{DocxAlign::kCenter, false, 0};

double Sum(const std::vector<double>& widths) {
  double total = 0;
  for (double w : widths) total += w;
  return total;
}

// A table wider than a portrait page's text goes on landscape pages; the writer narrows it
// further only when even those are too narrow.
DocxOrientation PageFor(const DocxWriter& doc, const std::vector<double>& widths) {
  return Sum(widths) > doc.TextWidth(DocxOrientation::kPortrait) ? DocxOrientation::kLandscape
                                                                 : DocxOrientation::kPortrait;
}

void AddFittedTable(DocxWriter& doc, const std::string& caption, const core::Table& table,
                    const std::vector<double>& widths) {
  doc.SetOrientation(PageFor(doc, widths));
  doc.AddParagraph(caption, kCentred);
  doc.AddTable(table, widths);
  doc.AddParagraph("");
}

}  // namespace

std::vector<double> ResultDocumentWidths(const std::vector<int>& result_column_map,
                                         std::size_t columns, double text_width) {
  std::vector<double> widths(columns, columns ? text_width / static_cast<double>(columns) : 0);
  for (const DocumentWidth& w : kDocumentWidths) {
    int c = app::ResultColumnIndex(result_column_map, w.column);
    // A table narrower than the displayed list (an extra table) keeps its other widths.
    if (c >= 0 && static_cast<std::size_t>(c) < columns)
      widths[static_cast<std::size_t>(c)] = w.points;
  }
  return widths;
}

DocxWriter ResultsDocument(const app::Session& session, const app::UserInfo& user) {
  const contest::ContestSetup& setup = ChosenContest(session);
  DocxWriter doc;
  doc.SetProperties({Title(session), setup.config.Text(contest::ConfKey::kContest_name_cbr),
                     "Quillmar (Zelkor)", "Создано с помощью судейской программы Quillmar"});
  doc.SetFont("Times New Roman", kTextSizePt);
  doc.SetMargins(kMarginPt, kMarginPt);
  const std::vector<int> map = ResultColumnMap(session);
  // The even share of the columns without a width of their own is taken of the portrait
  // text, so a table's page does not depend on the tables before it.
  auto widths = [&](const core::Table& table) {
    return ResultDocumentWidths(map, table.ColCount(), doc.TextWidth(DocxOrientation::kPortrait));
  };
  // The title shares the first table's page rather than standing alone on one of its own.
  for (const app::ResultTable& table : session.results) {
    if (table.table.DataRowCount() == 0) continue;
    doc.SetOrientation(PageFor(doc, widths(table.table)));
    break;
  }
  // The title and the captions are centred, the rest left-aligned: the alignment the
  // document is written with, each paragraph keeping its own.
  doc.AddParagraph(Title(session), {DocxAlign::kCenter, true, kTitleSizePt});
  for (const app::ResultTable& table : session.results) {
    if (table.table.DataRowCount() == 0) continue;
    AddFittedTable(doc, table.name, table.table, widths(table.table));
  }
  AddFittedTable(doc, "Станции, не приславшие отчет:", session.missing_reports, {65, 45, 58, 240});
  if (!session.extra_info.empty()) {
    doc.AddParagraph("Дополнительная информация:");
    for (const std::string& line : core::SplitLines(session.extra_info)) doc.AddParagraph(line);
  }
  doc.AddParagraph("Соревнование отсужено при помощи судейской программы «QLM».");
  doc.AddParagraph(kMakerCredit);
  doc.AddParagraph("");
  doc.AddParagraph("Главный судья соревнований: " + user.name + " (" + user.call + ")");
  return doc;
}

namespace {

// The name the judge chose, without a ".doc" or ".docx" ending.
std::string DocumentStem(const fs::path& chosen) {
  std::string text = chosen.string();
  for (std::string_view tail : {".docx", ".doc"}) {
    if (text.size() >= tail.size() &&
        core::AsciiEqualsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail)) {
      return text.substr(0, text.size() - tail.size());
    }
  }
  return text;
}

}  // namespace

fs::path DocumentFile(const fs::path& chosen) {
  const std::string text = chosen.string();
  if (text.size() >= 5 &&
      core::AsciiEqualsNoCase(std::string_view(text).substr(text.size() - 5), ".docx")) {
    return chosen;
  }
  // A name chosen with the old ".doc" gets the new ending instead of a second one.
  return fs::path(DocumentStem(chosen) + ".docx");
}

CommandResult WriteResultsDocument(const app::Session& session, const app::UserInfo& user,
                                   const fs::path& chosen, core::Journal& journal) {
  core::Stopwatch watch;
  journal.Separator();
  fs::path file = DocumentFile(chosen);
  // A failed save still ends its journal block with the timing.
  auto end_block = [&] {
    auto elapsed = watch.Elapsed();
    journal.Separator();
    journal.Duration("Сохранение результатов в WORD файл", elapsed);
    journal.Separator();
    return elapsed;
  };
  try {
    ResultsDocument(session, user).Save(file);
  } catch (...) {
    end_block();
    throw;
  }
  journal.Line("Файл результатов " + DocumentStem(chosen) + ".doc успешно сохранён!");
  CommandResult result;
  result.files.push_back(file);
  result.seconds = end_block().count() / 1000;
  return result;
}

}  // namespace quillmar::output
