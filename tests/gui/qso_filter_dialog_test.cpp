// The QSO filter of a sub-folder, opened from the report tree's pop-up item "Настроить
// фильтр QSO" of the VHF demo (one sub-folder per subgroup) and driven through its
// widgets: a sub-folder without FILTR.ini opens with nothing ticked and band changes on and
// saves every key; a file with only five band keys ticks items 0–4; closing without saving
// leaves the file byte for byte. The flat arrangement's texts are the subgroup editor's
// test (subgroup_editor_test).

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "contest/contest_list.h"
#include "core/ini.h"
#include "gui/dialogs/contest_dialogs.h"
#include "gui/dialogs/qso_filter_dialog.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"

#include "gui_test_support.h"

using namespace quillmar;
namespace fs = std::filesystem;
using gui::QsoFilterDialog;

namespace {

using quillmar::gui::test::ReadAll;

}  // namespace

// Each test opens the filter from the tree of one shared window. The tests edit FILTR.ini files on
// disk, so each one works on its own sub-folder.
class QsoFilterDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  fs::path home_;
  fs::path reports_;
  // Set up once in initTestCase with the VHF demo loaded, and destroyed in cleanupTestCase before
  // the temporary folder goes away.
  std::unique_ptr<gui::MainWindow> window_;
  // Records every message the window would have shown. The first test expects it to still be empty
  // after loading and saving.
  std::shared_ptr<gui::test::TestAnswerer> answers_;

  // Right click on the sub-folder's node, "Настроить фильтр QSO", then `drive` with the
  // filter dialog open. False when the menu or its item was not there.
  bool FilterFromTree(const QString& folder, const std::function<void(QsoFilterDialog&)>& drive) {
    QTreeWidget* tree = window_->load_page()->tree();
    const auto found = tree->findItems(folder, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    bool item_found = false;
    // Queued before the request below, so it runs once the event loop turns with the pop-up shown.
    // If no pop-up is active it does nothing, and item_found stays false.
    QTimer::singleShot(0, window_.get(), [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* action : menu->actions()) {
        if (action->text() != "Настроить фильтр QSO") continue;
        item_found = true;
        // Queued before the action is triggered, so `drive` runs while the dialog is the active
        // modal widget. A failed QCOMPARE inside `drive` only returns from this lambda.
        QTimer::singleShot(0, window_.get(), [&] {
          if (auto* dialog = qobject_cast<QsoFilterDialog*>(QApplication::activeModalWidget())) {
            drive(*dialog);
          }
        });
        action->trigger();
      }
      // The menu is closed whether or not the item was found, so the next test's request opens a
      // fresh pop-up.
      menu->close();
    });
    const QRect rect = tree->visualItemRect(found.first());
    // The signal is emitted directly at the node's centre, not sent as a real right click. The
    // handler should then pick that node as the clicked one.
    emit tree->customContextMenuRequested(rect.center());
    // This only says the item was listed. Whether the dialog was actually driven is checked by
    // each caller's own `driven` flag.
    return item_found;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    home_ = fs::path(dir_.path().toStdString()) / "home";
    QVERIFY(gui::test::PrepareDemo(home_, true));
    reports_ = home_ / "reports" / "vhf";
    // A new subgroup folder has no filter yet; another holds only five band keys.
    fs::remove(reports_ / "SO-432" / "FILTR.ini");
    // Binary mode keeps the CRLF line ends as written. The five keys in FILTR_PC1 are what the
    // next-but-one test expects to tick band items 0–4.
    std::ofstream(reports_ / "SO-ALL" / "FILTR.ini", std::ios::binary)
        << "[FILTR_PC1]\r\nA=1\r\nB=1\r\nC=1\r\nD=1\r\nE=1\r\n";
    window_ = std::make_unique<gui::MainWindow>(home_);
    answers_ = std::make_shared<gui::test::TestAnswerer>();
    window_->runner().prompter().SetAnswerer(answers_);
    QVERIFY(window_->LoadContestMenu());
    auto entry = contest::FindContest(window_->contests(), "QLM-VHF-DEMO");
    QVERIFY(entry);
    // The spy is created before ChooseContest, so the StageEnded of the load cannot be missed.
    QSignalSpy ended(window_.get(), &gui::MainWindow::StageEnded);
    QVERIFY(window_->ChooseContest(*entry, reports_));
    QVERIFY(ended.wait(120000));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The tests need the sub-folders SO-432, SO-ALL and SO-2M and the folder MO.
    QVERIFY(window_->load_page()->tree()->topLevelItemCount() >= 4);
  }

  void cleanupTestCase() { window_.reset(); }

  void aNewSubFolderOpensEmptyAndSavesEveryKey() {
    bool driven = false;
    QVERIFY(FilterFromTree("SO-432", [&](QsoFilterDialog& dialog) {
      for (int i = 0; i < dialog.band_list()->count(); ++i) {
        QCOMPARE(dialog.band_list()->item(i)->checkState(), Qt::Unchecked);
      }
      QVERIFY(dialog.band_changes_box()->isChecked());
      QVERIFY(!dialog.swl_box()->isChecked());
      QCOMPARE(dialog.windowTitle(), QString("Фильтр QSO - SO-432"));
      gui::test::Snap(dialog, "qso_filter_tree");
      QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
      driven = true;
    }));
    QVERIFY(driven);
    QVERIFY(answers_->messages.empty());
    const core::IniFile ini(reports_ / "SO-432" / "FILTR.ini");
    // Saving from the empty state writes every key, 22 band and 12 mode, each as "0".
    QCOMPARE(ini.Keys("FILTR_PC1").size(), std::size_t{22});
    QCOMPARE(ini.Keys("FILTR_PC2").size(), std::size_t{12});
    for (const auto& [key, value] : ini.SectionValues("FILTR_PC1")) QCOMPARE(value, std::string("0"));
    for (const auto& [key, value] : ini.SectionValues("FILTR_PC2")) QCOMPARE(value, std::string("0"));
    QCOMPARE(ini.ReadString("FILTR_PC1", "FILTR_PC122"), std::string("0"));
    // Each default passed is the opposite of the expected value, so a missing key fails the
    // comparison.
    QCOMPARE(ini.ReadBool("PerehodBand", "PerehodBand", false), true);
    QCOMPARE(ini.ReadBool("SWL", "SWLEn", true), false);
  }

  void fiveBandKeysTickTheFirstFiveItems() {
    bool driven = false;
    QVERIFY(FilterFromTree("SO-ALL", [&](QsoFilterDialog& dialog) {
      for (int i = 0; i < dialog.band_list()->count(); ++i) {
        QCOMPARE(dialog.band_list()->item(i)->checkState(), i < 5 ? Qt::Checked : Qt::Unchecked);
      }
      // 2 M (144 МГц) only, and CW: saved under the program's own key names.
      for (int i = 0; i < dialog.band_list()->count(); ++i) {
        // Only item 10 stays ticked, and mode item 2 is ticked.
        dialog.band_list()->item(i)->setCheckState(i == 10 ? Qt::Checked : Qt::Unchecked);
      }
      dialog.mode_list()->item(2)->setCheckState(Qt::Checked);
      QTest::mouseClick(dialog.save_button(), Qt::LeftButton);
      driven = true;
    }));
    QVERIFY(driven);
    const core::IniFile ini(reports_ / "SO-ALL" / "FILTR.ini");
    // Keys are numbered from item index plus one: band item 10 is FILTR_PC111, band item 0 is
    // FILTR_PC11, and mode item 2 is FILTR_PC23.
    QCOMPARE(ini.ReadString("FILTR_PC1", "FILTR_PC111"), std::string("1"));
    QCOMPARE(ini.ReadString("FILTR_PC1", "FILTR_PC11"), std::string("0"));
    QCOMPARE(ini.ReadString("FILTR_PC2", "FILTR_PC23"), std::string("1"));
  }

  void closingWithoutSavingLeavesTheFile() {
    const fs::path file = reports_ / "SO-2M" / "FILTR.ini";
    const std::string before = ReadAll(file);
    bool driven = false;
    QVERIFY(FilterFromTree("SO-2M", [&](QsoFilterDialog& dialog) {
      // The demo's SO-2M filter already ticks item 10. The edits after this check only change the
      // dialog.
      QCOMPARE(dialog.band_list()->item(10)->checkState(), Qt::Checked);
      dialog.band_list()->item(0)->setCheckState(Qt::Checked);
      dialog.swl_box()->setChecked(true);
      // Escape rejects the dialog, so nothing may be written and the bytes must match.
      QTest::keyClick(&dialog, Qt::Key_Escape);
      driven = true;
    }));
    QVERIFY(driven);
    QCOMPARE(ReadAll(file), before);
  }

  void aReportNodeOffersNoFilter() {
    QTreeWidget* tree = window_->load_page()->tree();
    QTreeWidgetItem* folder = tree->findItems("MO", Qt::MatchExactly).value(0);
    QVERIFY(folder && folder->childCount() > 0);
    bool offered = false, seen = false;
    QTimer::singleShot(0, window_.get(), [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      seen = true;
      for (QAction* action : menu->actions()) offered |= action->text() == "Настроить фильтр QSO";
      menu->close();
    });
    emit tree->customContextMenuRequested(tree->visualItemRect(folder->child(0)).center());
    // `seen` proves the pop-up really opened, so the check that nothing was offered is not passed
    // trivially.
    QVERIFY(seen);
    QVERIFY(!offered);
  }
};

QTEST_MAIN(QsoFilterDialogTest)
#include "qso_filter_dialog_test.moc"
