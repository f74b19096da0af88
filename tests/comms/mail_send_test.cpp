// The mailing against a real SMTP server on the loopback address: what the participants
// receive (headers, charset, each kind of attachment, the signature line of the chosen
// language), the journal lines, and the per-recipient state that makes a second send retry
// exactly the failed letters.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "comms/mail_address.h"
#include "comms/mail_gmime.h"
#include "comms/mail_read.h"
#include "comms/mail_send.h"
#include "comms/test_servers.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/prompter.h"

namespace quillmar::comms {
namespace {

namespace fs = std::filesystem;
using testing::ServerTls;
using testing::SmtpServer;
using testing::TempDir;

// Parent folders are created first so the fixture can write straight into reports, UBN and
// diplomas. Binary mode keeps CR LF and zero bytes unchanged.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A report folder of four participants, a UBN folder as the UBN writer fills it (files
// named after the calls), a diploma folder (files named after the reports) and a results
// file.
struct Fixture {
  // dir must come first: members are initialised in declaration order, and the paths below are
  // built from it.
  TempDir dir;
  fs::path reports = dir.path() / "reports";
  fs::path ubn = dir.path() / "UBN";
  fs::path diplomas = dir.path() / "diplomas";
  fs::path results = dir.path() / "results.html";

  Fixture() {
    // The first report's file is not named after its call: its UBN file is found by the
    // call, its diploma by the file name.
    Write(reports / "ua1aaa_log.cbr",
          "START-OF-LOG: 3.0\r\nCALLSIGN: UA1AAA\r\nEMAIL: first@example.test\r\n"
          "QSO: 14000 CW 2024-03-02 1200 UA1AAA 599 001 UA2BBB 599 001\r\nEND-OF-LOG:\r\n");
    // Two EMAIL lines: the table takes the last one, trimmed of its spaces, as checked in the
    // first mailing test.
    Write(reports / "UA2BBB.cbr",
          "START-OF-LOG: 3.0\r\nCALLSIGN: UA2BBB\r\nEMAIL: old@example.test\r\n"
          "EMAIL:   second@example.test  \r\nEND-OF-LOG:\r\n");
    // UA3CCC has no EMAIL line and UA4DDD has no "@" in its address, so the table leaves both
    // unticked and only two letters go out.
    Write(reports / "UA3CCC.cbr", "START-OF-LOG: 3.0\r\nCALLSIGN: UA3CCC\r\nEND-OF-LOG:\r\n");
    Write(reports / "UA4DDD.cbr",
          "START-OF-LOG: 3.0\r\nCALLSIGN: UA4DDD\r\nEMAIL: "
          "no-at-sign.example.test\r\nEND-OF-LOG:\r\n");
    // The UBN text is stored in Windows-1251, and the received attachment must match these bytes
    // exactly, not a UTF-8 version of them.
    Write(ubn / "UA1AAA.UBN", core::Utf8ToCp1251("UBN of UA1AAA: QSO 1 не подтверждено\r\n"));
    Write(ubn / "UA3CCC.UBN", "UBN of UA3CCC\r\n");
    // The length 17 is given because the literal contains a zero byte, where the char* constructor
    // alone would stop.
    Write(diplomas / "UA1AAA_LOG.zip", std::string("PK\x03\x04 diploma\x00\xff", 17));
    // The results file is attached to every letter, even one with no UBN file or diploma.
    Write(results, "<html><body>Итоги</body></html>\n");
  }

  // The first display name differs from the call UA1AAA read from the file. This lets the tests
  // tell row names, which are used for diplomas and journal lines, apart from calls, which are
  // used for UBN files.
  MailTable Table() const {
    return MailTable::FromReports({"UA1AAA_LOG", "UA2BBB", "UA3CCC", "UA4DDD"},
                                  {reports / "ua1aaa_log.cbr", reports / "UA2BBB.cbr",
                                   reports / "UA3CCC.cbr", reports / "UA4DDD.cbr"});
  }

