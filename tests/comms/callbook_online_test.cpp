/*
 * Tests for the online call book against a loopback service that replays kAnswers. Standalone
 * tests cover TagValue and JoinAddress. The OnlineBook fixture starts a fresh service for each
 * test and skips when Python is missing, and its prompter records every message shown to the user.
 * Through the service's request log, the tests check what OnlineCallBook sends, how it logs in,
 * how it reports no access and errors, and how FillNamesOnline fills names. A last test checks TLS
 * verification against a self-signed certificate.
 */
#include <gtest/gtest.h>

#include "comms/callbook_fill.h"
#include "comms/callbook_fixtures.h"
#include "comms/callbook_online.h"
#include "core/prompter.h"

namespace quillmar::comms {
namespace {

using core::test::TempDir;
using test::LoopbackService;

TEST(TagValue, TakesTheFirstTaggedValue) {
  struct Case {
    const char* reply;
    const char* tag;
    const char* value;
  };
  // A missing tag gives an empty string, a repeated tag gives its first value, and an unclosed tag
  // gives the rest of the text.
  const Case cases[] = {
      {"<a><surname>Иванов</surname><name>Иван</name></a>", "surname", "Иванов"},
      {"<a><surname>Иванов</surname><name>Иван</name></a>", "name", "Иван"},
      {"<a><surname>Иванов</surname></a>", "name2", ""},
      {"<x>1</x><x>2</x>", "x", "1"},
      {"<x></x>", "x", ""},
      {"<x>cut off", "x", "cut off"},
  };
  for (const Case& c : cases) EXPECT_EQ(TagValue(c.reply, c.tag), c.value) << c.reply;
}

TEST(JoinAddress, PutsOneSlashBetween) {
  // Trailing slashes on the base and a leading slash on the tail collapse to exactly one slash.
  EXPECT_EQ(JoinAddress("https://book.example/xml", "login?"), "https://book.example/xml/login?");
  EXPECT_EQ(JoinAddress("https://book.example/xml/", "login?"), "https://book.example/xml/login?");
  EXPECT_EQ(JoinAddress("https://book.example/xml//", "/callsign"),
            "https://book.example/xml/callsign");
}

// The service's answers: the login of "judge" with the password "s3cret &=x" opens session
// 4711; UA1ABC is known, with a Cyrillic name and no patronymic for RK3AA; the session
// "old" has timed out; anything else is unknown.
const char* const kAnswers = R"({
  "POST /xml/login agent=\"Quillmar v2.2\"&p=\"s3cret &=x\"&u=\"judge\"":
      "<QRZDatabase><Session><session_id>4711</session_id></Session></QRZDatabase>",
  "POST /xml/login *": "<QRZDatabase><Session><error>Username/password incorrect</error></Session></QRZDatabase>",
  "GET /xml/callsign callsign=\"UA1ABC\"&id=\"4711\"":
      "<Callsign><call>UA1ABC</call><surname>Иванов</surname><name>Иван</name><name2>Иванович</name2></Callsign>",
  "GET /xml/callsign callsign=\"RK3AA\"&id=\"4711\"":
      "<Callsign><surname>Петров</surname><name>Пётр</name></Callsign>",
  "GET /xml/callsign callsign=\"R404\"&id=\"4711\"": "HTTP 404\n<surname>Ошибка</surname>",
  "GET /xml/callsign callsign=\"UA1ABC\"&id=\"old\"": "<Session><error>Session Timeout</error></Session>",
  "GET /xml/callsign *": "<Session><error>Not found</error></Session>"
})";

class OnlineBook : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HavePython()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
    // A new service for each test starts with an empty requests.log, so request checks see only
    // that test's traffic. It speaks plain HTTP.
    service_ = std::make_unique<LoopbackService>(dir_ / "service", kAnswers, false);
  }
  OnlineAccount Account(const std::string& address_tail = "/xml") const {
    // The empty string is the CA file, so only the system's trust store is used.
    return {service_->Address(address_tail), "judge", "s3cret &=x", "", 10};
  }

  TempDir dir_;
  std::unique_ptr<LoopbackService> service_;
  core::RecordingPrompter prompter_;
};

