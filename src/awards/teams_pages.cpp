// The three pages of the team standings, made of the published pages' frame.

#include "awards/teams.h"
#include "output/html_publish.h"
#include "output/participants.h"

namespace quillmar::awards {

namespace {

// Pairs the text each page appends to the contest name with the closing line it prints.
struct PageKind {
  std::string_view suffix;
  std::string_view closing;
};
constexpr PageKind kRegional{": Зачет среди команд субъектов РФ",
                             "Таблица сформирована при помощи судейской программы «QLM»."};
constexpr PageKind kDistricts{
    ": Результаты по федеральным округам",
    "Таблица сформирована при помощи судейской программы Quillmar (QLM)."};
constexpr PageKind kGroups{": Результаты по группе федеральных округов",
                           "Таблица сформирована при помощи судейской программы Quillmar (QLM)."};

output::HtmlPage Open(const app::Session& session, const PageKind& kind) {
  const contest::ContestSetup& c = output::ChosenContest(session);
  std::string name = c.config.Text(contest::ConfKey::kContest_name);
  output::HtmlPage page(name + std::string(kind.suffix));
  // The heading quotes the contest name and adds the first year of its dates before the suffix.
  page.Heading("\"" + name + "\" - " + std::to_string(c.dates.year1) + std::string(kind.suffix));
  return page;
}

void Grid(output::HtmlPage& page, const core::Table& table, std::vector<int> widths) {
  // The width base is derived from the same widths, and each grid is followed by a gap.
  page.Grid(table, widths, output::WidthBase(widths));
  page.Gap();
}

// The regional table as the window sizes it: the region name wide, the points narrow.
std::vector<int> RegionalWidths(const core::Table& table) {
  std::vector<int> widths = {40, 250, 90};
  while (widths.size() + 1 < table.ColCount()) widths.push_back(70);
  widths.push_back(80);
  return widths;
}

// Shared ending: the page's closing line, the maker credit, then the chief judge's name and call.
void Close(output::HtmlPage& page, const PageKind& kind, const app::UserInfo& user) {
  page.Paragraph(kind.closing);
  page.Paragraph(output::kMakerCredit);
  page.Gap();
  page.Paragraph("Главный судья соревнований: " + user.name + " (" + user.call + ")");
  page.Gap();
}

output::HtmlPage TablesPage(const app::Session& session, const app::UserInfo& user,
                            const std::vector<app::ResultTable>& tables, const PageKind& kind) {
  output::HtmlPage page = Open(session, kind);
  // Each table appears under its own name as a heading, with widths taken from its columns.
  for (const app::ResultTable& t : tables) {
    page.Heading(t.name);
    Grid(page, t.table, output::ResultGridWidths(t.table));
  }
  Close(page, kind, user);
  return page;
}

}  // namespace

output::HtmlPage RegionalPage(const app::Session& session, const app::UserInfo& user,
                              const core::Table& regional) {
  output::HtmlPage page = Open(session, kRegional);
  Grid(page, regional, RegionalWidths(regional));
  Close(page, kRegional, user);
  return page;
}

output::HtmlPage DistrictsPage(const app::Session& session, const app::UserInfo& user,
                               const std::vector<app::ResultTable>& districts) {
  return TablesPage(session, user, districts, kDistricts);
}

output::HtmlPage DistrictGroupsPage(const app::Session& session, const app::UserInfo& user,
                                    const std::vector<app::ResultTable>& groups) {
  return TablesPage(session, user, groups, kGroups);
}

std::filesystem::path TeamPageFile(const std::filesystem::path& chosen) {
  std::filesystem::path file = chosen;
  // Appended without replacing any extension: "teams.old" becomes "teams.old.html".
  file += ".html";
  return file;
}

}  // namespace quillmar::awards
