// Report reception from a real POP3 server (dovecot) on the loopback address: only letters
// sent inside the contest's date window (compared in UTC) have their files saved, two
// senders' files of one name are both kept, and received names never leave the folder.

#include <gtest/gtest.h>

#include <algorithm>

#include "comms/fetch.h"
#include "comms/fetch_save.h"
#include "comms/mail_read.h"
#include "comms/test_servers.h"
#include "core/files.h"

namespace quillmar::comms {
namespace {

namespace fs = std::filesystem;
using testing::Pop3Server;
using testing::TempDir;

std::string Letter(const std::string& from, const std::string& date, const std::string& body) {
  return "From: " + from + "\r\nTo: judge@example.test\r\nDate: " + date +
         "\r\nSubject: report\r\nMIME-Version: 1.0\r\n" + body;
}

std::string WithFile(const std::string& disposition, const std::string& content_b64) {
  return "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
         "--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nmy report\r\n"
         "--b1\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n" +
         disposition + "\r\n\r\n" + content_b64 + "\r\n--b1--\r\n";
}

bool HasLine(const core::Journal& journal, const std::string& line) {
  const auto& lines = journal.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The contest began on 2 March 2024 at 12:00 UTC; reports were due within 5 days.
DateWindow Window() {
  contest::ContestDates dates;
  dates.day1 = 2;
  dates.month1 = 3;
  dates.year1 = 2024;
  dates.hour1 = 12;
  dates.minute1 = 0;
  dates.days_send_log = 5;
  return ContestDateWindow(dates);
}

TEST(MailReception, SavesOnlyFilesOfLettersInsideTheDateWindow) {
  if (auto why = testing::MissingPop3(); !why.empty()) GTEST_SKIP() << why;
  Pop3Server server;
  // "START-OF-LOG: 3.0\r\nCALLSIGN: UA1AAA\r\n" and the same for UA2BBB, in base64.
  const std::string ua1 = "U1RBUlQtT0YtTE9HOiAzLjANCkNBTExTSUdOOiBVQTFBQUENCg==";
  const std::string ua2 = "U1RBUlQtT0YtTE9HOiAzLjANCkNBTExTSUdOOiBVQTJCQkINCg==";
  // 12:30 UTC written in a zone two hours behind: inside.
  server.Deliver(Letter("ua1aaa@example.test", "Sat, 02 Mar 2024 10:30:00 -0200",
                        WithFile("Content-Disposition: attachment; filename=\"log.cbr\"", ua1)));
  // 14:30 in Moscow is 11:30 UTC, before the start: outside although its clock time is not.
  server.Deliver(Letter("early@example.test", "Sat, 02 Mar 2024 14:30:00 +0300",
                        WithFile("Content-Disposition: attachment; filename=\"early.cbr\"", ua1)));
  // One minute before the start.
  server.Deliver(Letter("early2@example.test", "Sat, 02 Mar 2024 11:59:00 +0000",
                        WithFile("Content-Disposition: attachment; filename=\"early2.cbr\"", ua1)));
  // A second "log.cbr" from another sender, nested inside a forwarded letter's parts, and a
  // file named with RFC 2231 ("отчёт.cbr") whose name tries to leave the folder.
  server.Deliver(
      Letter("ua2bbb@example.test", "Mon, 04 Mar 2024 08:00:00 +0000",
             "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
             "--outer\r\nContent-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n"
             "--inner\r\nContent-Type: text/plain\r\n\r\nhi\r\n"
             "--inner\r\nContent-Type: text/html\r\n\r\n<p>hi</p>\r\n--inner--\r\n"
             "--outer\r\nContent-Type: multipart/mixed; boundary=\"files\"\r\n\r\n"
             "--files\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n"
             "Content-Disposition: attachment; filename=\"log.cbr\"\r\n\r\n" +
                 ua2 +
                 "\r\n"
                 "--files\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n"
                 "Content-Disposition: attachment; "
                 "filename*=utf-8''..%2F..%2F%D0%BE%D1%82%D1%87%D1%91%D1%82.cbr\r\n\r\n" +
                 ua2 + "\r\n--files--\r\n--outer--\r\n"));
  // The last allowed day (2 + 5 = 7 March) at 23:00, without any file.
  server.Deliver(Letter("late@example.test", "Thu, 07 Mar 2024 23:00:00 +0000",
                        "Content-Type: text/plain\r\n\r\nreport follows\r\n"));
  // The day after.
  server.Deliver(Letter("late2@example.test", "Fri, 08 Mar 2024 00:00:30 +0000",
                        WithFile("Content-Disposition: attachment; filename=\"late2.cbr\"", ua1)));

  struct Case {
    Security security;
    int port;
  };
  for (const Case& c :
       {Case{Security::kImplicitTls, server.tls_port()}, Case{Security::kStartTls, server.port()},
        Case{Security::kNone, server.port()}}) {
    SCOPED_TRACE(static_cast<int>(c.security));
    TempDir dir;
    MailReceptionOptions options;
    options.server = {"127.0.0.1",
                      c.port,
                      c.security,
                      "judge",
                      "secret",
                      server.ca_file().string(),
                      std::chrono::seconds(20)};
    options.window = Window();
    options.folder = dir.path() / "received";
    core::Journal journal;
    core::Progress progress;
    ReceptionSummary summary = ReceiveMail(options, journal, progress);
    ASSERT_TRUE(summary.connected) << journal.Text();
    EXPECT_EQ(summary.messages, 6u);
    EXPECT_EQ(summary.in_window, 3u);
    EXPECT_TRUE(HasLine(journal, "Прием отчётов из почты..."));
    EXPECT_TRUE(HasLine(journal, "Создана папка приема: " + options.folder.string() + "/"));
    EXPECT_TRUE(HasLine(journal, "[ua1aaa@example.test] - скачан файл log.cbr")) << journal.Text();
    EXPECT_TRUE(HasLine(journal, "[ua2bbb@example.test] - скачан файл log_2.cbr"));
    EXPECT_TRUE(HasLine(journal, "[ua2bbb@example.test] - скачан файл отчёт.cbr"));
    EXPECT_TRUE(HasLine(journal, "[late@example.test] - файлы отсутствуют!"));

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(options.folder)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"log.cbr", "log_2.cbr", "отчёт.cbr"}));
    EXPECT_EQ(core::ReadFileBytes(options.folder / "log.cbr"),
              "START-OF-LOG: 3.0\r\nCALLSIGN: UA1AAA\r\n");
    EXPECT_EQ(core::ReadFileBytes(options.folder / "log_2.cbr"),
              "START-OF-LOG: 3.0\r\nCALLSIGN: UA2BBB\r\n");
    EXPECT_FALSE(fs::exists(dir.path() / "отчёт.cbr"));

