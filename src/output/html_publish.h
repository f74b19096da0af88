#pragma once
// The published pages: one page per result table, the common page with every result table,
// the missing reports and the judges' notes, the statistics page and the claimed-results
// page. All are made of the frame, heading and grid table of HtmlPage.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "app/settings.h"
#include "core/prompter.h"
#include "core/table.h"
#include "output/command_result.h"
#include "output/html_page.h"

namespace quillmar::output {

// The maker's credit paragraph of the common page, the statistics page and the document.
inline constexpr std::string_view kMakerCredit =
    "Quillmar — судейская программа радиолюбительских соревнований, разработка Zelkor.";

// On-screen widths of a result-window table's columns (result, extra and claimed tables),
// found by each column's heading; a heading the window does not size keeps the default.
std::vector<int> ResultGridWidths(const core::Table& table);
// The widths the missing-report table and the statistics tables are shown with.
std::vector<int> MissingReportWidths();
std::vector<int> StatisticsWidths();
// The width base of a table shown without spare room: the sum of its column widths.
int WidthBase(const std::vector<int>& widths);

// "Web-страницы": the page of one result table, and all of them into `folder` as
// <caption>.html (the caption made a plain file name), in tab order, replacing files.
HtmlPage ResultPage(const app::ResultTable& table);
CommandResult WriteResultPages(const app::Session& session, const std::filesystem::path& folder);

// "Web-страницу (Общий)".
HtmlPage CommonPage(const app::Session& session, const app::UserInfo& user);
// The chosen name, with ".html" appended unless it already ends so.
std::filesystem::path CommonPageFile(const std::filesystem::path& chosen);
// Writes the common page. When the file exists and `ask` is given, the judge is asked
// whether to replace it; "No" writes nothing and gives false.
bool WriteCommonPage(const app::Session& session, const app::UserInfo& user,
                     const std::filesystem::path& chosen, core::Prompter* ask);

// "Web-страница (HTML)": countries and regions (each only with a data row).
HtmlPage StatisticsPage(const app::Session& session, const app::UserInfo& user);
// Always the chosen name + ".html".
std::filesystem::path StatisticsPageFile(const std::filesystem::path& chosen);
// Writes the statistics page, replacing an existing file without a question.
CommandResult WriteStatisticsPage(const app::Session& session, const app::UserInfo& user,
                                  const std::filesystem::path& chosen);

// "Сохранить как Web-страницу" of the claimed results: every claimed table in tab order,
// empty ones included.
HtmlPage ClaimedPage(std::string_view contest_name, const std::vector<app::ResultTable>& tables);
// Always the chosen name + ".html".
std::filesystem::path ClaimedPageFile(const std::filesystem::path& chosen);
// Writes the claimed-results page, replacing an existing file without a question.
CommandResult WriteClaimedPage(std::string_view contest_name,
                               const std::vector<app::ResultTable>& tables,
                               const std::filesystem::path& chosen);

}  // namespace quillmar::output