  // The CA file lets the client verify the test server's certificate. A zero pause keeps
  // multi-letter tests from waiting between letters.
  MailingOptions Options(const SmtpServer& server, Security security) const {
    MailingOptions o;
    o.server.host = "127.0.0.1";
    o.server.port = server.port();
    o.server.security = security;
    o.server.login = "judge";
    o.server.password = "secret";
    o.server.ca_file = server.ca_file().string();
    o.server.timeout = std::chrono::seconds(20);
    o.from = "judge@example.test";
    o.subject = "Итоги RESULTS CONTEST TEST";
    o.text = "Здравствуйте.\n\nРезультаты за соревнования \"Кубок\"";
    o.results_file = results;
    o.ubn_folder = ubn;
    o.diploma_folder = diplomas;
    o.pause = std::chrono::milliseconds(0);
    return o;
  }
};

// The parts of a received letter, read back with GMime.
struct Parsed {
  std::string subject;
  std::string mailer;
  std::string text_charset;
  std::string text;                                        // decoded from its charset to UTF-8
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  // file_encodings runs parallel to files: the same index gives the same attachment.
  std::vector<std::string> file_encodings;
};

// g_convert turns the bytes from the named charset into UTF-8. On failure a "<not charset>" marker
// is returned, so a wrong declared charset shows up in the assertion message instead of stopping
// the test.
std::string Decode(const std::string& bytes, const std::string& charset) {
  GError* error = nullptr;
  gsize written = 0;
  gchar* utf8 = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", charset.c_str(),
                          nullptr, &written, &error);
  if (!utf8) {
    g_clear_error(&error);
    return "<not " + charset + ">";
  }
  std::string out(utf8, written);
  g_free(utf8);
  return out;
}

// Only top-level parts are visited: the direct children of a multipart, or the single body. A part
// with a filename counts as a file, and any other part is taken as the text and decoded by its
// charset parameter.
Parsed Parse(const std::string& message) {
  EnsureGMime();
  Parsed p;
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(message.data(), message.size()));
  GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  GPtr<GMimeMessage> msg(g_mime_parser_construct_message(parser.get(), nullptr));
  // A message GMime cannot parse yields an empty Parsed, so the later assertions fail instead of
  // reading null pointers.
  if (!msg) return p;
  p.subject = g_mime_message_get_subject(msg.get()) ? g_mime_message_get_subject(msg.get()) : "";
  const char* mailer = g_mime_object_get_header(GCast<GMimeObject>(msg.get()), "X-Mailer");
  p.mailer = mailer ? mailer : "";
  GMimeObject* top = g_mime_message_get_mime_part(msg.get());
  std::vector<GMimeObject*> parts;
  if (GIsA(top, g_mime_multipart_get_type())) {
    auto* multi = GCast<GMimeMultipart>(top);
    for (int i = 0; i < g_mime_multipart_get_count(multi); ++i) {
      parts.push_back(g_mime_multipart_get_part(multi, i));
    }
  } else {
    parts.push_back(top);
  }
  for (GMimeObject* object : parts) {
    auto* part = GCast<GMimePart>(object);
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    // The data wrapper writes the content with its transfer encoding removed, so bytes holds the
    // file's real content and can be compared with what was on disk.
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), out.get());
    std::string bytes = MemStreamBytes(out.get());
    const char* name = g_mime_part_get_filename(part);
    if (name) {
      p.files.emplace_back(name, bytes);
      p.file_encodings.push_back(
          g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(part)));
    } else {
      const char* charset =
          g_mime_content_type_get_parameter(g_mime_object_get_content_type(object), "charset");
      p.text_charset = charset ? charset : "";
      p.text = Decode(bytes, p.text_charset);
    }
  }
  return p;
}

// Matching is on whole lines, so a line that merely contains the text does not count.
bool HasLine(const core::Journal& journal, const std::string& line) {
  for (const std::string& l : journal.Lines()) {
    if (l == line) return true;
  }
  return false;
}

// charset and sent_charset differ only where the choice is empty, and an empty choice is declared
// as utf-8.
struct TlsCase {
  ServerTls server;
  Security security;
  LetterLanguage language;
  std::string charset;       // chosen
  std::string sent_charset;  // what the letter says
};

