#pragma once
// The participation rules of the sports regulations: rule 4.6.8.2 (too many QSOs lost for
// reasons other than a missing report) evaluated on the finished result tables, and rule
// 4.6.8.3 (systematic errors in the station's own serial numbers) evaluated after the
// reports are read. A disqualified participant is moved into the control subgroup.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/session.h"
#include "core/table.h"

namespace quillmar::scoring {

inline constexpr std::string_view kControlSubgroup = "CHECKLOG";

// The name of the last subgroup definition containing "CHECKLOG"; when there is none, a
// definition row named "CHECKLOG" is appended first.
std::string EnsureControlSubgroup(app::Session& session);

// Moves participant `index` into the control subgroup `check`: in a flat folder by adding
// it to his choices (alone, or beside the others when several are allowed), with one
// sub-folder per subgroup by setting his "Подгруппа" cell and moving his report file into
// the sub-folder `check` of the report folder (created when missing; an existing file is
// never replaced, and a path never leaves the report folder). Writes the journal line
// of the change and `reason` into "Дополнительная информация". Returns false when his
// distribution row cannot be found (the journal then tells of the error).
bool Disqualify(app::Session& session, std::size_t index, std::string_view check,
                const std::string& reason);

// The error share of rule 4.6.8.2 as its text: (unconfirmed QSOs − those excused) × 100 /
// claimed, to one decimal; ".0" added to a whole number other than 0 and 100.
std::string ErrorShareText(double share);

// Rule 4.6.8.2 over the first `subgroup_tables` result tables of the session (the
// subgroup tables, the control subgroup's among them), when the judging setting is on.
// A disqualified participant's row moves into the control subgroup's table.
void ApplyNoLogRule(app::Session& session, std::size_t subgroup_tables);

// Rule 4.6.8.3 over every report that is not a listeners' report, when the judging setting
// is on and the exchange holds a serial number (KontrNumb, or the mixed additional
// exchange). Every reading ends with it (workflow::ReadReports).
void ApplySerialNumberRule(app::Session& session);

// The findings of rule 4.6.8.3 in one report table.
struct SerialFindings {
  long long errors = 0;  // E
  long long twice = 0;   // W: findings of a number sent twice
  std::string text;      // L
};
// `numbering` is ContestKontrNumb/Numeraciya (0 whole contest, 1 per tour, 2 per band);
// `column` the column holding the serial number; `per_tour` ContestPowtorQSO/DrTurs.
SerialFindings FindSerialErrors(const core::Table& report, std::size_t column, int numbering,
                                bool per_tour);

}  // namespace quillmar::scoring
