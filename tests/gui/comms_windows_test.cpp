// The mailing and report-reception windows under the offscreen platform, against real
// servers on 127.0.0.1 started by the test: aiosmtpd for the letters, dovecot for POP3,
// pyftpdlib for FTP. Passwords come from the in-memory store.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <fstream>
#include <sstream>

#include "app/secret_store.h"
#include "app/session.h"
#include "comms/test_servers.h"
#include "core/files.h"
#include "gui/run/stage_runner.h"
#include "gui/windows/ftp_page.h"
#include "gui/windows/mail_window.h"
#include "gui/windows/reception_window.h"

#include "gui_test_support.h"

using namespace quillmar;
namespace fs = std::filesystem;
using comms::testing::TempDir;

namespace {

using gui::test::Snap;
using gui::test::TestAnswerer;

// Writes the bytes unchanged in binary mode and creates the missing parent folders first, so a
// report can be placed under a folder that does not exist yet; an existing file is overwritten.
void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// Reads the whole file in binary mode, so saved attachments and FTP downloads compare byte for
// byte with what the servers were given.
std::string Get(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Joins every journal line with a newline so a single find can check that a message was logged, or
// that a password never was.
std::string JournalText(const app::Session& session) {
  std::string all;
  for (const std::string& line : session.journal.Lines()) all += line + "\n";
  return all;
}

// A program folder, a session over it and the runner the windows use, as the main window
// makes them.
struct Desk {
  TempDir home;
  // Shared with the runner's prompter, so whatever the windows tell the judge stays in its
  // messages for the test to read.
  std::shared_ptr<TestAnswerer> answerer = std::make_shared<TestAnswerer>();
  gui::StageRunner runner;
  // Held by pointer because it can only be built once the runner exists: it takes the runner's
  // prompter and progress. Being declared after the runner, it is destroyed before it.
  std::unique_ptr<app::Session> session;
  app::MemorySecretStore store;

  // The answerer goes in before the session is made, so nothing the session asks reaches a real
  // dialog. SetSession then gives the runner the session it works on.
  Desk() {
    runner.prompter().SetAnswerer(answerer);
    session = std::make_unique<app::Session>(home.path(), runner.prompter(), runner.progress());
    runner.SetSession(session.get());
  }
};

// A letter with one attached file, sent at `date` (RFC 5322 form).
std::string LetterWithFile(const std::string& from, const std::string& date,
                           const std::string& file, const std::string& content) {
  // Lines end in CRLF. The multipart body has a plain-text part and an attachment named `file`.
  // The content goes in raw, with no transfer encoding. The Date header is what the reception
  // window compares with its from/to range.
  return "From: " + from + "\r\nTo: judge@127.0.0.1\r\nSubject: report\r\nDate: " + date +
         "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
         "--b1\r\nContent-Type: text/plain\r\n\r\nmy report\r\n"
         "--b1\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
         "filename=\"" +
         file + "\"\r\n\r\n" + content + "\r\n--b1--\r\n";
}

}  // namespace

// Each slot builds its own Desk and its own server, so no state passes from one test to the next.
// QtTest runs the private slots in the order declared.
class CommsWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void SendsLettersAndRetriesOnlyTheFailedOne();
  void StopEndsThePauseBetweenLetters();
  void ReceivesMailInsideTheDateWindow();
  void ListsBrowsesAndReceivesFromFtp();
};

