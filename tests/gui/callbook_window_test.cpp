// The call-book window and the diploma window's call-book buttons under the offscreen
// platform: a Paradox table written by the test with Cyrillic names in Windows-1251, and a
// call-book service on 127.0.0.1 for the online source.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "app/secret_store.h"
#include "app/session.h"
#include "comms/callbook_fixtures.h"
#include "core/codepage.h"
#include "core/table.h"
#include "gui/run/stage_runner.h"
#include "gui/windows/callbook_fill_panel.h"
#include "gui/windows/callbook_window.h"

#include "gui_test_support.h"

using namespace quillmar;
namespace fs = std::filesystem;

namespace {

using gui::test::Snap;
using gui::test::TestAnswerer;

const std::vector<comms::test::BookField> kFields = {
    {"NR", pxfShort, 2}, {"CALL", pxfAlpha, 12}, {"NAME", pxfAlpha, 60}};

// DAT/CBook.DB of a program folder.
void WriteBook(const fs::path& home) {
  auto enc = [](const char* utf8) { return core::FromUtf8(utf8, core::Codepage::kWindows1251); };
  fs::create_directories(home / "DAT");
  comms::test::WriteParadox(home / "DAT" / "CBook.DB", kFields,
                            {{"1", "UA1ABC", enc("Иванов Иван Иванович")},
                             {"2", "RK3AA", enc("Петров Пётр")},
                             {"3", "R7ZZ", enc("Щукин Ёж")},
                             {"4", "UA9XYZ", enc("Сидоров Семён")}},
                            1251);
}

// The diploma data table: heading, then (number, call, name) rows.
core::Table DiplomaTable(const std::vector<std::pair<std::string, std::string>>& rows) {
  core::Table table(rows.size() + 1, 4);
  table.SetCell(0, 1, "Позывной");
  table.SetCell(0, 2, "Ф.И.О.");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    table.SetCell(i + 1, 0, std::to_string(i + 1));
    table.SetCell(i + 1, 1, rows[i].first);
    table.SetCell(i + 1, 2, rows[i].second);
  }
  return table;
}

struct Desk {
  core::test::TempDir home;
  std::shared_ptr<TestAnswerer> answerer = std::make_shared<TestAnswerer>();
  gui::StageRunner runner;
  std::unique_ptr<app::Session> session;
  app::MemorySecretStore store;

  Desk() {
    runner.prompter().SetAnswerer(answerer);
    session = std::make_unique<app::Session>(home.path(), runner.prompter(), runner.progress());
    runner.SetSession(session.get());
  }
};

}  // namespace

class CallBookWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void SearchMovesToTheCall();
  void LocalButtonsFillNames();
  void EmptyNamesFilledOnline();
  void MissingBookLeavesOnlyOnline();
};

