#pragma once
// The result tables: every participant is scored in each subgroup he belongs to (points,
// multipliers, result, confirmation percentage, operators' names, region), the
// participation rule 4.6.8.2 is applied, the extra result tables are filled, and every
// table is sorted, its ties reordered by percentage and its places numbered.
//
// The tables go into session.results: one per subgroup definition in order, then a
// "CHECKLOG" table when no subgroup names the control subgroup, then the extra tables. The
// result column map (session.result_columns) says where each result column stands.

#include <string>
#include <vector>

#include "app/session.h"
#include "scoring/scoring_context.h"

namespace quillmar::scoring {

// What a build gives besides the tables: the lines of the longest QSO of each band
// ("Max QRB (расстояние): ..."), for the main window's memo of such lines.
struct ResultBuild {
  std::vector<std::string> max_qrb_lines;
};

// The journal block of the build is left open: the run that started it closes it with the
// duration of the whole judging and the separator (workflow/run.cpp).
//
// The whole stage over a session with a chosen contest. A cell that must be a number and
// is not, or a file of an extra table that cannot be read, stops the build by an exception
// (NotANumberError, core::FileError); the tables built so far stay in the session.
ResultBuild BuildResultTables(app::Session& session);
// The same with a scoring context the caller made (a call parser of its own, an area
// look-up of its own).
ResultBuild BuildResultTables(ScoringContext& ctx);

}  // namespace quillmar::scoring
