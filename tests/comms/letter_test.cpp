// The letter's text, the addresses and the connection choices, without a server.

#include <gtest/gtest.h>

#include "comms/letter.h"
#include "comms/mail_address.h"
#include "comms/mail_connection.h"
#include "comms/mail_settings.h"
#include "comms/test_servers.h"
#include "core/files.h"

namespace quillmar::comms {
namespace {

namespace fs = std::filesystem;

// With no template file in home and kOpening, the English request still returns the Russian
// default shown here, with the contest name in quotes and the name and call joined after the
// closing words.
TEST(Letter, TextFromTemplatesDefaultsAndMacros) {
  testing::TempDir home;
  std::string opening = InitialLetterText(home.path(), LetterLanguage::kEnglish, "Кубок",
                                          "Иванов И И", "UA1ABC", DefaultTextUse::kOpening);
  EXPECT_EQ(
      opening,
      "Здравствуйте.\n\nРезультаты за соревнования \"Кубок\"\n\nС уважением, Иванов И И UA1ABC");
  // kLanguageChange produces a different default text from kOpening, so the last argument chooses
  // which built-in text is returned.
  EXPECT_NE(InitialLetterText(home.path(), LetterLanguage::kRussian, "Кубок", "N", "C",
                              DefaultTextUse::kLanguageChange)
                .find("Отчет за соревнования \"Кубок\""),
            std::string::npos);

  // The raw read below shows that the Russian template goes to SMessage_RU.msg, that LF becomes CR
  // LF and that the Cyrillic word is stored as single bytes.
  SaveLetterTemplate(home.path(), LetterLanguage::kRussian, "Привет, <CALL>!\n<Contest> / <Name>");
  // Windows-1251 with CR LF on disk, as the old program kept it.
  EXPECT_EQ(core::ReadFileBytes(home.path() / "SMessage_RU.msg"),
            "\xCF\xF0\xE8\xE2\xE5\xF2, <CALL>!\r\n<Contest> / <Name>");
  // Once a template exists, it is returned, back in UTF-8 with LF, as the next check proves, and
  // its macros are left as they are: "T", "N" and "C" are not substituted here.
  std::string text = InitialLetterText(home.path(), LetterLanguage::kRussian, "T", "N", "C",
                                       DefaultTextUse::kOpening);
  // ConvertMacros replaces <CALL>, <Contest> and <Name> with its second, third and fourth
  // arguments, using exactly these spellings of the macros.
  EXPECT_EQ(ConvertMacros(text, "UA1ABC", "Кубок", "Иванов"), "Привет, UA1ABC!\nКубок / Иванов");
  // With one template there, the other language starts empty instead of the default text.
  EXPECT_EQ(InitialLetterText(home.path(), LetterLanguage::kEnglish, "T", "N", "C",
                              DefaultTextUse::kOpening),
            "");

  // The text already ends in a blank line and the signature follows it directly; the mailing test
  // shows a CR LF blank line before the signature when the text has none.
  EXPECT_EQ(LetterBody("Text\n\n", LetterLanguage::kRussian),
            "Text\n\n*** Отправлено через программу \"Zelkor Quillmar\" ***");
  EXPECT_EQ(SignatureLine(LetterLanguage::kEnglish),
            "*** Sent through the program of \"Zelkor Quillmar\" ***");
  // The contest name is appended to a fixed "RESULTS CONTEST " prefix.
  EXPECT_EQ(LetterSubject("RDXC"), "RESULTS CONTEST RDXC");
  // The last of the 29 entries has an empty value and means no choice; the mailing test shows an
  // empty choice being sent as utf-8.
  EXPECT_EQ(Charsets().size(), 29u);
  EXPECT_STREQ(Charsets().back().display, "По умолчанию");
  EXPECT_STREQ(Charsets().back().value, "");
}

// BuildLetter keeps the chosen charset only if it can carry the text. Latin-1 has no Cyrillic, so
// "Привет" forces utf-8 and sets charset_fell_back; koi8-u can carry it, so it is kept and written
// into Content-Type.
TEST(Letter, CharsetThatCannotCarryTheTextFallsBackToUtf8) {
  testing::TempDir dir;
  Letter letter{"judge@example.test", "ua1aaa@example.test", "Results", "Привет", "iso-8859-1", {}};
  BuiltLetter built = BuildLetter(letter);
  EXPECT_TRUE(built.charset_fell_back);
  EXPECT_EQ(built.charset, "utf-8");
  letter.charset = "koi8-u";
  built = BuildLetter(letter);
  EXPECT_FALSE(built.charset_fell_back);
  EXPECT_NE(built.bytes.find("charset=koi8-u"), std::string::npos);
  // A CR LF blank line must separate the headers from the body.
  EXPECT_NE(built.bytes.find("\r\n\r\n"), std::string::npos);
  // A recipient with a line break would start a header of its own, so BuildLetter throws rather
  // than building the letter.
  letter.to = "a@b.test\nBcc: c@d.test";
  EXPECT_THROW(BuildLetter(letter), std::invalid_argument);
}

// Each rejected case breaks one rule: exactly one "@" with both sides non-empty, no spaces or line
// breaks, no lists or display names, and no empty domain label as in "b..org".
TEST(MailAddress, OneAddressOnly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ua1abc@mail.example", true},
      {"first.last+tag@sub.example.org", true},
      {"no-at-sign.example", false},
      {"two@at@example.org", false},
      {"@example.org", false},
      {"ua1abc@", false},
      {"ua1abc@example.org\r\nBcc: x@y.z", false},
      {"ua1abc@example.org\n", false},
      {"ua 1abc@example.org", false},
      {"a@b.org, c@d.org", false},
      {"Name <a@b.org>", false},
      {"a@b..org", false},
  };
  for (const auto& [address, ok] : cases) EXPECT_EQ(IsMailAddress(address), ok) << address;
  // ProposedServer joins the prefix to the text after "@". LoginFor gives either the local part or
  // the whole address, and the mailing test needs kWholeAddress for a server that expects the full
  // address.
  EXPECT_EQ(ProposedServer("smtp.", "ua1abc@mail.example"), "smtp.mail.example");
  EXPECT_EQ(ProposedServer("pop.", "ua1abc@mail.example"), "pop.mail.example");
  EXPECT_EQ(LoginFor("ua1abc@mail.example", LoginForm::kLocalPart), "ua1abc");
  EXPECT_EQ(LoginFor("ua1abc@mail.example", LoginForm::kWholeAddress), "ua1abc@mail.example");
}

// SecurityFromSettings maps the stored flag, method index and port to a mode. With SSL off the
// method is ignored (9 still gives kNone). With SSL on, methods 0 to 3 are accepted here while 4
// and -1 give nullopt. The port then decides: 465, 995 and 990 give implicit TLS, and 587, 25, 110
// and 21 give STARTTLS.
TEST(Connection, OldSslChoicesMeanModernTlsAndThePortChoosesHow) {
  struct Case {
    Protocol protocol;
    bool ssl;
    int method;
    int port;
    std::optional<Security> expected;
  };
  const std::vector<Case> cases = {
      {Protocol::kSmtp, true, 0, 465, Security::kImplicitTls},  // SSLv2 asked: TLS 1.2+ given
      {Protocol::kSmtp, true, 3, 587, Security::kStartTls},
      {Protocol::kSmtp, true, 1, 25, Security::kStartTls},
      {Protocol::kSmtp, false, 3, 25, Security::kNone},
      {Protocol::kSmtp, true, 4, 465, std::nullopt},  // "Выберите тип SSL!"
      {Protocol::kSmtp, true, -1, 465, std::nullopt},
      {Protocol::kPop3, true, 2, 995, Security::kImplicitTls},
      {Protocol::kPop3, true, 3, 110, Security::kStartTls},
      {Protocol::kPop3, false, 9, 110, Security::kNone},
      {Protocol::kFtp, true, 3, 21, Security::kStartTls},
      {Protocol::kFtp, true, 3, 990, Security::kImplicitTls},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecurityFromSettings(c.protocol, c.ssl, c.method, c.port), c.expected)
        << static_cast<int>(c.protocol) << " " << c.method << " " << c.port;
  }
  // A bracketed IPv6 host loses its brackets, and a host with no ":port" sets the port to 0.
  std::string host;
  int port = -1;
  ParseHostPort("smtp.example.org:587", host, port);
  EXPECT_EQ(host, "smtp.example.org");
  EXPECT_EQ(port, 587);
  ParseHostPort("[::1]:2525", host, port);
  EXPECT_EQ(host, "::1");
  EXPECT_EQ(port, 2525);
  ParseHostPort("pop.example.org", host, port);
  EXPECT_EQ(port, 0);
  // These inputs throw, in order: an empty string, port 0, a port above 65535, a port that is not
  // a number, a user part, and a space.
  for (const char* bad : {"", "host:0", "host:70000", "host:x", "user@host:25", "a b:25"}) {
    EXPECT_THROW(ParseHostPort(bad, host, port), std::invalid_argument) << bad;
  }
}

