#pragma once
// The participant mail table: one row per report with the address its "EMAIL:" line gave,
// the tick that says the letter is still to be sent, and what became of the last try.
// Sending unticks a row only when its letter was delivered, so a second send retries
// exactly the letters that failed.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"

namespace quillmar::comms {

enum class SendState {
  kNotSent,  // not tried yet
  kSent,     // delivered (or written, on a dry run)
  kFailed,   // the server refused it or could not be reached; the row stays ticked
  kRefused,  // the address is not one address; never put into a header
};

struct MailRecipient {
  std::string name;  // "Позывной/имя файла": the report file's name without extension
  std::string call;     // the report's CALLSIGN, upper case (empty when it has none)
  std::string address;  // "E-MAIL", the judge may edit it
  bool ticked = false;
  SendState state = SendState::kNotSent;
  std::string error;  // why the last try failed (the server's words)
};

// What a report says about its sender: the last "EMAIL:" line after the first line, and its
// "CALLSIGN:".
struct ReportContact {
  std::string address;
  std::string call;
};
// Reads a report through the encoding detection. Throws core::FileError.
ReportContact ReadReportContact(const std::filesystem::path& report);

class MailTable {
 public:
  // "Обновить таблицу": one row per entry of the report file list, ticked when its report
  // gave a usable address. A report that cannot be read gives a row without an address.
  static MailTable FromSession(const app::Session& session);
  // The same from plain (name, report file) pairs.
  static MailTable FromReports(const std::vector<std::string>& names,
                               const std::vector<std::filesystem::path>& files);

  std::vector<MailRecipient>& rows() { return rows_; }
  const std::vector<MailRecipient>& rows() const { return rows_; }
  std::size_t Count() const { return rows_.size(); }  // "Количество"
  std::size_t Selected() const;                       // "Выбрано:"
  void TickAll(bool on);  // "Выбрать все" / "Снять все"
  // Ticks exactly the rows whose name or call is in `names` (letter case ignored).
  void TickOnly(const std::vector<std::string>& names);

 private:
  std::vector<MailRecipient> rows_;
};

}  // namespace quillmar::comms
