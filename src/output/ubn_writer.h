#pragma once
// UBN reports: the plain-text list, QSO by QSO, of what the judges did not accept in a
// participant's report and why (or of every QSO with its verdict). One file per
// participant, Windows-1251 with CR LF line ends, in English or Russian.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/session.h"
#include "core/journal.h"
#include "core/progress.h"
#include "core/table.h"
#include "output/command_result.h"

namespace quillmar::output {

// The layout of one contest's UBN files (program settings and contest values).
struct UbnOptions {
  bool russian = false;           // Variant_UBN_L 1
  bool all_qsos = false;          // UBN_ALLorError 1
  bool with_qrb = false;          // UBN_ALLorErrorQRB
  bool locator_exchange = false;  // QTHLocDopolnKontrNumb: the distance field is possible
  std::string contest_cbr;
  std::string date;                  // first contest day, "05-03-2011"
  std::vector<std::string> closing;  // the judging settings' closing text, chosen language
};

// One participant's tables and texts. The tables are borrowed.
struct UbnReport {
  std::string call;
  std::string file_name;  // his report file's name without extension
  std::string category;   // his subgroups joined by ", "
  bool listener = false;
  const app::Report* report = nullptr;  // the report table, its verdicts, its unconfirmed QSOs
};

class UbnWriter {
 public:
  explicit UbnWriter(UbnOptions options) : options_(std::move(options)) {}

  static UbnOptions OptionsFor(const app::Session& session);
  static UbnReport ReportOf(const app::Session& session, std::size_t index);

  std::vector<std::string> Lines(const UbnReport& report) const;
  // The file's bytes: Windows-1251, every line ending with CR LF.
  std::string Bytes(const UbnReport& report) const;
  // The file's name without ".UBN": the call, or the report file's name when the call holds
  // a path separator; either way one plain name inside the folder.
  static std::string FileStem(const UbnReport& report);
  // Writes folder/<stem>.UBN, replacing an existing file. Throws core::FileError.
  std::filesystem::path Write(const std::filesystem::path& folder, const UbnReport& report) const;
  // The same under a stem of the caller's choice (one plain name).
  std::filesystem::path WriteAs(const std::filesystem::path& folder, const std::string& stem,
                                const UbnReport& report) const;

 private:
  std::vector<std::string> QsoLines(const UbnReport& report) const;
  std::string QsoLine(const core::Table& source, std::size_t row, std::string_view number,
                      std::string_view date, std::string_view last, bool listener) const;

  UbnOptions options_;
};

// "05-03-2011": day and month with a leading zero, the year as it is.
std::string UbnDate(int day, int month, int year);
// The distance field of the all-QSO layout: whole kilometres right-aligned in 4 characters;
// four blanks when either locator is not a valid one.
std::string UbnQrbField(std::string_view sent_locator, std::string_view received_locator);

// The stem a report's UBN file gets in one publication: FileStem, unless a file of that
// name (compared upper-cased) was written already; then the report file's name, numbered
// "_2", "_3", ... until unused. The stem taken goes into `used`.
std::string UniqueUbnStem(const UbnReport& report, std::unordered_set<std::string>& used);

// "Сохранить UBN файлы (TXT)": one file per participant in load order, journal lines and
// the duration line. No file replaces one written earlier in the same call (the journal
// names the new name). Throws at the first file (in load order) that cannot be written;
// those written stay, and the duration line is still journalled. The files are written a
// block of reports at a time on every thread, so some of the reports after the failing one
// may have their files written too, though neither listed nor journalled.
CommandResult WriteUbnFiles(const app::Session& session, const std::filesystem::path& folder,
                            core::Journal& journal, core::Progress* progress = nullptr);

}  // namespace quillmar::output
