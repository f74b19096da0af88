// The award windows over judged demo contests, under the offscreen platform: the sports
// ranks calculated and inserted into the results window, the team tables built and built
// again, a macro field placed on a diploma template and the diplomas of a selection drawn.
// With QLM_SHOTS_DIR set, each window is photographed there as a judge sees it.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "awards/diploma_render.h"
#include "awards/ranks.h"
#include "awards/ranks_settings.h"
#include "awards/teams.h"
#include "contest/choose.h"
#include "contest/contest_list.h"
#include "contest/judging_settings.h"
#include "gui/main_window/journal_view.h"
#include "gui/main_window/main_window.h"
#include "gui/models/edit_table_model.h"
#include "gui/models/table_model.h"
#include "gui/windows/award_windows.h"
#include "gui/windows/diploma_canvas.h"
#include "gui/windows/diploma_window.h"
#include "gui/windows/rank_norms_page.h"
#include "gui/windows/rank_window.h"
#include "gui/windows/result_tables_window.h"
#include "gui/windows/team_window.h"

#include "gui_test_support.h"

using namespace quillmar;
using gui::MainWindow;
namespace fs = std::filesystem;

namespace {

using gui::test::OpenContest;
using gui::test::WaitStage;
using gui::test::Snap;
using gui::test::TestAnswerer;

using quillmar::gui::test::ReadAll;

// Returns the first column whose horizontal header text equals heading, or -1 when none does.
// Results tables lacking the column are skipped this way.
int ColumnOf(const QAbstractItemModel* model, const QString& heading) {
  for (int c = 0; c < model->columnCount(); ++c) {
    if (model->headerData(c, Qt::Horizontal).toString() == heading) return c;
  }
  return -1;
}

}  // namespace

// QtTest runs the private slots in the order they are declared. initTestCase prepares a flat HF
// home and a tree-layout VHF home, then judges the HF demo once in hf_. The rank, team and diploma
// slots that follow all reuse that judged window. Any slot that leaves hf_'s state changed affects
// the ones after it.
class AwardWindowsTest : public QObject {
  Q_OBJECT

 private:
  // Holds both demo homes plus the pages and diplomas written by the tests. It is removed when the
  // test object is destroyed.
  QTemporaryDir dir_;
  fs::path hf_home_;
  fs::path vhf_home_;
  // Reset in cleanupTestCase, so the window is gone before the temporary folder is.
  std::unique_ptr<MainWindow> hf_;  // the HF demo, judged once for the team and diploma tests
  std::shared_ptr<TestAnswerer> hf_answers_;

  // tree selects the tree folder layout for the prepared home instead of the flat one.
  bool Prepare(const fs::path& home, bool tree) {
    return gui::test::PrepareDemo(home, tree);
  }

  // Every window gets its own answerer, installed into the runner's prompter. It is handed back
  // through answers so the caller keeps it alive and can script replies.
  std::unique_ptr<MainWindow> Window(const fs::path& home, std::shared_ptr<TestAnswerer>* answers) {
    auto window = std::make_unique<MainWindow>(home);
    auto a = std::make_shared<TestAnswerer>();
    window->runner().prompter().SetAnswerer(a);
    *answers = a;
    return window;
  }

