// The judging-settings window driven through its widgets over the HF demo: closing without
// saving leaves the file and the chosen contest's record as they were; the column lists'
// buttons, an extra-result-table row built from the tab's controls and deleted again, the
// ranges of the number fields, and "СОХРАНИТЬ И ЗАКРЫТЬ" writing the file and handing the
// record to the chosen contest (the window opened from the top bar's button).

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/session.h"
#include "contest/choose.h"
#include "contest/contest_list.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "gui/dialogs/judging_settings_dialog.h"
#include "gui/main_window/main_window.h"

#include "gui_test_support.h"

using namespace quillmar;
namespace fs = std::filesystem;
using gui::JudgingSettingsDialog;

namespace {

using quillmar::gui::test::ReadAll;

// Gathers the rows' texts in row order, so whole lists can be compared with QCOMPARE, cut with
// mid() or searched with contains() and last().
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Makes the row whose text matches exactly the current item. When nothing matches, QVERIFY marks
// the test failed and returns only from this helper, so the caller keeps running with the current
// item unchanged.
void Select(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  QVERIFY(!found.isEmpty());
  list->setCurrentItem(found.first());
}

}  // namespace

// Each slot builds its own session and dialog over one demo folder. init() puts the .sud file back
// before every slot, so no slot sees what an earlier one saved.
class JudgingSettingsDialogTest : public QObject {
  Q_OBJECT

 private:
  // The temporary directory lives as long as the test object, so every slot uses the same prepared
  // demo folder.
  QTemporaryDir dir_;
  fs::path home_;
  fs::path sud_;
  // The .sud bytes as the script wrote them. init() writes them back, and
  // closingWithoutSavingChangesNothing compares the file against them.
  std::string demo_sud_;
  core::RecordingPrompter prompter_{false};
  core::Progress progress_;

  // A fresh session on each call, with the HF demo chosen as on the fixed day given here. Which
  // contest is found therefore does not depend on the day the test runs.
  std::unique_ptr<app::Session> Session() {
    return gui::test::ChosenContest(home_, "QLM_HF_DEMO.cfg", std::chrono::sys_days{std::chrono::year{2026} / 3 / 14}, prompter_, progress_);
  }

