// The correspondent window over the judged HF demo (a generated contest with its faults
// written down in _truth.csv), under the offscreen platform: a mark double-clicked, changed
// in the editor and saved changes that one row and, once re-scored, the station's result;
// a call double-clicked brings the other window to that participant, a call without a
// report changes nothing; the review aids name the true call of the busted ones; the stored
// marks are offered again after a reload and a new run; the tree's find commands (VHF demo,
// folder tree). With QLM_SCREENSHOT_DIR set, the windows are photographed there.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/settings.h"
#include "contest/contest_list.h"
#include "core/ini.h"
#include "core/text.h"
#include "gui/main_window/journal_view.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/reports_page.h"
#include "gui/models/mirror_model.h"
#include "gui/models/table_model.h"
#include "gui/windows/confirm_editor.h"
#include "gui/windows/correspondent_window.h"
#include "gui/windows/result_tables_window.h"
#include "workflow/manual_marks.h"
#include "workflow/qso_review.h"

#include "gui_test_support.h"

using namespace quillmar;
using gui::CorrespondentWindow;
using gui::MainWindow;
namespace fs = std::filesystem;

namespace {

using gui::test::OpenContest;
using gui::test::WaitStage;
using app::ReportCol;
using gui::test::Snap;

constexpr int kMark = static_cast<int>(ReportCol::kMark);
constexpr int kCall = static_cast<int>(ReportCol::kCall);

// Answers every question as told (no by default), and keeps what was asked.
class Answers : public gui::test::TestAnswerer {
 public:
  bool Ask(const std::string& title, const std::string& text) override {
    messages.push_back(title + "? " + text);
    return yes;
  }
  bool yes = false;
};

// Column 12 of every row of every report, in the report table and in the mirror.
std::vector<std::string> AllMarks(const app::Session& s) {
  std::vector<std::string> marks;
  for (const auto& r : s.reports) {
    for (std::size_t row = 1; row < r->table.RowCount(); ++row) {
      marks.push_back(std::string(r->table.Cell(row, ReportCol::kMark)) + "|" +
                      std::string(r->mirror.Cell(row, ReportCol::kMark)));
    }
  }
  return marks;
}

// "Подтв. QSO" of a participant in the first result table that ranks him.
int ConfirmedQsos(const app::Session& s, const std::string& call) {
  for (const app::ResultTable& result : s.results) {
    const core::Table& t = result.table;
    std::size_t call_col = t.ColCount(), qso_col = t.ColCount();
    for (std::size_t c = 0; c < t.ColCount(); ++c) {
      if (t.Cell(0, c) == "Позывной") call_col = c;
      if (t.Cell(0, c) == "Подтв. QSO") qso_col = c;
    }
    if (call_col == t.ColCount() || qso_col == t.ColCount()) continue;
    for (std::size_t r = 1; r < t.RowCount(); ++r) {
      if (t.Cell(r, call_col) == call) return std::stoi(std::string(t.Cell(r, qso_col)));
    }
  }
  return -1;
}

void DoubleClick(QTableView* view, int row, int column) {
  const QModelIndex index = view->model()->index(row, column);
  view->scrollTo(index);
  const QPoint at = view->visualRect(index).center();
  // An item view takes a double-click only on the item its press chose.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

class CorrespondentWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  fs::path hf_home_;
  fs::path vhf_home_;
  std::unique_ptr<MainWindow> hf_;
  std::shared_ptr<Answers> answers_;

  // Waits for the stage and for what the windows start once it has ended.
  static bool Settle(MainWindow& window) {
    for (int round = 0; round < 20; ++round) {
      if (window.Busy()) {
        if (!WaitStage(window)) return false;
        continue;
      }
      QTest::qWait(30);
      if (!window.Busy()) return true;
    }
    return false;
  }

  CorrespondentWindow& Corr() { return *CorrespondentWindow::Of(*hf_); }
  const app::Session& S() { return hf_->session(); }

  // A row of report `a` with mark `mark` whose correspondent sent a report other than `a`.
  std::optional<std::pair<int, int>> RowWithPartner(int a, std::string_view mark = {},
                                                   int not_b = -1) {
    const core::Table& t = S().reports[static_cast<std::size_t>(a)]->table;
    for (std::size_t row = 1; row < t.RowCount(); ++row) {
      if (!mark.empty() && t.Cell(row, ReportCol::kMark) != mark) continue;
      const int b = workflow::FindReportByCall(S(), t.Cell(row, ReportCol::kCall));
      if (b >= 0 && b != a && b != not_b) return std::pair{static_cast<int>(row) - 1, b};
    }
    return std::nullopt;
  }

  // A row of report `a` whose correspondent sent no report.
  int RowWithoutReport(int a) {
    const core::Table& t = S().reports[static_cast<std::size_t>(a)]->table;
    for (std::size_t row = 1; row < t.RowCount(); ++row) {
      if (workflow::FindReportByCall(S(), t.Cell(row, ReportCol::kCall)) < 0) {
        return static_cast<int>(row) - 1;
      }
    }
    return -1;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    hf_home_ = fs::path(dir_.path().toStdString()) / "hf-home";
    vhf_home_ = fs::path(dir_.path().toStdString()) / "vhf-home";
    QVERIFY(gui::test::PrepareDemo(hf_home_, false));
    QVERIFY(gui::test::PrepareDemo(vhf_home_, true));
    hf_ = std::make_unique<MainWindow>(hf_home_);
    answers_ = std::make_shared<Answers>();
    hf_->runner().prompter().SetAnswerer(answers_);
    hf_->show();
    QVERIFY(OpenContest(*hf_, "QLM-HF-DEMO", hf_home_ / "reports" / "hf"));
    QVERIFY(hf_->RunJudging());
    QVERIFY(Settle(*hf_));
    hf_->results_window()->hide();
  }

  void cleanupTestCase() { hf_.reset(); }

  // The top-bar button opens the window: a tab per report in load order, the mirror table
  // with the advice column, the switches; the advice is built on the stage thread.
  void opensWithATabPerReportAndTheAdvice() {
    CorrespondentWindow& w = Corr();
    QVERIFY(!w.isVisible());
    QVERIFY(hf_->correspondent_button()->isEnabled());
    QVERIFY(hf_->Command("Отчет корреспондента")->isEnabled());
    QTest::mouseClick(hf_->correspondent_button(), Qt::LeftButton);
    QVERIFY(w.isVisible());
    QVERIFY(hf_->Busy());  // the advice is being built
    QVERIFY(Settle(*hf_));
    QVERIFY(w.advice() != nullptr);
    QCOMPARE(w.windowTitle(), QString("Отчет корреспондента"));
    QVERIFY(w.minimumWidth() == 810 && w.minimumHeight() == 200);
    QCOMPARE(w.tabs()->count(), static_cast<int>(S().reports.size()));
    for (int i = 0; i < w.tabs()->count(); ++i) {
      QCOMPARE(w.tabs()->tabText(i), QString::fromStdString(S().reports[i]->name));
    }
    QVERIFY(w.on_top_switch()->isChecked());  // DopOtchet_ChOnTop defaults on
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!w.open_ubn_switch()->isChecked());
    QCOMPARE(w.open_ubn_switch()->toolTip(), QString("Открывать вкладку UBN при двойном клике"));
    QAbstractItemModelTester tester(w.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(w.ShowReport(3));
    QCOMPARE(w.model()->rowCount(),
             static_cast<int>(S().reports[3]->table.DataRowCount()));
    QCOMPARE(w.model()->headerData(gui::MirrorModel::kAdviceColumn, Qt::Horizontal).toString(),
             QString("Совет"));
    // Shown beside the mark.
    QCOMPARE(w.view()->horizontalHeader()->visualIndex(gui::MirrorModel::kAdviceColumn),
             kMark + 1);
    QCOMPARE(w.model()->data(w.model()->index(0, kCall)).toString(),
             QString::fromStdString(std::string(S().reports[3]->mirror.Cell(1, ReportCol::kCall))));
  }

  // Every busted call the generator wrote down: the advice column of its row names the
  // true call first (nearly always), and the line under the table explains it.
  void adviceNamesTheTrueCallOfABust() {
    CorrespondentWindow& w = Corr();
    std::ifstream truth(hf_home_ / "reports" / "hf" / "_truth.csv");
    QVERIFY(truth.good());
    std::string line;
    int busts = 0, first = 0;
    int shown_report = -1, shown_row = -1;
    while (std::getline(truth, line)) {
      std::vector<std::string> f;
      std::stringstream fields(line);
      for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
      if (f.size() < 5 || f[3] != "busted_call") continue;
      const std::string file = f[0].substr(0, f[0].rfind('.'));
      const int report = workflow::FindReportOfFile(S(), "", file);
      if (report < 0) continue;
      ++busts;
      QVERIFY(w.ShowReport(report));
      QCOMPARE(w.tabs()->currentIndex(), report);
      const int row = std::stoi(f[2]) - 1;
      const QString advice =
          w.model()->data(w.model()->index(row, gui::MirrorModel::kAdviceColumn)).toString();
      if (advice.startsWith(QString::fromStdString("≈ " + f[4]))) {
        ++first;
        if (shown_report < 0) {
          shown_report = report;
          shown_row = row;
        }
      }
    }
    QVERIFY(busts > 100);
    QVERIFY2(first * 10 >= busts * 9, qPrintable(QString("%1 of %2").arg(first).arg(busts)));
    QVERIFY(shown_report >= 0);
    QVERIFY(w.ShowReport(shown_report));
    w.view()->setCurrentIndex(w.model()->index(shown_row, kCall));
    QVERIFY(w.advice_label()->isVisible());
    QVERIFY(w.advice_label()->text().contains("вероятно, принят с ошибкой"));
    w.view()->scrollTo(w.model()->index(shown_row, gui::MirrorModel::kAdviceColumn));
    Snap(w, "correspondent-advice");
  }

  // A call double-clicked in one window brings that participant up in the other; a call
  // without a report changes nothing; with "Открывать UBN" both windows follow.
  void callDoubleClickSwitchesTheOtherWindow() {
    CorrespondentWindow& w = Corr();
    gui::ReportsPage* page = hf_->reports_page();
    const int a = 0;
    QVERIFY(w.ShowReport(a));
    auto ab = RowWithPartner(a);
    QVERIFY(ab);
    hf_->pages()->setCurrentIndex(0);
    DoubleClick(w.view(), ab->first, kCall);
    QCOMPARE(hf_->pages()->currentWidget(), page);
    QCOMPARE(page->current(), ab->second);
    QCOMPARE(w.current(), a);  // the clicked window stays where it was

    const int b = ab->second;
    auto bc = RowWithPartner(b, {}, a);
    QVERIFY(bc);
    DoubleClick(page->report_view(), bc->first, kCall);
    QCOMPARE(w.current(), bc->second);
    QCOMPARE(page->current(), b);

    // No report: nothing moves, in either window.
    const int c = bc->second;
    const int lone = RowWithoutReport(c);
    QVERIFY(lone >= 0);
    DoubleClick(w.view(), lone, kCall);
    QCOMPARE(w.current(), c);
    QCOMPARE(page->current(), b);
    const int lone_b = RowWithoutReport(b);
    QVERIFY(lone_b >= 0);
    DoubleClick(page->report_view(), lone_b, kCall);
    QCOMPARE(w.current(), c);
    QCOMPARE(page->current(), b);

    w.open_ubn_switch()->setChecked(true);
    auto bd = RowWithPartner(b, {}, c);
    QVERIFY(bd);
    DoubleClick(page->report_view(), bd->first, kCall);
    QCOMPARE(w.current(), bd->second);
    QCOMPARE(page->current(), bd->second);
    w.open_ubn_switch()->setChecked(false);
    QVERIFY(!hf_->Busy());
  }

  // "++" unticked in the editor and saved: that row only changes (the correspondent keeps
  // "++"), and once re-scored the station has one confirmed QSO fewer.
  void editorSavesOneRowAndRescores() {
    CorrespondentWindow& w = Corr();
    int a = -1;
    std::optional<std::pair<int, int>> ab;
    for (int i = 0; i < static_cast<int>(S().reports.size()) && !ab; ++i) {
      ab = RowWithPartner(i, "++");
      a = i;
    }
    QVERIFY(ab);
    const std::string call_a = S().participants[a];
    const std::string call_b = S().participants[ab->second];
    const int before_a = ConfirmedQsos(S(), call_a);
    const int before_b = ConfirmedQsos(S(), call_b);
    QVERIFY(before_a > 0 && before_b > 0);
    std::vector<std::string> marks = AllMarks(S());

    QVERIFY(w.ShowReport(a));
    DoubleClick(w.view(), ab->first, kMark);
    gui::ConfirmEditor* editor = w.editor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), QString("Подтверждение QSO"));
    QVERIFY(editor->station_switch()->isChecked());
    QVERIFY(editor->partner_switch()->isChecked());
    QVERIFY(!editor->partner_switch()->isEnabled());
    QCOMPARE(editor->station_switch()->text(), QString("Подтв./снять QSO текущему участнику "));
    editor->station_switch()->setChecked(false);
    Snap(*editor, "confirm-editor");

