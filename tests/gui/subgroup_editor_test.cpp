// The subgroup editor and its form "Добавление новой подгруппы" driven through their
// widgets over the HF demo (flat report folder): a subgroup with no criterion refused,
// the QSO filter of a new subgroup made in the filter dialog (80 m only), the Delete key,
// closing without saving leaving SOption.ini as it was, and "Сохранить и закрыть" storing
// the definitions and widths and handing them to the chosen contest.

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/session.h"
#include "contest/choose.h"
#include "contest/subgroups.h"
#include "core/ini.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "gui/dialogs/qso_filter_dialog.h"
#include "gui/dialogs/subgroup_editor.h"

#include "gui_test_support.h"

using namespace quillmar;
namespace fs = std::filesystem;
using gui::SubgroupEditor;

namespace {

using quillmar::gui::test::ReadAll;

// Marks as checked the first list entry whose text equals `text` exactly. QVERIFY returns only
// from this helper, so a missing entry fails the running test while the caller carries on.
void Tick(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  QVERIFY(!found.isEmpty());
  found.first()->setCheckState(Qt::Checked);
}

}  // namespace

// Each slot drives a fresh SubgroupEditor over the demo home. That home is built once per run, and
// its SOption.ini is restored before every slot.
class SubgroupEditorTest : public QObject {
  Q_OBJECT

 private:
  // Owns the temporary tree that holds the demo home. It is removed together with the test object.
  QTemporaryDir dir_;
  fs::path home_;
  // The bytes of SOption.ini right after the demo is prepared. init writes them back so one slot's
  // saves cannot leak into the next, and the slots compare the file with them to prove that
  // nothing was written.
  std::string demo_settings_;
  // Records every message and question the editor shows. It is cleared in init, and each slot
  // reads entries() to see which refusals appeared.
  core::RecordingPrompter prompter_{false};
  core::Progress progress_;
  // The INI section that holds the demo contest's subgroup definitions. Ob_k is the row count, and
  // each cell is keyed as row number followed by "Par" and the column.
  const std::string section_ = "Podgroup_Contest_QLM-HF-DEMO";

  // Opens a new session with the demo contest chosen on a fixed day, so each slot starts from the
  // definitions in the restored file.
  std::unique_ptr<app::Session> Session() {
    return gui::test::ChosenContest(home_, "QLM_HF_DEMO.cfg", std::chrono::sys_days{std::chrono::year{2026} / 3 / 14}, prompter_, progress_);
  }

