/*
 * Hands the result tables or the UBN tables to a spreadsheet program by writing them into a
 * freshly named workbook in a per-user folder and asking a Launcher to open it. TransferFolder
 * makes and checks that folder; both public transfers go through Transfer, which reserves a unique
 * empty file, fills it sheet by sheet through a callback, opens it and journals the timing. On
 * success the workbook is left in place, and RemoveOldTransfers later deletes aged ones matched by
 * name.
 */
#include "output/transfer.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <system_error>
#include <vector>

#include "core/files.h"
#include "output/workbooks.h"
#include "output/xlsx_writer.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "transfer-";
constexpr std::string_view kSuffix = ".xlsx";

// A new empty file of a name no other transfer has, so that two transfers in a row (or two
// programs) never write into a workbook the spreadsheet program still shows.
fs::path UniqueFile(const fs::path& folder, std::string_view what) {
  // mkstemps needs exactly six X's right before the suffix; it replaces them with a unique string
  // and leaves the last kSuffix.size() characters, ".xlsx", untouched.
  std::string pattern =
      (folder / (std::string(kPrefix) + std::string(what) + "-XXXXXX" + std::string(kSuffix)))
          .string();
  // mkstemps rewrites the template in place, so it is given a writable NUL-terminated copy rather
  // than the string's own buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemps(name.data(), static_cast<int>(kSuffix.size()));
  if (fd < 0) throw core::FileError(folder, "cannot make a file for the workbook");
  // Only the reserved name is needed: the descriptor is closed at once, and the empty file stays
  // so no other call can take the same name.
  close(fd);
  return fs::path(name.data());
}

using AddSheets = std::function<void(XlsxWriter&, core::Progress*)>;

TransferResult Transfer(Launcher& launcher, core::Journal& journal, core::Progress* progress,
                        const fs::path& folder, std::string_view what, std::string_view timing,
                        bool journal_failure, std::size_t tables, const AddSheets& add) {
  core::Stopwatch watch;
  TransferResult result;
  fs::path file;
  try {
    file = UniqueFile(folder, what);
    journal.Line("Передача данных в приложение EXCEL. Подождите...");
    if (progress) {
      progress->SetPosition(0);
      // The gauge counts sheet indices from 0, so n tables give a maximum of n - 1; zero tables
      // give 0 instead of wrapping the unsigned size.
      progress->SetMaximum(tables == 0 ? 0 : tables - 1);
    }
    XlsxWriter writer(file);
    add(writer, progress);
    writer.Close();
    if (!launcher.Open(file)) {
      throw core::FileError(file, "no program opens the workbook");
    }
    result.file = file;
  } catch (const core::FileError& e) {
    result.error = e.what();
    std::error_code ec;
    if (!file.empty()) fs::remove(file, ec);
    if (journal_failure) journal.Line("Ошибка передачи...");
  }
  // Reached on success and after a caught FileError, so both end with the timing between two
  // separators.
  auto elapsed = watch.Elapsed();
  result.seconds = elapsed.count() / 1000;
  journal.Separator();
  journal.Duration(timing, elapsed);
  journal.Separator();
  return result;
}

// Lets pending gauge events run, then shows sheet k in the alternate colour; a null gauge is
// skipped.
void ShowSheet(core::Progress* progress, std::size_t k) {
  if (!progress) return;
  progress->ProcessPending();
  progress->SetColour(core::GaugeColour::kAlternate);
  progress->SetPosition(k);
}

}  // namespace

fs::path TransferFolder() {
  const fs::path folder = fs::temp_directory_path() / ("quillmar-" + std::to_string(getuid()));
  std::error_code ec;
  fs::create_directory(folder, ec);
  // A folder of that name made by someone else could be read or swapped under us.
  struct stat info {};
  // lstat does not follow a symbolic link, so a link of that name fails the S_ISDIR test, and a
  // directory owned by another user fails the owner test.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
    throw core::FileError(folder, "cannot make the transfer folder");
  }
  // The permissions are replaced with owner read, write and execute even when the folder already
  // existed.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) throw core::FileError(folder, "cannot make the transfer folder private");
  return folder;
}

std::size_t RemoveOldTransfers(const fs::path& folder, std::chrono::hours max_age) {
  std::size_t removed = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  // Any error in reading the folder ends the loop quietly; an error about one entry only skips
  // that entry.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kPrefix)) continue;
    // Only names starting with "transfer-" and ending in ".xlsx" or ".xlsx.part" are considered.
    if (!name.ends_with(kSuffix) && !name.ends_with(std::string(kSuffix) + ".part")) continue;
    std::error_code file_ec;
    if (!it->is_regular_file(file_ec)) continue;
    auto written = it->last_write_time(file_ec);
    // A file is removed only when strictly older than max_age; one whose write time cannot be read
    // is kept.
    if (file_ec || now - written <= max_age) continue;
    if (fs::remove(it->path(), file_ec)) ++removed;
  }
  return removed;
}

TransferResult TransferResults(const app::Session& session, Launcher& launcher,
                               core::Journal& journal, core::Progress* progress,
                               const fs::path& folder) {
  // The results transfer journals "Ошибка передачи..." on failure (true here); the UBN transfer
  // below passes false.
  return Transfer(launcher, journal, progress, folder, "results", "Передача результатов в Excel",
                  true, session.results.size(), [&](XlsxWriter& writer, core::Progress* gauge) {
                    for (std::size_t k = 0; k < session.results.size(); ++k) {
                      writer.AddSheet(session.results[k].name, session.results[k].table);
                      ShowSheet(gauge, k);
                    }
                  });
}

TransferResult TransferUbn(const app::Session& session, Launcher& launcher, core::Journal& journal,
                           core::Progress* progress, const fs::path& folder) {
  return Transfer(launcher, journal, progress, folder, "ubn", "Передача UBN в Excel", false,
                  session.reports.size(), [&](XlsxWriter& writer, core::Progress* gauge) {
                    for (std::size_t k = 0; k < session.reports.size(); ++k) {
                      AddUbnSheet(writer, session, k);
                      ShowSheet(gauge, k);
                    }
                  });
}

}  // namespace quillmar::output