// One mailing is run over each connection kind, each with its own language and charset, and the
// received letters are read back. Each case builds a fresh Fixture and server, so letters from one
// case never mix with another's.
TEST(Mailing, LettersArriveWithHeadersCharsetAttachmentsAndSignature) {
  if (auto why = testing::MissingSmtp(); !why.empty()) GTEST_SKIP() << why;
  const std::vector<TlsCase> cases = {
      {ServerTls::kStartTls, Security::kStartTls, LetterLanguage::kEnglish, "koi8-r", "koi8-r"},
      {ServerTls::kImplicit, Security::kImplicitTls, LetterLanguage::kRussian, "", "utf-8"},
      {ServerTls::kNone, Security::kNone, LetterLanguage::kRussian, "windows-1251", "windows-1251"},
  };
  for (const TlsCase& c : cases) {
    SCOPED_TRACE(c.sent_charset);
    Fixture fx;
    SmtpServer server(c.server);
    MailTable table = fx.Table();
    ASSERT_EQ(table.Count(), 4u);
    // Ticked rows are those with a usable address; UA3CCC and UA4DDD are left out.
    EXPECT_EQ(table.Selected(), 2u);  // no EMAIL line; an address without "@"
    EXPECT_EQ(table.rows()[1].address, "second@example.test");  // the last EMAIL line wins
    // The call comes from the CALLSIGN line, not from the row name UA1AAA_LOG.
    EXPECT_EQ(table.rows()[0].call, "UA1AAA");

    MailingOptions options = fx.Options(server, c.security);
    options.language = c.language;
    options.charset = c.charset;
    core::Journal journal;
    core::Progress progress;
    core::RecordingPrompter prompter;
    MailingSummary summary = SendLetters(table, options, journal, progress, prompter);
    EXPECT_EQ(summary.sent, 2u) << journal.Text();
    EXPECT_EQ(summary.failed, 0u);
    // Each row that is sent is unticked, so nothing is left selected.
    EXPECT_EQ(table.Selected(), 0u);
    EXPECT_TRUE(HasLine(journal, "Отправка писем участникам соревнований..."));
    // The parentheses list the extra files found for that participant: both for the first, none
    // for the second. The results file is never named there.
    EXPECT_TRUE(HasLine(
        journal, "Письмо UA1AAA_LOG [first@example.test] успешно доставлено (UBN и Диплом)!"));
    EXPECT_TRUE(HasLine(journal, "Письмо UA2BBB [second@example.test] успешно доставлено ()!"));

    auto letters = server.Letters();
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].from, "judge@example.test");
    EXPECT_EQ(letters[0].to, std::vector<std::string>{"first@example.test"});
    EXPECT_EQ(letters[0].login, "judge");
    EXPECT_EQ(letters[1].to, std::vector<std::string>{"second@example.test"});

    Parsed first = Parse(letters[0].message);
    EXPECT_EQ(first.subject, "Итоги RESULTS CONTEST TEST");
    // The subject is not raw 8-bit text but an encoded word.
    EXPECT_NE(letters[0].message.find("Subject: =?"), std::string::npos);
    EXPECT_EQ(first.mailer, "Zelkor Quillmar");
    EXPECT_EQ(first.text_charset, c.sent_charset);
    EXPECT_NE(first.text.find("Здравствуйте."), std::string::npos) << first.text;
    std::string signature = SignatureLine(c.language);
    // The signature must come after a CR LF blank line, and the other language's signature must be
    // absent.
    EXPECT_NE(first.text.find("\r\n\r\n" + signature), std::string::npos) << first.text;
    EXPECT_EQ(first.text.find(SignatureLine(c.language == LetterLanguage::kEnglish
                                                ? LetterLanguage::kRussian
                                                : LetterLanguage::kEnglish)),
              std::string::npos);
    // Attachment order is the results file, then the UBN file found by the call, then the diploma
    // found by the row name. The check below requires base64 for each of them, the HTML text
    // included.
    ASSERT_EQ(first.files.size(), 3u);
    EXPECT_EQ(first.files[0].first, "results.html");
    EXPECT_EQ(first.files[0].second, "<html><body>Итоги</body></html>\n");
    EXPECT_EQ(first.files[1].first, "UA1AAA.UBN");
    EXPECT_EQ(first.files[1].second,
              core::Utf8ToCp1251("UBN of UA1AAA: QSO 1 не подтверждено\r\n"));
    EXPECT_EQ(first.files[2].first, "UA1AAA_LOG.zip");
    EXPECT_EQ(first.files[2].second, std::string("PK\x03\x04 diploma\x00\xff", 17));
    for (const std::string& encoding : first.file_encodings) EXPECT_EQ(encoding, "base64");

    // The second participant has neither a UBN file nor a diploma: his letter carries the
    // common file alone, nothing left over from the first letter.
    Parsed second = Parse(letters[1].message);
    ASSERT_EQ(second.files.size(), 1u);
    EXPECT_EQ(second.files[0].first, "results.html");
  }
}