 private slots:
  // Runs once, before any slot. It builds the demo home and keeps its settings file as the
  // reference copy.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    home_ = fs::path(dir_.path().toStdString()) / "home";
    QVERIFY(gui::test::PrepareDemo(home_, false));
    demo_settings_ = ReadAll(home_ / "SOption.ini");
  }

  // Runs before every slot. The file is opened truncated and gets the reference bytes back in
  // full.
  void init() {
    prompter_.Clear();
    std::ofstream(home_ / "SOption.ini", std::ios::binary) << demo_settings_;
  }

  void aSubgroupWithoutACriterionIsRefusedAndClosingSavesNothing() {
    auto session = Session();
    SubgroupEditor editor(*session, prompter_);
    editor.show();
    // The number of definitions loaded from the demo file. Every later row count is checked
    // against it.
    const int rows = editor.table_view()->model()->rowCount();
    QVERIFY(rows > 0);
    QCOMPARE(editor.table_view()->model()->headerData(0, Qt::Horizontal).toString(), QString("Название"));
    QCOMPARE(editor.table_view()->columnWidth(1), 172);
    QVERIFY(editor.filter_button()->isEnabled());
    gui::test::Snap(editor, "subgroup_editor");

    // Only a name is given and no criterion box is ticked. Add must show exactly one refusal and
    // leave the table as it was.
    editor.name_edit()->setText("SO-80");
    QTest::mouseClick(editor.add_button(), Qt::LeftButton);
    QCOMPARE(prompter_.entries().size(), std::size_t{1});
    QCOMPARE(prompter_.entries()[0].title, std::string("Ошибка добавления подгруппы"));
    QCOMPARE(prompter_.entries()[0].text, std::string("Выберите хотя бы один параметр!"));
    QCOMPARE(editor.table_view()->model()->rowCount(), rows);

    // A row added and one deleted, a column widened; then "Закрыть".
    editor.criterion_box(3)->setChecked(true);
    // One ticked criterion with a value is enough for Add to take the row.
    editor.criterion_edit(3)->setText("80M");
    QTest::mouseClick(editor.add_button(), Qt::LeftButton);
    QCOMPARE(editor.table_view()->model()->rowCount(), rows + 1);
    // The focus and a current index are set first, so the Delete key reaches the table and row 0
    // is the row that gets removed.
    editor.table_view()->setFocus();
    editor.table_view()->setCurrentIndex(editor.table_view()->model()->index(0, 0));
    QTest::keyClick(editor.table_view(), Qt::Key_Delete);
    QCOMPARE(editor.table_view()->model()->rowCount(), rows);
    // The widened column and the changed rows are then dropped by reject. This proves that closing
    // without saving writes neither the file nor the contest's table.
    editor.table_view()->setColumnWidth(0, 300);
    editor.reject();
    QCOMPARE(ReadAll(home_ / "SOption.ini"), demo_settings_);
    QCOMPARE(session->contest->subgroups.DataRowCount(), static_cast<std::size_t>(rows));
    // Opened again, the file's definitions and widths.
    editor.Load();
    QCOMPARE(editor.table_view()->model()->rowCount(), rows);
    // Load rereads the file, so the column width goes back from 300 to the stored 147. The save
    // slot reads the same 147 as SG/wc0.
    QCOMPARE(editor.table_view()->columnWidth(0), 147);
  }

  // criterion_box(n) is stored under Par(n+1). Here box 1 goes to Par2 and box 5 to Par6, the
  // unticked box 2 leaves Par3 empty, and the ticked exclusion box appends "^" to the Par6 value.
  void theFilterDialogGivesTheNewSubgroupItsEightyMetreFilter() {
    auto session = Session();
    SubgroupEditor editor(*session, prompter_);
    editor.show();
    const std::size_t rows = session->contest->subgroups.DataRowCount();
    editor.name_edit()->setText("SO-80 CW");
    editor.criterion_box(1)->setChecked(true);
    editor.criterion_edit(1)->setText("SINGLE-OP");
    editor.criterion_box(5)->setChecked(true);
    editor.criterion_edit(5)->setText("SE");
    editor.exclusion_box()->setChecked(true);
    editor.with_filter_box()->setChecked(true);

    // The filter dialog runs modally, so the click on the filter button blocks inside its event
    // loop. A zero-delay single shot queued before the click runs inside that loop and drives the
    // dialog. If no modal QsoFilterDialog is found, the lambda returns early, driven stays false,
    // and the check after the click fails.
    bool driven = false;
    QTimer::singleShot(0, &editor, [&] {
      auto* filter = qobject_cast<gui::QsoFilterDialog*>(QApplication::activeModalWidget());
      if (!filter) return;
      // A new filter: nothing ticked, band changes counted.
      QCOMPARE(filter->band_list()->count(), 22);
      QCOMPARE(filter->mode_list()->count(), 12);
      QCOMPARE(filter->band_list()->item(0)->checkState(), Qt::Unchecked);
      QVERIFY(filter->band_changes_box()->isChecked());
      // "80 M" is entry 2 of the 22 bands and "CW" is entry 2 of the 12 modes. The returned masks
      // therefore have a '1' at index 2, giving "0010000000000000000000" and "001000000000".
      Tick(filter->band_list(), "80 M");
      Tick(filter->mode_list(), "CW");
      filter->swl_box()->setChecked(true);
      gui::test::Snap(*filter, "qso_filter_flat");
      QTest::mouseClick(filter->save_button(), Qt::LeftButton);
      driven = true;
    });
    QTest::mouseClick(editor.filter_button(), Qt::LeftButton);
    QVERIFY(driven);
    QCOMPARE(editor.filter_band_edit()->text(), QString("0010000000000000000000"));
    QCOMPARE(editor.filter_mode_edit()->text(), QString("001000000000"));
    QVERIFY(editor.swl_box()->isChecked());
    QVERIFY(editor.band_changes_box()->isChecked());
    // The mask fields are read-only, so they change only through the dialog.
    QVERIFY(editor.filter_band_edit()->isReadOnly());
    // The dialog keeps what it last held for the next "Фильтр".
    QCOMPARE(editor.filter_dialog()->Filter().bands[2], true);

    // With a name, ticked criteria and a filter, Add and then save finish without any message, and
    // save also closes the window.
    QTest::mouseClick(editor.add_button(), Qt::LeftButton);
    QVERIFY(prompter_.entries().empty());
    gui::test::Snap(editor, "subgroup_editor_added");
    QTest::mouseClick(editor.save_button(), Qt::LeftButton);
    QVERIFY(prompter_.entries().empty());
    QVERIFY(!editor.isVisible());

    const core::IniFile ini(home_ / "SOption.ini");
    // The new row's number. Definitions are numbered from 1, so with, say, 5 demo rows, Ob_k
    // becomes 6 and the keys are 6Par0 to 6Par10.
    const std::string r = std::to_string(rows + 1);
    QCOMPARE(ini.ReadInteger(section_, "Ob_k", 0), static_cast<int>(rows + 1));
    QCOMPARE(ini.ReadString(section_, r + "Par0"), std::string("SO-80 CW"));
    QCOMPARE(ini.ReadString(section_, r + "Par2"), std::string("SINGLE-OP"));
    QCOMPARE(ini.ReadString(section_, r + "Par3"), std::string(""));
    QCOMPARE(ini.ReadString(section_, r + "Par6"), std::string("SE^"));
    QCOMPARE(ini.ReadString(section_, r + "Par7"), std::string("0010000000000000000000"));
    QCOMPARE(ini.ReadString(section_, r + "Par8"), std::string("001000000000"));
    QCOMPARE(ini.ReadString(section_, r + "Par9"), std::string("1"));
    QCOMPARE(ini.ReadString(section_, r + "Par10"), std::string("V"));
    // Column widths are kept in section SG as wc plus the column index. wc0 is still the file's
    // 147.
    QCOMPARE(ini.ReadInteger("SG", "wc0", 0), 147);
    QCOMPARE(ini.ReadInteger("SG", "wc11", 0), 100);
    // The chosen contest distributes with them from now on.
    QCOMPARE(session->contest->subgroups.DataRowCount(), rows + 1);
    // The table's row index equals the INI row number, and column 7 holds the same band mask as
    // Par7.
    QCOMPARE(session->contest->subgroups.CellText(rows + 1, 7), std::string("0010000000000000000000"));
  }

  void subFoldersKeepTheirSubgroupsAndHaveNoFilterButton() {
    auto session = Session();
    // The layout is switched after the session is made. The editor reads it when it is built,
    // which disables the filter button.
    session->settings.folder_layout = app::FolderLayout::kTree;
    // The sub-folders a scan found are the subgroups in force; saving stores the file only.
    session->contest->subgroups = contest::EmptySubgroupTable();
    session->contest->subgroups.AppendRow({"SO-2M"});
    SubgroupEditor editor(*session, prompter_);
    editor.show();
    QVERIFY(!editor.filter_button()->isEnabled());
    editor.name_edit()->setText("QRP");
    editor.criterion_box(4)->setChecked(true);
    editor.criterion_edit(4)->setText("QRP");
    QTest::mouseClick(editor.add_button(), Qt::LeftButton);
    // In the tree layout, save writes the file but leaves the contest's table with its single
    // SO-2M row.
    QTest::mouseClick(editor.save_button(), Qt::LeftButton);
    QVERIFY(prompter_.entries().empty());
    QCOMPARE(session->contest->subgroups.DataRowCount(), std::size_t{1});
    QCOMPARE(session->contest->subgroups.CellText(1, 0), std::string("SO-2M"));
    // The file takes the editor's rows, including the new QRP row, not the contest's one row.
    QCOMPARE(core::IniFile(home_ / "SOption.ini").ReadInteger(section_, "Ob_k", 0),
             static_cast<int>(editor.definitions().DataRowCount()));
  }
};

// Creates the QApplication and runs the slots in order. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(SubgroupEditorTest)
#include "subgroup_editor_test.moc"