    // Cancelling keeps everything.
    QTest::mouseClick(editor->cancel_button(), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QVERIFY(!hf_->Busy());
    QVERIFY(AllMarks(S()) == marks);

    DoubleClick(w.view(), ab->first, kMark);
    QVERIFY(editor->station_switch()->isChecked());
    editor->station_switch()->setChecked(false);
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QVERIFY(hf_->Busy());  // applied and re-scored on the stage thread
    QVERIFY(Settle(*hf_));

    // Only that row of that report, in both of its tables.
    std::vector<std::string> now = AllMarks(S());
    QCOMPARE(now.size(), marks.size());
    std::size_t index = 0;
    for (int i = 0; i < a; ++i) index += S().reports[i]->table.DataRowCount();
    index += static_cast<std::size_t>(ab->first);
    QCOMPARE(now[index], std::string("|"));
    marks[index] = "|";
    QVERIFY(now == marks);
    QCOMPARE(w.model()->data(w.model()->index(ab->first, kMark)).toString(), QString());
    QCOMPARE(ConfirmedQsos(S(), call_a), before_a - 1);
    QCOMPARE(ConfirmedQsos(S(), call_b), before_b);
    QVERIFY(hf_->journal()->toPlainText().contains(
        QString::fromStdString("Ручная метка: отчет " + call_a)));
    QVERIFY(hf_->journal()->toPlainText().contains("Пересчет результатов по текущим меткам"));
    QCOMPARE(S().manual_marks.size(), std::size_t{1});
    QVERIFY(w.advice() != nullptr);  // built again with the new marks

    // Opened again on the empty mark: both switches off; switch 1 alone saves "+".
    DoubleClick(w.view(), ab->first, kMark);
    QVERIFY(editor->isVisible());
    QVERIFY(!editor->station_switch()->isChecked());
    QVERIFY(!editor->partner_switch()->isChecked());
    editor->station_switch()->setChecked(true);
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QVERIFY(Settle(*hf_));
    QCOMPARE(workflow::MarkAt(S(), a, ab->first + 1, workflow::ReportView::kReport),
             std::string("+"));
    QCOMPARE(ConfirmedQsos(S(), call_a), before_a);

    // The main window's report table has the same editor; its saving writes that table's
    // report (back to empty, so the next test finds one stored decision per row).
    hf_->pages()->setCurrentWidget(hf_->reports_page());
    hf_->reports_page()->ShowReport(a);
    DoubleClick(hf_->reports_page()->report_view(), ab->first, kMark);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->station_switch()->isChecked());
    QVERIFY(!editor->partner_switch()->isChecked());
    editor->station_switch()->setChecked(false);
    QTest::mouseClick(editor->save_button(), Qt::LeftButton);
    QVERIFY(Settle(*hf_));
    QCOMPARE(workflow::MarkAt(S(), a, ab->first + 1, workflow::ReportView::kMirror),
             std::string());
    QCOMPARE(ConfirmedQsos(S(), call_a), before_a - 1);
    Snap(w, "correspondent-after-decision");
  }

  // After "Перезагрузить отчёты" and a new run the judge is asked whether the stored marks
  // apply again; yes puts the decision back on its row and re-scores.
  void storedMarksOfferedAfterReloadAndRun() {
    QCOMPARE(S().manual_marks.size(), std::size_t{3});
    const app::ManualMark last = S().manual_marks.back();
    const int a = workflow::FindReportByCall(S(), last.call);
    QVERIFY(a >= 0);
    const int confirmed = ConfirmedQsos(S(), last.call);
    answers_->messages.clear();
    answers_->yes = true;
    QVERIFY(hf_->Reload());
    QVERIFY(Settle(*hf_));
    QCOMPARE(Corr().advice(), nullptr);  // the reading made the old advice meaningless
    QVERIFY(hf_->RunJudging());
    QVERIFY(Settle(*hf_));
    hf_->results_window()->hide();
    bool asked = false;
    for (const std::string& m : answers_->messages) {
      asked = asked || m.rfind("Ручные метки? Для этих отчетов сохранено ручных меток:", 0) == 0;
    }
    QVERIFY(asked);
    QCOMPARE(workflow::MarkAt(S(), a, last.row, workflow::ReportView::kReport), std::string());
    QCOMPARE(ConfirmedQsos(S(), last.call), confirmed);
    QVERIFY(Corr().advice() != nullptr);  // the window is open: the advice follows the run
    answers_->yes = false;
  }

  // "Поверх всех окон" is written to SOption.ini the moment it changes.
  void onTopSwitchIsStored() {
    CorrespondentWindow& w = Corr();
    w.on_top_switch()->setChecked(false);
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QVERIFY(!app::ProgramSettings::Load(hf_home_).correspondent_on_top);
    w.on_top_switch()->setChecked(true);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(app::ProgramSettings::Load(hf_home_).correspondent_on_top);
  }

  // Thousands of tabs would take the window minutes to lay out: above kMaxTabs reports the
  // same captions come in a drop-down list, which the window follows as it follows a tab.
  void manyReportsComeInAList() {
    const fs::path home = fs::path(dir_.path().toStdString()) / "many";
    fs::create_directories(home);
    MainWindow window(home);
    window.runner().prompter().SetAnswerer(std::make_shared<Answers>());
    app::Session& s = window.session();
    const int count = CorrespondentWindow::kMaxTabs + 50;
    for (int i = 0; i < count; ++i) {
      auto report = std::make_unique<app::Report>();
      report->name = report->call = "R" + std::to_string(i) + "A";
      app::SetReportHeading(report->table);
      report->table.SetCell(report->table.AppendRow(), ReportCol::kCall, "UA1A");
      s.reports.push_back(std::move(report));
      s.participants.push_back("R" + std::to_string(i) + "A");
    }
    CorrespondentWindow& w = *CorrespondentWindow::Of(window);
    emit window.StageEnded("Открытие папки", {});  // as a reading ends
    w.show();
    QVERIFY(!w.tabs()->isVisible());
    QVERIFY(w.chooser()->isVisible());
    QCOMPARE(w.tabs()->count(), 0);
    QCOMPARE(w.chooser()->count(), count);
    QCOMPARE(w.chooser()->itemText(count - 1), QString("R%1A").arg(count - 1));
    QVERIFY(w.ShowReport(count - 2));
    QCOMPARE(w.chooser()->currentIndex(), count - 2);
    w.chooser()->setCurrentIndex(7);
    QCOMPARE(w.current(), 7);
    QCOMPARE(w.model()->data(w.model()->index(0, kCall)).toString(), QString("UA1A"));
    s.reports.clear();
    s.participants.clear();
    emit window.StageEnded("Открытие папки", {});
    QCOMPARE(w.current(), -1);
    QCOMPARE(w.model()->rowCount(), 0);
  }

  // "Найти отчёт", "Найти UBN", "Найти отчёт + UBN" of a report node (VHF demo, folder tree).
  void treeFindCommands() {
    MainWindow window(vhf_home_);
    auto answers = std::make_shared<Answers>();
    window.runner().prompter().SetAnswerer(answers);
    window.show();
    QVERIFY(OpenContest(window, "QLM-VHF-DEMO", vhf_home_ / "reports" / "vhf"));
    QVERIFY(window.CheckReports());
    QVERIFY(Settle(window));
    const app::Session& s = window.session();
    QVERIFY(s.reports.size() > 3);
    const app::Report& target = *s.reports[3];
    QVERIFY(!target.subfolder.empty());
    gui::ReportsPage* page = window.reports_page();
    window.pages()->setCurrentIndex(0);
    page->ShowReport(0);
    struct Case {
      gui::FindTarget target;
      QTableView* focus;
    };
    const Case cases[] = {{gui::FindTarget::kReport, page->report_view()},
                          {gui::FindTarget::kUbn, page->unconfirmed_view()},
                          {gui::FindTarget::kBoth, page->report_view()}};
    for (const Case& c : cases) {
      window.pages()->setCurrentIndex(0);
      page->ShowReport(0);
      emit window.load_page()->FindRequested(QString::fromStdString(target.subfolder),
                                             QString::fromStdString(target.name), c.target);
      QCOMPARE(window.pages()->currentWidget(), page);
      QCOMPARE(page->current(), 3);
      QCOMPARE(QApplication::focusWidget() == c.focus || !window.isActiveWindow(), true);
    }
    // A node naming no loaded report changes nothing.
    window.pages()->setCurrentIndex(0);
    page->ShowReport(1);
    emit window.load_page()->FindRequested(QString::fromStdString(target.subfolder), "NOSUCH",
                                           gui::FindTarget::kBoth);
    QCOMPARE(window.pages()->currentIndex(), 0);
    QCOMPARE(page->current(), 1);
  }
};

QTEST_MAIN(CorrespondentWindowTest)
#include "correspondent_window_test.moc"