// Typing upper-cases; Enter selects the first record of that call; an unknown call leaves
// the selection where it was.
void CallBookWindowTest::SearchMovesToTheCall() {
  Desk desk;
  WriteBook(desk.home.path());
  comms::LocalCallBook book = comms::LocalCallBook::OpenInFolder(desk.home.path());
  QVERIFY(book.IsOpen());
  gui::CallBookWindow window(book);
  QAbstractItemModelTester tester(window.model(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  window.show();
  QCOMPARE(window.windowTitle(), QString("CallBook"));
  QCOMPARE(window.model()->rowCount(), 4);
  QCOMPARE(window.model()->index(1, 2).data().toString(), QString("Петров Пётр"));

  QTest::keyClicks(window.search(), "r7zz");
  QCOMPARE(window.search()->text(), QString("R7ZZ"));
  QTest::keyClick(window.search(), Qt::Key_Return);
  QCOMPARE(window.view()->currentIndex().row(), 2);
  QVERIFY(window.view()->selectionModel()->isRowSelected(2, {}));
  Snap(window, "callbook_window");

  window.search()->clear();
  QTest::keyClicks(window.search(), "ua0none");
  QTest::keyClick(window.search(), Qt::Key_Return);
  QCOMPARE(window.view()->currentIndex().row(), 2);
  QVERIFY(!window.Find("R7Z"));  // only the whole call matches
}

// "все пустые" fills only the empty (or blank) names whose call is in the book; "текущий
// позывной" replaces the current row's name; an unknown call keeps its name.
void CallBookWindowTest::LocalButtonsFillNames() {
  Desk desk;
  WriteBook(desk.home.path());
  comms::LocalCallBook book = comms::LocalCallBook::OpenInFolder(desk.home.path());
  core::Table table =
      DiplomaTable({{"UA1ABC", ""}, {"rk3aa", " "}, {"R7ZZ", "Свой Текст"}, {"UA0NONE", ""}});
  gui::CallBookFillPanel panel(book, *desk.session, desk.runner, desk.store);
  panel.show();
  QCOMPARE(panel.title(), QString("Получить информацию из колбука"));
  QVERIFY(panel.open_button()->isVisible() && panel.all_button()->isVisible());
  std::size_t current = 3;
  panel.SetTable(&table, [&current] { return current; });
  QSignalSpy filled(&panel, &gui::CallBookFillPanel::Filled);

  QTest::mouseClick(panel.empty_button(), Qt::LeftButton);
  QCOMPARE(filled.count(), 1);
  QCOMPARE(table.CellText(1, 2), std::string("Иванов Иван Иванович"));
  QCOMPARE(table.CellText(2, 2), std::string("Петров Пётр"));
  QCOMPARE(table.CellText(3, 2), std::string("Свой Текст"));
  QCOMPARE(table.CellText(4, 2), std::string(""));
  QCOMPARE(panel.last_summary().not_found, std::size_t{1});
  Snap(panel, "callbook_panel");

  QTest::mouseClick(panel.current_button(), Qt::LeftButton);
  QCOMPARE(table.CellText(3, 2), std::string("Щукин Ёж"));
  QSignalSpy open(&panel, &gui::CallBookFillPanel::OpenBookRequested);
  QTest::mouseClick(panel.open_button(), Qt::LeftButton);
  QCOMPARE(open.count(), 1);
}

// The online source: the password from the store, the look-ups on the worker thread, only
// the empty names asked and filled; an unknown call stays empty.
void CallBookWindowTest::EmptyNamesFilledOnline() {
  if (!comms::test::HavePython()) QSKIP("/usr/bin/python3 is missing");
  Desk desk;
  const char* answers = R"({
    "POST /xml/login agent=\"Quillmar v2.2\"&p=\"pa ss&\"&u=\"judge\"":
        "<QRZDatabase><Session><session_id>77</session_id></Session></QRZDatabase>",
    "POST /xml/login *": "<Session><error>Username/password incorrect</error></Session>",
    "GET /xml/callsign callsign=\"UA1ABC\"&id=\"77\"":
        "<Callsign><surname>Иванов</surname><name>Иван</name><name2>Иванович</name2></Callsign>",
    "GET /xml/callsign callsign=\"RK3AA\"&id=\"77\"":
        "<Callsign><surname>Петров</surname><name>Пётр</name></Callsign>",
    "GET /xml/callsign *": "<Session><error>Not found</error></Session>"
  })";
  comms::test::LoopbackService service(desk.home.path() / "service", answers, false);
  desk.session->settings.callbook_address = service.Address("/xml/");
  desk.session->settings.callbook_login = "judge";
  desk.store.Set(app::kCallbookPasswordKey, "pa ss&");
  comms::LocalCallBook missing = comms::LocalCallBook::OpenInFolder(desk.home.path());
  core::Table table =
      DiplomaTable({{"UA1ABC", ""}, {"R7ZZ", "Свой Текст"}, {"rk3aa", ""}, {"UA0NONE", ""}});
  gui::CallBookFillPanel panel(missing, *desk.session, desk.runner, desk.store);
  panel.SetTable(&table, [] { return std::size_t{1}; });
  QCOMPARE(panel.source(), gui::CallBookFillPanel::Source::kOnline);
  QSignalSpy filled(&panel, &gui::CallBookFillPanel::Filled);
  QVERIFY(panel.Fill(comms::FillScope::kEmpty));
  QVERIFY(panel.Running());
  QVERIFY(filled.wait(30000));
  QCOMPARE(table.CellText(1, 2), std::string("Иванов Иван Иванович"));
  QCOMPARE(table.CellText(2, 2), std::string("Свой Текст"));
  QCOMPARE(table.CellText(3, 2), std::string("Петров Пётр"));
  QCOMPARE(table.CellText(4, 2), std::string(""));
  QCOMPARE(panel.last_summary().asked, std::size_t{3});
  QCOMPARE(panel.last_summary().filled, std::size_t{2});
  std::string requests = service.Requests();
  QVERIFY(requests.find("R7ZZ") == std::string::npos);  // a filled name is not asked for
  for (const std::string& line : desk.session->journal.Lines()) {
    QVERIFY(line.find("pa ss") == std::string::npos);
  }
  QVERIFY(requests.find("UA1ABC") != std::string::npos);
}

// Without DAT/CBook.DB only the online source is left: "Открыть БД" and "все" hidden and
// the source fixed; without a password "Нет доступа" is told once and nothing is sent.
void CallBookWindowTest::MissingBookLeavesOnlyOnline() {
  Desk desk;
  desk.session->settings.callbook_address = "http://127.0.0.1:9/xml/";
  desk.session->settings.callbook_login = "judge";
  comms::LocalCallBook missing = comms::LocalCallBook::OpenInFolder(desk.home.path());
  QCOMPARE(missing.State(), comms::LocalBookState::kMissing);
  gui::CallBookFillPanel panel(missing, *desk.session, desk.runner, desk.store);
  panel.show();
  QVERIFY(!panel.open_button()->isVisible());
  QVERIFY(!panel.all_button()->isVisible());
  QVERIFY(panel.empty_button()->isVisible());
  QVERIFY(!panel.source_box()->isEnabled());
  core::Table table = DiplomaTable({{"UA1ABC", ""}});
  panel.SetTable(&table, [] { return std::size_t{1}; });
  QSignalSpy filled(&panel, &gui::CallBookFillPanel::Filled);
  QVERIFY(panel.Fill(comms::FillScope::kEmpty));
  QVERIFY(filled.wait(30000));
  QVERIFY(panel.last_summary().no_access);
  QCOMPARE(desk.answerer->messages.size(), std::size_t{1});
  QVERIFY(desk.answerer->messages[0].find("Нет доступа") != std::string::npos);
  QCOMPARE(table.CellText(1, 2), std::string(""));
}

QTEST_MAIN(CallBookWindowTest)
#include "callbook_window_test.moc"
