#pragma once
// Report reception: the letters of a POP3 mailbox sent inside the contest's date window
// have their files saved into the reception folder; an FTP server's folder (and the folders
// below it) is downloaded, optionally only the files not there yet. A window runs these on
// its worker thread and stops them through the CancelFlag.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comms/ftp_client.h"
#include "comms/mail_cancel.h"
#include "comms/mail_connection.h"
#include "contest/dates.h"
#include "core/journal.h"
#include "core/progress.h"
#include "core/prompter.h"

namespace quillmar::comms {

// "С" … "ПО", both inclusive, in seconds since 1970 UTC (contest times are UTC).
struct DateWindow {
  std::int64_t from = 0;
  std::int64_t to = 0;
  bool Contains(std::int64_t t) const { return t >= from && t <= to; }
};
// "С" = day 1 at its start time; "ПО" = day 1 plus Kolwo days at 23:59 (the whole minute).
// Throws contest::DatesError for a day that does not exist.
DateWindow ContestDateWindow(const contest::ContestDates& dates);
// "dd.MM.yyyy HH:mm" as the window shows it.
std::string FormatWindowTime(std::int64_t seconds);

struct MailReceptionOptions {
  ServerConnection server;
  DateWindow window;
  std::filesystem::path folder;  // empty: letters are retrieved, nothing is saved
  // A file whose bytes are already in the folder under its name (or a numbered form of it)
  // is not saved again, so a second reception of the same mailbox adds only new files.
  bool only_new = false;
};

struct ReceptionSummary {
  bool connected = false;
  std::size_t messages = 0;  // letters retrieved (mail) or entries visited (FTP)
  std::size_t in_window = 0;
  std::vector<std::filesystem::path> saved;
  std::size_t skipped = 0;  // already there ("only new")
  std::size_t errors = 0;
  bool cancelled = false;
};

// "ЗАГРУЗИТЬ" of the mail tab. A server that cannot be reached or refuses the login is a
// journal line and summary.connected false; a reception folder that cannot be made throws
// core::FileError.
ReceptionSummary ReceiveMail(const MailReceptionOptions& options, core::Journal& journal,
                             core::Progress& progress, CancelFlag* cancel = nullptr);

// What to do with a downloaded file whose name is taken in the reception folder.
enum class ExistingFile {
  kOverwrite,  // replace it
  kResume,     // the local file is the start of this one: fetch the rest
  kCancel,     // end the whole reception
  kSkip,       // leave it ("Сохранить только новые отчеты")
};
// The question "Файл существует. Хотите перезаписать его?" with Yes, No (resume), Cancel.
using ExistingFileQuestion = std::function<ExistingFile(const std::filesystem::path& file)>;
inline constexpr const char* kExistsQuestion = "Файл существует. Хотите перезаписать его?";
// The question asked through a Prompter, which knows only yes and no: yes overwrites, no
// resumes.
ExistingFileQuestion AskThrough(core::Prompter& prompter);

// The FTP tab: a connection, the current server folder and its listing.
class FtpReception {
 public:
  explicit FtpReception(ServerConnection server);

  // "Подключиться и получить список файлов": lists the current folder. A failure goes to
  // the prompter ("Ошибка подключения: " / "Ошибка получения списка файлов: " + reason)
  // and false is returned.
  bool Connect(core::Prompter& prompter);
  // Lists a folder and makes it the current one. Throws ConnectionError.
  void ListFolder(const std::string& folder);
  // A double click on a folder entry: enters it. On "..": the folder above.
  void Enter(const std::string& name);
  void Up();

  const std::string& current_folder() const { return folder_; }
  const std::vector<FtpEntry>& entries() const { return entries_; }

  // Downloads one file of the current folder to `target`, asking `question` when it exists.
  // Returns false when the answer was kCancel. Throws ConnectionError or core::FileError.
  enum class Outcome { kSaved, kSkipped, kCancelled };
  Outcome DownloadFile(const FtpEntry& entry, const std::filesystem::path& target,
                       const ExistingFileQuestion& question);

  // "ЗАГРУЗИТЬ" of the FTP tab: every file of the current folder into `folder`, and every
  // sub-folder into a sub-folder of the same (safe) name. With `only_new` a file already
  // there is skipped; otherwise `question` decides.
  ReceptionSummary ReceiveAll(const std::filesystem::path& folder, bool only_new,
                              const ExistingFileQuestion& question, core::Journal& journal,
                              core::Progress& progress, core::Prompter& prompter,
                              CancelFlag* cancel = nullptr);

 private:
  bool ReceiveFolder(const std::string& remote, const std::filesystem::path& local, int depth,
                     bool only_new, const ExistingFileQuestion& question, core::Journal& journal,
                     core::Progress& progress, core::Prompter& prompter, CancelFlag& cancel,
                     ReceptionSummary& summary);

  FtpClient client_;
  std::string folder_ = "/";
  std::vector<FtpEntry> entries_;
  bool connected_ = false;
};

// "Создана папка приема: " + folder + "/" when the reception folder had to be made.
void EnsureReceptionFolder(const std::filesystem::path& folder, core::Journal& journal);

}  // namespace quillmar::comms
