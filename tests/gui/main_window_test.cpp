// The desktop program under the offscreen platform: the demo contests opened and judged
// through the window, the window's commands in every state, the worker thread, the models.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "app/settings.h"
#include "contest/contest_list.h"
#include "contest/dates_form.h"
#include "gui/dialogs/user_info_dialog.h"
#include "gui/main_window/command_states.h"
#include "gui/main_window/journal_view.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/reports_page.h"
#include "gui/main_window/tables_page.h"
#include "gui/models/list_model.h"
#include "gui/models/table_model.h"
#include "gui/windows/result_tables_window.h"
#include "output/judging_document.h"

#include "gui_test_support.h"

using namespace quillmar;
using gui::MainWindow;

namespace {

using gui::test::OpenContest;
using gui::test::WaitStage;
using gui::test::TestAnswerer;

using quillmar::gui::test::ReadAll;

// The journal's duration lines and the journal file name are the only parts of a judging
// document that differ between two runs of one folder.
nlohmann::ordered_json Comparable(nlohmann::ordered_json doc) {
  // doc is taken by value, so the caller's document is left unchanged. Each journal line matching
  // the pattern becomes the bare marker, and every other field is kept as it is, so any other
  // difference makes the two documents unequal.
  static const std::regex duration(R"(^\*\*\* Время операции.*)");
  for (auto& line : doc["journal"]) {
    std::string text = line.get<std::string>();
    if (std::regex_match(text, duration)) line = "*** Время операции";
  }
  return doc;
}

}  // namespace

