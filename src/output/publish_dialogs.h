#pragma once
// What the publication commands ask the judge for before they write: the file or folder
// dialog of each, with its title, filter and proposed name. The desktop shows them; a
// cancelled dialog calls no writer, so nothing is written.

#include <string_view>

namespace quillmar::output {

struct SaveDialog {
  std::string_view title;
  // "Description (*.a, *.b)|*.a;*.b|"; empty for a folder dialog.
  std::string_view filter;
  // The proposed file name; empty for none.
  std::string_view proposed;
};

// Folder dialogs (with a button to make a new folder): "Сохранить UBN файлы (TXT)" and
// "Web-страницы" share one, title included.
inline constexpr SaveDialog kUbnFilesDialog{"Сохранить UBN файлы", "", ""};
inline constexpr SaveDialog kResultPagesDialog = kUbnFilesDialog;

// File dialogs, all started in the program folder.
inline constexpr SaveDialog kCommonPageDialog{"Сохранить результат", "HTML page (*.html)|*.html",
                                              "Результаты"};
inline constexpr SaveDialog kStatisticsPageDialog{"Сохранить результат",
                                                  "HTML page (*.html)|*.html", ""};
inline constexpr SaveDialog kResultsWorkbookDialog{
    "Сохранить результат", "Excel (*.xls, *.xlsx)|*.xls;*.xlsx|", "Результаты"};
inline constexpr SaveDialog kUbnWorkbookDialog{"Сохранить результат",
                                               "Excel (*.xls, *.xlsx)|*.xls;*.xlsx|", "UBN"};
inline constexpr SaveDialog kJudgingWorkbookDialog{
    "Сохранить результат", "Excel (*.xls, *.xlsx)|*.xls;*.xlsx|", "Судейство"};
inline constexpr SaveDialog kResultsDocumentDialog{
    "Сохранить результат", "Word (*.doc, *.docx)|*.doc;*.docx|", "Результаты"};
// The claimed-results window's "Сохранить как Web-страницу".
inline constexpr SaveDialog kClaimedPageDialog{"Сохранить как Web-страницу",
                                               "HTML page (*.html)|*.html", ""};

}  // namespace quillmar::output