// The server rejects only the second recipient. The failed row keeps its tick and the server's
// error, so a second SendLetters sends that row alone: the server ends with exactly two letters,
// and the first participant is not written to twice.
TEST(Mailing, FailedAddressStaysTickedAndSecondSendRetriesOnlyIt) {
  if (auto why = testing::MissingSmtp(); !why.empty()) GTEST_SKIP() << why;
  Fixture fx;
  SmtpServer server(ServerTls::kStartTls);
  server.Reject({"second@example.test"});
  MailTable table = fx.Table();
  MailingOptions options = fx.Options(server, Security::kStartTls);
  core::Journal journal;
  core::Progress progress;
  core::RecordingPrompter prompter;

  MailingSummary first = SendLetters(table, options, journal, progress, prompter);
  EXPECT_EQ(first.sent, 1u);
  EXPECT_EQ(first.failed, 1u);
  // The journal gives a general message, while the row's error field keeps the server's reply,
  // which includes the 550 code.
  EXPECT_TRUE(HasLine(journal,
                      "Письмо UA2BBB [second@example.test] не доставлено: Нет соединения с "
                      "Интернетом или ошибка в введенных данных!"));
  EXPECT_FALSE(table.rows()[0].ticked);
  EXPECT_EQ(table.rows()[0].state, SendState::kSent);
  EXPECT_TRUE(table.rows()[1].ticked);
  EXPECT_EQ(table.rows()[1].state, SendState::kFailed);
  EXPECT_NE(table.rows()[1].error.find("550"), std::string::npos) << table.rows()[1].error;
  EXPECT_EQ(table.Selected(), 1u);

  // An empty list clears the rejections, so the retry succeeds.
  server.Reject({});
  MailingSummary second = SendLetters(table, options, journal, progress, prompter);
  EXPECT_EQ(second.sent, 1u);
  EXPECT_EQ(second.failed, 0u);
  auto letters = server.Letters();
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(letters[0].to, std::vector<std::string>{"first@example.test"});
  EXPECT_EQ(letters[1].to, std::vector<std::string>{"second@example.test"});
  EXPECT_EQ(table.rows()[1].state, SendState::kSent);
  EXPECT_EQ(table.Selected(), 0u);
}

// The server accepts only the whole address as login. The local part fails every letter and keeps
// both rows ticked; with LoginFor(kWholeAddress) both go through. The password must not appear in
// the journal at any point.
TEST(Mailing, WrongLoginFailsEveryLetterAndPasswordStaysOutOfTheJournal) {
  if (auto why = testing::MissingSmtp(); !why.empty()) GTEST_SKIP() << why;
  Fixture fx;
  SmtpServer server(ServerTls::kImplicit, "judge@example.test", "pa55-Word");
  MailTable table = fx.Table();
  MailingOptions options = fx.Options(server, Security::kImplicitTls);
  options.server.login = "judge";  // this server wants the whole address
  options.server.password = "pa55-Word";
  core::Journal journal;
  core::Progress progress;
  core::RecordingPrompter prompter;
  EXPECT_EQ(SendLetters(table, options, journal, progress, prompter).failed, 2u);
  EXPECT_EQ(table.Selected(), 2u);
  options.server.login = LoginFor(options.from, LoginForm::kWholeAddress);
  EXPECT_EQ(SendLetters(table, options, journal, progress, prompter).sent, 2u) << journal.Text();
  ASSERT_EQ(server.Letters().size(), 2u);
  EXPECT_EQ(server.Letters()[0].login, "judge@example.test");
  EXPECT_EQ(journal.Text().find("pa55-Word"), std::string::npos);
}

TEST(Mailing, AddressWithLineBreakIsRefusedAndNeverReachesAHeader) {
  if (auto why = testing::MissingSmtp(); !why.empty()) GTEST_SKIP() << why;
  Fixture fx;
  SmtpServer server(ServerTls::kNone);
  MailTable table = fx.Table();
  // The judge's edit (or a report) tries to smuggle a header in.
  table.rows()[0].address = "first@example.test\r\nBcc: victim@example.test";
  MailingOptions options = fx.Options(server, Security::kNone);
  core::Journal journal;
  core::Progress progress;
  core::RecordingPrompter prompter;
  MailingSummary summary = SendLetters(table, options, journal, progress, prompter);
  EXPECT_EQ(summary.sent, 1u);
  EXPECT_EQ(summary.failed, 1u);
  // kRefused is a separate state from kFailed. The address is refused before sending, the row
  // stays ticked, and only the other letter reaches the server.
  EXPECT_EQ(table.rows()[0].state, SendState::kRefused);
  EXPECT_TRUE(table.rows()[0].ticked);
  auto letters = server.Letters();
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0].message.find("victim"), std::string::npos);
  // Each of the two line-break characters is shown as a space, so the journal line stays a single
  // line.
  EXPECT_TRUE(HasLine(journal,
                      "Письмо UA1AAA_LOG [first@example.test  Bcc: victim@example.test] "
                      "не отправлено: адрес неверен!"));
}

