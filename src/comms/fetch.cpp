/*
 * Receives reports by mail and over FTP. ReceiveMail lists the POP3 mailbox, retrieves and parses
 * the letters one by one, and saves the files of those dated inside the DateWindow built by
 * ContestDateWindow. FtpReception holds the FtpClient, the current server folder and its last
 * listing; Connect, ListFolder, Enter and Up move through the folders. ReceiveAll walks the
 * current folder through the recursive ReceiveFolder, and Fetch decides for each file whether to
 * save it new, skip it, overwrite it or resume it. Both paths count into a ReceptionSummary, write
 * to the Journal, advance Progress and check the CancelFlag before each item.
 */
#include "comms/fetch.h"

#include <chrono>
#include <cstdio>

#include "comms/fetch_save.h"
#include "comms/mail_read.h"
#include "comms/pop3_client.h"
#include "core/files.h"

namespace quillmar::comms {

namespace fs = std::filesystem;

namespace {

// The root is depth 0, and a sub-folder is entered only while depth + 1 is below this. So at most
// seven levels below the root are received; deeper folders are passed over without a journal line.
constexpr int kMaxFolderDepth = 8;

std::string FolderText(const fs::path& folder) { return folder.string() + "/"; }

// Each failed entry adds one error and shows its own message, so the prompter is asked once per
// failure.
void DownloadFailed(const std::string& reason, core::Prompter& prompter,
                    ReceptionSummary& summary) {
  ++summary.errors;
  prompter.Message("Ошибка", "Ошибка скачивания файла: " + reason, core::MessageIcon::kError);
}

}  // namespace

// Example: with days_send_log 3, the window runs from day 1 at its start time to 23:59:59 of the
// third day after it.
DateWindow ContestDateWindow(const contest::ContestDates& dates) {
  auto start =
      contest::MinuteStamp(dates.year1, dates.month1, dates.day1, dates.hour1, dates.minute1);
  if (!start) throw contest::DatesError("the first contest day does not exist");
  using namespace std::chrono;
  sys_days day1{year_month_day{year(dates.year1), month(static_cast<unsigned>(dates.month1)),
                               day(static_cast<unsigned>(dates.day1))}};
  sys_days last = day1 + days(dates.days_send_log);
  DateWindow window;
  // The stamp from MinuteStamp is multiplied by 60 to give seconds.
  window.from = *start * 60;
  // Whole days since 1970 times 86400, plus 86399, gives the last second of the final day.
  window.to = last.time_since_epoch().count() * 86400LL + 23 * 3600 + 59 * 60 + 59;
  return window;
}

// Example: 90061 seconds is one day, one hour, one minute and one second, so it prints the
// following day's date at 01:01. Seconds are dropped, and floor<days> keeps times before 1970 on
// the right day.
std::string FormatWindowTime(std::int64_t seconds) {
  using namespace std::chrono;
  sys_seconds t{std::chrono::seconds(seconds)};
  auto d = floor<days>(t);
  year_month_day date{d};
  hh_mm_ss time{t - d};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04d %02d:%02d", unsigned(date.day()),
                unsigned(date.month()), int(date.year()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()));
  return buffer;
}

// An empty folder means nothing will be saved, so nothing is made. A path taken by a plain file
// makes create_directories fail, and that becomes a FileError.
void EnsureReceptionFolder(const fs::path& folder, core::Journal& journal) {
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return;
  fs::create_directories(folder, ec);
  if (ec) throw core::FileError(folder, ec.message());
  journal.Line("Создана папка приема: " + FolderText(folder));
}

