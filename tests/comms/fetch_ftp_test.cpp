// Report reception from a real FTP server (pyftpdlib, plain and AUTH TLS) on the loopback
// address: the listing, entering a sub-folder, the reception of a folder tree and "only
// new reports", the overwrite and resume answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "comms/fetch.h"
#include "comms/test_servers.h"
#include "core/files.h"
#include "core/prompter.h"

namespace quillmar::comms {
namespace {

namespace fs = std::filesystem;
using testing::FtpServer;
using testing::TempDir;

// Parent folders are created first, so files under SO can be written, and binary mode keeps the
// \r\n bytes as given.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Names are sorted, so comparisons don't depend on the order the server lists entries in.
std::vector<std::string> Names(const std::vector<FtpEntry>& entries) {
  std::vector<std::string> names;
  for (const FtpEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Returns a pointer into the vector, valid only while that vector is unchanged, or nullptr when no
// entry has the name.
const FtpEntry* Find(const std::vector<FtpEntry>& entries, const std::string& name) {
  for (const FtpEntry& e : entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

// The whole line must match, not a prefix.
bool HasLine(const core::Journal& journal, const std::string& line) {
  const auto& lines = journal.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(FtpReception, ListsEntersFoldersAndReceivesOnlyNewReports) {
  // The same scenario runs over a plain connection and then over AUTH TLS, skipping as soon as the
  // needed server is unavailable.
  for (bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "AUTH TLS" : "plain");
    if (auto why = testing::MissingFtp(tls); !why.empty()) GTEST_SKIP() << why;
    FtpServer server(tls);
    // Three reports: one with a blank in its name and one in the SO sub-folder, to check the walk
    // into folders.
    Write(server.root() / "UA1AAA.cbr", "START-OF-LOG: 3.0\r\nCALLSIGN: UA1AAA\r\n");
    Write(server.root() / "UA2 BBB.cbr", "START-OF-LOG: 3.0\r\nCALLSIGN: UA2BBB\r\n");
    Write(server.root() / "SO" / "UA3CCC.cbr", "START-OF-LOG: 3.0\r\nCALLSIGN: UA3CCC\r\n");
    fs::last_write_time(server.root() / "UA1AAA.cbr",
                        fs::file_time_type::clock::now());  // a time the listing shows

    // The CA file is the test server's own, so the TLS case can verify its certificate.
    ServerConnection connection{"127.0.0.1",
                                server.port(),
                                tls ? Security::kStartTls : Security::kNone,
                                "judge",
                                "secret",
                                server.ca_file().string(),
                                std::chrono::seconds(20)};
    FtpReception reception(connection);
    core::RecordingPrompter prompter;
    // On failure the first message the prompter got is printed with the assertion.
    ASSERT_TRUE(reception.Connect(prompter))
        << (prompter.entries().empty() ? "" : prompter.entries()[0].text);
    EXPECT_EQ(reception.current_folder(), "/");
    EXPECT_EQ(Names(reception.entries()),
              (std::vector<std::string>{"SO", "UA1AAA.cbr", "UA2 BBB.cbr"}));
    const FtpEntry* file = Find(reception.entries(), "UA1AAA.cbr");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->kind, FtpEntryKind::kFile);
    // 37 is 19 bytes for "START-OF-LOG: 3.0\r\n" plus 18 for "CALLSIGN: UA1AAA\r\n".
    EXPECT_EQ(file->size, 37u);
    EXPECT_EQ(FormatFtpTime(file->modified).size(), 16u);  // "dd/mm/yyyy hh:mm"
    EXPECT_EQ(Find(reception.entries(), "SO")->kind, FtpEntryKind::kDirectory);

    // Enter and Up change the current folder and reload entries() for it.
    reception.Enter("SO");
    EXPECT_EQ(reception.current_folder(), "/SO");
    EXPECT_EQ(Names(reception.entries()), std::vector<std::string>{"UA3CCC.cbr"});
    reception.Up();
    EXPECT_EQ(reception.current_folder(), "/");

    TempDir dir;
    fs::path target = dir.path() / "ftp";
    core::Journal journal;
    core::Progress progress;
    // With only-new on and no question callback, the whole tree is saved, including SO/UA3CCC, so
    // there are three files and no errors.
    ReceptionSummary first =
        reception.ReceiveAll(target, true, nullptr, journal, progress, prompter);
    EXPECT_EQ(first.saved.size(), 3u) << journal.Text();
    EXPECT_EQ(first.errors, 0u);
    EXPECT_TRUE(HasLine(journal, "Прием отчётов с сервера FTP..."));
    EXPECT_TRUE(HasLine(journal, "Сохранение: " + target.string() + "/UA1AAA.cbr"));
    EXPECT_EQ(core::ReadFileBytes(target / "UA2 BBB.cbr"),
              "START-OF-LOG: 3.0\r\nCALLSIGN: UA2BBB\r\n");
    EXPECT_EQ(core::ReadFileBytes(target / "SO" / "UA3CCC.cbr"),
              "START-OF-LOG: 3.0\r\nCALLSIGN: UA3CCC\r\n");

    // A new report arrives and one already fetched is changed on the server: "only new"
    // fetches the new one and leaves the judge's copy alone.
    Write(server.root() / "UA4DDD.cbr", "START-OF-LOG: 3.0\r\nCALLSIGN: UA4DDD\r\n");
    Write(server.root() / "UA1AAA.cbr", "START-OF-LOG: 3.0\r\nCALLSIGN: UA1AAA\r\nCORRECTED\r\n");
    ASSERT_TRUE(reception.Connect(prompter));
    // Only-new skips each file that already exists locally, whatever changed on the server: three
    // skipped, UA4DDD saved, and UA1AAA keeps the first bytes.
    ReceptionSummary second =
        reception.ReceiveAll(target, true, nullptr, journal, progress, prompter);
    ASSERT_EQ(second.saved.size(), 1u);
    EXPECT_EQ(second.saved[0], target / "UA4DDD.cbr");
    EXPECT_EQ(second.skipped, 3u);
    EXPECT_EQ(core::ReadFileBytes(target / "UA1AAA.cbr"),
              "START-OF-LOG: 3.0\r\nCALLSIGN: UA1AAA\r\n");

    // Without "only new" the question decides: overwrite takes the corrected report.
    std::vector<fs::path> asked;
    // With only-new off, the callback is asked once for each of the four files already present.
    // Only UA1AAA is overwritten, so one file is saved.
    ReceptionSummary third = reception.ReceiveAll(
        target, false,
        [&asked](const fs::path& f) {
          asked.push_back(f);
          return f.filename() == "UA1AAA.cbr" ? ExistingFile::kOverwrite : ExistingFile::kSkip;
        },
        journal, progress, prompter);
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(third.saved.size(), 1u);
    EXPECT_EQ(core::ReadFileBytes(target / "UA1AAA.cbr"),
              "START-OF-LOG: 3.0\r\nCALLSIGN: UA1AAA\r\nCORRECTED\r\n");

    // A download broken off is resumed from where the local file ends; Cancel ends the run.
    Write(target / "UA4DDD.cbr", "START-OF-LOG");
    // The callback resumes UA4DDD and cancels on any other existing file, so the run ends at the
    // first of those; UA4DDD may or may not have been reached.
    ReceptionSummary fourth = reception.ReceiveAll(
        target, false,
        [](const fs::path& f) {
          return f.filename() == "UA4DDD.cbr" ? ExistingFile::kResume : ExistingFile::kCancel;
        },
        journal, progress, prompter);
    EXPECT_TRUE(fourth.cancelled);
    // Entries come in the server's order; when UA4DDD comes before the cancelling one it is
    // whole now.
    if (!fourth.saved.empty()) {
      EXPECT_EQ(core::ReadFileBytes(target / "UA4DDD.cbr"),
                "START-OF-LOG: 3.0\r\nCALLSIGN: UA4DDD\r\n");
    }
    // The entry is copied out of entries(), and the partial file is written again, so DownloadFile
    // is tested on its own with resume.
    FtpEntry entry = *Find(reception.entries(), "UA4DDD.cbr");
    Write(target / "UA4DDD.cbr", "START-OF-LOG");
    EXPECT_EQ(reception.DownloadFile(entry, target / "UA4DDD.cbr",
                                     [](const fs::path&) { return ExistingFile::kResume; }),
              FtpReception::Outcome::kSaved);
    EXPECT_EQ(core::ReadFileBytes(target / "UA4DDD.cbr"),
              "START-OF-LOG: 3.0\r\nCALLSIGN: UA4DDD\r\n");
  }
}

TEST(FtpReception, WrongPasswordIsAConnectionError) {
  if (auto why = testing::MissingFtp(false); !why.empty()) GTEST_SKIP() << why;
  FtpServer server(false);
  // A plain connection with no CA file, and a password the server rejects.
  FtpReception reception({"127.0.0.1", server.port(), Security::kNone, "judge", "wrong", "",
                          std::chrono::seconds(20)});
  core::RecordingPrompter prompter;
  EXPECT_FALSE(reception.Connect(prompter));
  ASSERT_EQ(prompter.entries().size(), 1u);
  // rfind with position 0 returning 0 means the message starts with the prefix; the password must
  // not appear in it.
  EXPECT_EQ(prompter.entries()[0].text.rfind("Ошибка подключения: ", 0), 0u);
  EXPECT_EQ(prompter.entries()[0].text.find("wrong"), std::string::npos);
}

TEST(FtpListing, ReadsUnixAndDosListingsAndSkipsDotEntries) {
  // The year 2024 is used for Unix lines that give a time instead of a year. The "total" line and
  // "." and ".." are dropped, and a link keeps only the name before " -> ", which leaves three
  // entries.
  std::vector<FtpEntry> unix_list = ParseList(
      "total 12\r\n"
      "drwxr-xr-x   2 ftp ftp  4096 Mar  2 12:05 .\r\n"
      "drwxr-xr-x   2 ftp ftp  4096 Mar  2 12:05 ..\r\n"
      "-rw-r--r--   1 ftp ftp  1234 Mar  2 12:05 UA1 AAA.cbr\r\n"
      "drwxr-xr-x   2 ftp ftp  4096 Jan 15  2023 SO\r\n"
      "lrwxrwxrwx   1 ftp ftp    10 Mar  2 12:05 last.cbr -> UA1AAA.cbr\r\n",
      2024);
  ASSERT_EQ(unix_list.size(), 3u);
  EXPECT_EQ(unix_list[0].name, "UA1 AAA.cbr");
  EXPECT_EQ(unix_list[0].size, 1234u);
  // "Mar  2 12:05" in 2024 prints day first: 02/03/2024 12:05.
  EXPECT_EQ(FormatFtpTime(unix_list[0].modified), "02/03/2024 12:05");
  EXPECT_EQ(unix_list[1].kind, FtpEntryKind::kDirectory);
  // A line that gives a year shows no time, so the time is midnight.
  EXPECT_EQ(FormatFtpTime(unix_list[1].modified), "15/01/2023 00:00");
  EXPECT_EQ(unix_list[2].name, "last.cbr");

  // DOS dates are month-day-year, so 03-02-24 is 2 March 2024, and 09:15AM stays 09:15.
  std::vector<FtpEntry> dos = ParseList(
      "03-02-24  12:05PM       <DIR>          SO\r\n"
      "03-02-24  09:15AM                 1234 UA1AAA.cbr\r\n",
      2024);
  ASSERT_EQ(dos.size(), 2u);
  EXPECT_EQ(dos[0].kind, FtpEntryKind::kDirectory);
  EXPECT_EQ(dos[1].name, "UA1AAA.cbr");
  EXPECT_EQ(FormatFtpTime(dos[1].modified), "02/03/2024 09:15");

  // MLSD lines carry facts before "; " and the name after it. The cdir and pdir entries are
  // dropped, leaving two names.
  std::vector<FtpEntry> mlsd = ParseMlsd(
      "type=cdir;modify=20240302120500; .\r\n"
      "type=pdir;modify=20240302120500; ..\r\n"
      "type=file;size=36;modify=20240302120500; UA1AAA.cbr\r\n"
      "type=dir;modify=20240302120500; SO\r\n");
  EXPECT_EQ(Names(mlsd), (std::vector<std::string>{"SO", "UA1AAA.cbr"}));
}

}  // namespace
}  // namespace quillmar::comms
