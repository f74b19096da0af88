/*
 * Runs the qlm "call" command end to end as a child process. The first test writes a local Paradox
 * call book under the home folder's DAT directory. The second points the command at a loopback
 * call-book service and passes the password through an environment variable. Both tests check the
 * printed lines, the exit status and the error text, and the second also checks that the settings
 * file is left as it was.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "cli/run_qlm.h"
#include "comms/callbook_fixtures.h"
#include "core/codepage.h"

namespace quillmar::comms {
namespace {

using cli_test::RunQlm;
using core::test::TempDir;

TEST(QlmCallBook, PrintsTheLocalBookName) {
  TempDir home;
  std::filesystem::create_directories(home / "DAT");
  // The name is stored as Windows-1251 bytes under a 1251 header, so a UTF-8 name on stdout shows
  // that qlm decoded the code page.
  test::WriteParadox(home / "DAT" / "CBook.DB", {{"CALL", pxfAlpha, 12}, {"NAME", pxfAlpha, 40}},
                     {{"UA1ABC", core::Utf8ToCp1251("Иванов Иван Иванович")}}, 1251);
  auto r = RunQlm({"call", "--home", home.path().string(), "--book", "ua1abc", "UA9XYZ"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The call is echoed exactly as typed on the command line, even though the book holds it in
  // upper case.
  EXPECT_EQ(r.out, "ua1abc: Иванов Иван Иванович\nUA9XYZ: not in the call book\n");

  TempDir empty;
  // A home with no DAT/CBook.DB must make the command fail with status 3 and name the missing
  // file.
  r = RunQlm({"call", "--home", empty.path().string(), "--book", "UA1ABC"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("CBook.DB: no local call book"), std::string::npos) << r.err;
}

TEST(QlmCallBook, AsksTheOnlineBookWithThePasswordFromTheEnvironment) {
  if (!test::HavePython()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  TempDir home;
  // The login answer only matches when the form carries these exact agent, password and user
  // values. Any other callsign falls through to the "*" entry, which returns an error reply.
  test::LoopbackService service(home / "service", R"({
    "POST /book/login agent=\"Quillmar v2.2\"&p=\"pw\"&u=\"judge\"": "<session_id>s1</session_id>",
    "GET /book/callsign callsign=\"RK3AA\"&id=\"s1\"": "<surname>Петров</surname><name>Пётр</name>",
    "GET /book/callsign *": "<error>Not found</error>"})",
                                false);
  // The settings hold only the login and the service address. The password must come from the
  // variable named by --password-env.
  core::test::PutBytes(home / "SOption.ini", "[Online_CallBook]\r\nLogin=judge\r\nAddress=" +
                                                 service.Address("/book/") + "\r\n");
  const std::string settings_before = core::test::GetBytes(home / "SOption.ini");
  // std::system starts the child with this process's environment, so the variable has to be set
  // before RunQlm.
  setenv("QLM_TEST_BOOK_PASSWORD", "pw", 1);
  auto r = RunQlm({"call", "--home", home.path().string(), "--book", "--online", "--password-env",
                   "QLM_TEST_BOOK_PASSWORD", "RK3AA", "UA9XYZ"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "RK3AA: Петров Пётр\nUA9XYZ: not in the call book\n");
  // The run must not write the password or anything else into SOption.ini.
  EXPECT_EQ(core::test::GetBytes(home / "SOption.ini"), settings_before);

  // With the variable gone there is no password, so the command must stop with status 3 and the
  // missing-login/password message.
  unsetenv("QLM_TEST_BOOK_PASSWORD");
  r = RunQlm({"call", "--home", home.path().string(), "--book", "--online", "--password-env",
              "QLM_TEST_BOOK_PASSWORD", "RK3AA"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("Не указаны логин/пароль"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quillmar::comms