    // A second reception of the same mailbox with "only new" adds nothing.
    options.only_new = true;
    core::Journal again;
    ReceptionSummary second = ReceiveMail(options, again, progress);
    EXPECT_EQ(second.saved.size(), 0u);
    EXPECT_EQ(second.skipped, 3u);

    // Without a reception folder the letters are still retrieved, and nothing is saved.
    options.folder.clear();
    ReceptionSummary nowhere = ReceiveMail(options, again, progress);
    EXPECT_EQ(nowhere.messages, 6u);
    EXPECT_TRUE(nowhere.saved.empty());
  }
}

TEST(MailReception, WrongPasswordIsReportedAsNoConnection) {
  if (auto why = testing::MissingPop3(); !why.empty()) GTEST_SKIP() << why;
  Pop3Server server;
  TempDir dir;
  MailReceptionOptions options;
  options.server = {"127.0.0.1", server.tls_port(),         Security::kImplicitTls,  "judge",
                    "wrong",     server.ca_file().string(), std::chrono::seconds(20)};
  options.window = Window();
  options.folder = dir.path();
  core::Journal journal;
  core::Progress progress;
  ReceptionSummary summary = ReceiveMail(options, journal, progress);
  EXPECT_FALSE(summary.connected);
  EXPECT_TRUE(HasLine(journal, "Не удается подключиться к почтовому серверу!"));
  EXPECT_EQ(journal.Text().find("wrong"), std::string::npos);

  // A certificate nobody vouches for is refused.
  options.server.password = "secret";
  options.server.ca_file.clear();
  EXPECT_FALSE(ReceiveMail(options, journal, progress).connected);
}

TEST(MailReception, DateWindowRunsFromTheStartToTheLastDayAt2359) {
  DateWindow w = Window();
  EXPECT_EQ(FormatWindowTime(w.from), "02.03.2024 12:00");
  EXPECT_EQ(FormatWindowTime(w.to), "07.03.2024 23:59");
  ReceivedMail plain =
      ParseMail("From: a@b.test\r\nDate: Thu, 07 Mar 2024 23:59:59 +0000\r\n\r\nx");
  ASSERT_TRUE(plain.date_utc.has_value());
  EXPECT_TRUE(w.Contains(*plain.date_utc));
  EXPECT_FALSE(ParseMail("From: a@b.test\r\n\r\nno date").date_utc.has_value());
}

TEST(ReceivedFiles, NamesStayInTheFolderAndNothingIsOverwritten) {
  TempDir dir;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"log.cbr", "log.cbr"},
      {"LOG.CBR", "LOG_2.CBR"},  // the folder's scan ignores letter case
      {"../../etc/passwd", "passwd"},
      {"C:\\Logs\\ua1aaa.cbr", "ua1aaa.cbr"},
      {"..", "attachment"},
      {"", "attachment_2"},
      {".hidden", "hidden"},
      {"log.cbr", "log_3.cbr"},
  };
  for (const auto& [name, expected] : cases) {
    fs::path saved = SaveNewFile(dir.path(), name, name);
    EXPECT_EQ(saved.parent_path(), dir.path()) << name;
    EXPECT_EQ(saved.filename().string(), expected) << name;
  }
  EXPECT_EQ(core::ReadFileBytes(dir.path() / "log.cbr"), "log.cbr");
  EXPECT_EQ(FindSameFile(dir.path(), "log.cbr", "log.cbr").value(), dir.path() / "log.cbr");
  EXPECT_FALSE(FindSameFile(dir.path(), "log.cbr", "other").has_value());
}

}  // namespace
}  // namespace quillmar::comms
