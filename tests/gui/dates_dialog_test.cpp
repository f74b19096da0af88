// The dates window driven through its widgets over a demo program folder: closing without
// saving leaves every file as it was, the 4 × 60-minute tour table with a second day, a
// .TTT of 13 lines, hand-made tours, a day that does not exist refused with its field
// named, "Создать", and dates saved in the window changing which QSOs the next run of the
// main window marks outside the contest.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/session.h"
#include "contest/choose.h"
#include "contest/contest_list.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/text.h"
#include "gui/dialogs/contest_dialogs.h"
#include "gui/dialogs/dates_dialog.h"
#include "gui/main_window/main_window.h"
#include "gui/windows/result_tables_window.h"
#include "judging/marks.h"

#include "gui_test_support.h"

using namespace quillmar;
namespace fs = std::filesystem;
using gui::DatesDialog;

namespace {

using gui::test::WaitStage;
using quillmar::gui::test::ReadAll;

// Every file of CONF and SOption.ini, by name: what "nothing changed" compares.
std::map<std::string, std::string> Snapshot(const fs::path& home) {
  // Every entry directly under CONF is keyed by its bare file name, and SOption.ini gets its own
  // key, so two snapshots compare equal only when the same names hold the same bytes.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(home / "CONF")) {
    files[entry.path().filename().string()] = ReadAll(entry.path());
  }
  files["SOption.ini"] = ReadAll(home / "SOption.ini");
  return files;
}

// Collects the display text of each column of one row, so a tour row can be compared whole against
// number, start and end.
QStringList Row(const QAbstractItemModel* model, int row) {
  QStringList cells;
  for (int c = 0; c < model->columnCount(); ++c) cells << model->index(row, c).data().toString();
  return cells;
}

// The date and time are set through the dialog's own spin boxes, so it reacts as it would to typed
// edits; the calendar and deadline then follow from these values.
void SetDay(const DatesDialog& dialog, int day, int d, int m, int y, int hour, int minute) {
  const DatesDialog::DayFields& f = dialog.day_fields(day);
  f.year->setValue(y);
  f.month->setValue(m);
  f.day->setValue(d);
  f.hour->setValue(hour);
  f.minute->setValue(minute);
}

// Only '\n' is counted, so a CR LF pair counts once and a last line without a newline is not
// counted; a file of 9 lines, each ending in CR LF, gives 9.
int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

class DatesDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  fs::path home_;
  // Whatever the dialog would show the user is recorded here instead; most cases prove that
  // nothing went wrong by finding no entries.
  core::RecordingPrompter prompter_{false};
  core::Progress progress_;

  // A session with the VHF demo chosen (four tours of 60 minutes).
  std::unique_ptr<app::Session> Session() {
    // Each case builds a fresh session, so it reads whatever the files hold at that moment,
    // including edits the case made before the call.
    return gui::test::ChosenContest(home_, "QLM_VHF_DEMO.cfg", std::chrono::sys_days{std::chrono::year{2026} / 6 / 6}, prompter_, progress_);
  }

 private slots:
  // Runs once: the demo folder is prepared a single time and shared by every case, which is why
  // init and the cases put back the files they change.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    home_ = fs::path(dir_.path().toStdString()) / "home";
    QVERIFY(gui::test::PrepareDemo(home_, false));
  }

  // Runs before each case, so entries from the previous case cannot leak into its checks.
  void init() {
    prompter_.Clear();
    // Each case starts from the demo's own dates file, without a tour file.
    fs::copy_file(fs::path(QLM_SOURCE_DIR) / "examples/home/CONF/QLM_VHF_DEMO.cfg",
                  home_ / "CONF/QLM_VHF_DEMO.cfg", fs::copy_options::overwrite_existing);
    // Removing a file that is not there is not an error, so this also works on the first run.
    fs::remove(home_ / "CONF/QLM_VHF_DEMO.TTT");
  }

  void showsTheChosenContestAndClosingWithoutSavingChangesNothing() {
    auto session = Session();
    const auto before = Snapshot(home_);
    DatesDialog dialog(*session, prompter_);
    dialog.show();
    QCOMPARE(dialog.contest_box()->currentText(), QString::fromStdString(session->contest->config.Text(
                                                     contest::ConfKey::kContest_name)));
    QCOMPARE(dialog.file_label()->text(), QString("QLM_VHF_DEMO.cfg"));
    QVERIFY(!dialog.create_button()->isEnabled());
    QCOMPARE(dialog.day_fields(0).calendar->date(), QDate(2026, 6, 6));
    // 6 June plus the ten days to send gives 16.06.2026.
    QCOMPARE(dialog.deadline_label()->text(), QString("16.06.2026"));  // ten days to send
    QCOMPARE(dialog.tour_view()->model()->rowCount(), 4);
    gui::test::Snap(dialog, "dates_dialog");

    // Every kind of edit, then "Закрыть".
    SetDay(dialog, 0, 7, 6, 2026, 9, 30);
    dialog.days_box()->setValue(30);
    // After the edit above the start is 7 June; 7 June plus 30 days gives 7 July.
    QCOMPARE(dialog.deadline_label()->text(), QString("07.07.2026"));
    dialog.second_day_box()->setChecked(true);
    QTest::mouseClick(dialog.build_button(), Qt::LeftButton);
    dialog.auto_box()->setChecked(false);
    QTest::mouseClick(dialog.add_tour_button(), Qt::LeftButton);
    // Closing without saving must leave both the files and the chosen contest exactly as they
    // were, even after a table was built and a tour added.
    dialog.reject();
    QVERIFY(Snapshot(home_) == before);
    QVERIFY(prompter_.entries().empty());
    // The chosen contest keeps its tours too.
    QCOMPARE(session->contest->tours.DataRowCount(), std::size_t{4});
  }

  void buildsFourHourToursWithASecondDayAndSavesThem() {
    auto session = Session();
    DatesDialog dialog(*session, prompter_);
    // The day fields start at 06:00 on 5 March 2021 and the day-2 group is disabled until the
    // second-day box is checked.
    SetDay(dialog, 0, 5, 3, 2021, 6, 0);
    QCOMPARE(dialog.day_fields(0).calendar->date(), QDate(2021, 3, 5));
    QVERIFY(!dialog.day_fields(1).group->isEnabled());
    dialog.second_day_box()->setChecked(true);
    QVERIFY(dialog.day_fields(1).group->isEnabled());
    // The calendar leads the fields as well.
    dialog.day_fields(1).calendar->setDate(QDate(2021, 3, 6));
    QCOMPARE(dialog.day_fields(1).day->value(), 6);
    QCOMPARE(dialog.day_fields(1).month->value(), 3);
    dialog.day_fields(1).hour->setValue(6);
    // Four tours of 60 minutes from 06:00 give 06:00–06:59 up to 09:00–09:59. The second day
    // repeats them from its own 06:00 as tours 5 to 8, so there are 8 rows.
    QTest::mouseClick(dialog.build_button(), Qt::LeftButton);

    const QAbstractItemModel* tours = dialog.tour_view()->model();
    QCOMPARE(tours->rowCount(), 8);
    QCOMPARE(Row(tours, 0), (QStringList{"1", "05.03.2021 06:00", "05.03.2021 06:59"}));
    QCOMPARE(Row(tours, 1), (QStringList{"2", "05.03.2021 07:00", "05.03.2021 07:59"}));
    QCOMPARE(Row(tours, 3), (QStringList{"4", "05.03.2021 09:00", "05.03.2021 09:59"}));
    QCOMPARE(Row(tours, 4), (QStringList{"5", "06.03.2021 06:00", "06.03.2021 06:59"}));
    QCOMPARE(Row(tours, 7), (QStringList{"8", "06.03.2021 09:00", "06.03.2021 09:59"}));
    // The deadline counts from the second day.
    QCOMPARE(dialog.deadline_label()->text(), QString("16.03.2021"));
    gui::test::Snap(dialog, "dates_dialog_two_days");

    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    // The message is read only when there are entries, so an empty list is never indexed; on
    // failure the first message is printed.
    QVERIFY2(prompter_.entries().empty(), prompter_.entries().empty() ? "" : prompter_.entries()[0].text.c_str());
    core::IniFile cfg(home_ / "CONF/QLM_VHF_DEMO.cfg");
    QCOMPARE(cfg.ReadInteger("QLM_VHF_DEMO_1", "Year1", 0), 2021);
    QCOMPARE(cfg.ReadInteger("QLM_VHF_DEMO_2", "Day2", 0), 6);
    QCOMPARE(cfg.ReadBool("OdnoStage", "OdnoStage", false), true);
    const std::string ttt = ReadAll(home_ / "CONF/QLM_VHF_DEMO.TTT");
    // The heading is three lines and each of the eight tours adds three more: 3 + 8 × 3 = 27.
    QCOMPARE(CountLines(ttt), 27);  // heading and eight tours, three lines each
    QVERIFY(ttt.find("06.03.2021 09:59") != std::string::npos);
    // In force for the chosen contest at once.
    QCOMPARE(session->contest->tours.DataRowCount(), std::size_t{8});
    // The day text is written as day-month-year without leading zeros, so 6 March 2021 becomes
    // "6-3-2021".
    QCOMPARE(session->contest->derived.day2_text, std::string("6-3-2021"));
    QVERIFY(session->contest->derived.second_day);
  }

  void readsAHandMadeTableOfThirteenLinesAndEditsIt() {
    // The heading has 3 lines, three full tours add 9 and a lone "4" adds one, making 13 lines.
    // Tour 3 runs two hours, so the table is not the automatic one.
    std::ofstream(home_ / "CONF/QLM_VHF_DEMO.TTT", std::ios::binary)
        << "№ тура\r\nНачало\r\nКонец\r\n"
           "1\r\n06.06.2026 14:00\r\n06.06.2026 14:59\r\n"
           "2\r\n06.06.2026 15:00\r\n06.06.2026 15:59\r\n"
           "3\r\n06.06.2026 16:00\r\n06.06.2026 17:59\r\n"
           "4\r\n";
    core::IniFile cfg(home_ / "CONF/QLM_VHF_DEMO.cfg");
    // Written before the session is made, so the dialog opens in manual mode with the build button
    // off.
    cfg.WriteBool("TableTimeTur", "EnTimeTur", false);
    cfg.Save();
    auto session = Session();
    QCOMPARE(session->contest->tours.DataRowCount(), std::size_t{3});
    DatesDialog dialog(*session, prompter_);
    QVERIFY(!dialog.auto_box()->isChecked());
    QVERIFY(dialog.manual_group()->isEnabled());
    QVERIFY(!dialog.build_button()->isEnabled());
    const QAbstractItemModel* tours = dialog.tour_view()->model();
    // The lone "4" has no start or end, so only three rows are read.
    QCOMPARE(tours->rowCount(), 3);  // the thirteenth line is no row
    QCOMPARE(Row(tours, 2), (QStringList{"3", "06.06.2026 16:00", "06.06.2026 17:59"}));

    // Delete the second tour, add one by hand: numbered one more than the row before it.
    dialog.show();
    dialog.tour_view()->setFocus();
    dialog.tour_view()->setCurrentIndex(tours->index(1, 0));
    // The Delete key removes the current row. The later tours keep their numbers, so the third
    // tour is still "3".
    QTest::keyClick(dialog.tour_view(), Qt::Key_Delete);
    QCOMPARE(tours->rowCount(), 2);
    dialog.from_edit()->setDateTime(QDateTime(QDate(2026, 6, 7), QTime(8, 0), Qt::UTC));
    dialog.to_edit()->setDateTime(QDateTime(QDate(2026, 6, 7), QTime(8, 59), Qt::UTC));
    QTest::mouseClick(dialog.add_tour_button(), Qt::LeftButton);
    // The row before it is numbered 3, so the new tour is numbered 4.
    QCOMPARE(Row(tours, 2), (QStringList{"4", "07.06.2026 08:00", "07.06.2026 08:59"}));
    gui::test::Snap(dialog, "dates_dialog_manual");
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(prompter_.entries().empty());
    // Written as the program keeps its files: Windows-1251, CR LF.
    QCOMPARE(ReadAll(home_ / "CONF/QLM_VHF_DEMO.TTT"),
             core::Utf8ToCp1251(core::JoinCrLf({"№ тура", "Начало", "Конец",
                                                "1", "06.06.2026 14:00", "06.06.2026 14:59",
                                                "3", "06.06.2026 16:00", "06.06.2026 17:59",
                                                "4", "07.06.2026 08:00", "07.06.2026 08:59"})));
    // Three rows are saved: tours 1 and 3 and the new tour 4.
    QCOMPARE(session->contest->tours.DataRowCount(), std::size_t{3});
  }

  void refusesADayThatDoesNotExistNamingTheField() {
    auto session = Session();
    const auto before = Snapshot(home_);
    DatesDialog dialog(*session, prompter_);
    dialog.second_day_box()->setChecked(true);
    // February 2026 has 28 days, so 31.02.2026 is no real date.
    SetDay(dialog, 1, 31, 2, 2026, 6, 0);
    // The calendar stays on the last real day; the deadline cannot be told.
    QCOMPARE(dialog.deadline_label()->text(), QString("—"));
    // Saving is refused with one message naming day 2. No file changes and the dialog does not
    // close with acceptance.
    QTest::mouseClick(dialog.save_close_button(), Qt::LeftButton);
    QCOMPARE(prompter_.entries().size(), std::size_t{1});
    QCOMPARE(prompter_.entries()[0].text, std::string("День 2: даты 31.02.2026 не существует"));
    QVERIFY(Snapshot(home_) == before);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // "Сформировать таблицу" names it the same way and keeps the table.
    QTest::mouseClick(dialog.build_button(), Qt::LeftButton);
    QCOMPARE(prompter_.entries().back().text, std::string("День 2: даты 31.02.2026 не существует"));
    QCOMPARE(dialog.tour_view()->model()->rowCount(), 4);
    // A field that takes only numbers in range cannot hold anything else.
    dialog.day_fields(0).hour->setValue(24);
    // A spin box clamps setValue to its range, so 24 becomes the hour maximum of 23 and 91 days
    // becomes 90.
    QCOMPARE(dialog.day_fields(0).hour->value(), 23);
    dialog.days_box()->setValue(91);
    QCOMPARE(dialog.days_box()->value(), 90);
  }

  void createsAMissingDatesFile() {
    fs::remove(home_ / "CONF/QLM_VHF_DEMO.cfg");
    auto session = Session();
    // Making the session with the dates file missing may already have recorded messages; they are
    // cleared so that only the dialog's own messages are checked.
    prompter_.Clear();
    DatesDialog dialog(*session, prompter_);
    QCOMPARE(dialog.file_label()->text(), QString("Отсутствует"));
    QVERIFY(dialog.create_button()->isEnabled());
    QVERIFY(!dialog.save_button()->isEnabled());
    QVERIFY(!dialog.day_fields(0).group->isEnabled());
    gui::test::Snap(dialog, "dates_dialog_missing");
    QTest::mouseClick(dialog.create_button(), Qt::LeftButton);
    QVERIFY(fs::exists(home_ / "CONF/QLM_VHF_DEMO.cfg"));
    QCOMPARE(dialog.file_label()->text(), QString("QLM_VHF_DEMO.cfg"));
    QVERIFY(dialog.save_button()->isEnabled());
    // A newly created file starts with minute 0 for day 1.
    QCOMPARE(dialog.day_fields(0).minute->value(), 0);
    SetDay(dialog, 0, 6, 6, 2026, 14, 0);
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(prompter_.entries().empty());
    QCOMPARE(session->contest->derived.day1_text, std::string("6-6-2026"));
    // Day 1 at 14:00 is stored as 14 × 60 = 840.
    QCOMPARE(session->contest->derived.s1, 14 * 60);
  }

  void anotherContestOfTheSelectorIsSavedWithoutTouchingTheChosenOne() {
    auto session = Session();
    DatesDialog dialog(*session, prompter_);
    // The HF demo is found by part of its shown name; -1 would mean it is missing from the
    // selector.
    const int hf = dialog.contest_box()->findText("на КВ", Qt::MatchContains);
    QVERIFY(hf >= 0);
    dialog.contest_box()->setCurrentIndex(hf);
    QCOMPARE(dialog.file_label()->text(), QString("QLM_HF_DEMO.cfg"));
    QCOMPARE(dialog.day_fields(0).hour->value(), 12);
    // The HF demo has one tour of 720 minutes, starting at 12:00 as the hour field shows.
    QCOMPARE(dialog.tour_view()->model()->rowCount(), 1);  // one tour of 720 minutes
    const std::string hf_before = ReadAll(home_ / "CONF/QLM_HF_DEMO.cfg");
    dialog.days_box()->setValue(20);
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(prompter_.entries().empty());
    QVERIFY(ReadAll(home_ / "CONF/QLM_HF_DEMO.cfg") != hf_before);
    QCOMPARE(core::IniFile(home_ / "CONF/QLM_HF_DEMO.cfg").ReadInteger("DaysSendLog", "Kolwo", 0), 20);
    // The session keeps the VHF contest and its hour 14, so saving a file for a contest picked in
    // the selector does not change the one in force.
    QCOMPARE(session->contest->hint, std::string("QLM_VHF_DEMO.cfg"));
    QCOMPARE(session->contest->dates.hour1, 14);
    // init restores only the VHF file, so the HF file is put back by hand for the cases that
    // follow in the shared folder.
    std::ofstream(home_ / "CONF/QLM_HF_DEMO.cfg", std::ios::binary) << hf_before;
  }

  // Choosing a contest whose dates file is missing opens the window on it at once.
  void choosingAContestWithoutDatesOpensTheWindow() {
    // With the dates file gone, choosing the contest has to open the dates window after its stage
    // ends.
    fs::remove(home_ / "CONF/QLM_VHF_DEMO.cfg");
    gui::MainWindow window(home_);
    auto answers = std::make_shared<gui::test::TestAnswerer>();
    window.runner().prompter().SetAnswerer(answers);
    QVERIFY(window.LoadContestMenu());
    auto entry = contest::FindContest(window.contests(), "QLM-VHF-DEMO");
    QVERIFY(entry);
    QVERIFY(window.ChooseContest(*entry));
    QVERIFY(WaitStage(window));
    auto* dialogs = gui::ContestDialogs::Of(window);
    QVERIFY(dialogs);
    // QTRY_VERIFY keeps checking for a while, since the window can appear only after pending
    // events run.
    QTRY_VERIFY(dialogs->dates().isVisible());
    QCOMPARE(dialogs->dates().file_label()->text(), QString("Отсутствует"));
    QVERIFY(dialogs->dates().create_button()->isEnabled());
    dialogs->dates().reject();
  }

  // The judge moves the HF demo's start from 12:00 to 13:00 in the window opened from the
  // menu; reloading and judging again marks the 12:xx QSOs outside the contest.
  void datesSavedInTheWindowReachTheNextRun() {
    // A folder of its own, so changes to the shared home cannot affect what is judged here.
    QTemporaryDir dir;
    const fs::path home = fs::path(dir.path().toStdString()) / "hf";
    QVERIFY(gui::test::PrepareDemo(home, false));
    gui::MainWindow window(home);
    auto answers = std::make_shared<gui::test::TestAnswerer>();
    window.runner().prompter().SetAnswerer(answers);
    QVERIFY(window.LoadContestMenu());
    auto entry = contest::FindContest(window.contests(), "QLM-HF-DEMO");
    QVERIFY(entry);
    QVERIFY(window.ChooseContest(*entry, home / "reports" / "hf"));
    QVERIFY(WaitStage(window));
    // Counts report rows from 1 on whose verdict is outside the contest and whose time starts with
    // "12".
    auto outside_at_twelve = [&window] {
      int count = 0;
      for (const auto& report : window.session().reports) {
        for (std::size_t r = 1; r < report->table.RowCount(); ++r) {
          if (report->VerdictAt(r).Is(app::Verdict::kOutside) &&
              report->table.Cell(r, app::ReportCol::kTime).starts_with("12")) {
            ++count;
          }
        }
      }
      return count;
    };
    QVERIFY(window.RunJudging());
    QVERIFY(WaitStage(window));
    // With the start at 12:00 no 12:xx QSO is outside yet.
    QCOMPARE(outside_at_twelve(), 0);

    bool driven = false;
    // The command opens the dates window as a modal dialog, and its event loop runs this
    // zero-delay timer while the dialog is up. trigger() returns only after the dialog closes, so
    // driven can be checked right after. If no modal DatesDialog is active, driven stays false and
    // the check fails.
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<DatesDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->day_fields(0).hour->setValue(13);
      QTest::mouseClick(dialog->save_close_button(), Qt::LeftButton);
      driven = true;
    });
    window.Command("Конфигурационный файл соревнований")->trigger();
    QVERIFY(driven);
    // The new start of 13:00 is in force at once: 13 × 60 = 780.
    QCOMPARE(window.session().contest->derived.s1, 13 * 60);

    QVERIFY(window.Reload());
    QVERIFY(WaitStage(window));
    QVERIFY(window.RunJudging());
    QVERIFY(WaitStage(window));
    // After reloading and judging again from 13:00, the 12:xx QSOs fall before the start.
    QVERIFY(outside_at_twelve() > 0);
    window.results_window()->close();
  }
};

// QTEST_MAIN supplies main() with an application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DatesDialogTest)
#include "dates_dialog_test.moc"
