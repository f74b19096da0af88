#pragma once
// Manual marks: the judge overrules a QSO's mark in the confirmation editor of the report
// windows, and the marking, the error statistics and the result tables are rebuilt from the
// marks as they now stand. Every decision is kept in the journal, in the session (for the
// judging document) and in a marks file of the program folder, one per contest and report
// folder, so that neither a crash nor a reload of the reports loses one.
//
// What a window does, in order:
//   - double-click on column 12: EditorSwitches(mark, switches shown last) fills the editor;
//   - "Сохранить изменения": ApplyManualMark(session, report, row, MarkFromSwitches(...)),
//     where `report` is the report whose table was clicked (the report table of the main
//     window, or the mirror table of the correspondent window's active tab);
//   - then Rescore(session), and the windows show the rebuilt tables;
//   - double-click on a call: FindReportByCall(session, call) gives the tab to show;
//   - after "Перезагрузить отчёты" and a new run: OfferStoredMarks(session), which asks the
//     judge through the session's prompter whether to apply the stored marks again.
//
// A marks file is UTF-8, one "CALL ROW MARK" a line: CALL the report's participant call
// (any case), ROW its report-table row (the first QSO is 1), MARK "++", "+" or "-" (no
// mark). Blank lines and lines starting with "#" are ignored; a line may end with a
// comment starting with " #". The program folder's file writes the decision's record there
// ("before=… by=… at=…"), so that re-applying it keeps who decided and when.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"

namespace quillmar::workflow {

// The confirmation editor's two switches: 1 "Подтв./снять QSO текущему участнику " (the
// station of the table, the judge changes it) and 2 "Подтв./снять QSO корреспонденту"
// (shown only).
struct MarkSwitches {
  bool station = false;
  bool partner = false;
  bool operator==(const MarkSwitches&) const = default;
};

// The switches the editor opens with for a mark: empty → both off, "+" → 1 only, "++" →
// both; any other mark (a note) leaves `current`, the switches as they were.
MarkSwitches EditorSwitches(std::string_view mark, MarkSwitches current);

// The mark the editor saves: "++" with both switches on, "+" with switch 1 only, else empty.
std::string_view MarkFromSwitches(MarkSwitches switches);

// The report of a call sign, ignoring case (the call cells of the tables are as written in
// the reports); -1 when the call sent no report.
int FindReportByCall(const app::Session& session, std::string_view call);

// Who makes the decisions on this computer: the user information (name and call); the
// login name when it was never filled in.
std::string CurrentJudge(const app::Session& session);

// A manual mark that cannot be applied: no such report or row.
class ManualMarkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ManualMarkOptions {
  std::string by;     // empty: CurrentJudge
  std::string at;     // empty: now
  bool store = true;  // write the program folder's marks file at once
  bool restored = false;
};

// Writes `mark` into column 12 of row `row` of report `report`'s table and mirror table,
// and nowhere else (the correspondent's row keeps its mark). The decision is recorded in
// the journal and in session.manual_marks, and, with `store`, the marks file is rewritten
// before returning. The results stay as they are until Rescore. The record returned lives in
// session.manual_marks (valid until the next decision or reset). Throws ManualMarkError for
// a report or row that does not exist, core::FileError when the marks file cannot be
// written (the mark is applied and recorded then).
const app::ManualMark& ApplyManualMark(app::Session& session, std::size_t report, std::size_t row,
                                       std::string_view mark,
                                       const ManualMarkOptions& options = {});

// Takes the baseline re-scoring restores (the judging run's result stage, BuildResults in
// workflow/run.h, does it before every build).
void TakeScoringBaseline(app::Session& session);

// Rebuilds the marking of unconfirmed QSOs, the error statistics and the result tables
// from the current marks. Everything a result building changed besides the results is put
// back first, so re-scoring any number of times gives the same tables. False (nothing
// done) before the first result building of the session.
bool Rescore(app::Session& session);

// --- marks files ---------------------------------------------------------------------

// One line of a marks file.
struct MarkLine {
  std::size_t line = 0;  // 1-based line number in its file
  std::string call;
  std::size_t row = 0;
  std::string mark;                       // "++", "+" or empty
  std::optional<app::ManualMark> record;  // the stored record of the program folder's file
};

// A marks file that cannot be read or a line that is not a mark: "FILE:LINE: what".
class MarksFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a marks file; throws MarksFileError naming the file and line of the first bad line,
// core::FileError when it cannot be read.
std::vector<MarkLine> ReadMarksFile(const std::filesystem::path& file);
std::vector<MarkLine> ParseMarks(std::string_view text, const std::string& file_name);

// Applies the lines in order through ApplyManualMark (not stored in the program folder).
// Every line is checked first, so a line naming no report or row (MarksFileError naming the
// file and line) applies nothing. Returns the number of marks applied.
std::size_t ApplyMarkLines(app::Session& session, const std::vector<MarkLine>& lines,
                           const std::string& file_name);

// The program folder's marks file of the session's contest and report folder.
std::filesystem::path StoredMarksPath(const app::Session& session);

// After a reload of the reports and a new run: when the program folder holds marks for
// this contest and folder, asks the judge whether to apply them again; yes applies them
// (keeping who decided and when) and re-scores, no moves the file aside (".old") so that
// the next decision starts a new one. Returns the number of marks applied. Nothing happens
// before the first result building.
std::size_t OfferStoredMarks(app::Session& session);

}  // namespace quillmar::workflow
