/*
 * A tool window that shows one report's mirror at a time, picked from tabs or, past kMaxTabs
 * reports, from a combo box, with the judge's advice below. It follows the main window's stage
 * runner: OnStarted detaches the model from the session before any job, and OnStageEnded
 * reattaches it and, after a judged run, schedules FollowUp to offer stored marks and rebuild the
 * advice. A double-click on a mark cell, here or in the main reports view, opens ConfirmEditor;
 * its Saved signal starts a job that applies the mark and rescores.
 */
#include "gui/windows/correspondent_window.h"

#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "app/settings.h"
#include "core/files.h"
#include "core/ini.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/reports_page.h"
#include "gui/models/mirror_model.h"
#include "gui/models/table_view.h"
#include "gui/windows/confirm_editor.h"

namespace quillmar::gui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr int kMarkColumn = static_cast<int>(app::ReportCol::kMark);
constexpr int kCallColumn = static_cast<int>(app::ReportCol::kCall);
constexpr int kOwnCallColumn = static_cast<int>(app::ReportCol::kOwnCall);

// What a stage of this window hands back to the window thread.
struct ReviewOutput {
  std::optional<workflow::QsoAdvice> advice;
  std::string warning;
};

}  // namespace

CorrespondentWindow* CorrespondentWindow::Hook(MainWindow& main) {
  // A second Hook returns the existing window instead of making another.
  if (CorrespondentWindow* hooked = Of(main)) return hooked;
  return new CorrespondentWindow(main);
}

CorrespondentWindow* CorrespondentWindow::Of(const MainWindow& main) {
  // Matches by type among main's direct children; the constructor makes this window one by passing
  // &main as parent.
  return main.findChild<CorrespondentWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

CorrespondentWindow::CorrespondentWindow(MainWindow& main)
    : QWidget(&main, Qt::Tool),
      main_(main),
      tabs_(new QTabBar(this)),
      chooser_(new QComboBox(this)),
      model_(new MirrorModel(this)),
      advice_label_(new QLabel(this)),
      on_top_(new QCheckBox("Поверх всех окон", this)),
      open_ubn_(new QCheckBox("Открывать UBN", this)),
      editor_(new ConfirmEditor(this)) {
  setWindowTitle("Отчет корреспондента");
  setMinimumSize(810, 200);
  resize(1000, 420);

  tabs_->setUsesScrollButtons(true);
  tabs_->setExpanding(false);
  tabs_->setElideMode(Qt::ElideNone);
  tabs_->setDocumentMode(true);
  view_ = MakeTableView(model_, this);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  advice_label_->setWordWrap(true);
  advice_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  advice_label_->setVisible(false);

  auto* box = new QGroupBox("Проверяемые отчеты (отчет корреспондента)", this);
  auto* box_layout = new QVBoxLayout(box);
  box_layout->setSpacing(0);
  box_layout->addWidget(tabs_);
  box_layout->addWidget(chooser_);
  chooser_->setVisible(false);
  chooser_->setMaxVisibleItems(30);
  chooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  chooser_->setMinimumContentsLength(16);
  box_layout->addWidget(view_, 1);
  box_layout->addSpacing(4);
  box_layout->addWidget(advice_label_);
  open_ubn_->setToolTip("Открывать вкладку UBN при двойном клике");
  auto* switches = new QHBoxLayout;
  switches->addWidget(on_top_);
  switches->addWidget(open_ubn_);
  switches->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(box, 1);
  layout->addLayout(switches);

  on_top_->setChecked(main.session().settings.correspondent_on_top);
  // The flag is set before the first show, so no re-show is needed here, unlike in SetOnTop.
  setWindowFlag(Qt::WindowStaysOnTopHint, on_top_->isChecked());
  connect(on_top_, &QCheckBox::toggled, this, &CorrespondentWindow::SetOnTop);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { ShowReport(index); });
  connect(chooser_, &QComboBox::currentIndexChanged, this,
          [this](int index) { ShowReport(index); });
  connect(view_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { OnDoubleClick(Side::kCorrespondent, index); });
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& index) { ShowAdviceOf(index.row()); });
  // Double-clicks on the main window's report view come here too, as Side::kMain.
  connect(main.reports_page()->report_view(), &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { OnDoubleClick(Side::kMain, index); });
  connect(editor_, &ConfirmEditor::Saved, this, &CorrespondentWindow::SaveMark);
  connect(main.load_page(), &LoadPage::FindRequested, this,
          [this](const QString& folder, const QString& report, FindTarget target) {
            Find(folder, report, target);
          });

  // Both the menu command and the top-bar button open the window.
  if (QAction* action = main.Command("Отчет корреспондента")) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, &CorrespondentWindow::Open);
  }
  if (QPushButton* button = main.correspondent_button()) {
    button->setEnabled(true);
    connect(button, &QPushButton::clicked, this, &CorrespondentWindow::Open);
  }
  connect(&main.runner(), &StageRunner::Started, this,
          [this](const QString& name, JobKind kind) { OnStarted(name, kind); });
  connect(&main, &MainWindow::StageEnded, this, &CorrespondentWindow::OnStageEnded);
  // Binds the view to the session's reports right away.
  Attach();
}