// Two participants with addresses in their reports, one without: the letters reach the SMTP
// server with the results file; a refused address stays ticked and the second press sends
// only it; the password goes to the store, never into the journal or SOption.ini.
void CommsWindowsTest::SendsLettersAndRetriesOnlyTheFailedOne() {
  // An empty reason means the SMTP tool is present; otherwise the reason becomes the skip text.
  if (std::string why = comms::testing::MissingSmtp(); !why.empty()) QSKIP(why.c_str());
  comms::testing::SmtpServer smtp(comms::testing::ServerTls::kNone);
  Desk desk;
  fs::path reports = desk.home.path() / "reports";
  Put(reports / "UA1AAA.cbr", "START-OF-LOG: 3.0\nCALLSIGN: UA1AAA\nEMAIL: ua1aaa@example.org\n");
  Put(reports / "UA2BBB.cbr", "START-OF-LOG: 3.0\nCALLSIGN: UA2BBB\nEMAIL: ua2bbb@example.org\n");
  // No EMAIL line, so this row starts unticked: three reports counted, two selected, and row 2 has
  // Unchecked.
  Put(reports / "UA3CCC.cbr", "START-OF-LOG: 3.0\nCALLSIGN: UA3CCC\n");
  Put(desk.home.path() / "results.txt", "RESULTS TABLE\n");
  desk.session->report_folder = reports;
  desk.session->report_files = {"UA1AAA", "UA2BBB", "UA3CCC"};
  desk.session->settings.smtp_ssl = false;
  desk.session->settings.smtp_port = smtp.port();
  desk.session->settings.send_pause_seconds = 1;
  // The server refuses this one recipient, so within a single run the second row fails while the
  // first goes through.
  smtp.Reject({"ua2bbb@example.org"});

  gui::MailWindow window(*desk.session, desk.runner, desk.store);
  QAbstractItemModelTester tester(window.model(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  window.Open();
  window.show();
  QCOMPARE(window.count_label()->text(), QString("Количество: 3"));
  QCOMPARE(window.selected_label()->text(), QString("Выбрано: 2"));
  QCOMPARE(window.model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

  window.address()->setText("judge@127.0.0.1");
  // The key presses go through the editor as typing would, and the text ends as it was set. The
  // server field then reads "smtp." followed by the part of the address after "@".
  QTest::keyClick(window.address(), Qt::Key_End);  // the server follows the address
  QTest::keyClicks(window.address(), " ");
  QTest::keyClick(window.address(), Qt::Key_Backspace);
  QCOMPARE(window.server()->text(), QString("smtp.127.0.0.1"));
  // The derived host is replaced with the real loopback server before sending.
  window.server()->setText("127.0.0.1");
  window.password()->setText("secret");
  window.SetResultsFile(desk.home.path() / "results.txt");

  QSignalSpy finished(&window, &gui::MailWindow::SendFinished);
  QVERIFY(window.Send());
  // Sending runs on the worker thread, and the button stays disabled until SendFinished.
  QVERIFY(!window.send_button()->isEnabled());
  QVERIFY(finished.wait(60000));
  auto letters = smtp.Letters();
  // Only the accepted letter reaches the server; the refused recipient leaves nothing in Letters.
  QCOMPARE(letters.size(), std::size_t{1});
  QCOMPARE(letters[0].to, std::vector<std::string>{"ua1aaa@example.org"});
  QCOMPARE(letters[0].login, std::string("judge"));
  QVERIFY(letters[0].message.find("results.txt") != std::string::npos);
  QVERIFY(letters[0].message.find("UkVTVUxUUyBUQUJMRQ") != std::string::npos);  // base64
  // The failed row stays ticked, so one is still selected; it is the only row the next press
  // sends.
  QCOMPARE(window.selected_label()->text(), QString("Выбрано: 1"));
  Snap(window, "mail_window");
  QCOMPARE(window.table().rows()[1].state, comms::SendState::kFailed);
  QVERIFY(window.model()->index(1, 2).data().toString().startsWith("не доставлено"));
  std::string journal = JournalText(*desk.session);
  QVERIFY(journal.find("Письмо UA1AAA [ua1aaa@example.org] успешно доставлено") !=
          std::string::npos);
  QVERIFY(journal.find("Письмо UA2BBB [ua2bbb@example.org] не доставлено") != std::string::npos);

  // An empty list lifts the refusal. Letters accumulates across runs, so after the retry it holds
  // two, and the second is the retried address.
  smtp.Reject({});
  finished.clear();
  QVERIFY(window.Send());
  QVERIFY(finished.wait(60000));
  letters = smtp.Letters();
  QCOMPARE(letters.size(), std::size_t{2});
  QCOMPARE(letters[1].to, std::vector<std::string>{"ua2bbb@example.org"});
  QCOMPARE(window.selected_label()->text(), QString("Выбрано: 0"));

  window.close();
  QCOMPARE(desk.store.Get("smtp/judge@127.0.0.1@127.0.0.1"), std::optional<std::string>("secret"));
  QVERIFY(JournalText(*desk.session).find("secret") == std::string::npos);
  // ResolveNoCase finds SOption.ini whatever the case of its name on disk.
  std::string ini = Get(core::ResolveNoCase(desk.home.path(), "SOption.ini"));
  QVERIFY(ini.find("judge@127.0.0.1") != std::string::npos);
  QVERIFY(ini.find("secret") == std::string::npos);
}

// With a ten-minute pause between letters, "Стоп" after the first letter ends the run at
// once, and the window answers meanwhile.
void CommsWindowsTest::StopEndsThePauseBetweenLetters() {
  if (std::string why = comms::testing::MissingSmtp(); !why.empty()) QSKIP(why.c_str());
  comms::testing::SmtpServer smtp(comms::testing::ServerTls::kNone);
  Desk desk;
  fs::path reports = desk.home.path() / "reports";
  Put(reports / "UA1AAA.cbr", "START-OF-LOG: 3.0\nEMAIL: ua1aaa@example.org\n");
  Put(reports / "UA2BBB.cbr", "START-OF-LOG: 3.0\nEMAIL: ua2bbb@example.org\n");
  Put(desk.home.path() / "results.txt", "R\n");
  desk.session->report_folder = reports;
  desk.session->report_files = {"UA1AAA", "UA2BBB"};
  desk.session->settings.smtp_ssl = false;
  desk.session->settings.smtp_port = smtp.port();
  // A 600-second pause means the run could only end within the 5-second wait below if Stop cuts
  // the pause short.
  desk.session->settings.send_pause_seconds = 600;

  gui::MailWindow window(*desk.session, desk.runner, desk.store);
  window.Open();
  window.address()->setText("judge@127.0.0.1");
  window.server()->setText("127.0.0.1");
  window.password()->setText("secret");
  window.SetResultsFile(desk.home.path() / "results.txt");
  QSignalSpy finished(&window, &gui::MailWindow::SendFinished);
  QVERIFY(window.Send());
  // QTRY keeps the event loop running while it polls, so the worker's progress reaches the window
  // during the wait.
  QTRY_COMPARE_WITH_TIMEOUT(smtp.Letters().size(), std::size_t{1}, 30000);
  QTest::qWait(200);
  QVERIFY(window.Running());
  QVERIFY(window.stop_button()->isEnabled());
  QTest::mouseClick(window.stop_button(), Qt::LeftButton);
  // Five seconds is far shorter than the pause, so a SendFinished signal here shows that Stop
  // ended the wait.
  QVERIFY(finished.wait(5000));
  QCOMPARE(smtp.Letters().size(), std::size_t{1});
  // The unsent second letter keeps its tick.
  QCOMPARE(window.selected_label()->text(), QString("Выбрано: 1"));
}

// Three letters: inside the window with "log.cbr", inside from another sender also with
// "log.cbr", and one a day before the start: two files are saved, none overwritten.
void CommsWindowsTest::ReceivesMailInsideTheDateWindow() {
  if (std::string why = comms::testing::MissingPop3(); !why.empty()) QSKIP(why.c_str());
  comms::testing::Pop3Server pop;
  pop.Deliver(
      LetterWithFile("ua1aaa@example.org", "Sat, 02 Mar 2024 12:00:00 +0000", "log.cbr", "FIRST"));
  pop.Deliver(
      LetterWithFile("ua2bbb@example.org", "Sun, 03 Mar 2024 08:00:00 +0000", "log.cbr", "SECOND"));
  // 29 February falls before the window's start of 2 March 00:00 UTC, so this letter is counted
  // but its file is not saved.
  pop.Deliver(LetterWithFile("ua3ccc@example.org", "Thu, 29 Feb 2024 12:00:00 +0000", "early.cbr",
                             "EARLY"));
  Desk desk;
  desk.session->settings.pop3_ssl = false;
  desk.session->settings.pop3_port = pop.port();

  gui::ReceptionWindow window(*desk.session, desk.runner, desk.store);
  window.Open();
  window.show();
  QCOMPARE(window.tabs()->tabText(0), QString("Из почты (E-MAIL)"));
  QCOMPARE(window.tabs()->tabText(1), QString("С сервера FTP"));
  window.address()->setText("judge@127.0.0.1");
  window.server()->setText("127.0.0.1");
  window.password()->setText("secret");
  // Both ends are given in UTC, which keeps the dates in the letters (+0000) comparable whatever
  // the machine's time zone.
  window.from()->setDateTime(QDateTime(QDate(2024, 3, 2), QTime(0, 0), QTimeZone::utc()));
  window.to()->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(23, 59), QTimeZone::utc()));
  // The editor displays the day, month and year with dots, followed by the hours and minutes.
  QCOMPARE(window.from()->text(), QString("02.03.2024 00:00"));
  fs::path folder = desk.home.path() / "inbox";
  window.folder()->setText(QString::fromStdString(folder.string()));

  QSignalSpy finished(&window, &gui::ReceptionWindow::MailFinished);
  QVERIFY(window.ReceiveMail());
  QVERIFY(!window.receive_button()->isEnabled());
  QVERIFY(finished.wait(60000));
  QVERIFY(window.last_summary().connected);
  // Messages counts every letter on the server, including the one outside the range; only two
  // attachments are saved.
  QCOMPARE(window.last_summary().messages, std::size_t{3});
  QCOMPARE(window.last_summary().saved.size(), std::size_t{2});
  QCOMPARE(Get(folder / "log.cbr"), std::string("FIRST"));
  // The second "log.cbr" is saved with a "_2" suffix before the extension, so the first file stays
  // intact.
  QCOMPARE(Get(folder / "log_2.cbr"), std::string("SECOND"));
  QVERIFY(!fs::exists(folder / "early.cbr"));
  Snap(window, "reception_mail");
  std::string journal = JournalText(*desk.session);
  QVERIFY(journal.find("[ua1aaa@example.org] - скачан файл log.cbr") != std::string::npos);
  QVERIFY(journal.find("secret") == std::string::npos);
  window.close();
  // The POP3 password is kept under a "pop3/" key built the same way as the SMTP one.
  QCOMPARE(desk.store.Get("pop3/judge@127.0.0.1@127.0.0.1"), std::optional<std::string>("secret"));
  QVERIFY(Get(core::ResolveNoCase(desk.home.path(), "SOption.ini")).find("secret") ==
          std::string::npos);
}

// The FTP tab: the listing with its columns, a double click into a sub-folder, "ЗАГРУЗИТЬ"
// with "only new" twice (the second time nothing is fetched again).
void CommsWindowsTest::ListsBrowsesAndReceivesFromFtp() {
  if (std::string why = comms::testing::MissingFtp(false); !why.empty()) QSKIP(why.c_str());
  comms::testing::FtpServer ftp(false);
  // "A REPORT" is 8 bytes, which the size column must show as 8.
  Put(ftp.root() / "ua1aaa.cbr", "A REPORT");
  Put(ftp.root() / "late" / "ua2bbb.cbr", "B REPORT");
  Put(ftp.root() / "late" / "ua3ccc.cbr", "C REPORT");
  Desk desk;
  gui::ReceptionWindow window(*desk.session, desk.runner, desk.store);
  window.Open();
  window.show();
  gui::FtpPage* page = window.ftp();
  window.tabs()->setCurrentWidget(page);
  QAbstractItemModelTester tester(page->model(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  // The port goes into the host field as host:port, and the password key below is built from that
  // same text.
  page->host()->setText(QString("127.0.0.1:%1").arg(ftp.port()));
  page->login()->setText("judge");
  page->password()->setText("secret");
  page->tls()->setChecked(false);
  page->server_folder()->setText("/");
  QSignalSpy done(page, &gui::FtpPage::JobFinished);
  QVERIFY(page->ConnectAndList());
  QVERIFY(done.wait(30000));
  // On failure, the first message shown to the judge becomes the failure text.
  QVERIFY2(desk.answerer->messages.empty(),
           desk.answerer->messages.empty() ? "" : desk.answerer->messages.front().c_str());
  gui::FtpListModel* model = page->model();
  QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Имя"));
  QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QString("Изменен"));
  // The listing order is not assumed; rows are found by name, and -1 means the name did not
  // appear.
  int file_row = -1;
  int folder_row = -1;
  for (int r = 0; r < model->rowCount(); ++r) {
    QString name = model->index(r, 0).data().toString();
    if (name == "ua1aaa.cbr") file_row = r;
    if (name == "late") folder_row = r;
  }
  QVERIFY(file_row >= 0 && folder_row >= 0);
  QCOMPARE(model->index(file_row, 1).data().toULongLong(), 8ULL);
  QCOMPARE(model->index(file_row, 2).data().toString(), QString("File"));
  QCOMPARE(model->index(folder_row, 2).data().toString(), QString("Directory"));
  // Only a slash in the modification column is checked, not the full date layout.
  QVERIFY(model->index(file_row, 3).data().toString().contains("/"));

  done.clear();
  // Activating the folder row lists it on the worker thread; the folder field becomes "/late" and
  // the model holds its two files.
  page->Activate(folder_row);
  QVERIFY(done.wait(30000));
  QCOMPARE(page->server_folder()->text(), QString("/late"));
  QCOMPARE(model->rowCount(), 2);
  Snap(window, "reception_ftp");

  fs::path folder = desk.home.path() / "ftp_in";
  page->folder()->setText(QString::fromStdString(folder.string()));
  // "Only new" is on from the start; the test depends on this for the second receive.
  QVERIFY(page->only_new()->isChecked());
  done.clear();
  QVERIFY(page->Receive());
  QVERIFY(done.wait(30000));
  QCOMPARE(Get(folder / "ua2bbb.cbr"), std::string("B REPORT"));
  QCOMPARE(Get(folder / "ua3ccc.cbr"), std::string("C REPORT"));
  QCOMPARE(page->last_summary().saved.size(), std::size_t{2});

  // A third file is added to the server after the first download, so the next receive has one new
  // file and two already fetched.
  Put(ftp.root() / "late" / "ua4ddd.cbr", "D REPORT");
  done.clear();
  QVERIFY(page->ConnectAndList());  // the list again, from the folder last visited
  QVERIFY(done.wait(30000));
  QCOMPARE(model->rowCount(), 3);
  done.clear();
  QVERIFY(page->Receive());
  QVERIFY(done.wait(30000));
  // One file is saved (ua4ddd.cbr); the two already in the local folder are skipped.
  QCOMPARE(page->last_summary().saved.size(), std::size_t{1});
  QCOMPARE(page->last_summary().skipped, std::size_t{2});
  QVERIFY(JournalText(*desk.session).find("Прием отчётов с сервера FTP...") != std::string::npos);

  window.close();
  // The FTP key is built by PasswordKey from the kind, the login and the host text including its
  // port.
  QCOMPARE(desk.store.Get(gui::PasswordKey("ftp", "judge", page->host()->text().toStdString())),
           std::optional<std::string>("secret"));
}

// QTEST_MAIN supplies main, which creates the application and runs the slots. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CommsWindowsTest)
#include "comms_windows_test.moc"
