// qlm mail and qlm fetch as a script runs them, against the same real servers.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "comms/test_servers.h"
#include "core/files.h"

namespace quillmar::comms {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

struct QlmRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

QlmRun Qlm(const std::vector<std::string>& args, const fs::path& scratch) {
  std::string command = Quote(QLM_QLM_BINARY);
  for (const std::string& a : args) command += " " + Quote(a);
  fs::path out = scratch / "qlm.out", err = scratch / "qlm.err";
  command += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
  int raw = std::system(command.c_str());
  QlmRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = core::ReadFileBytes(out);
  r.err = core::ReadFileBytes(err);
  return r;
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A program folder with one contest and a report folder of two participants.
struct Home {
  TempDir dir;
  fs::path home = dir.path() / "home";
  fs::path reports = dir.path() / "reports";
  fs::path ubn = dir.path() / "UBN";
  fs::path results = dir.path() / "results.html";

  Home() {
    fs::create_directories(home / "CONF");
    QlmRun build = Qlm({"conf", "build", fs::path(QLM_FIXTURES) / "contest" / "hf_cup.ini",
                        (home / "CONF" / "QLM_HF.conf").string()},
                       dir.path());
    EXPECT_EQ(build.status, 0) << build.err;
    Write(reports / "UA1AAA.cbr",
          "START-OF-LOG: 3.0\r\nCALLSIGN: UA1AAA\r\nEMAIL: first@example.test\r\nEND-OF-LOG:\r\n");
    Write(reports / "UA2BBB.cbr",
          "START-OF-LOG: 3.0\r\nCALLSIGN: UA2BBB\r\nEMAIL: second@example.test\r\nEND-OF-LOG:\r\n");
    Write(ubn / "UA1AAA.UBN", "UBN\r\n");
    Write(results, "<html></html>\n");
  }

  std::vector<std::string> MailArgs(int port, const std::string& security) const {
    return {"mail",
            "--home",
            home.string(),
            "--contest",
            "QLM-HF-CUP",
            "--reports",
            reports.string(),
            "--results",
            results.string(),
            "--ubn",
            ubn.string(),
            "--server",
            "127.0.0.1:" + std::to_string(port),
            "--security",
            security,
            "--from",
            "judge@example.test",
            "--pause",
            "0"};
  }
};

TEST(QlmComms, MailSendsOrWritesTheLettersAndRetriesOnlyTheFailedOnes) {
  if (auto why = testing::MissingSmtp(); !why.empty()) GTEST_SKIP() << why;
  Home h;
  testing::SmtpServer server(testing::ServerTls::kStartTls);
  ::setenv("QLM_TEST_SMTP_PASSWORD", "secret", 1);
  std::vector<std::string> args = h.MailArgs(server.port(), "starttls");
  args.insert(args.end(), {"--password-env", "QLM_TEST_SMTP_PASSWORD", "--ca-file",
                           server.ca_file().string(), "--language", "en"});

  server.Reject({"second@example.test"});
  QlmRun first = Qlm(args, h.dir.path());
  EXPECT_EQ(first.status, 4) << first.err;
  EXPECT_NE(first.err.find("--only UA2BBB"), std::string::npos) << first.err;
  EXPECT_EQ(first.out.find("secret"), std::string::npos);
  server.Reject({});
  args.insert(args.end(), {"--only", "UA2BBB"});
  QlmRun second = Qlm(args, h.dir.path());
  EXPECT_EQ(second.status, 0) << second.err;
  auto letters = server.Letters();
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(letters[1].to, std::vector<std::string>{"second@example.test"});
  EXPECT_EQ(letters[1].login, "judge");
  EXPECT_NE(letters[1].message.find("RESULTS CONTEST QLM-HF-CUP"), std::string::npos);

  // A dry run writes the letters instead; a missing password variable is an error.
  QlmRun dry = Qlm(
      [&] {
        auto a = h.MailArgs(1, "tls");
        a.insert(a.end(), {"--dry-run", (h.dir.path() / "letters").string()});
        return a;
      }(),
      h.dir.path());
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(fs::exists(h.dir.path() / "letters" / "UA1AAA.eml"));
  auto missing = h.MailArgs(server.port(), "starttls");
  missing.insert(missing.end(), {"--password-env", "QLM_TEST_NO_SUCH_VARIABLE"});
  EXPECT_EQ(Qlm(missing, h.dir.path()).status, 3);
  EXPECT_EQ(Qlm({"mail", "--password", "x"}, h.dir.path()).status, 2);
}

TEST(QlmComms, FetchFromPop3AndFtp) {
  if (auto why = testing::MissingPop3(); !why.empty()) GTEST_SKIP() << why;
  if (auto why = testing::MissingFtp(false); !why.empty()) GTEST_SKIP() << why;
  TempDir dir;
  ::setenv("QLM_TEST_FETCH_PASSWORD", "secret", 1);
  testing::Pop3Server pop3;
  pop3.Deliver(
      "From: ua1aaa@example.test\r\nDate: Mon, 04 Mar 2024 08:00:00 +0000\r\n"
      "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; "
      "filename=\"log.cbr\"\r\n\r\nSTART-OF-LOG: 3.0\r\n--b--\r\n");
  QlmRun mail =
      Qlm({"fetch", "pop3s://judge@127.0.0.1:" + std::to_string(pop3.tls_port()) + "/", "--to",
           (dir.path() / "mail").string(), "--since", "2024-03-02 12:00", "--until", "2024-03-07",
           "--password-env", "QLM_TEST_FETCH_PASSWORD", "--ca-file", pop3.ca_file().string()},
          dir.path());
  EXPECT_EQ(mail.status, 0) << mail.err;
  EXPECT_TRUE(fs::exists(dir.path() / "mail" / "log.cbr")) << mail.out;
  QlmRun outside =
      Qlm({"fetch", "pop3s://judge@127.0.0.1:" + std::to_string(pop3.tls_port()) + "/", "--to",
           (dir.path() / "late").string(), "--since", "2024-03-05", "--until", "2024-03-07",
           "--password-env", "QLM_TEST_FETCH_PASSWORD", "--ca-file", pop3.ca_file().string()},
          dir.path());
  EXPECT_EQ(outside.status, 0) << outside.err;
  EXPECT_TRUE(fs::is_empty(dir.path() / "late"));

  // The window of a contest of the program folder: its dates file is missing, so its dates
  // are the defaults (1 January 2014, reports due within 14 days).
  pop3.Deliver(
      "From: old@example.test\r\nDate: Sun, 05 Jan 2014 10:00:00 +0000\r\n"
      "MIME-Version: 1.0\r\nContent-Type: text/plain\r\n"
      "Content-Disposition: attachment; filename=\"old.cbr\"\r\n\r\nSTART-OF-LOG: 3.0\r\n");
  Home h;
  QlmRun by_contest =
      Qlm({"fetch", "pop3s://judge@127.0.0.1:" + std::to_string(pop3.tls_port()) + "/", "--to",
           (dir.path() / "contest").string(), "--contest", "QLM-HF-CUP", "--home", h.home.string(),
           "--password-env", "QLM_TEST_FETCH_PASSWORD", "--ca-file", pop3.ca_file().string()},
          dir.path());
  EXPECT_EQ(by_contest.status, 0) << by_contest.err;
  EXPECT_TRUE(fs::exists(dir.path() / "contest" / "old.cbr"));
  EXPECT_FALSE(fs::exists(dir.path() / "contest" / "log.cbr"));

  testing::FtpServer ftp(false);
  Write(ftp.root() / "UA1AAA.cbr", "START-OF-LOG: 3.0\r\n");
  Write(ftp.root() / "SO" / "UA2BBB.cbr", "START-OF-LOG: 3.0\r\n");
  std::string url = "ftp://judge@127.0.0.1:" + std::to_string(ftp.port()) + "/";
  QlmRun files = Qlm({"fetch", url, "--to", (dir.path() / "ftp").string(), "--only-new",
                      "--password-env", "QLM_TEST_FETCH_PASSWORD"},
                     dir.path());
  EXPECT_EQ(files.status, 0) << files.err;
  EXPECT_TRUE(fs::exists(dir.path() / "ftp" / "SO" / "UA2BBB.cbr"));
  EXPECT_NE(files.out.find("Files saved: 2"), std::string::npos) << files.out;
  QlmRun again = Qlm({"fetch", url, "--to", (dir.path() / "ftp").string(), "--only-new",
                      "--password-env", "QLM_TEST_FETCH_PASSWORD"},
                     dir.path());
  EXPECT_NE(again.out.find("Files saved: 0, already there: 2"), std::string::npos) << again.out;

  // A password written into the URL is refused rather than used.
  QlmRun inline_password =
      Qlm({"fetch", "ftp://judge:secret@127.0.0.1:" + std::to_string(ftp.port()) + "/", "--to",
           (dir.path() / "x").string()},
          dir.path());
  EXPECT_EQ(inline_password.status, 3);
  EXPECT_NE(inline_password.err.find("--password-env"), std::string::npos);
}

}  // namespace
}  // namespace quillmar::comms