void CorrespondentWindow::Open() {
  show();
  raise();
  activateWindow();
  // Stale advice is rebuilt on opening only when no job runs and the last run judged the session.
  // FollowUp(false) never offers stored marks.
  if (!main_.Busy() && judged_ && advice_stale_) FollowUp(false);
}

int CorrespondentWindow::current() const { return current_; }

bool CorrespondentWindow::IsRun(const QString& name) const {
  // A job counts as a run when its name equals the run button's caption or the captions of stage
  // actions 1 or 3.
  if (name == main_.run_button()->text()) return true;
  return name == main_.stage_action(1)->text() || name == main_.stage_action(3)->text();
}

void CorrespondentWindow::SetOnTop(bool on) {
  main_.session().settings.correspondent_on_top = on;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // Changing a window's flags hides it.
  if (shown) show();
  try {
    // The setting is written straight to the settings file, found case-insensitively in the home
    // folder. On failure a message is shown, but the in-memory setting and the window flag stay
    // changed.
    core::IniFile ini(core::ResolveNoCase(main_.session().home(), app::kSettingsFileName));
    main_.session().settings.SaveInstant(ini, app::ProgramSettings::Instant::kCorrespondentOnTop);
    ini.Save();
  } catch (const std::exception& e) {
    main_.runner().prompter().Message("Поверх всех окон", e.what(), core::MessageIcon::kError);
  }
}

void CorrespondentWindow::Attach() {
  attached_ = true;
  FillCaptions();
  const int keep = current_;
  // current_ is cleared so ShowReport cannot return early and always rebinds the model. With 3
  // reports, a kept 1 stays 1, a kept 5 becomes 0, and 0 reports give -1, which empties the model.
  current_ = -1;
  const int count = static_cast<int>(main_.session().reports.size());
  ShowReport(count == 0 ? -1 : (keep >= 0 && keep < count ? keep : 0));
}

void CorrespondentWindow::FillCaptions() {
  const app::Session& session = main_.session();
  const int count = static_cast<int>(session.reports.size());
  // Up to kMaxTabs reports are shown as tabs, more as combo items.
  const bool as_tabs = count <= kMaxTabs;
  // Made again only when the reports changed: a re-scoring keeps every report where it was.
  auto caption = [&](int i) { return Q(session.reports[static_cast<std::size_t>(i)]->name); };
  // The captions count as unchanged only when the active selector has the same count and the same
  // texts in the same order.
  bool same = (as_tabs ? tabs_->count() : chooser_->count()) == count;
  for (int i = 0; same && i < count; ++i) {
    same = (as_tabs ? tabs_->tabText(i) : chooser_->itemText(i)) == caption(i);
  }
  if (!same) {
    // Signals are blocked so emptying and refilling do not call ShowReport for passing indexes.
    // Updates are off so each removed tab does not repaint.
    const QSignalBlocker block_tabs(tabs_);
    const QSignalBlocker block_list(chooser_);
    tabs_->setUpdatesEnabled(false);
    while (tabs_->count() > 0) tabs_->removeTab(tabs_->count() - 1);
    chooser_->clear();
    QStringList captions;
    for (int i = 0; i < count; ++i) captions << caption(i);
    if (as_tabs) {
      for (const QString& c : captions) tabs_->addTab(c);
    } else {
      chooser_->addItems(captions);
    }
    tabs_->setUpdatesEnabled(true);
  }
  tabs_->setVisible(as_tabs);
  chooser_->setVisible(!as_tabs);
}

void CorrespondentWindow::Detach() {
  // Every pointer into session data is dropped here so nothing reads the session while a job
  // changes it. fitted_ is cleared so the columns are fitted again on the next report.
  attached_ = false;
  fitted_ = false;
  model_->SetReport(nullptr, -1);
  advice_label_->clear();
  advice_label_->setVisible(false);
  // The row the editor was opened on may not outlive the stage.
  editor_->hide();
  target_.report = -1;
}

