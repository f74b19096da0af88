#pragma once
// The Cabrillo report reader: one report file in, one report table out, when the report
// names the chosen contest and its QSO lines fit the contest's QSO-line template.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/report.h"
#include "contest/contest_config.h"
#include "contest/judging_settings.h"
#include "intake/qso_line.h"

namespace quillmar::intake {

enum class ReportStatus {
  kLoaded,
  kWrongContest,  // no line "CONTEST: " + Contest_name_cbr
  kFormatError,   // a QSO line lacks a field the template asks for
  kUnreadable,    // the file could not be read
};

struct ReportReading {
  ReportStatus status = ReportStatus::kLoaded;
  std::unique_ptr<app::Report> report;  // kLoaded: the tables, with the QSO rows
  std::optional<std::string> callsign;  // the CALLSIGN value (a later line overrides); never empty
  std::vector<std::string> programs;    // CREATED-BY values before the first QSO line
  std::string error;                    // kUnreadable: why
};

class CabrilloReader {
 public:
  CabrilloReader(const contest::ContestConfig& config, const contest::JudgingSettings& judging);

  ReportReading ReadFile(const std::filesystem::path& file);
  // `text` is the decoded file.
  ReportReading ReadText(std::string_view text);

  const std::string& ContestLine() const { return contest_line_; }

 private:
  bool NamesContest(const std::vector<std::string_view>& lines) const;

  std::string contest_line_;  // "CONTEST: " + Contest_name_cbr
  QsoLineReader qso_reader_;
};

// Creates a report's tables with their heading rows, no QSO rows yet.
std::unique_ptr<app::Report> NewReport();

}  // namespace quillmar::intake
