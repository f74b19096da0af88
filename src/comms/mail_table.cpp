/*
 * Builds the participant mail table from reports. FromSession works out each report's file path,
 * and FromReports reads each file's EMAIL and CALLSIGN lines through ReadReportContact, ticking
 * rows whose address passes IsMailAddress. The tick methods then change the selection in place.
 */
#include "comms/mail_table.h"

#include <algorithm>

#include "comms/mail_address.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::comms {

namespace fs = std::filesystem;

ReportContact ReadReportContact(const fs::path& report) {
  std::string text = core::ReadTextFile(report);
  std::vector<std::string> lines = core::SplitLines(text);
  ReportContact contact;
  // Starting at 1 skips the report's first line, and QSO lines are skipped too. When several lines
  // carry a tag, the last one wins, because each later match overwrites the field.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("QSO:")) continue;
    if (std::size_t at = line.find("EMAIL:"); at != std::string::npos) {
      // at + 6 skips "EMAIL:" and at + 9 skips "CALLSIGN:"; any text before the tag on the line is
      // ignored.
      contact.address = std::string(core::Trim(std::string_view(line).substr(at + 6)));
    }
    if (std::size_t at = line.find("CALLSIGN:"); at != std::string::npos) {
      contact.call = core::ToUpper(core::Trim(std::string_view(line).substr(at + 9)));
    }
  }
  return contact;
}

MailTable MailTable::FromReports(const std::vector<std::string>& names,
                                 const std::vector<fs::path>& files) {
  MailTable table;
  for (std::size_t i = 0; i < names.size(); ++i) {
    MailRecipient row;
    row.name = names[i];
    // Rows beyond the end of files get no address, and so stay unticked. A FileError leaves the
    // address empty and puts the error's message in error.
    if (i < files.size()) {
      try {
        ReportContact contact = ReadReportContact(files[i]);
        row.address = contact.address;
        row.call = contact.call;
      } catch (const core::FileError& e) {
        row.error = e.what();
      }
    }
    row.ticked = IsMailAddress(row.address);
    table.rows_.push_back(std::move(row));
  }
  return table;
}

MailTable MailTable::FromSession(const app::Session& session) {
  std::vector<fs::path> files;
  for (std::size_t i = 0; i < session.report_files.size(); ++i) {
    // A recorded source path for the report wins. Otherwise the file is looked up as <name>.cbr in
    // the report folder, ignoring letter case.
    if (i < session.report_sources.size() && !session.report_sources[i].path.empty()) {
      files.push_back(session.report_sources[i].path);
    } else {
      files.push_back(core::ResolveNoCase(session.report_folder, session.report_files[i] + ".cbr"));
    }
  }
  return FromReports(session.report_files, files);
}

std::size_t MailTable::Selected() const {
  return static_cast<std::size_t>(
      std::count_if(rows_.begin(), rows_.end(), [](const MailRecipient& r) { return r.ticked; }));
}

void MailTable::TickAll(bool on) {
  for (MailRecipient& row : rows_) row.ticked = on;
}

void MailTable::TickOnly(const std::vector<std::string>& names) {
  for (MailRecipient& row : rows_) {
    // A row's call is compared only when it is not empty, so the call can never match an empty
    // entry of names.
    row.ticked = std::any_of(names.begin(), names.end(), [&row](const std::string& n) {
      return core::EqualsNoCase(n, row.name) ||
             (!row.call.empty() && core::EqualsNoCase(n, row.call));
    });
  }
}

}  // namespace quillmar::comms
