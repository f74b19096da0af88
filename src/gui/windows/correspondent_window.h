#pragma once
// "Отчет корреспондента": the mirror table of every loaded report, one tab each, beside the
// main window's report table, so the judge sees both sides of a QSO at once. Both windows'
// tables share one double-click handler: on a mark it opens the confirmation editor, whose
// decision is applied and the results re-scored on the stage thread; on a call it brings
// that participant's report up in the other window. The last column and the line under
// the table show the review aids (likely busted calls, uniques, a report's clock offset),
// built on the stage thread while the window is open. The window also answers the report
// tree's "Найти отчёт", "Найти UBN" and "Найти отчёт + UBN", and asks after every run
// whether the stored manual marks of the folder are to be applied again.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QWidget>
#include <memory>
#include <optional>

#include "gui/main_window/load_page.h"
#include "gui/run/stage_runner.h"
#include "workflow/manual_marks.h"
#include "workflow/qso_review.h"

namespace quillmar::gui {

class MainWindow;
class MirrorModel;
class ConfirmEditor;

class CorrespondentWindow : public QWidget {
  Q_OBJECT
 public:
  // The window of `main`, made once: a tool window over it, opened by "Отчет
  // корреспондента" and by the top bar's "Дополнительное окно отчетов".
  static CorrespondentWindow* Hook(MainWindow& main);
  static CorrespondentWindow* Of(const MainWindow& main);

  // Shows the window; builds the review aids when they are not up to date.
  void Open();
  // Shows report `index`'s tab (as choosing the tab does); false when there is none.
  bool ShowReport(int index);
  int current() const;

  // Which window's table was double-clicked.
  enum class Side { kMain, kCorrespondent };
  // The double-click handler of both windows' tables.
  void OnDoubleClick(Side side, const QModelIndex& index);
  // The editor's "Сохранить изменения": the decision, re-scoring and the advice, as one
  // stage. False when nothing was started (busy, no row, the mark already stands).
  bool SaveMark(workflow::MarkSwitches switches);
  // The report tree's find commands: the main window's page "Отчёты (QSO, UBN)" shows the
  // participant of that tree node. False when the node names no loaded report.
  bool Find(const QString& folder, const QString& report, FindTarget target);

  // A tab bar lays out all its tabs again for every tab added, so a contest of thousands of
  // reports gets a drop-down list of the same captions instead.
  static constexpr int kMaxTabs = 400;

  QTabBar* tabs() const { return tabs_; }
  QComboBox* chooser() const { return chooser_; }
  QTableView* view() const { return view_; }
  MirrorModel* model() const { return model_; }
  ConfirmEditor* editor() const { return editor_; }
  QCheckBox* on_top_switch() const { return on_top_; }
  QCheckBox* open_ubn_switch() const { return open_ubn_; }
  QLabel* advice_label() const { return advice_label_; }
  // The review aids now shown, or nullptr.
  const workflow::QsoAdvice* advice() const { return advice_ ? &*advice_ : nullptr; }

 private:
  explicit CorrespondentWindow(MainWindow& main);
  void Attach();
  void Detach();
  void OnStarted(const QString& name, const JobKind& kind);
  void OnStageEnded(const QString& name, const QString& error);
  // After a run: the stored marks offered again and, with the window open, the advice.
  void FollowUp(bool offer_marks);
  void SetOnTop(bool on);
  void ShowAdviceOf(int row);
  bool IsRun(const QString& name) const;
  // Makes the tabs (or the list) of the loaded reports when they changed.
  void FillCaptions();

  MainWindow& main_;
  QTabBar* tabs_;
  QComboBox* chooser_;
  QTableView* view_;
  MirrorModel* model_;
  QLabel* advice_label_;
  QCheckBox* on_top_;
  QCheckBox* open_ubn_;
  ConfirmEditor* editor_;

  bool attached_ = false;
  bool fitted_ = false;
  int current_ = -1;
  // The row the editor was opened on.
  struct Target {
    Side side = Side::kCorrespondent;
    int report = -1;
    std::size_t row = 0;
  } target_;
  workflow::MarkSwitches last_switches_;

  std::optional<workflow::QsoAdvice> advice_;
  bool judged_ = false;        // a run (or its first stage) ended since the reading
  bool advice_stale_ = true;   // the marks changed since the advice was built
  bool ended_stage_ = false;   // the stage that ends was a run or reading (OnStarted saw it)
  bool reading_ = false;
};

}  // namespace quillmar::gui