ReceptionSummary ReceiveMail(const MailReceptionOptions& options, core::Journal& journal,
                             core::Progress& progress, CancelFlag* cancel) {
  ReceptionSummary summary;
  Pop3Client client(options.server);
  std::vector<std::size_t> messages;
  try {
    // An unreachable server or a refused login ends here: summary.connected stays false and
    // nothing else is counted.
    messages = client.Messages();
    summary.connected = true;
  } catch (const ConnectionError& e) {
    journal.Line("Не удается подключиться к почтовому серверу!");
    journal.Line("    " + std::string(e.what()));
    journal.Separator();
    return summary;
  }
  progress.SetMaximum(messages.size());
  progress.SetPosition(0);
  journal.Separator();
  journal.Line("Прием отчётов из почты...");
  // This runs after the connection is made and may throw core::FileError out of ReceiveMail.
  EnsureReceptionFolder(options.folder, journal);
  for (std::size_t k = 0; k < messages.size(); ++k) {
    // Cancellation is checked between letters only, so the letter in hand is finished first.
    if (cancel && cancel->Cancelled()) {
      summary.cancelled = true;
      journal.Line("Прием отчётов остановлен.");
      break;
    }
    std::string bytes;
    try {
      // A letter that cannot be retrieved counts as an error, and progress is not moved for it.
      bytes = client.Retrieve(messages[k]);
    } catch (const ConnectionError& e) {
      ++summary.errors;
      journal.Line("Письмо " + std::to_string(messages[k]) + " не получено: " + e.what());
      continue;
    }
    ++summary.messages;
    progress.SetPosition(k + 1);
    ReceivedMail mail = ParseMail(bytes);
    // A letter without a readable date cannot be placed inside the window: it is not taken.
    if (!options.folder.empty() && mail.date_utc && options.window.Contains(*mail.date_utc)) {
      ++summary.in_window;
      if (mail.files.empty()) {
        journal.Line("[" + mail.sender + "] - файлы отсутствуют!");
      }
      for (const ReceivedFile& file : mail.files) {
        if (options.only_new) {
          // A file already present with the same bytes under its name, or a numbered form of it,
          // is skipped.
          if (auto same = FindSameFile(options.folder, file.name, file.bytes)) {
            ++summary.skipped;
            journal.Line("[" + mail.sender + "] - файл " + same->filename().string() +
                         " уже сохранён");
            continue;
          }
        }
        try {
          // The journal shows the name SaveNewFile actually wrote, which may differ from the
          // attachment's name.
          fs::path saved = SaveNewFile(options.folder, file.name, file.bytes);
          summary.saved.push_back(saved);
          journal.Line("[" + mail.sender + "] - скачан файл " + saved.filename().string());
        } catch (const core::FileError& e) {
          ++summary.errors;
          journal.Line("[" + mail.sender + "] - " + e.what());
        }
      }
    }
    // Progress events are processed after every letter, including letters outside the window.
    progress.ProcessPending();
  }
  journal.Separator();
  return summary;
}

ExistingFileQuestion AskThrough(core::Prompter& prompter) {
  // The lambda keeps a reference to the prompter, which must outlive the returned question. It
  // never yields kSkip or kCancel.
  return [&prompter](const fs::path&) {
    return prompter.Ask("Подтверждение", kExistsQuestion) ? ExistingFile::kOverwrite
                                                          : ExistingFile::kResume;
  };
}

FtpReception::FtpReception(ServerConnection server) : client_(std::move(server)) {}

bool FtpReception::Connect(core::Prompter& prompter) {
  try {
    ListFolder(folder_);
    return true;
  } catch (const ConnectionError& e) {
    // connected_ tells a first connection failure apart from a listing that failed after an
    // earlier success.
    std::string prefix = connected_ ? "Ошибка получения списка файлов: " : "Ошибка подключения: ";
    prompter.Message("Ошибка", prefix + e.what(), core::MessageIcon::kError);
    return false;
  }
}

void FtpReception::ListFolder(const std::string& folder) {
  // The listing comes first; the folder, entries and connected_ change only when it succeeds.
  std::vector<FtpEntry> entries = client_.List(folder);
  connected_ = true;
  folder_ = folder.empty() ? "/" : folder;
  entries_ = std::move(entries);
}

void FtpReception::Enter(const std::string& name) {
  if (name == "..") return Up();
  // Only a single name is entered: empty, "." and anything with "/" are ignored.
  if (name.empty() || name == "." || name.find('/') != std::string::npos) return;
  ListFolder(JoinFtpPath(folder_, name));
}

void FtpReception::Up() {
  // Example: "/a/b/" is trimmed to "/a/b", the last "/" is at 2, giving "/a"; "/a" has its slash
  // at 0, giving "/"; "/" stays "/".
  std::string folder = folder_;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::size_t slash = folder.rfind('/');
  ListFolder(slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash));
}

namespace {

FtpReception::Outcome Fetch(FtpClient& client, const std::string& remote, const FtpEntry& entry,
                            const fs::path& folder, bool only_new,
                            const ExistingFileQuestion& question, fs::path& written) {
  // The server's name is turned into a local file name before it is looked up, case-insensitively,
  // in the folder.
  std::string name = ReceivedFileName(entry.name);
  auto existing = core::FindNoCase(folder, name);
  if (!existing) {
    written = SaveNewFile(folder, name, client.Download(remote));
    return FtpReception::Outcome::kSaved;
  }
  // With only_new an existing file is always skipped; otherwise the question decides, and with no
  // question it is skipped.
  ExistingFile choice = only_new   ? ExistingFile::kSkip
                        : question ? question(*existing)
                                   : ExistingFile::kSkip;
  written = *existing;
  switch (choice) {
    case ExistingFile::kSkip:
      return FtpReception::Outcome::kSkipped;
    case ExistingFile::kCancel:
      return FtpReception::Outcome::kCancelled;
    case ExistingFile::kOverwrite:
      core::WriteFileAtomic(*existing, client.Download(remote));
      return FtpReception::Outcome::kSaved;
    case ExistingFile::kResume:
      break;
  }
  std::error_code ec;
  // For a resume, the local size is where the rest begins.
  std::uint64_t have = fs::file_size(*existing, ec);
  if (ec) throw core::FileError(*existing, ec.message());
  // A size of 0 means the server's size is unknown, so no equal-size shortcut applies and the rest
  // is fetched from the local size.
  if (entry.size > 0 && have == entry.size) return FtpReception::Outcome::kSaved;
  if (entry.size > 0 && have > entry.size) {
    // Longer than the server's file: not its beginning, so both are kept.
    written = SaveNewFile(folder, name, client.Download(remote));
    return FtpReception::Outcome::kSaved;
  }
  std::string rest = client.Download(remote, have);
  // The local bytes and the rest are joined in memory and written atomically, so a failure leaves
  // the old file whole.
  std::string whole = core::ReadFileBytes(*existing) + rest;
  core::WriteFileAtomic(*existing, whole);
  return FtpReception::Outcome::kSaved;
}

}  // namespace

