#pragma once
// The marks column 12 of the report tables shows: each row's verdict (app::QsoVerdict)
// written as text in the chosen language. The text is made here and nowhere else; the rules
// read the verdicts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The rows a stage decided verdicts for without their texts (Report::DecideTable,
// DecideMirror), whose column 12 it writes at its end, every report's rows on any thread:
// a stage that decides millions of rows in a fixed order on one thread writes each text
// once, from the final verdict, instead of at every decision.
class PendingMarks {
 public:
  explicit PendingMarks(std::size_t reports = 0) : rows_(reports) {}
  void Table(const app::Report& report, std::size_t index, std::size_t row) {
    Flag(report, index, row, kTable);
  }
  void Mirror(const app::Report& report, std::size_t index, std::size_t row) {
    Flag(report, index, row, kMirror);
  }
  // Writes the text of every pending row from its verdict and forgets them.
  void Write(std::vector<std::unique_ptr<app::Report>>& reports, Language language);

 private:
  static constexpr std::uint8_t kTable = 1, kMirror = 2;
  void Flag(const app::Report& report, std::size_t index, std::size_t row, std::uint8_t which);
  std::vector<std::vector<std::uint8_t>> rows_;  // per report, per row: kTable | kMirror
};

}  // namespace quillmar::judging