 private slots:
  // The HF demo is prepared once, flat and without the folder tree. If the script fails, the slots
  // after this would have no folder to work on.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    home_ = fs::path(dir_.path().toStdString()) / "home";
    QVERIFY(gui::test::PrepareDemo(home_, false));
    sud_ = home_ / "CONF/QLM_HF_DEMO.sud";
    demo_sud_ = ReadAll(sud_);
  }

  // Runs before each slot. Clearing the prompter lets a slot check that its own save recorded no
  // entries.
  void init() {
    prompter_.Clear();
    std::ofstream(sud_, std::ios::binary) << demo_sud_;
  }

  void closingWithoutSavingChangesNothing() {
    auto session = Session();
    JudgingSettingsDialog dialog(*session, prompter_);
    dialog.show();
    // The demo's values as loaded: tolerance 2, three fixed leading columns and a single
    // extra-table row.
    QCOMPARE(dialog.tolerance_box()->value(), 2);
    QCOMPARE(Items(dialog.displayed_list()).mid(0, 3),
             (QStringList{"Занятое место", "Позывной", "Субъект РФ"}));
    QCOMPARE(dialog.extra_view()->model()->rowCount(), 1);
    QCOMPARE(dialog.extra_view()->model()->index(0, 0).data().toString(),
             QString("Связи с Московской областью"));
    dialog.tabs()->setCurrentIndex(0);
    gui::test::Snap(dialog, "judging_settings_main");
    // pictures[tab] names the picture of tab index tab, from 0 to 6 (0 main, 3 columns, 4 extra, 6
    // thanks). The setCurrentIndex calls below use the same indices.
    const char* const pictures[] = {"judging_settings_main", "judging_settings_credit",
                                    "judging_settings_rules", "judging_settings_columns",
                                    "judging_settings_extra", "judging_settings_swl",
                                    "judging_settings_thanks"};
    for (int tab = 1; tab < dialog.tabs()->count(); ++tab) {
      dialog.tabs()->setCurrentIndex(tab);
      gui::test::Snap(dialog, pictures[tab]);
    }

    // Edits on four tabs (main, columns, extra table, thanks), all made before reject(). Each one
    // is then checked against the file and the record, or is seen to have left no file behind.
    dialog.tolerance_box()->setValue(7);
    dialog.compare_box(2)->setChecked(false);
    dialog.tabs()->setCurrentIndex(3);
    Select(dialog.available_list(), "Выпол. разряд");
    QTest::mouseClick(dialog.show_column_button(), Qt::LeftButton);
    dialog.tabs()->setCurrentIndex(4);
    dialog.extra_title_edit()->setText("Ещё одна");
    QTest::mouseClick(dialog.extra_add_button(), Qt::LeftButton);
    dialog.thanks_edit(1)->setPlainText("не сохранённый текст");
    dialog.reject();

    QCOMPARE(ReadAll(sud_), demo_sud_);
    // The thanks text file only appears when the thanks tab's own save button is pressed, as the
    // top-bar test shows. Its absence means the edited thanks text reached no file.
    QVERIFY(!fs::exists(home_ / "CONF/QLM_HF_DEMO_RU.txt"));
    QCOMPARE(session->contest->judging.time_tolerance_minutes, 2);
    QVERIFY(session->contest->judging.compare.mode);
    QCOMPARE(session->contest->judging.extra_tables.DataRowCount(), std::size_t{1});
    // Opened again, the window shows the file, not the lost edits.
    dialog.Load();
    QCOMPARE(dialog.tolerance_box()->value(), 2);
    QVERIFY(!Items(dialog.displayed_list()).contains("Выпол. разряд"));
  }

  void columnButtonsMoveColumns() {
    auto session = Session();
    JudgingSettingsDialog dialog(*session, prompter_);
    dialog.show();
    dialog.tabs()->setCurrentIndex(3);
    QListWidget* displayed = dialog.displayed_list();
    // Nothing selected: nothing moves.
    displayed->setCurrentRow(-1);
    QTest::mouseClick(dialog.hide_column_button(), Qt::LeftButton);
    // The demo shows 12 columns. The same count appears after saving, as keys N1 to N12 with no
    // N13.
    QCOMPARE(displayed->count(), 12);
    // "Позывной" up to the top, then up again: it stays first.
    Select(displayed, "Позывной");
    // After "Up" the moved item stays current at row 0. The second click therefore tests the top
    // edge with the same item.
    QTest::mouseClick(dialog.up_button(), Qt::LeftButton);
    QCOMPARE(displayed->item(0)->text(), QString("Позывной"));
    QCOMPARE(displayed->currentRow(), 0);
    QTest::mouseClick(dialog.up_button(), Qt::LeftButton);
    QCOMPARE(displayed->item(0)->text(), QString("Позывной"));
    QCOMPARE(displayed->item(1)->text(), QString("Занятое место"));
    // The last one down: stays last.
    displayed->setCurrentRow(displayed->count() - 1);
    QTest::mouseClick(dialog.down_button(), Qt::LeftButton);
    // "Ф.И.О." is the demo's last displayed column, and "Down" on the last row leaves it in place.
    QCOMPARE(displayed->item(displayed->count() - 1)->text(), QString("Ф.И.О."));
    // Across the lists: a column stands in exactly one of them.
    Select(displayed, "Субъект РФ");
    // "Hide" appends the column to the end of the available list. "Show" appends to the end of the
    // displayed list and makes the new item current. The "Up" click below then moves "Год
    // рождения" from 12th to 11th place, leaving "Ф.И.О." last.
    QTest::mouseClick(dialog.hide_column_button(), Qt::LeftButton);
    QCOMPARE(Items(dialog.available_list()).last(), QString("Субъект РФ"));
    QVERIFY(!Items(displayed).contains("Субъект РФ"));
    Select(dialog.available_list(), "Год рождения");
    QTest::mouseClick(dialog.show_column_button(), Qt::LeftButton);
    QCOMPARE(Items(displayed).last(), QString("Год рождения"));
    QCOMPARE(displayed->currentItem()->text(), QString("Год рождения"));
    QTest::mouseClick(dialog.up_button(), Qt::LeftButton);

    // Saving writes the displayed order under Otobrav_kol N1…N12 and the available list under
    // Imeusch_kol. The hidden column is N3 there because it was appended last and one available
    // entry moved out. The record's displayed_columns is updated as well.
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(prompter_.entries().empty());
    const core::IniFile sud(sud_);
    QCOMPARE(sud.ReadString("Otobrav_kol", "N1"), std::string("Позывной"));
    QCOMPARE(sud.ReadString("Otobrav_kol", "N2"), std::string("Занятое место"));
    QCOMPARE(sud.ReadString("Otobrav_kol", "N11"), std::string("Год рождения"));
    QCOMPARE(sud.ReadString("Otobrav_kol", "N12"), std::string("Ф.И.О."));
    QVERIFY(!sud.ValueExists("Otobrav_kol", "N13"));
    QCOMPARE(sud.ReadString("Imeusch_kol", "N3"), std::string("Субъект РФ"));
    QCOMPARE(session->contest->judging.displayed_columns.front(), std::string("Позывной"));
  }

  void extraTableRowsAreBuiltFromTheTabAndDeleted() {
    auto session = Session();
    JudgingSettingsDialog dialog(*session, prompter_);
    dialog.show();
    dialog.tabs()->setCurrentIndex(4);
    dialog.extra_title_edit()->setText("Связи с Москвой на 80 и 40 м");
    // Type 0 with a DAT file and one of its entries disables the call edit (checked below). The
    // entry list is filled from the chosen file.
    dialog.extra_type_box()->setCurrentIndex(0);
    const int file = dialog.extra_type_file_box()->findText("cty_rus.dat");
    QVERIFY(file >= 0);
    dialog.extra_type_file_box()->setCurrentIndex(file);
    // The entries of the chosen DAT file, sorted.
    QVERIFY(dialog.extra_type_entry_box()->count() > 10);
    const int moscow = dialog.extra_type_entry_box()->findText("Москва");
    QVERIFY(moscow >= 0);
    dialog.extra_type_entry_box()->setCurrentIndex(moscow);
    QVERIFY(!dialog.extra_type_call_edit()->isEnabled());
    // Search choice 1 enables the first keyword edit. Members choice 2 enables the call edit and
    // disables the file box.
    dialog.extra_search_box()->setCurrentIndex(1);
    QVERIFY(dialog.extra_keyword_edit(0)->isEnabled());
    dialog.extra_keyword_edit(0)->setText("SO");
    dialog.extra_members_box()->setCurrentIndex(2);
    QVERIFY(dialog.extra_members_call_edit()->isEnabled());
    QVERIFY(!dialog.extra_members_file_box()->isEnabled());
    dialog.extra_members_call_edit()->setText("calls.txt");
    dialog.extra_band_box(1)->setChecked(true);  // 80 м
    dialog.extra_band_box(2)->setChecked(true);  // 40 м
    // The check boxes show "80 м", but the row stores the bands as "80m/40m". Box 18 is the last
    // one, "2,5 мм".
    QCOMPARE(dialog.extra_band_box(1)->text(), QString("80 м"));
    QCOMPARE(dialog.extra_band_box(18)->text(), QString("2,5 мм"));
    // "Add" appends after the demo's row, so the new row is model row 1. Column 15 holds the
    // checked bands joined with "/".
    QTest::mouseClick(dialog.extra_add_button(), Qt::LeftButton);
    const QAbstractItemModel* rows = dialog.extra_view()->model();
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->index(1, 15).data().toString(), QString("80m/40m"));
    gui::test::Snap(dialog, "judging_settings_extra_added");

    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QVERIFY(prompter_.entries().empty());
    core::IniFile sud(sud_);
    // Ob_k is 3 with two data rows here and 2 with one row after the deletion below, so it stays
    // one above DataRowCount. The new row's cells are stored as 2Par0…2Par15, the prefix being its
    // 1-based position.
    const std::string section = "DopResTable1_QLM-HF-DEMO";
    QCOMPARE(sud.ReadInteger(section, "Ob_k", 0), 3);
    // Every choice is stored as its shown text followed by its index. For example, "из БД (страны,
    // области):" is followed by "0", the keyword choice by "1" and the members choice by "2".
    // Empty strings stand for fields left blank.
    const char* const expected[16] = {"Связи с Москвой на 80 и 40 м", "из БД (страны, области):", "0",
                                      "cty_rus.dat", "Москва", "Кол-во QSO", "0",
                                      "Только таблицы с ключевыми словами:", "1", "SO", "",
                                      "из файла (позывные):", "2", "calls.txt", "", "80m/40m"};
    for (int k = 0; k < 16; ++k) {
      QCOMPARE(QString::fromStdString(sud.ReadString(section, "2Par" + std::to_string(k))),
               QString(expected[k]));
    }
    QCOMPARE(session->contest->judging.extra_tables.DataRowCount(), std::size_t{2});

    // Deleted again: without a selection nothing goes; the demo's own row stays.
    dialog.Load();
    dialog.show();
    // Both the selection and the current index are cleared, so "Delete" has no row to act on
    // through either.
    dialog.extra_view()->clearSelection();
    dialog.extra_view()->setCurrentIndex({});
    QTest::mouseClick(dialog.extra_delete_button(), Qt::LeftButton);
    QCOMPARE(rows->rowCount(), 2);
    dialog.extra_view()->selectRow(1);
    QTest::mouseClick(dialog.extra_delete_button(), Qt::LeftButton);
    QCOMPARE(rows->rowCount(), 1);
    // After this save, Ob_k is back to 2 and 2Par0 is gone, so saving drops the keys of rows no
    // longer present.
    QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
    QCOMPARE(core::IniFile(sud_).ReadInteger(section, "Ob_k", 0), 2);
    QVERIFY(!core::IniFile(sud_).ValueExists(section, "2Par0"));
  }

  void numberFieldsHoldOnlyTheirRanges() {
    auto session = Session();
    JudgingSettingsDialog dialog(*session, prompter_);
    dialog.show();
    // The tolerance box takes 1 to 10. Typed keys that would leave the range are refused, a letter
    // changes nothing, and QSpinBox::setValue(0) clamps to the minimum 1.
    QSpinBox* tolerance = dialog.tolerance_box();
    tolerance->selectAll();
    QTest::keyClicks(tolerance, "50");
    QVERIFY(tolerance->value() <= 10);
    tolerance->selectAll();
    QTest::keyClicks(tolerance, "x");
    QVERIFY(tolerance->value() >= 1 && tolerance->value() <= 10);
    tolerance->setValue(0);
    QCOMPARE(tolerance->value(), 1);
  }

  // Opened from the top bar's button while the demo is chosen; saved values reach the
  // chosen contest and the file; the closing text written by its own button.
  void topBarButtonOpensItAndSavingReachesTheContest() {
    // A real main window. Its questions go to a TestAnswerer that records them, so an empty record
    // after saving shows no question or message came up.
    gui::MainWindow window(home_);
    auto answers = std::make_shared<gui::test::TestAnswerer>();
    window.runner().prompter().SetAnswerer(answers);
    QVERIFY(window.LoadContestMenu());
    auto entry = contest::FindContest(window.contests(), "QLM-HF-DEMO");
    QVERIFY(entry);
    // ChooseContest is called without a reports folder here, and the stage it starts must end
    // before the button is looked for.
    QVERIFY(window.ChooseContest(*entry));
    QSignalSpy ended(&window, &gui::MainWindow::StageEnded);
    QVERIFY(ended.wait(60000));
    QPushButton* button = nullptr;
    // The button is found by its text. If several match, the last one wins.
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
      if (b->text() == "Настройки судейства") button = b;
    }
    QVERIFY(button);
    // QTRY_VERIFY polls, because the button is enabled as the window handles the stage's end.
    QTRY_VERIFY(button->isEnabled());
    bool driven = false;
    // The zero-delay timer is posted before the click. The click opens the dialog modally, and the
    // modal call's event loop runs this lambda while the dialog is the active modal widget. If no
    // such dialog is found, the lambda returns and driven stays false.
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<JudgingSettingsDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->tolerance_box()->setValue(5);
      // Choice 1 of the KorPodt group is saved as KorPodtQSO 1 and read back as
      // UnconfirmedLoss::kErringStation.
      dialog->kor_podt_group()->button(1)->click();
      // The two text lines reach thanks_ru as two entries. The thanks tab's own button writes the
      // _RU text file.
      dialog->thanks_edit(1)->setPlainText("Спасибо!\nДо встречи!");
      dialog->tabs()->setCurrentIndex(6);
      QTest::mouseClick(dialog->thanks_save_button(1), Qt::LeftButton);
      QTest::mouseClick(dialog->save_button(), Qt::LeftButton);
      driven = true;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(driven);
    QVERIFY(answers->messages.empty());
    const core::IniFile sud(sud_);
    QCOMPARE(sud.ReadInteger("Nastr_Ob", "Time_Rashov", 0), 5);
    QCOMPARE(sud.ReadInteger("Nastr_Ob", "KorPodtQSO", 0), 1);
    QCOMPARE(window.session().contest->judging.time_tolerance_minutes, 5);
    QVERIFY(window.session().contest->judging.unconfirmed_loss == contest::UnconfirmedLoss::kErringStation);
    QCOMPARE(window.session().contest->judging.thanks_ru,
             (std::vector<std::string>{"Спасибо!", "До встречи!"}));
    QVERIFY(fs::exists(home_ / "CONF/QLM_HF_DEMO_RU.txt"));
    // Slots run in declaration order and this one is last. Removing the file leaves the folder as
    // the script made it.
    fs::remove(home_ / "CONF/QLM_HF_DEMO_RU.txt");
  }
};

// Creates the application object and runs the private slots in order. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(JudgingSettingsDialogTest)
#include "judging_settings_dialog_test.moc"
