#include "intake/cabrillo_reader.h"

#include <exception>

#include "core/encoding.h"
#include "core/text.h"
#include "intake/line_text.h"

namespace quillmar::intake {

namespace {

using contest::ConfKey;

QsoReadOptions OptionsOf(const contest::ContestConfig& config,
                         const contest::JudgingSettings& judging) {
  QsoReadOptions o;
  o.fill = config.Int(ConfKey::kWTochKratTelo) == 1;
  o.vhf = config.Bool(ConfKey::kB2) || config.Bool(ConfKey::kB070);
  o.manual_numbers = config.Bool(ConfKey::kRuchKontrNumb);
  o.load_cbr1 = judging.assume_no_additional_number;
  return o;
}

// The text after the first `tag` in the line, without blanks around it.
std::string_view ValueAfter(std::string_view line, std::size_t tag_at, std::size_t tag_size) {
  return TrimBlanks(line.substr(tag_at + tag_size));
}

bool IsTagChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

void KeepHeaderValue(std::string_view line, app::Report& report) {
  std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return;
  std::string_view tag = line.substr(0, colon);
  for (char c : tag) {
    if (!IsTagChar(c)) return;
  }
  std::string upper = core::AsciiUpper(tag);
  for (const auto& kv : report.header) {
    if (kv.first == upper) return;
  }
  report.header.emplace_back(std::move(upper), std::string(TrimBlanks(line.substr(colon + 1))));
}

}  // namespace

std::unique_ptr<app::Report> NewReport() {
  auto report = std::make_unique<app::Report>();
  app::SetReportHeading(report->table);
  app::SetUnconfirmedHeading(report->unconfirmed);
  app::SetRankHeading(report->rank);
  report->scratch.Resize(1, 1);
  return report;
}

CabrilloReader::CabrilloReader(const contest::ContestConfig& config,
                               const contest::JudgingSettings& judging)
    : contest_line_("CONTEST: " + config.Text(ConfKey::kContest_name_cbr)),
      qso_reader_(QsoTemplate::Parse(config.Text(ConfKey::kTeloString)),
                  OptionsOf(config, judging)) {}

bool CabrilloReader::NamesContest(const std::vector<std::string_view>& lines) const {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty() || (line[0] != 'C' && line[0] != 'c')) continue;
    // The first line (START-OF-LOG in a Cabrillo file) is compared as it stands.
    if (i > 0 && line.find("CONTEST:") != std::string_view::npos) line = TrimRightBlanks(line);
    if (core::EqualsNoCase(line, contest_line_)) return true;
  }
  return false;
}

ReportReading CabrilloReader::ReadFile(const std::filesystem::path& file) {
  std::string text;
  try {
    text = core::ReadTextFile(file);
  } catch (const std::exception& e) {
    ReportReading r;
    r.status = ReportStatus::kUnreadable;
    r.error = e.what();
    return r;
  }
  return ReadText(text);
}

ReportReading CabrilloReader::ReadText(std::string_view text) {
  ReportReading r;
  std::vector<std::string_view> lines = LineViews(text);
  if (!NamesContest(lines)) {
    r.status = ReportStatus::kWrongContest;
    return r;
  }
  r.report = NewReport();
  app::Report& report = *r.report;
  bool before_qso = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    bool qso = line.starts_with("QSO:");
    if (!qso) report.header_lines.emplace_back(line);
    if (i == 0) continue;
    if (before_qso && line.find("QSO:") != std::string_view::npos) before_qso = false;
    if (qso) {
      if (!qso_reader_.Read(line, report.table)) {
        r.status = ReportStatus::kFormatError;
        r.report.reset();
        return r;
      }
      continue;
    }
    KeepHeaderValue(line, report);
    if (std::size_t at = line.find("CALLSIGN:"); at != std::string_view::npos) {
      // QSO lines are read upper-cased; the participant's own call must be too, or a
      // report headed "lz0dv" matches no criterion, subgroup or correspondent.
      std::string upper;
      UpperInto(ValueAfter(line, at, 9), upper);
      r.callsign = std::move(upper);
    }
    if (before_qso) {
      if (std::size_t at = line.find("CREATED-BY:"); at != std::string_view::npos) {
        r.programs.emplace_back(ValueAfter(line, at, 11));
      }
    }
  }
  // A CALLSIGN line with nothing after the tag names nobody: the report counts as having
  // none, so its first QSO's own call stands in and the judge is told the line is missing.
  if (r.callsign && r.callsign->empty()) r.callsign.reset();
  return r;
}

}  // namespace quillmar::intake
