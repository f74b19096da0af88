#pragma once
// The marks column 12 of the report tables shows: each row's verdict (app::QsoVerdict)
// written as text in the chosen language. The text is made here and nowhere else; the rules
// read the verdicts.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/report.h"
#include "app/session.h"
#include "core/table.h"
#include "judging/descriptions.h"

namespace quillmar::judging {

// The language of the marks and notes: the UBN language of the program settings.
Language MarkLanguage(const app::ProgramSettings& settings);
inline Language MarkLanguage(const app::Session& session) { return MarkLanguage(session.settings); }

// The column-12 text of a verdict. The listeners' verdicts name the calls of their row:
// `table` and `row` are the table the verdict belongs to and its row.
std::string MarkText(const app::QsoVerdict& verdict, Language language, const core::Table& table,
                     std::size_t row);

// Sets a row's verdict and its text, in the report table and the mirror table or in one of
// them.
void SetVerdict(app::Report& report, std::size_t row, app::QsoVerdict verdict, Language language);
void SetTableVerdict(app::Report& report, std::size_t row, app::QsoVerdict verdict,
                     Language language);
void SetMirrorVerdict(app::Report& report, std::size_t row, app::QsoVerdict verdict,
                      Language language);

inline void SetVerdict(app::Report& report, std::size_t row, app::Verdict kind,
                       Language language) {
  SetVerdict(report, row, app::QsoVerdict{kind}, language);
}

}  // namespace quillmar::judging