// Two demo folders are prepared once for all slots: a flat HF one and a VHF one with the folder
// tree. treeContest prepares the VHF one again for each of its passes.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::filesystem::path hf_home_;
  std::filesystem::path vhf_home_;

  bool Prepare(const std::filesystem::path& home, bool tree) {
    return gui::test::PrepareDemo(home, tree);
  }

  // A window on a program folder, its questions answered by a TestAnswerer.
  std::unique_ptr<MainWindow> Window(const std::filesystem::path& home,
                                     std::shared_ptr<TestAnswerer>* answerer = nullptr) {
    // The answerer is set after construction, so questions from any later call go to the
    // TestAnswerer, which answers no and keeps the text. The optional out-pointer lets a slot read
    // the kept messages.
    auto window = std::make_unique<MainWindow>(home);
    auto a = std::make_shared<TestAnswerer>();
    window->runner().prompter().SetAnswerer(a);
    if (answerer) *answerer = a;
    return window;
  }

  // stage_button should be enabled only when it is visible and at least one stage is enabled.
  // stage_action takes 1-based stage numbers. Both award commands share one expected flag.
  static void CheckStates(MainWindow& w, bool check, bool run, bool menu_visible,
                          std::array<bool, 3> stages, bool awards) {
    QCOMPARE(w.check_button()->isEnabled(), check);
    QCOMPARE(w.run_button()->isEnabled(), run);
    QCOMPARE(w.stage_button()->isVisibleTo(&w), menu_visible);
    QCOMPARE(w.stage_button()->isEnabled(), menu_visible && (stages[0] || stages[1] || stages[2]));
    for (int k = 0; k < 3; ++k) QCOMPARE(w.stage_action(k + 1)->isEnabled(), stages[k]);
    QCOMPARE(w.Command("Создать дипломы/сертификаты")->isEnabled(), awards);
    QCOMPARE(w.Command("Расчет разрядов/званий")->isEnabled(), awards);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    hf_home_ = std::filesystem::path(dir_.path().toStdString()) / "hf-home";
    vhf_home_ = std::filesystem::path(dir_.path().toStdString()) / "vhf-home";
    QVERIFY(Prepare(hf_home_, false));
    QVERIFY(Prepare(vhf_home_, true));
  }

  void elapsedLabel() {
    // Minutes never roll over into hours: 3600 seconds gives 60 min 0 sec, and 61 gives 1 min 1
    // sec. The label stays hidden until ShowElapsed is called.
    QCOMPARE(gui::ElapsedText(59), QString("Общее время: 59 сек."));
    QCOMPARE(gui::ElapsedText(61), QString("Общее время: 1 мин. 1 сек."));
    QCOMPARE(gui::ElapsedText(0), QString("Общее время: 0 сек."));
    QCOMPARE(gui::ElapsedText(3600), QString("Общее время: 60 мин. 0 сек."));
    auto window = Window(hf_home_);
    QVERIFY(!window->elapsed_label()->isVisibleTo(window.get()));
    window->ShowElapsed(61);
    QCOMPARE(window->elapsed_label()->text(), QString("Общее время: 1 мин. 1 сек."));
    QVERIFY(window->elapsed_label()->isVisibleTo(window.get()));
  }

  // "ОК" names the first empty field and stays open; with all three it writes pol.ini.
  void userInformation() {
    const std::filesystem::path home = std::filesystem::path(dir_.path().toStdString()) / "user";
    std::filesystem::create_directories(home);
    gui::UserInfoDialog dialog(home);
    dialog.call_edit()->setText("ua3abc");
    dialog.qth_edit()->setText("Moscow");
    QString shown;
    // The message box's acceptance is queued before accept(), because the box is modal and would
    // otherwise block here. Its text names the missing name. The dialog stays rejected and pol.ini
    // is not written.
    gui::test::AcceptNextMessage(shown);
    dialog.accept();
    QCOMPARE(shown, QString("Введите свое имя!"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!app::UserInfo::Exists(home));
    dialog.name_edit()->setText("Ivan");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    app::UserInfo saved = app::UserInfo::Load(home);
    // The call sign is saved in capitals ("ua3abc" becomes "UA3ABC"), while name and QTH are kept
    // as typed.
    QCOMPARE(QString::fromStdString(saved.call), QString("UA3ABC"));
    QCOMPARE(QString::fromStdString(saved.name), QString("Ivan"));
    QCOMPARE(QString::fromStdString(saved.qth), QString("Moscow"));
  }

  void journalCopy() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("before");
    gui::JournalView view;
    // With no lines, both copy commands leave the clipboard as it was. CopyAll joins lines with
    // "\n" and adds no newline at the end.
    view.CopyAll();
    view.CopySelected();
    QCOMPARE(clipboard->text(), QString("before"));  // nothing to copy: left alone
    view.AppendLine("Проверка отчетов...");
    view.AppendLine("*** Время операции ***");
    view.CopyAll();
    QCOMPARE(clipboard->text(), QString("Проверка отчетов...\n*** Время операции ***"));
    view.selectAll();
    view.CopySelected();
    QCOMPARE(clipboard->text(), QString("Проверка отчетов...\n*** Время операции ***"));
  }

  void modelsOverSmallTables() {
    // Table row 0 becomes the header, so three table rows give two model rows, and model row 1 is
    // table row 2. The tester checks every change the model signals, including SetColumnLimit and
    // SetTable(nullptr).
    core::Table table(3, 2);
    table.SetRow(0, {"Позывной", "QSO"});
    table.SetRow(1, {"UA3AAA", "12"});
    table.SetRow(2, {"RK3BBB", "7\r\nTWO"});
    gui::TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    model.SetTable(&table);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Позывной"));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QString("RK3BBB"));
    model.SetColumnLimit(1);
    QCOMPARE(model.columnCount(), 1);
    model.SetTable(nullptr);
    QCOMPARE(model.rowCount(), 0);

    // The list model reads the vector through the pointer, and SetList(nullptr) gives zero rows.
    std::vector<std::string> list{"A.CBR", "B.CBR"};
    gui::ListModel names;
    QAbstractItemModelTester list_tester(&names,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    names.SetList(&list);
    QCOMPARE(names.rowCount(), 2);
    QCOMPARE(names.data(names.index(1)).toString(), QString("B.CBR"));
    names.SetList(nullptr);
    QCOMPARE(names.rowCount(), 0);
  }

  // The HF demo judged in the window gives the judging document qlm gives; the window stays
  // live while the run goes on; every model of the window passes the model tester.
  void judgeHfDemoAsQlm() {
    std::shared_ptr<TestAnswerer> answers;
    auto window = Window(hf_home_, &answers);
    window->show();
    const std::filesystem::path reports = hf_home_ / "reports" / "hf";
    QVERIFY(OpenContest(*window, "QLM-HF-DEMO", reports));
    QCOMPARE(window->windowTitle().left(11), QString("Quillmar - "));
    // This is the flat, non-manual case: only "run" is enabled after reading, with no stage menu
    // and no award commands.
    CheckStates(*window, false, true, false, {false, false, false}, false);
    QVERIFY(window->reports_page()->report_model()->rowCount() > 0);

    // The window answers while the run works: its timer ticks and journal lines arrive
    // while the worker is still busy.
    int ticks_while_busy = 0;
    int lines_while_busy = 0;
    QTimer tick;
    tick.setInterval(5);
    connect(&tick, &QTimer::timeout, [&] {
      if (window->Busy()) ++ticks_while_busy;
    });
    connect(&window->runner(), &gui::StageRunner::JournalLine, [&] {
      if (window->Busy()) ++lines_while_busy;
    });
    tick.start();
    QTest::mouseClick(window->run_button(), Qt::LeftButton);
    QVERIFY(window->Busy());
    QVERIFY(!window->run_button()->isEnabled());
    QVERIFY(!window->reload_button()->isEnabled());
    QCOMPARE(window->reports_page()->report_model()->rowCount(), 0);  // detached while it runs
    QVERIFY(WaitStage(*window));
    tick.stop();
    QVERIFY2(ticks_while_busy > 0, "the window's event loop ran during the stage");
    QVERIFY(lines_while_busy > 0);
    // After the run every command is disabled except the award commands, which need results. The
    // results window opens with tabs.
    CheckStates(*window, false, false, false, {false, false, false}, true);
    QVERIFY(window->results_window()->isVisible());
    QVERIFY(window->results_window()->tabs()->count() > 0);
    QVERIFY(window->elapsed_label()->text().startsWith("Общее время: "));
    QVERIFY(window->journal()->toPlainText().contains("Проведение судейства"));

    // Every model the window shows, under the tester.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    auto test = [&](QAbstractItemModel* m) {
      testers.push_back(std::make_unique<QAbstractItemModelTester>(
          m, QAbstractItemModelTester::FailureReportingMode::QtTest));
    };
    gui::LoadPage* load = window->load_page();
    for (QAbstractItemModel* m : std::initializer_list<QAbstractItemModel*>{
             load->participants_model(), load->not_loaded_model(), load->skipped_model(),
             load->unassigned_model(), load->distribution_model(), load->missing_model(),
             window->reports_page()->names_model(), window->reports_page()->report_model(),
             window->reports_page()->unconfirmed_model()}) {
      test(m);
    }
    for (auto* m : window->statistics_page()->models()) test(m);
    for (auto* m : window->error_page()->models()) test(m);
    for (auto* m : window->results_window()->models()) test(m);
    QVERIFY(load->missing_model()->rowCount() > 0);
    QVERIFY(load->copy_missing_button()->isEnabled());
    QTest::mouseClick(load->copy_missing_button(), Qt::LeftButton);
    // The copied text starts with the count of missing reports, so it must agree with the model's
    // row count.
    QVERIFY(QApplication::clipboard()->text().startsWith(
        QString("Отсутствующие отчёты: %1").arg(load->missing_model()->rowCount())));
    QVERIFY(window->error_page()->models()[0]->rowCount() > 0);
    window->reports_page()->ShowReport(3);
    QCOMPARE(window->reports_page()->report_model()->rowCount(),
             static_cast<int>(window->session().reports[3]->table.DataRowCount()));

    // The window's session is written as a judging document and compared with the one the
    // command-line program writes for the same folder, contest and reports. Both sides go through
    // Comparable first.
    std::ostringstream written;
    output::WriteJudgingDocument(written, window->session());
    nlohmann::ordered_json ours = nlohmann::ordered_json::parse(written.str());
    const std::filesystem::path json =
        std::filesystem::path(dir_.path().toStdString()) / "qlm.json";
    QProcess qlm;
    qlm.start(QLM_QLM_BINARY,
              {"judge", "--home", QString::fromStdString(hf_home_.string()), "--contest",
               "QLM-HF-DEMO", "--reports", QString::fromStdString(reports.string()), "--json",
               QString::fromStdString(json.string()), "--quiet"});
    QVERIFY(qlm.waitForFinished(300000));
    QCOMPARE(qlm.exitCode(), 0);
    auto theirs = nlohmann::ordered_json::parse(ReadAll(json));
    QVERIFY(Comparable(ours) == Comparable(theirs));
    // The window's journal shows every line of the session's journal.
    QCOMPARE(window->journal()->blockCount(),
             static_cast<int>(window->session().journal.Lines().size()));
  }

  // The folder opened is offered again by the folder button's drop-down.
  void recentFolders() {
    auto window = Window(hf_home_);
    const std::filesystem::path reports = hf_home_ / "reports" / "hf";
    QVERIFY(OpenContest(*window, "QLM-HF-DEMO", reports));
    // aboutToShow is emitted by hand to fill the menu as opening it would. The newest entry is the
    // folder just opened, and triggering it starts reading again.
    QMenu* recent = window->folder_button()->menu();
    emit recent->aboutToShow();
    QVERIFY(!recent->actions().isEmpty());
    QCOMPARE(recent->actions().front()->text(), QString::fromStdString(reports.string()));
    recent->actions().front()->trigger();
    QVERIFY(window->Busy());
    QVERIFY(WaitStage(*window));
    // The HF demo folder gives 50 participants.
    QCOMPARE(window->load_page()->participants_model()->rowCount(), 50);
    QVERIFY(window->run_button()->isEnabled());
  }

  void manualJudgingFlat() {
    auto window = Window(hf_home_);
    // Manual mode offers the stages one at a time: 1, then 2, then 2 and 3 together. After stage 3
    // none is left and the award commands open.
    window->session().settings.manual_judging = true;
    QVERIFY(OpenContest(*window, "QLM-HF-DEMO", hf_home_ / "reports" / "hf"));
    CheckStates(*window, false, false, true, {true, false, false}, false);
    QVERIFY(window->RunStage(1) && WaitStage(*window));
    CheckStates(*window, false, false, true, {false, true, false}, false);
    QVERIFY(!window->RunStage(3));  // refused: stage 3 is not yet enabled
    QVERIFY(window->RunStage(2) && WaitStage(*window));
    CheckStates(*window, false, false, true, {false, true, true}, false);
    QVERIFY(window->RunStage(3) && WaitStage(*window));
    // The results exist after stage 3 as after the whole run, so the award commands open.
    CheckStates(*window, false, false, true, {false, false, false}, true);
    QVERIFY(!window->session().results.empty());
    QVERIFY(window->elapsed_label()->isVisibleTo(window.get()));
    // Reloading forgets the judging: the elapsed time goes, stage 1 comes back.
    QVERIFY(window->Reload() && WaitStage(*window));
    QVERIFY(!window->elapsed_label()->isVisibleTo(window.get()));
    CheckStates(*window, false, false, true, {true, false, false}, false);
  }

  // Dates saved on disk by someone else reach the chosen contest within the second timer.
  void datesChangedOnDiskAreReadAgain() {
    auto window = Window(hf_home_);
    QVERIFY(OpenContest(*window, "QLM-HF-DEMO", hf_home_ / "reports" / "hf"));
    // The first wait lets the timer note the files' stamps. The hour is moved by one modulo 24 (23
    // becomes 0), so it always differs. SaveDatesForm returns an empty value when it succeeds.
    QTest::qWait(1200);  // the timer notes the files as chosen
    contest::ContestSetup& setup = *window->session().contest;
    const int before = setup.derived.s1;
    const contest::DatesForm saved = contest::LoadDatesForm(hf_home_, setup);
    contest::DatesForm form = saved;
    form.dates.hour1 = (form.dates.hour1 + 1) % 24;
    // A different stamp even on a file system that keeps whole seconds.
    QTest::qWait(1100);
    QVERIFY(contest::SaveDatesForm(hf_home_, form).empty());
    QTRY_VERIFY_WITH_TIMEOUT(window->session().contest->derived.s1 != before, 5000);
    QCOMPARE(window->session().contest->dates.hour1, form.dates.hour1);
    QVERIFY(contest::SaveDatesForm(hf_home_, saved).empty());  // later cases judge the demo
  }

  void treeContest() {
    for (bool manual : {false, true}) {
      // The VHF folder is prepared again on each pass, so the manual pass starts from the script's
      // folder and not from the first pass's judging.
      prepareTree();
      auto window = Window(vhf_home_);
      window->session().settings.manual_judging = manual;
      QVERIFY(OpenContest(*window, "QLM-VHF-DEMO", vhf_home_ / "reports" / "vhf"));
      // Scanned, not read: only "ПРОВЕРКА ОТЧЁТОВ".
      QVERIFY(window->check_button()->isVisibleTo(window.get()));
      CheckStates(*window, true, false, manual, {false, false, false}, false);
      QVERIFY(window->load_page()->tree()->topLevelItemCount() > 0);
      QVERIFY(window->CheckReports() && WaitStage(*window));
      // After checking, "run" is enabled only without manual mode, and stage 1 only with it.
      CheckStates(*window, false, !manual, manual, {manual, false, false}, false);
      QVERIFY(window->load_page()->participants_model()->rowCount() > 0);
      if (!manual) {
        QVERIFY(window->RunJudging() && WaitStage(*window));
        CheckStates(*window, false, false, false, {false, false, false}, true);
      }
    }
  }

  // "Стоп" is there only while a job works, and asks it to stop at its next check.
  void stopButtonAsksTheJobToStop() {
    auto window = Window(hf_home_);
    QVERIFY(!window->stop_button()->isEnabled());
    std::atomic<bool> stopped{false};
    // The job sleeps at most 1000 × 10 ms = 10 s and checks Cancelled() on each pass. stopped
    // being true therefore shows the button's request reached it before the loop ran out. The 20 s
    // wait covers the whole loop.
    QVERIFY(window->runner().Start("test", [&](app::Session& s) {
      for (int i = 0; i < 1000 && !s.progress().Cancelled(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      stopped = s.progress().Cancelled();
    }));
    // The button is enabled through the event loop after Start returns, so it is polled.
    QTRY_VERIFY(window->stop_button()->isEnabled());
    QTest::mouseClick(window->stop_button(), Qt::LeftButton);
    QVERIFY(WaitStage(*window, 20000));
    QVERIFY(stopped);
    QVERIFY(!window->stop_button()->isEnabled());
  }

  // Closing while a stage works asks it to stop and waits for it; the window goes, with
  // its journal saved, once the stage has ended.
  void closeMidStageWaits() {
    auto window = Window(hf_home_);
    window->show();
    std::atomic<bool> stopped{false};
    QVERIFY(window->runner().Start("test", [&](app::Session& s) {
      s.journal.Line("working");
      for (int i = 0; i < 1000 && !s.progress().Cancelled(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      stopped = s.progress().Cancelled();
      s.journal.Line("stopped");
    }));
    // close() is refused while the stage works, and the window stays open and busy. Once the stage
    // ends, the window hides and its journal is saved. That journal includes "stopped", written
    // after the cancellation.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QVERIFY(window->Busy());
    QVERIFY(WaitStage(*window, 20000));
    QVERIFY(stopped);
    QVERIFY(!window->isVisible());
    QVERIFY(!window->saved_journal().empty());
    std::string text = ReadAll(window->saved_journal());
    QVERIFY(text.find("stopped") != std::string::npos);
  }

 private:
  // If preparation fails, QVERIFY marks the test failed and returns only from this helper.
  void prepareTree() { QVERIFY(Prepare(vhf_home_, true)); }
};

// Creates the application object and runs the slots in declaration order. The .moc include is
// needed for the Q_OBJECT class declared in this file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