bool CorrespondentWindow::ShowReport(int index) {
  const app::Session& session = main_.session();
  // An out-of-range index returns false. A negative index while attached also empties the model,
  // as Attach does when there are no reports.
  if (!attached_ || index < 0 || index >= static_cast<int>(session.reports.size())) {
    if (attached_ && index < 0) model_->SetReport(nullptr, -1);
    return false;
  }
  // Showing the report already bound does nothing, so the scroll position and selection survive.
  if (index == current_ && model_->table()) return true;
  current_ = index;
  model_->SetReport(&session.reports[static_cast<std::size_t>(index)]->mirror, index);
  // The advice stands beside the mark it is about, not beyond the last column.
  QHeaderView* header = view_->horizontalHeader();
  // The advice column is moved to the visual position right after kMarkColumn if it is anywhere
  // else.
  const int advice_at = header->visualIndex(MirrorModel::kAdviceColumn);
  if (advice_at >= 0 && advice_at != kMarkColumn + 1) {
    header->moveSection(advice_at, kMarkColumn + 1);
  }
  // Columns are fitted only on the first report after a Detach, so widths set by the user survive
  // switching reports.
  if (!fitted_) {
    FitColumns(view_, 40);
    fitted_ = true;
  }
  // isVisibleTo keeps the hidden window's selector in step too. The blockers stop this sync from
  // calling ShowReport again.
  if (tabs_->isVisibleTo(this) && tabs_->currentIndex() != index) {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(index);
  }
  if (chooser_->isVisibleTo(this) && chooser_->currentIndex() != index) {
    const QSignalBlocker block(chooser_);
    chooser_->setCurrentIndex(index);
  }
  // Row -1 leaves only the report's clock advice, if any.
  ShowAdviceOf(-1);
  return true;
}

void CorrespondentWindow::ShowAdviceOf(int row) {
  QStringList lines;
  const QString clock = ClockAdviceText(advice(), current_);
  if (!clock.isEmpty()) lines << clock;
  const QString qso = model_->AdviceText(row);
  if (!qso.isEmpty()) lines << qso;
  advice_label_->setText(lines.join("\n"));
  // The label is hidden when neither the clock advice nor the row's advice has text.
  advice_label_->setVisible(!lines.isEmpty());
}

void CorrespondentWindow::OnDoubleClick(Side side, const QModelIndex& index) {
  // Ignored while a job runs, since the session may be changing.
  if (main_.Busy() || !index.isValid()) return;
  const app::Session& session = main_.session();
  // Side::kMain takes the report shown on the main reports page; otherwise this window's current
  // report.
  const int report = side == Side::kMain ? main_.reports_page()->current() : current_;
  if (report < 0 || report >= static_cast<int>(session.reports.size())) return;
  const int column = index.column();
  if (column == kMarkColumn) {
    // target_.row is one-based: view row 0 is row 1.
    target_ = {side, report, static_cast<std::size_t>(index.row()) + 1};
    const app::QsoVerdict verdict =
        workflow::VerdictAt(session, static_cast<std::size_t>(report), target_.row,
                            side == Side::kMain ? workflow::ReportView::kReport
                                                : workflow::ReportView::kMirror);
    last_switches_ = workflow::EditorSwitches(verdict, last_switches_);
    editor_->Open(last_switches_, QCursor::pos());
    return;
  }
  // A double-click on any other column closes an open editor.
  editor_->hide();
  if (column != kCallColumn && column != kOwnCallColumn) return;
  // Only call and own-call cells lead on, to the report found for the cell's text; none found does
  // nothing.
  const int other = workflow::FindReportByCall(session, index.data().toString().toStdString());
  if (other < 0) return;
  ReportsPage* page = main_.reports_page();
  // A click in the main view shows that report here; a click here shows it on the main reports
  // page. With "Открывать UBN" checked, the main page also shows it and its unconfirmed table
  // takes focus.
  if (side == Side::kMain) {
    ShowReport(other);
  } else {
    main_.pages()->setCurrentWidget(page);
    page->ShowReport(other);
  }
  if (open_ubn_->isChecked()) {
    main_.pages()->setCurrentWidget(page);
    page->ShowReport(other);
    page->unconfirmed_view()->setFocus();
  }
}