FtpReception::Outcome FtpReception::DownloadFile(const FtpEntry& entry, const fs::path& target,
                                                 const ExistingFileQuestion& question) {
  fs::path written;
  // The target's name replaces the entry's name, so Fetch saves under it. The server path is still
  // built from entry.name. An empty parent means the current directory.
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  FtpEntry named = entry;
  named.name = target.filename().string();
  return Fetch(client_, JoinFtpPath(folder_, entry.name), named, folder, false, question, written);
}

bool FtpReception::ReceiveFolder(const std::string& remote, const fs::path& local, int depth,
                                 bool only_new, const ExistingFileQuestion& question,
                                 core::Journal& journal, core::Progress& progress,
                                 core::Prompter& prompter, CancelFlag& cancel,
                                 ReceptionSummary& summary) {
  // The top level reuses the listing from ListFolder, so ReceiveAll never lists again at depth 0.
  // A deeper List throws into the caller's loop, where that one sub-folder becomes one error.
  std::vector<FtpEntry> entries = remote == folder_ && depth == 0 ? entries_ : client_.List(remote);
  // Only top-level entries move the progress bar, so a whole sub-folder counts as one step.
  if (depth == 0) progress.SetMaximum(entries.size());
  std::size_t position = 0;
  for (const FtpEntry& entry : entries) {
    if (cancel.Cancelled()) {
      summary.cancelled = true;
      return false;
    }
    std::string path = JoinFtpPath(remote, entry.name);
    std::string name = ReceivedFileName(entry.name);
    // Every entry is counted here, folders included.
    ++summary.messages;
    try {
      if (entry.kind == FtpEntryKind::kDirectory) {
        if (depth + 1 < kMaxFolderDepth) {
          fs::path sub = local / name;
          std::error_code ec;
          fs::create_directories(sub, ec);
          if (ec) throw core::FileError(sub, ec.message());
          journal.Line("Сохранение: " + FolderText(local) + name);
          // A false result means cancellation and is passed up through every level.
          if (!ReceiveFolder(path, sub, depth + 1, only_new, question, journal, progress, prompter,
                             cancel, summary)) {
            return false;
          }
        }
      } else {
        fs::path written;
        Outcome outcome = Fetch(client_, path, entry, local, only_new, question, written);
        // A kCancel answer ends the whole reception, not just this file.
        if (outcome == Outcome::kCancelled) {
          summary.cancelled = true;
          return false;
        }
        if (outcome == Outcome::kSkipped) {
          ++summary.skipped;
        } else {
          summary.saved.push_back(written);
          journal.Line("Сохранение: " + FolderText(local) + written.filename().string());
        }
      }
    } catch (const ConnectionError& e) {
      // This entry is lost; the next one follows.
      DownloadFailed(e.what(), prompter, summary);
    } catch (const core::FileError& e) {
      DownloadFailed(e.what(), prompter, summary);
    }
    if (depth == 0) progress.SetPosition(++position);
    progress.ProcessPending();
  }
  return true;
}

ReceptionSummary FtpReception::ReceiveAll(const fs::path& folder, bool only_new,
                                          const ExistingFileQuestion& question,
                                          core::Journal& journal, core::Progress& progress,
                                          core::Prompter& prompter, CancelFlag* cancel) {
  ReceptionSummary summary;
  journal.Separator();
  journal.Line("Прием отчётов с сервера FTP...");
  try {
    // A folder that cannot be made is shown and returned with connected false, before any
    // connection is tried.
    EnsureReceptionFolder(folder, journal);
  } catch (const core::FileError& e) {
    prompter.Message("Ошибка", e.what(), core::MessageIcon::kError);
    journal.Separator();
    return summary;
  }
  // A reception that already has a listing does not connect again.
  if (!connected_ && !Connect(prompter)) {
    journal.Separator();
    return summary;
  }
  summary.connected = true;
  // When no cancel flag is given, this local one lets ReceiveFolder always have a flag to ask.
  CancelFlag never_cancelled;
  // The return value is ignored: summary.cancelled already records a stop.
  ReceiveFolder(folder_, folder, 0, only_new, question, journal, progress, prompter,
                cancel ? *cancel : never_cancelled, summary);
  if (summary.cancelled) journal.Line("Прием отчётов остановлен.");
  journal.Separator();
  return summary;
}

}  // namespace quillmar::comms