TEST_F(OnlineBook, LooksUpNamesInUtf8) {
  for (const char* tail : {"/xml", "/xml/"}) {
    SCOPED_TRACE(tail);
    OnlineCallBook book(Account(tail), &prompter_);
    BookAnswer a = book.Name("ua1abc");
    EXPECT_EQ(a.status, BookStatus::kFound) << a.error;
    // The full name is surname, name and patronymic joined by single blanks.
    EXPECT_EQ(a.name, "Иванов Иван Иванович");
    EXPECT_EQ(a.middle_name, "Иванович");
    BookAnswer b = book.Name("RK3AA");
    EXPECT_EQ(b.status, BookStatus::kFound);
    EXPECT_EQ(b.name, "Петров Пётр");  // no trailing blank for the missing patronymic
    EXPECT_EQ(book.Name("UA9XYZ").status, BookStatus::kNotFound);
    EXPECT_EQ(book.Name("UA1ABC,RK3AA").status, BookStatus::kNotFound);
  }
  // Successful lookups show the user no message.
  EXPECT_TRUE(prompter_.entries().empty());

  const std::string log = service_->Requests();
  // One login per book, the values quoted and percent-encoded, the password only in a body.
  EXPECT_NE(log.find("u=%22judge%22&p=%22s3cret%20%26%3Dx%22&agent=%22Quillmar%20v2.2%22"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("GET /xml//"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /xml/callsign?id=%224711%22&callsign=%22UA1ABC%22"), std::string::npos);
  EXPECT_EQ(log.find("UA1ABC,RK3AA"), std::string::npos) << "a list of calls is not asked";
  std::size_t logins = 0;
  for (auto p = log.find("POST /xml/login"); p != std::string::npos;
       p = log.find("POST /xml/login", p + 1)) {
    ++logins;
  }
  // Two books are built in the loop, and each logs in once for all four of its lookups, so there
  // are exactly two logins.
  EXPECT_EQ(logins, 2u);
  // Every GET line is checked, so the password never travels in a query string.
  for (auto p = log.find("GET "); p != std::string::npos; p = log.find("GET ", p + 1)) {
    EXPECT_EQ(log.substr(p, log.find('\n', p) - p).find("s3cret"), std::string::npos);
  }
}

TEST_F(OnlineBook, NoAccountSendsNothingAndSaysSoOnce) {
  OnlineAccount account = Account();
  // With an empty password, Name, OpenSession and LookUpCall all refuse. Together they show
  // exactly one message and send no request.
  account.password.clear();
  OnlineCallBook book(account, &prompter_);
  EXPECT_EQ(book.Name("UA1ABC").status, BookStatus::kNoAccess);
  EXPECT_EQ(book.OpenSession(), "");
  EXPECT_EQ(book.LookUpCall("UA1ABC", "4711"), "");
  ASSERT_EQ(prompter_.entries().size(), 1u);
  EXPECT_EQ(prompter_.entries()[0].title, "Нет доступа");
  EXPECT_EQ(prompter_.entries()[0].text,
            "Не указаны логин/пароль необходимые для доступа к Интернет ресурсу!");
  EXPECT_EQ(service_->Requests(), "");
}

TEST_F(OnlineBook, RefusedLoginIsNoAccess) {
  OnlineAccount account = Account();
  // The wrong password only matches the "POST /xml/login *" reply. The error keeps the service's
  // text but never echoes the password.
  account.password = "wrong";
  OnlineCallBook book(account, &prompter_);
  EXPECT_EQ(book.OpenSession(), "");
  BookAnswer a = book.Name("UA1ABC");
  EXPECT_EQ(a.status, BookStatus::kNoAccess);
  EXPECT_NE(a.error.find("Username/password incorrect"), std::string::npos) << a.error;
  EXPECT_EQ(a.error.find("wrong"), std::string::npos) << "the password is never repeated";
}

TEST_F(OnlineBook, ReplyTextAndATimedOutSession) {
  OnlineCallBook book(Account(), &prompter_);
  EXPECT_EQ(book.OpenSession(), "4711");
  // LookUpCall returns the raw reply, so a timed-out session shows up only as an error tag in the
  // text.
  EXPECT_EQ(TagValue(book.LookUpCall("UA1ABC", "4711"), "surname"), "Иванов");
  EXPECT_EQ(TagValue(book.LookUpCall("UA1ABC", "old"), "error"), "Session Timeout");
}

TEST_F(OnlineBook, NetworkAndServiceFailuresAreErrors) {
  // The service has no answers under /missing and replies 404, which must surface as an error
  // naming the HTTP status.
  OnlineAccount account = Account("/missing");
  OnlineCallBook book(account, &prompter_);
  BookAnswer a = book.Name("UA1ABC");
  EXPECT_EQ(a.status, BookStatus::kError);
  EXPECT_NE(a.error.find("HTTP 404"), std::string::npos) << a.error;

  // An error page is not a reply, whatever tags it happens to hold.
  OnlineCallBook book2(Account(), &prompter_);
  // R404 comes back with status 404 and a surname tag, and the name must stay empty because of the
  // status.
  BookAnswer page = book2.Name("R404");
  EXPECT_EQ(page.status, BookStatus::kError);
  EXPECT_EQ(page.name, "");

  // A refused connection on port 1 must also end as kError, not as not found.
  account.address = "http://127.0.0.1:1/xml";
  OnlineCallBook closed(account, &prompter_);
  EXPECT_EQ(closed.Name("UA1ABC").status, BookStatus::kError);
}

// Rows: header; UA1ABC with an empty name; a lower-case call with an old name; an unknown call
// with a blank name; RK3AA with a blank name.
core::Table DiplomaTable() {
  core::Table t(5, 3);
  t.SetRow(0, {"Имя файла", "Позывной", "Ф.И.О."});
  t.SetRow(1, {"UA1ABC", "UA1ABC", ""});
  t.SetRow(2, {"RK3AA", "rk3aa", "Старое Имя"});
  t.SetRow(3, {"UA9XYZ", "UA9XYZ", " "});
  t.SetRow(4, {"RK3AA", "RK3AA", " "});
  return t;
}

TEST_F(OnlineBook, AllEmptyFillsEveryEmptyNameAndLeavesUnknownOnes) {
  core::Table table = DiplomaTable();
  OnlineCallBook book(Account(), &prompter_);
  // kEmpty picks rows 1, 3 and 4, since a blank-only name counts as empty. That makes 3 asked,
  // with UA1ABC and RK3AA filled (2) and UA9XYZ not found (1). Row 2 is neither asked nor changed.
  FillSummary s = FillNamesOnline(book, table, {}, RowsToFill(table, {}, FillScope::kEmpty));
  EXPECT_EQ(table.Cell(1, 2), "Иванов Иван Иванович");
  EXPECT_EQ(table.Cell(2, 2), "Старое Имя");
  EXPECT_EQ(table.Cell(3, 2), " ");  // unknown: left as it was
  EXPECT_EQ(table.Cell(4, 2), "Петров Пётр");
  EXPECT_EQ(s.asked, 3u);
  EXPECT_EQ(s.filled, 2u);
  EXPECT_EQ(s.not_found, 1u);
}

TEST_F(OnlineBook, FillingWithoutAccessStopsAtOnce) {
  core::Table table = DiplomaTable();
  OnlineAccount account = Account();
  // Without a login, filling must stop before any lookup: no_access set, nothing asked, one
  // message, and every row equal to a fresh DiplomaTable.
  account.login.clear();
  OnlineCallBook book(account, &prompter_);
  FillSummary s = FillNamesOnline(book, table, {}, RowsToFill(table, {}, FillScope::kAll));
  EXPECT_TRUE(s.no_access);
  EXPECT_EQ(s.asked, 0u);
  EXPECT_EQ(prompter_.entries().size(), 1u);
  for (std::size_t r = 0; r < table.RowCount(); ++r) EXPECT_EQ(table.Row(r), DiplomaTable().Row(r));
}

TEST(OnlineBookTls, VerifiesTheServiceCertificate) {
  if (!test::HavePython()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  // The service's certificate is made with openssl, so the test can't run without it.
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl";
  TempDir dir;
  LoopbackService service(dir / "tls", kAnswers, true);
  OnlineAccount account{service.Address("/xml/"), "judge", "s3cret &=x", service.cert(), 10};
  OnlineCallBook trusted(account, nullptr);
  BookAnswer a = trusted.Name("UA1ABC");
  EXPECT_EQ(a.status, BookStatus::kFound) << a.error;
  EXPECT_EQ(a.name, "Иванов Иван Иванович");

  account.ca_file.clear();  // the self-signed certificate is not trusted by the system
  OnlineCallBook stranger(account, nullptr);
  BookAnswer b = stranger.Name("UA1ABC");
  EXPECT_EQ(b.status, BookStatus::kError);
  // The certificate failure message must not carry the password.
  EXPECT_EQ(b.error.find("s3cret"), std::string::npos);
}

}  // namespace
}  // namespace quillmar::comms