// Both settings groups share one SOption.ini. An empty file loads as the home folder and "/" for
// the FTP folder. Values survive Save and a reload, and the raw file holds no "Pass" text.
TEST(MailSettings, WindowsValuesRoundTripWithoutAnyPassword) {
  testing::TempDir home;
  core::IniFile ini(home.path() / "SOption.ini");
  ReceptionSettings rx = ReceptionSettings::LoadFrom(ini, home.path());
  EXPECT_EQ(rx.mail_save_folder, home.path().string());
  EXPECT_EQ(rx.ftp_server_folder, "/");
  rx.mail_address = "judge@example.test";
  rx.ftp_host = "ftp.example.test";
  rx.ftp_login = "judge";
  rx.SaveTo(ini);
  SendMailSettings send;
  send.sender_address = "judge@example.test";
  send.language = LetterLanguage::kEnglish;
  send.SaveTo(ini);
  ini.Save();
  core::IniFile again(home.path() / "SOption.ini");
  EXPECT_EQ(ReceptionSettings::LoadFrom(again, home.path()).ftp_host, "ftp.example.test");
  EXPECT_EQ(SendMailSettings::LoadFrom(again).language, LetterLanguage::kEnglish);
  EXPECT_EQ(core::ReadFileBytes(home.path() / "SOption.ini").find("Pass"), std::string::npos);

  // SendingServer and ReceivingServer combine the stored port and SSL choices with the given host,
  // login and password. They return nullopt when the stored SSL version is not a known one, here
  // 7.
  app::ProgramSettings settings;  // SMTP 465 over SSL, POP3 995 over SSL, method TLSv1
  auto smtp = SendingServer(settings, "smtp.example.test", "judge", "pw");
  ASSERT_TRUE(smtp.has_value());
  EXPECT_EQ(smtp->security, Security::kImplicitTls);
  EXPECT_EQ(smtp->port, 465);
  settings.SetPop3Ssl(false);
  EXPECT_EQ(ReceivingServer(settings, "pop.example.test", "judge", "pw")->security, Security::kNone);
  settings.smtp_ssl_version = static_cast<app::SslVersion>(7);
  EXPECT_FALSE(SendingServer(settings, "smtp.example.test", "judge", "pw").has_value());
}

}  // namespace
}  // namespace quillmar::comms