bool CorrespondentWindow::SaveMark(workflow::MarkSwitches switches) {
  // The switches are kept even when nothing is saved, so the next editor starts from them.
  last_switches_ = switches;
  if (main_.Busy() || target_.report < 0) return false;
  const auto report = static_cast<std::size_t>(target_.report);
  const std::size_t row = target_.row;
  const std::string mark(workflow::MarkFromSwitches(switches));
  const app::Session& session = main_.session();
  // When both views already carry this mark, no job is started.
  if (workflow::MarkAt(session, report, row, workflow::ReportView::kReport) == mark &&
      workflow::MarkAt(session, report, row, workflow::ReportView::kMirror) == mark) {
    return false;  // nothing to decide
  }
  auto out = std::make_shared<ReviewOutput>();
  // Advice is rebuilt in the same job only when the window is visible now; otherwise it is marked
  // stale for Open to rebuild.
  const bool advise = isVisible();
  return main_.StartJob(
      "Ручная метка",
      [out, report, row, mark, advise](app::Session& s) {
        try {
          workflow::ApplyManualMark(s, report, row, mark);
        } catch (const core::FileError& e) {
          // The mark stands and is recorded; only its copy in the marks file is missing.
          out->warning = e.what();
        }
        workflow::Rescore(s);
        if (advise) out->advice = workflow::QsoAdvice::Build(s, workflow::ReviewAdviceOptions());
      },
      [this, out, advise] {
        if (advise) {
          advice_ = std::move(out->advice);
          advice_stale_ = false;
        } else {
          advice_stale_ = true;
        }
        if (!out->warning.empty()) {
          main_.runner().prompter().Message("Ручные метки", out->warning,
                                            core::MessageIcon::kWarning);
        }
      });
}

bool CorrespondentWindow::Find(const QString& folder, const QString& report, FindTarget target) {
  if (main_.Busy()) return false;
  const int index =
      workflow::FindReportOfFile(main_.session(), folder.toStdString(), report.toStdString());
  // A file that matches no report returns false and changes nothing.
  if (index < 0) return false;
  ReportsPage* page = main_.reports_page();
  main_.pages()->setCurrentWidget(page);
  page->ShowReport(index);
  // One participant's two tables are shown together; the command says which to look at.
  QTableView* view =
      target == FindTarget::kUbn ? page->unconfirmed_view() : page->report_view();
  view->setFocus();
  // For any target except kReport, the unconfirmed table is scrolled to its top.
  if (target != FindTarget::kReport) page->unconfirmed_view()->scrollToTop();
  return true;
}

void CorrespondentWindow::OnStarted(const QString& name, const JobKind& kind) {
  // Every job, not only runs, detaches the view first.
  Detach();
  reading_ = kind.resets;
  ended_stage_ = IsRun(name);
  // A resetting job drops the advice and the judged state. current_ -1 makes the next Attach start
  // at the first report.
  if (kind.resets) {
    advice_.reset();
    model_->SetAdvice(nullptr);
    judged_ = false;
    current_ = -1;
  }
  // A run leaves the advice stale whether or not it resets.
  if (ended_stage_) advice_stale_ = true;
}

void CorrespondentWindow::OnStageEnded(const QString& /*name*/, const QString& error) {
  // The model gets the advice again before Attach rebinds a report.
  model_->SetAdvice(advice());
  Attach();
  // Only a run that ended without error goes on. ended_stage_ and reading_ are cleared after every
  // job.
  const bool run = ended_stage_ && error.isEmpty();
  ended_stage_ = false;
  reading_ = false;
  if (!run) return;
  // A run the judge stopped left the session as it was before it.
  const app::Session& session = main_.session();
  // The session counts as judged when it has a scoring baseline or commands.stages[1] or [2] is
  // set.
  judged_ = session.scoring_baseline || session.commands.stages[1] || session.commands.stages[2];
  if (!judged_) return;
  // Every listener of this stage's end sees the session before the next stage starts.
  QTimer::singleShot(0, this, [this] { FollowUp(true); });
}

void CorrespondentWindow::FollowUp(bool offer_marks) {
  // Does nothing while a job runs.
  if (main_.Busy()) return;
  const app::Session& session = main_.session();
  std::error_code ec;
  // Stored marks are offered only when asked, with a scoring baseline, and when the marks file
  // exists; an error from exists counts as no file.
  const bool offer = offer_marks && session.scoring_baseline &&
                     std::filesystem::exists(workflow::StoredMarksPath(session), ec);
  // Advice is rebuilt only for a visible window over a judged session whose advice is stale.
  const bool advise = isVisible() && judged_ && advice_stale_;
  if (!offer && !advise) return;
  auto out = std::make_shared<ReviewOutput>();
  main_.StartJob(
      advise ? "Советы судье" : "Ручные метки",
      [out, offer, advise](app::Session& s) {
        if (offer) workflow::OfferStoredMarks(s);
        if (advise) out->advice = workflow::QsoAdvice::Build(s, workflow::ReviewAdviceOptions());
      },
      [this, out, advise] {
        // The finish step only stores advice; an offer-only job changes nothing here.
        if (!advise) return;
        advice_ = std::move(out->advice);
        advice_stale_ = false;
      });
}

}  // namespace quillmar::gui
