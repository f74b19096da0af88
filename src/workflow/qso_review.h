#pragma once
// What the report windows ask of a judged session while the judge reviews QSOs: which
// report a node of the report tree names, the mark of a row as either table holds it, and
// the review aids (scoring/advice.h) looked up by QSO, so a window can show them beside the
// row it draws.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/session.h"
#include "scoring/advice.h"

namespace quillmar::workflow {

// The report read from file `name` (a report-tree node: the file name without extension)
// of sub-folder `subfolder` (empty: any); when no file has that name, the participant whose
// call it is (ignoring case). -1 when neither. The file comes first because a call with
// "/" cannot be a file name, and two sub-folders may hold files of one name.
int FindReportOfFile(const app::Session& session, std::string_view subfolder,
                     std::string_view name);

// The two tables that show a report's QSOs: its report table (main window) and its mirror
// table (correspondent window). Their marks differ where a stage wrote a note into one.
enum class ReportView { kReport, kMirror };

// Column 12 of a QSO row as that table holds it; empty for a report or row that does not
// exist.
std::string MarkAt(const app::Session& session, std::size_t report, std::size_t row,
                   ReportView view);
// The verdict behind that mark (empty for a row outside the table), what the confirmation
// editor opens on.
app::QsoVerdict VerdictAt(const app::Session& session, std::size_t report, std::size_t row,
                          ReportView view);

// The review aids as the windows and `qlm judge --advice` build them: besides the
// participants, the calls of Debian's MASTER.SCP are known to be on the air (the folder
// named by QLM_HAMRADIO_FILES instead, when set, so a test or an offline machine can bring
// its own).
scoring::AdviceOptions ReviewAdviceOptions();

// The advice of a judged session, reachable by report and row. Building it reads every QSO
// of the session: windows build it on the stage thread and keep the result.
class QsoAdvice {
 public:
  QsoAdvice() = default;
  QsoAdvice(const app::Session& session, scoring::Advice advice);
  static QsoAdvice Build(const app::Session& session, const scoring::AdviceOptions& options);

  const scoring::Advice& advice() const { return advice_; }
  // The likely bust logged in that row, or nullptr.
  const scoring::BustAdvice* Bust(std::size_t report, std::size_t row) const;
  // The row logs a call that appears in this report only and sent no report.
  bool IsUnique(std::size_t report, std::size_t row) const;
  // The report's clock offset when it is flagged, or nullptr.
  const scoring::ClockAdvice* Clock(std::size_t report) const;

 private:
  static std::uint64_t Key(std::size_t report, std::size_t row) {
    return (static_cast<std::uint64_t>(report) << 32) | static_cast<std::uint32_t>(row);
  }
  scoring::Advice advice_;
  std::unordered_map<std::uint64_t, std::size_t> busts_;  // → advice_.busted
  std::unordered_set<std::uint64_t> uniques_;
  std::unordered_map<std::size_t, std::size_t> clocks_;  // report → advice_.clock
};

}  // namespace quillmar::workflow
