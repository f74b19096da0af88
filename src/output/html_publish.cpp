/*
 * Turns the session's result, missing-report and statistics tables into HTML pages through
 * HtmlPage and writes them to files. Each grid's column widths come from a width list, and
 * WidthBase sums that list so that HtmlPage::Grid can express each column as a share of the whole.
 * The file-writing functions derive the file name from the chosen path, build the page and return
 * the written path in a CommandResult whose seconds stay 0. Only WriteCommonPage can ask before
 * replacing an existing file.
 */
#include "output/html_publish.h"

#include <numeric>

#include "app/result_columns.h"
#include "contest/schema.h"
#include "core/files.h"
#include "core/text.h"
#include "output/participants.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

// The result window's default column width, which a column keeps unless sized.
constexpr int kDefaultWidth = 64;

std::string ContestName(const app::Session& session) {
  return ChosenContest(session).config.Text(contest::ConfKey::kContest_name);
}

std::string Year1(const app::Session& session) {
  return std::to_string(ChosenContest(session).dates.year1);
}

// The base is the sum of the same widths, so the columns' shares add up to about 100 percent.
void AddGrid(HtmlPage& page, const core::Table& table, const std::vector<int>& widths) {
  page.Grid(table, widths, WidthBase(widths));
}

void AddChiefJudge(HtmlPage& page, const app::UserInfo& user) {
  page.Paragraph("Главный судья соревнований: " + user.name + " (" + user.call + ")");
  page.Gap();
}

// The text box's lines joined by CR LF.
std::string BoxText(std::string_view text) {
  // Rejoins the lines from core::SplitLines with CR LF, the line end every page line uses.
  std::vector<std::string> lines = core::SplitLines(text);
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out += "\r\n";
    out += lines[k];
  }
  return out;
}

// Appends ".html" to the whole name rather than replacing an extension, so "stat.txt" becomes
// "stat.txt.html".
fs::path WithHtml(const fs::path& chosen) {
  fs::path file = chosen;
  file += ".html";
  return file;
}

}  // namespace

// A column whose row-0 heading matches a known result column heading takes that column's width,
// and any other heading keeps the default. A table whose headings are all unknown therefore gets
// even columns.
std::vector<int> ResultGridWidths(const core::Table& table) {
  std::vector<int> widths(table.ColCount(), kDefaultWidth);
  for (std::size_t c = 0; c < table.ColCount(); ++c) {
    std::string_view heading = table.Cell(0, c);
    for (std::size_t k = 0; k < app::kResultColumnCount; ++k) {
      if (app::kResultColumnHeadings[k] == heading) {
        widths[c] = app::kResultColumnWidths[k];
        break;
      }
    }
  }
  return widths;
}

std::vector<int> MissingReportWidths() { return {65, 45, 58, 240}; }

std::vector<int> StatisticsWidths() { return {30, 200, 60, 400}; }

// The missing-report widths sum to 408 and the statistics widths to 690, so a 400-wide statistics
// column gets 400 × 100 / 690 = 57 percent.
int WidthBase(const std::vector<int>& widths) {
  return std::accumulate(widths.begin(), widths.end(), 0);
}

HtmlPage ResultPage(const app::ResultTable& table) {
  HtmlPage page(table.name);
  page.Heading(table.name);
  AddGrid(page, table.table, ResultGridWidths(table.table));
  return page;
}

CommandResult WriteResultPages(const app::Session& session, const fs::path& folder) {
  CommandResult result;
  for (const app::ResultTable& table : session.results) {
    // The table name passes through core::SafeFileName before it becomes a file name in the
    // folder, giving one page and one listed path per result table.
    fs::path file = folder / (core::SafeFileName(table.name) + ".html");
    ResultPage(table).Write(file);
    result.files.push_back(file);
  }
  return result;
}

