/*
 * Builds the judges' review page from a scoring::Advice in four headed sections: likely busted
 * calls, unique calls, report clock offsets and the reverse logs of stations without a report,
 * each followed by a gap. A section with an empty list shows "Нет."; otherwise the busted and
 * clock sections each become one grid, and every reverse log gets its own caption line and grid.
 */
#include "output/review_page.h"

#include <string>

namespace quillmar::output {

namespace {

// The separator goes only between items, so {"UA1A", "UA3B"} with ", " gives "UA1A, UA3B", and an
// empty list gives an empty string.
std::string Joined(const std::vector<std::string>& calls, std::string_view sep) {
  std::string out;
  for (const auto& c : calls) {
    if (!out.empty()) out += sep;
    out += c;
  }
  return out;
}

}  // namespace

HtmlPage ReviewPage(std::string_view contest_name, const scoring::Advice& advice) {
  HtmlPage page("Подсказки судье: " + std::string(contest_name));
  page.Heading("Подсказки судье: \"" + std::string(contest_name) + "\"");
  page.Paragraph("Подсказки не меняют ни отметок, ни результатов.");

  page.Heading("Вероятно ошибочные позывные");
  if (advice.busted.empty()) {
    page.Paragraph("Нет.");
  } else {
    // Row 0 holds the headers, so the table has one row per busted call plus one, and entry k is
    // written to row k + 1.
    core::Table t(advice.busted.size() + 1, 4);
    t.SetRow(0, {"Отчет", "Строка", "Записано", "Возможно"});
    for (std::size_t k = 0; k < advice.busted.size(); ++k) {
      const auto& b = advice.busted[k];
      t.SetRow(k + 1, {b.call, std::to_string(b.row), b.logged, Joined(b.candidates, ", ")});
    }
    // The last argument equals the sum of the column widths: 15 + 8 + 15 + 40 = 78.
    page.Grid(t, {15, 8, 15, 40}, 78);
  }
  page.Gap();

  page.Heading("Уникальные позывные");
  page.Paragraph(advice.uniques.empty() ? "Нет." : Joined(advice.uniques, " "));
  page.Gap();

  page.Heading("Смещение часов в отчетах");
  if (advice.clock.empty()) {
    page.Paragraph("Нет.");
  } else {
    core::Table t(advice.clock.size() + 1, 4);
    t.SetRow(0, {"Позывной", "Смещение, мин", "Сверено QSO", "Подтвердилось бы"});
    for (std::size_t k = 0; k < advice.clock.size(); ++k) {
      const auto& c = advice.clock[k];
      t.SetRow(k + 1, {c.call, std::to_string(c.offset_minutes), std::to_string(c.pairs),
                       std::to_string(c.would_confirm)});
    }
    page.Grid(t, {15, 15, 15, 15}, 60);
  }
  page.Gap();

  page.Heading("Обратные отчеты станций без отчета");
  // There is no else here: with an empty list the loop below adds nothing, so "Нет." is the
  // section's only content.
  if (advice.reverse_logs.empty()) page.Paragraph("Нет.");
  for (const auto& log : advice.reverse_logs) {
    core::Table t(log.qsos.size() + 1, 2);
    t.SetRow(0, {"Отчет", "Строка"});
    for (std::size_t k = 0; k < log.qsos.size(); ++k) {
      t.SetRow(k + 1, {log.qsos[k].first, std::to_string(log.qsos[k].second)});
    }
    page.Paragraph(log.call + " (" + std::to_string(log.qsos.size()) + " QSO)");
    page.Grid(t, {15, 8}, 23);
  }
  page.Gap();
  return page;
}

}  // namespace quillmar::output