// The stopper cancels after 300 ms, during the ten-minute pause after the first letter.
// SendLetters must leave the pause at once, report cancelled and keep the second row ticked.
TEST(Mailing, PauseBetweenLettersEndsAtOnceWhenCancelled) {
  if (auto why = testing::MissingSmtp(); !why.empty()) GTEST_SKIP() << why;
  Fixture fx;
  SmtpServer server(ServerTls::kNone);
  MailTable table = fx.Table();
  MailingOptions options = fx.Options(server, Security::kNone);
  options.pause = std::chrono::minutes(10);
  core::Journal journal;
  core::Progress progress;
  core::RecordingPrompter prompter;
  CancelFlag cancel;
  std::thread stopper([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel.Cancel();
  });
  auto start = std::chrono::steady_clock::now();
  MailingSummary summary = SendLetters(table, options, journal, progress, prompter, &cancel);
  auto waited = std::chrono::steady_clock::now() - start;
  // The thread is joined before the checks, since destroying a joinable std::thread calls
  // std::terminate.
  stopper.join();
  EXPECT_TRUE(summary.cancelled);
  EXPECT_EQ(summary.sent, 1u);
  // The generous bound still proves the ten-minute pause was cut short, while allowing for slow
  // SMTP exchanges.
  EXPECT_LT(waited, std::chrono::minutes(5));  // not the ten-minute pause
  EXPECT_TRUE(HasLine(journal, "Отправка писем остановлена."));
  EXPECT_EQ(table.Selected(), 1u);  // the second letter is still to be sent
}

// No results file, UBN folder or diploma folder is set, so nothing can be attached. SendLetters
// stops after one prompt, writes nothing to the journal and needs no server, which is why this
// test is never skipped.
TEST(Mailing, NothingChosenStopsBeforeTheFirstLetter) {
  Fixture fx;
  MailTable table = fx.Table();
  MailingOptions options;
  options.from = "judge@example.test";
  core::Journal journal;
  core::Progress progress;
  core::RecordingPrompter prompter;
  MailingSummary summary = SendLetters(table, options, journal, progress, prompter);
  EXPECT_FALSE(summary.started);
  ASSERT_EQ(prompter.entries().size(), 1u);
  EXPECT_EQ(prompter.entries()[0].title, "Ошибка отправки результатов");
  EXPECT_EQ(prompter.entries()[0].text, "Вы не выбрали файл! Выберите и повторите попытку");
  EXPECT_TRUE(journal.Empty());
}

// With dry_run_folder set, each letter is written as a .eml file named after its row instead of
// being sent, and sent counts the files written.
TEST(Mailing, DryRunWritesOneLetterFilePerParticipant) {
  Fixture fx;
  MailTable table = fx.Table();
  MailingOptions options;
  options.from = "judge@example.test";
  options.subject = "RESULTS CONTEST TEST";
  options.text = "Hello";
  options.ubn_folder = fx.ubn;
  options.diploma_folder = fx.diplomas;
  options.diploma_extension = "pdf";  // the first participant's diploma is a .zip: not his
  Write(fx.diplomas / "UA2BBB.pdf", "%PDF");
  options.dry_run_folder = fx.dir.path() / "letters";
  fs::create_directories(options.dry_run_folder);
  core::Journal journal;
  core::Progress progress;
  core::RecordingPrompter prompter;
  MailingSummary summary = SendLetters(table, options, journal, progress, prompter);
  EXPECT_EQ(summary.sent, 2u);
  // The first letter carries only its UBN file: no results file is set, and its .zip diploma does
  // not match the pdf extension.
  ReceivedMail first = ParseMail(core::ReadFileBytes(options.dry_run_folder / "UA1AAA_LOG.eml"));
  ASSERT_EQ(first.files.size(), 1u);
  EXPECT_EQ(first.files[0].name, "UA1AAA.UBN");
  EXPECT_TRUE(fs::exists(options.dry_run_folder / "UA2BBB.eml"));
  // The parentheses name only the extras actually attached: UBN for the first participant, Диплом
  // for the second.
  EXPECT_TRUE(HasLine(journal,
                      "Письмо UA1AAA_LOG [first@example.test] записано в файл UA1AAA_LOG.eml (UBN)"));
  EXPECT_TRUE(HasLine(journal,
                      "Письмо UA2BBB [second@example.test] записано в файл UA2BBB.eml (Диплом)"));
}

}  // namespace
}  // namespace quillmar::comms