HtmlPage CommonPage(const app::Session& session, const app::UserInfo& user) {
  const std::string name = ContestName(session);
  HtmlPage page("Результаты соревнований: " + name);
  page.Heading("Результаты соревнований: \"" + name + "\" - " + Year1(session));
  for (const app::ResultTable& table : session.results) {
    // Result tables without data rows get no section at all, while the missing-report grid below
    // is always written, even when it holds only its heading row.
    if (table.table.DataRowCount() == 0) continue;
    page.Heading(table.name);
    AddGrid(page, table.table, ResultGridWidths(table.table));
    page.Gap();
  }
  page.Heading("Станции, не приславшие отчет:");
  AddGrid(page, session.missing_reports, MissingReportWidths());
  page.Gap();
  // The extra-information section appears only when its text is non-empty.
  if (!session.extra_info.empty()) {
    page.Heading("Дополнительная информация:");
    page.Paragraph(BoxText(session.extra_info));
    page.Gap();
  }
  page.Paragraph("Соревнование отсужено при помощи судейской программы «QLM (Quillmar)».");
  page.Paragraph(kMakerCredit);
  page.Gap();
  AddChiefJudge(page, user);
  return page;
}

fs::path CommonPageFile(const fs::path& chosen) {
  std::string text = chosen.string();
  // A name already ending in ".html" is kept. The comparison is case-sensitive, so "results.html"
  // stays as it is while "results.HTML" becomes "results.HTML.html".
  if (text.size() >= 5 && text.compare(text.size() - 5, 5, ".html") == 0) return chosen;
  return WithHtml(chosen);
}

bool WriteCommonPage(const app::Session& session, const app::UserInfo& user, const fs::path& chosen,
                     core::Prompter* ask) {
  fs::path file = CommonPageFile(chosen);
  // fs::exists with an error code returns false when the check fails, so a path that cannot be
  // checked counts as absent and is written without asking. A null ask also writes without asking.
  std::error_code ec;
  if (ask && fs::exists(file, ec) &&
      !ask->Ask("Сохранить результат",
                "Файл с именем:\n\"" + file.string() + "\"\nуже существует. Перезаписать?")) {
    // Declining leaves the existing file untouched and tells the caller that nothing was written.
    return false;
  }
  CommonPage(session, user).Write(file);
  return true;
}

HtmlPage StatisticsPage(const app::Session& session, const app::UserInfo& user) {
  const std::string name = ContestName(session);
  HtmlPage page("Статистика по соревнованиям: " + name);
  page.Heading("Статистика по соревнованиям: \"" + name + "\" - " + Year1(session));
  // The districts and the list tables of the statistics stay empty by design, so only
  // these two can ever hold a data row.
  const std::pair<const char*, const core::Table*> tables[] = {
      {"По странам", &session.stat_countries}, {"По областям", &session.stat_regions}};
  for (const auto& [heading, table] : tables) {
    if (table->DataRowCount() == 0) continue;
    page.Heading(heading);
    AddGrid(page, *table, StatisticsWidths());
    page.Gap();
  }
  page.Paragraph("Статистика сформирована при помощи судейской программы «QLM».");
  page.Paragraph(kMakerCredit);
  page.Gap();
  AddChiefJudge(page, user);
  return page;
}

// Unlike the common page, the statistics and claimed pages always append ".html", so "stat.html"
// becomes "stat.html.html".
fs::path StatisticsPageFile(const fs::path& chosen) { return WithHtml(chosen); }

CommandResult WriteStatisticsPage(const app::Session& session, const app::UserInfo& user,
                                  const fs::path& chosen) {
  fs::path file = StatisticsPageFile(chosen);
  StatisticsPage(session, user).Write(file);
  return {{file}, 0};
}

HtmlPage ClaimedPage(std::string_view contest_name, const std::vector<app::ResultTable>& tables) {
  HtmlPage page("Заявленные результаты соревнований: " + std::string(contest_name));
  // Every table gets a section here, empty or not, and this page has no contest heading, no credit
  // lines and no chief judge line.
  for (const app::ResultTable& table : tables) {
    page.Heading(table.name);
    AddGrid(page, table.table, ResultGridWidths(table.table));
    page.Gap();
  }
  return page;
}

fs::path ClaimedPageFile(const fs::path& chosen) { return WithHtml(chosen); }

CommandResult WriteClaimedPage(std::string_view contest_name,
                               const std::vector<app::ResultTable>& tables,
                               const fs::path& chosen) {
  fs::path file = ClaimedPageFile(chosen);
  ClaimedPage(contest_name, tables).Write(file);
  return {{file}, 0};
}

}  // namespace quillmar::output