  // Presses a button and waits for the window's done signal. The spy exists before the press, so a
  // signal emitted during the click itself is counted. A disabled button returns false without
  // being pressed. The wait allows up to 300000 ms, which is five minutes, for long builds.
  template <typename Window, typename Signal>
  static bool Click(Window& window, QAbstractButton* button, Signal done) {
    QSignalSpy spy(&window, done);
    if (!button->isEnabled()) return false;
    // A build shows its tables, so the parameters page with its buttons may be hidden.
    if (button->isVisible()) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      // A hidden button cannot receive a synthetic mouse click, so it is triggered directly.
      button->click();
    }
    return spy.count() > 0 || spy.wait(300000);
  }

  // The testers check each model's consistency only while they live, so the caller's vector must
  // outlast the interactions being checked. Failures are reported as QtTest failures.
  static void TestModels(const std::vector<gui::TableModel*>& models,
                         std::vector<std::unique_ptr<QAbstractItemModelTester>>& testers) {
    for (gui::TableModel* model : models) {
      testers.push_back(std::make_unique<QAbstractItemModelTester>(
          model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    hf_home_ = fs::path(dir_.path().toStdString()) / "hf-home";
    vhf_home_ = fs::path(dir_.path().toStdString()) / "vhf-home";
    QVERIFY(Prepare(hf_home_, false));
    QVERIFY(Prepare(vhf_home_, true));
    hf_ = Window(hf_home_, &hf_answers_);
    hf_->show();
    QVERIFY(OpenContest(*hf_, "QLM-HF-DEMO", hf_home_ / "reports" / "hf"));
    // Both calls must succeed, and the results must be non-empty, before any slot that uses hf_
    // runs.
    QVERIFY(hf_->RunJudging() && WaitStage(*hf_));
    QVERIFY(!hf_->session().results.empty());
  }

  // The VHF demo with "Выпол. разряд" among its result columns: the run offers the groups,
  // "Рассчитать" fills the group tables, the insertion fills the results window's column;
  // reading the reports again empties the window.
  void ranksCalculatedAndInserted() {
    std::shared_ptr<TestAnswerer> answers;
    auto window = Window(vhf_home_, &answers);
    window->show();
    QVERIFY(OpenContest(*window, "QLM-VHF-DEMO", vhf_home_ / "reports" / "vhf"));
    // Reports are read and checked first; the rank column is added to the settings before the
    // actual judging run.
    QVERIFY(window->CheckReports() && WaitStage(*window));
    // The column goes into this copy's judging settings, on disk and in the chosen contest.
    contest::ContestSetup& setup = *window->session().contest;
    std::vector<std::string>& shown = setup.judging.displayed_columns;
    // Placed first among the displayed columns, so the run finds a rank column in its results.
    shown.insert(shown.begin(), "Выпол. разряд");
    // Saved to the judging settings files on disk as well as changed in memory, so both paths see
    // the column.
    contest::SaveJudgingSettings(
        contest::JudgingFilesOf(vhf_home_, setup.config.Text(contest::ConfKey::kName_cfg_file),
                                setup.config.Text(contest::ConfKey::kContest_name_cbr)),
        setup.judging);
    QVERIFY(window->RunJudging() && WaitStage(*window));

    gui::AwardWindows* awards = gui::AwardWindows::Of(*window);
    QVERIFY(awards);
    gui::RankWindow& ranks = awards->ranks();
    QVERIFY(ranks.isVisible());
    // After a run whose results have the rank column, the rank window opens on its groups page
    // with the VHF discipline and method 1 preselected.
    QCOMPARE(ranks.pages()->currentWidget(), ranks.groups_page());
    QCOMPARE(ranks.discipline_box()->currentText(), QString("УКВ"));
    QCOMPARE(ranks.method_box()->currentIndex(), 1);
    int ticked = 0;
    for (int k = 0; k < ranks.group_list(0)->count(); ++k) {
      ticked += ranks.group_list(0)->item(k)->checkState() == Qt::Checked;
    }
    QVERIFY(ticked > 0);
    QVERIFY(!ranks.no_column_label()->isVisible());
    QVERIFY(ranks.calculate_button()->isEnabled());
    QVERIFY(!ranks.insert_button()->isEnabled());
    Snap(ranks, "rank-groups");

    // Calculating disables itself and enables insertion. It produces one tab per rank group and
    // switches the window to those tabs.
    QVERIFY(Click(ranks, ranks.calculate_button(), &gui::RankWindow::Done));
    QVERIFY(!ranks.calculate_button()->isEnabled());
    QVERIFY(ranks.insert_button()->isEnabled());
    QCOMPARE(ranks.group_tabs()->count(), static_cast<int>(awards::kRankGroupCount));
    QCOMPARE(ranks.pages()->currentWidget(), ranks.group_tabs());
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    TestModels(ranks.models(), testers);
    TestModels({ranks.norms_page()->hf_model(), ranks.norms_page()->vhf_model()}, testers);
    gui::TableModel* first = ranks.models().at(0);
    // The first group table must have more than four rows, at least one of them with a rank.
    QVERIFY(first->rowCount() > 4);
    int ranked = 0;
    for (int r = 0; r < first->rowCount(); ++r) {
      ranked += !first->data(first->index(r, static_cast<int>(awards::GroupCol::kRank))).toString().isEmpty();
    }
    QVERIFY(ranked > 0);
    Snap(ranks, "rank-participants");

    QVERIFY(Click(ranks, ranks.insert_button(), &gui::RankWindow::Done));
    QVERIFY(!ranks.insert_button()->isEnabled());
    gui::ResultTablesWindow* results = window->results_window();
    QVERIFY(results->isVisible());
    int filled = 0;
    for (gui::TableModel* model : results->models()) {
      // The results show the column "Выпол. разряд" under its short heading.
      const int column = ColumnOf(model, "Вып. разряд");
      if (column < 0) continue;
      for (int r = 0; r < model->rowCount(); ++r) {
        const QString rank = model->data(model->index(r, column)).toString();
        if (rank.isEmpty()) continue;
        // Only these four rank values may appear; empty cells are skipped.
        QVERIFY(rank == "2" || rank == "3" || rank == "1" || rank == "КМС");
        ++filled;
      }
    }
    // A lower bound only: each ranked participant must land in at least one results cell.
    QVERIFY2(filled >= ranked, qPrintable(QString("%1 cells for %2 ranks").arg(filled).arg(ranked)));
    Snap(*results, "rank-results");

    // Ticks and switches go to the judging settings at once.
    ranks.discipline_box()->setCurrentIndex(0);
    QCOMPARE(awards::LoadRankSettings(awards::JudgingSettingsFile(window->session())).discipline,
             awards::Discipline::kHf);

    // Reading the reports again drops the calculation: no group tabs and no insertion left.
    QVERIFY(window->Reload() && WaitStage(*window));
    QCOMPARE(ranks.group_tabs()->count(), 0);
    QVERIFY(!ranks.insert_button()->isEnabled());
    QVERIFY(!ranks.calculation());
  }

  // The HF demo's results have no rank column: the window says so and offers no insertion.
  void ranksWithoutTheColumn() {
    // On hf_, whose results have no rank column, the command is still enabled but the run did not
    // open the window. Triggering it shows the no-column label with the shared text. Calculating
    // still finishes with Done, yet insertion stays off and Insert returns false.
    QAction* command = hf_->Command("Расчет разрядов/званий");
    QVERIFY(command->isEnabled());
    gui::RankWindow& ranks = gui::AwardWindows::Of(*hf_)->ranks();
    QVERIFY(!ranks.isVisible());  // the run offered nothing
    command->trigger();
    QVERIFY(ranks.isVisible());
    QVERIFY(ranks.no_column_label()->isVisible());
    QCOMPARE(ranks.no_column_label()->text(), QString::fromUtf8(awards::kNoRankColumnText.data()));
    QVERIFY(Click(ranks, ranks.calculate_button(), &gui::RankWindow::Done));
    QVERIFY(!ranks.insert_button()->isEnabled());
    QVERIFY(!ranks.Insert());
    // Page 2 of the rank window is shown for the norms snapshot.
    ranks.pages()->setCurrentIndex(2);
    Snap(ranks, "rank-norms");
    ranks.close();
  }

  // Team tables: built, and built again without more tabs; the pages written; a program
  // kind typed into the subgroup table is kept in the judging settings.
  void teamTablesBuiltAndRebuilt() {
    // Each build is run twice to check that rebuilding replaces the tables instead of adding to
    // them. Regions keep their row count and districts stay at eight tabs.
    hf_->Command("Зачет среди команд субъектов РФ/ФО/...")->trigger();
    gui::TeamWindow& teams = gui::AwardWindows::Of(*hf_)->teams();
    QVERIFY(teams.isVisible());
    gui::EditTableModel* subgroups = teams.subgroup_model();
    QAbstractItemModelTester subgroup_tester(subgroups,
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(subgroups->rowCount() > 0);
    // District export and group tables stay disabled until the tables they depend on have been
    // built.
    QVERIFY(!teams.district_export()->isEnabled());
    QVERIFY(!teams.group_button()->isEnabled());
    Snap(teams, "team-parameters");

    QVERIFY(Click(teams, teams.regional_button(), &gui::TeamWindow::Done));
    const int regions = teams.regional_model()->rowCount();
    QVERIFY(regions > 0);
    QCOMPARE(teams.regional_model()->headerData(1, Qt::Horizontal).toString(),
             QString("Наименование субъекта РФ"));
    Snap(teams, "team-regions");
    QVERIFY(Click(teams, teams.regional_button(), &gui::TeamWindow::Done));
    QCOMPARE(teams.regional_model()->rowCount(), regions);

    QVERIFY(Click(teams, teams.district_button(), &gui::TeamWindow::Done));
    const int districts = teams.district_tabs()->count();
    QCOMPARE(districts, 8);
    QVERIFY(Click(teams, teams.district_button(), &gui::TeamWindow::Done));
    QCOMPARE(teams.district_tabs()->count(), districts);
    Snap(teams, "team-districts");

    // Group tables become available once regions and districts are built. They give two tabs by
    // default and more with splitting ticked.
    QVERIFY(teams.group_button()->isEnabled());
    QVERIFY(Click(teams, teams.group_button(), &gui::TeamWindow::Done));
    const int groups = teams.group_tabs()->count();
    QCOMPARE(groups, 2);
    teams.split_box()->setChecked(true);
    QVERIFY(Click(teams, teams.group_button(), &gui::TeamWindow::Done));
    QVERIFY(teams.group_tabs()->count() > groups);
    QVERIFY(Click(teams, teams.group_button(), &gui::TeamWindow::Done));
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    TestModels(teams.models(), testers);

    const fs::path out = fs::path(dir_.path().toStdString()) / "pages";
    fs::create_directories(out);
    // Each export takes a path without extension and writes an .html file beside it.
    QVERIFY(teams.ExportRegional(out / "regions"));
    QVERIFY(teams.ExportDistricts(out / "districts"));
    QVERIFY(teams.ExportGroups(out / "groups"));
    QVERIFY(ReadAll(out / "regions.html").find(": Зачет среди команд субъектов РФ") != std::string::npos);
    QVERIFY(ReadAll(out / "districts.html").find("Центральный") != std::string::npos);
    QVERIFY(fs::exists(out / "groups.html"));

    // A kind typed for the first subgroup is stored for it.
    QVERIFY(subgroups->setData(subgroups->index(0, 1), "ОП-ТЕСТ"));
    const awards::TeamSettings stored =
        awards::LoadTeamSettings(awards::JudgingSettingsFile(hf_->session()));
    const std::string first = subgroups->data(subgroups->index(0, 0)).toString().toStdString();
    bool found = false;
    for (const auto& [subgroup, kind] : stored.kinds) found |= subgroup == first && kind == "ОП-ТЕСТ";
    QVERIFY(found);
    teams.close();
  }

  // A macro field placed on a blank and dragged; the diplomas of three selected rows drawn;
  // the patronymics dropped; the call-book hook fills a name.
  void diplomasOfTheSelection() {
    hf_->Command("Создать дипломы/сертификаты")->trigger();
    gui::DiplomaWindow& diplomas = gui::AwardWindows::Of(*hf_)->diplomas();
    QVERIFY(diplomas.isVisible());
    gui::EditTableModel* data = diplomas.data_model();
    QAbstractItemModelTester data_tester(data, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The diploma data holds 50 rows here, and the count label must match.
    QCOMPARE(data->rowCount(), 50);
    QCOMPARE(diplomas.count_label()->text(), QString("Количество: 50"));

    const fs::path work = fs::path(dir_.path().toStdString()) / "diplomas";
    fs::create_directories(work / "out");
    const fs::path blank = work / "blank.bmp";
    // A plain 900x640 BMP blank is written, and opening it must size the canvas to match.
    std::ofstream(blank, std::ios::binary)
        << awards::EncodePicture(awards::PlainBlank(QSize(900, 640), "ДИПЛОМ"), awards::DiplomaFormat::kBmp, 100);
    QVERIFY(diplomas.OpenTemplate(blank));
    QCOMPARE(diplomas.canvas()->size(), QSize(900, 640));
    diplomas.SetOutputFolder(work / "out");

    diplomas.macro_box()->setCurrentIndex(0);  // "Позывной"
    diplomas.before_box()->setText("Участник");
    // A field is made from the before text and the chosen macro, giving "Участник <CALL> ". Adding
    // it clears the before box.
    awards::TextField* field = diplomas.AddMacro();
    QVERIFY(field);
    QCOMPARE(field->text, std::string("Участник <CALL> "));
    QVERIFY(diplomas.before_box()->text().isEmpty());
    const int tag = field->tag;
    gui::FieldLabel* label = diplomas.canvas()->Label(tag);
    QVERIFY(label);
    QCOMPARE(label->geometry(), awards::FieldBox(*field));
    const QPoint start = label->geometry().topLeft();
    // Press at (5,5), move to (45,25) with the left button held, then release. This drags the
    // field by (40,20), which is checked against its stored position.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), label->mapToGlobal(QPointF(45, 25)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(45, 25));
    // The field is looked up again by tag after the drag, not taken from the earlier pointer.
    field = diplomas.diploma().FindField(tag);
    QCOMPARE(QPoint(field->x, field->y), start + QPoint(40, 20));
    Snap(diplomas, "diploma-editor");

    // Rows 2..4 selected: exactly their three diplomas.
    QItemSelection rows(data->index(1, 0), data->index(3, data->columnCount() - 1));
    diplomas.data_view()->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    // The spy exists before creation starts, so a quick Created signal is not missed. The wait
    // allows two minutes.
    QSignalSpy created(&diplomas, &gui::DiplomaWindow::Created);
    QVERIFY(diplomas.CreateSelected());
    QVERIFY(created.wait(120000));
    QCOMPARE(diplomas.summary().written.size(), std::size_t{3});
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(work / "out")) files.push_back(entry.path());
    QCOMPARE(files.size(), std::size_t{3});
    // Each written file must be named after column 0 of one of the three selected rows.
    for (int r = 1; r <= 3; ++r) {
      const std::string name = data->data(data->index(r, 0)).toString().toStdString();
      bool present = false;
      for (const fs::path& file : files) present |= file.stem() == name;
      QVERIFY2(present, name.c_str());
    }
    QVERIFY(hf_->journal()->toPlainText().contains("Создание электронных дипломов/сертификатов..."));

    // "Выкл. отчество".
    QVERIFY(data->setData(data->index(0, 2), "Иванов Иван Иванович"));
    // Only the first two words of the name column are kept.
    diplomas.DropPatronymics();
    QCOMPARE(data->data(data->index(0, 2)).toString(), QString("Иванов Иван"));

    // The call book plugs in through the hook: the main window's comms windows set it, and
    // another hook replaces theirs.
    QPushButton* current = diplomas.call_book_button(gui::CallBookCommand::kCurrent);
    QVERIFY(current->isEnabled());
    // The new hook replaces the one set by the main window. It answers only the current-row
    // command, and only for rows above 0, by setting column 2.
    diplomas.SetCallBookHook([](gui::CallBookCommand command, core::Table& table, std::size_t row, bool) {
      if (command == gui::CallBookCommand::kCurrent && row > 0) table.SetCell(row, 2, "Петров Пётр");
    });
    QVERIFY(current->isEnabled());
    // Row 4 is made current, and that row's name column is the one the hook fills.
    diplomas.data_view()->setCurrentIndex(data->index(4, 0));
    QTest::mouseClick(current, Qt::LeftButton);
    QCOMPARE(data->data(data->index(4, 2)).toString(), QString("Петров Пётр"));
    diplomas.close();
  }

  // Destroys the shared HF window while the test object and its temporary folder still exist.
  void cleanupTestCase() { hf_.reset(); }
};

// Creates the application object and runs the slots in declaration order.
QTEST_MAIN(AwardWindowsTest)
#include "award_windows_test.moc"
