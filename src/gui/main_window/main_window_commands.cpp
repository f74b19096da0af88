// What the main window's commands do: each starts a stage on the worker thread; the
// window attaches its models and sets its commands again when the stage has ended.

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QUrl>

#include "contest/choose.h"
#include "core/files.h"
#include "core/ini.h"
#include "gui/dialogs/warning_window.h"
#include "gui/main_window/journal_view.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/reports_page.h"
#include "gui/main_window/tables_page.h"
#include "gui/windows/result_tables_window.h"
#include "intake/contest_repair.h"
#include "intake/folder_tree_ops.h"
#include "intake/open_folder.h"
#include "scoring/claimed.h"
#include "workflow/workflow.h"

namespace quillmar::gui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

contest::ChooseOptions OptionsOf(const app::ProgramSettings& settings) {
  contest::ChooseOptions options;
  options.remember_last = settings.remember_last_contest;
  options.tree_folders = settings.folder_layout == app::FolderLayout::kTree;
  return options;
}

core::IniFile ProgramIni(const std::filesystem::path& home) {
  return core::IniFile(core::ResolveNoCase(home, app::kSettingsFileName));
}

}  // namespace

// Refuses a second stage while one runs or once a close is pending, so kind_ and after_ are never
// overwritten under a running stage. Both are stored before the runner starts because OnStarted
// and OnFinished read them. The result is the runner's own answer.
bool MainWindow::Start(const QString& name, Job job, JobKind kind, std::function<void()> after) {
  if (Busy() || close_pending_) return false;
  kind_ = kind;
  after_ = std::move(after);
  return runner_->Start(name, std::move(job), kind);
}

void MainWindow::OnStarted(const QString& /*name*/, JobKind kind) {
  // From here on the worker writes the session's tables: no view may read them.
  DetachAll();
  // UpdateCommands passes Busy() to CommandStatesOf, so the buttons and menus follow the stage
  // that has just started.
  UpdateCommands();
  gauge_->setValue(0);
  stop_->setEnabled(true);
  // Only timed stages run the clock: base_seconds_ keeps the total the session already had, and
  // run_clock_ measures from this moment. For example, with 120 seconds accumulated the label
  // shows 120 at once.
  if (kind.timed) {
    base_seconds_ = session_->accumulated_seconds;
    run_clock_.start();
    ShowElapsed(base_seconds_);
    elapsed_timer_.start();
  }
}

// Runs on the window thread once the stage has ended. The models are attached first so that the
// title, the commands and the warnings all read the session's new state.
void MainWindow::OnFinished(const QString& name, const QString& error) {
  elapsed_timer_.stop();
  stop_->setEnabled(false);
  // A full (or red) gauge after the stage would read as work still going on.
  gauge_->setValue(0);
  gauge_->setStyleSheet({});
  AttachAll();
  // After a timed stage the label shows the session's own total in place of the clock's running
  // figure.
  if (kind_.timed) ShowElapsed(session_->accumulated_seconds);
  // A resetting stage, such as opening a folder, hides the label when it leaves no accumulated
  // time and no timing running.
  if (kind_.resets && session_->accumulated_seconds == 0 && !session_->timing()) {
    elapsed_->setVisible(false);
  }
  UpdateTitle();
  UpdateCommands();
  // Warnings pop up only when the stage flagged them and the text is not empty. The flag is
  // cleared either way, so the same warnings do not appear again after the next stage.
  if (session_->warnings_to_show && !session_->warnings.empty()) {
    warning_window_->SetText(Q(session_->warnings));
    warning_window_->show();
    warning_window_->raise();
  }
  session_->warnings_to_show = false;
  // after_ is moved out and cleared before the call, so a callback that starts another stage, and
  // so sets after_ again, keeps its own callback.
  std::function<void()> after = std::move(after_);
  after_ = {};
  // With a close pending, neither the error box nor the callback runs, but the signal is still
  // emitted. close() then goes through closeEvent again, which now finds no stage and saves the
  // journal.
  if (!error.isEmpty() && !close_pending_) Tell(name, error, core::MessageIcon::kError);
  if (error.isEmpty() && after && !close_pending_) after();
  emit StageEnded(name, error);
  if (close_pending_) close();
}

// Hands every page and result window the session's tables again; the claimed window gets the
// window's own claimed_ vector. attached_ lets DetachAll skip a second detach.
void MainWindow::AttachAll() {
  load_page_->Attach(*session_);
  reports_page_->Attach(*session_);
  statistics_page_->Attach(*session_);
  error_page_->Attach(*session_);
  results_window_->SetTables(&session_->results);
  claimed_window_->SetTables(&claimed_);
  filter_configured_ = session_->filter_configured;
  attached_ = true;
}

void MainWindow::DetachAll() {
  // DetachAll can come before any attach, as with the first stage at start-up, and then does
  // nothing.
  if (!attached_) return;
  load_page_->Detach();
  reports_page_->Detach();
  statistics_page_->Detach();
  error_page_->Detach();
  results_window_->SetTables(nullptr);
  claimed_window_->SetTables(nullptr);
  attached_ = false;
}

void MainWindow::UpdateCommands() {
  // A pending close counts as busy, so nothing can be started while the window waits to close. The
  // check button is shown only with the tree folder layout.
  const CommandStates s = CommandStatesOf(*session_, Busy() || close_pending_);
  folder_button_->setEnabled(s.open_folder);
  check_->setEnabled(s.check_reports);
  check_->setVisible(session_->settings.folder_layout == app::FolderLayout::kTree);
  run_->setEnabled(s.run);
  stages_button_->setVisible(s.stage_menu_visible);
  stages_button_->setEnabled(s.stage_menu);
  // stage_actions_ holds stages 1..3 at indexes 0..2, matching s.stages.
  for (int k = 0; k < 3; ++k) stage_actions_[static_cast<std::size_t>(k)]->setEnabled(s.stages[k]);
  reload_->setEnabled(s.reload);
  settings_button_->setEnabled(s.judging_settings);
  // These captions are looked up by text, so they must match exactly the captions the commands
  // were created with.
  Command("Настройки судейства")->setEnabled(s.judging_settings);
  load_page_->repair_button()->setEnabled(s.repair_contest);
  Command("Заявленные результаты")->setEnabled(s.claimed_results);
  Command("Просмотр")->setEnabled(s.results);
  for (const char* caption : {"Создать дипломы/сертификаты", "Расчет разрядов/званий",
                              "Зачет среди команд субъектов РФ/ФО/..."}) {
    Command(caption)->setEnabled(s.award_commands);
  }
  Menu(MenuId::kContests)->setEnabled(s.choose_contest);
}

void MainWindow::UpdateTitle() {
  setWindowTitle(session_->HasContest() ? Q(session_->contest->caption) : QString("Quillmar"));
}

// Rebuilds the contests menu from scratch. When the listing throws, the judge is told, the menu
// and contests_ stay empty, and false is returned.
bool MainWindow::LoadContestMenu() {
  QMenu* menu = Menu(MenuId::kContests);
  menu->clear();
  menu->setToolTipsVisible(true);
  contests_.clear();
  try {
    contests_ = contest::ListContests(home_);
  } catch (const std::exception& e) {
    Tell("Выбор соревнований", Q(e.what()), core::MessageIcon::kError);
    return false;
  }
  for (std::size_t i = 0; i < contests_.size(); ++i) {
    QAction* action = menu->addAction(Q(contests_[i].contest_name));
    action->setToolTip(Q(contests_[i].name_cfg_file));
    // Each action keeps its index into contests_; the menu is rebuilt whenever contests_ is, so
    // the two stay in step.
    connect(action, &QAction::triggered, this, [this, i] { ChooseContest(i); });
  }
  return true;
}

void MainWindow::ChooseLastContest() {
  // Does nothing unless the setting is on and at least one contest is listed. home and entries are
  // copied into the job, so the worker never reads the window's members.
  if (!session_->settings.remember_last_contest || contests_.empty()) return;
  std::filesystem::path home = home_;
  std::vector<contest::ContestEntry> entries = contests_;
  Start("Выбор соревнований", [home, entries](app::Session& s) {
    core::IniFile ini = ProgramIni(home);
    // Errors while choosing the last contest again are not the judge's concern at start.
    auto setup = contest::ChooseLastContest(home, entries, s.settings.last_contest, ini,
                                            s.prompter(), OptionsOf(s.settings));
    // When no setup comes back, s.contest stays as it was.
    if (setup) s.contest = std::move(*setup);
  });
}

bool MainWindow::ChooseContest(std::size_t entry, const std::filesystem::path& reports) {
  // An out-of-range entry is refused. resets is set only when a report folder follows, so the
  // elapsed label can be hidden after that folder opens.
  if (entry >= contests_.size()) return false;
  std::filesystem::path home = home_;
  std::string hint = contests_[entry].name_cfg_file;
  JobKind kind;
  kind.resets = !reports.empty();
  return Start(
      "Выбор соревнований",
      [home, hint, reports](app::Session& s) {
        core::IniFile ini = ProgramIni(home);
        contest::ContestSetup setup =
            contest::ChooseContest(home, hint, ini, s.prompter(), OptionsOf(s.settings));
        // The chosen contest is written to the settings file at once, but only when the choice
        // returned one.
        if (setup.last_contest) {
          s.settings.last_contest = *setup.last_contest;
          s.settings.SaveInstant(ini, app::ProgramSettings::Instant::kLastContest);
          ini.Save();
        }
        s.contest = std::move(setup);
        // The folder is opened in the same stage, after s.contest is set, because OpenFolder on
        // its own refuses while there is no contest.
        if (!reports.empty()) {
          intake::RememberFolder(home, reports);
          workflow::OpenFolder(s, reports);
        }
      },
      kind);
}

bool MainWindow::OpenFolder(const std::filesystem::path& folder, bool remember) {
  // The session is read only while no stage writes it.
  if (Busy() || !session_->HasContest()) return false;
  std::filesystem::path home = home_;
  JobKind kind;
  kind.resets = true;
  return Start(
      "Открытие папки",
      [home, folder, remember](app::Session& s) {
        if (remember) intake::RememberFolder(home, folder);
        workflow::OpenFolder(s, folder);
      },
      kind);
}

void MainWindow::ChooseFolderAndOpen() {
  if (Busy() || !session_->HasContest()) return;
  // An empty optional means the judge cancelled the dialog, and then nothing opens.
  if (auto folder = runner_->prompter().ChooseFolder("Выбор папки с отчётами")) OpenFolder(*folder);
}

void MainWindow::FillRecentMenu() {
  recent_menu_->clear();
  // The list is read afresh from the settings file each time. Entries open with remember false, so
  // picking one does not move it to the top.
  for (const std::string& path : intake::RecentFolders(ProgramIni(home_))) {
    QAction* action = recent_menu_->addAction(Q(path));
    connect(action, &QAction::triggered, this, [this, path] { OpenFolder(path, false); });
  }
}

bool MainWindow::CheckReports() {
  // The command checks its own state again rather than trusting the button. Start additionally
  // refuses while a close is pending.
  if (!CommandStatesOf(*session_, Busy()).check_reports) return false;
  return Start("ПРОВЕРКА ОТЧЁТОВ",
               [](app::Session& s) { workflow::ReadReports(s); });
}

bool MainWindow::RunJudging() {
  if (!CommandStatesOf(*session_, Busy()).run) return false;
  JobKind kind;
  kind.timed = true;
  // The outcome is shared because the job writes it on the worker and the callback reads it on the
  // window thread. It starts as kRefused, so a job that never assigns it reads as refused. The
  // callback runs only after an error-free end.
  auto outcome = std::make_shared<workflow::RunOutcome>(workflow::RunOutcome::kRefused);
  return Start(
      "НАЧАТЬ  СУДЕЙСТВО", [outcome](app::Session& s) { *outcome = workflow::RunJudging(s); },
      kind, [this, outcome] { AfterRun(*outcome, true); });
}

bool MainWindow::RunStage(int stage) {
  if (stage < 1 || stage > 3) return false;
  if (!CommandStatesOf(*session_, Busy()).stages[static_cast<std::size_t>(stage - 1)]) return false;
  JobKind kind;
  kind.timed = true;
  auto outcome = std::make_shared<workflow::RunOutcome>(workflow::RunOutcome::kRefused);
  Job job;
  // stage is already 1..3 here, so exactly one job is set. The action's text names the stage, and
  // only stage 3 opens the results when it is done.
  if (stage == 1) job = [outcome](app::Session& s) { *outcome = workflow::RunStage1(s); };
  if (stage == 2) job = [outcome](app::Session& s) { *outcome = workflow::RunStage2(s); };
  if (stage == 3) job = [outcome](app::Session& s) { *outcome = workflow::RunStage3(s); };
  return Start(stage_actions_[static_cast<std::size_t>(stage - 1)]->text(), std::move(job), kind,
               [this, outcome, stage] { AfterRun(*outcome, stage == 3); });
}

void MainWindow::AfterRun(workflow::RunOutcome outcome, bool results) {
  if (outcome == workflow::RunOutcome::kCancelled) {
    // The stopped run took its journal lines back: the view shows the session's journal.
    journal_->clear();
    for (const std::string& line : session_->journal.Lines()) journal_->AppendLine(Q(line));
    // The stop note goes to the view only, not to the session's journal.
    journal_->AppendLine("Судейство остановлено.");
    return;
  }
  // The results window opens only when the run finished completely and the caller asked for
  // results.
  if (results && outcome == workflow::RunOutcome::kDone) ShowResults();
}

bool MainWindow::Reload() {
  if (!CommandStatesOf(*session_, Busy()).reload) return false;
  JobKind kind;
  kind.resets = true;
  return Start(
      "Перезагрузить отчёты", [](app::Session& s) { workflow::Reload(s); },
      kind);
}

bool MainWindow::RepairContest() {
  if (!CommandStatesOf(*session_, Busy()).repair_contest) return false;
  JobKind kind;
  kind.resets = true;
  return Start(
      "Исправить строку \"CONTEST\"",
      [](app::Session& s) { workflow::RepairContestLines(s); }, kind);
}

bool MainWindow::ShowClaimedResults() {
  if (!CommandStatesOf(*session_, Busy()).claimed_results) return false;
  return Start(
      "Заявленные результаты",
      [this](app::Session& s) { claimed_ = scoring::BuildClaimedTables(s); }, {},
      [this] {
        claimed_window_->show();
        claimed_window_->raise();
      });
}

void MainWindow::ShowResults() {
  // Nothing is shown while a stage runs or when there are no results.
  if (Busy() || session_->results.empty()) return;
  results_window_->show();
  results_window_->raise();
}

void MainWindow::OpenDocument(const std::filesystem::path& file) {
  // The path is turned into a file URL, so the desktop opens it with its associated program.
  QDesktopServices::openUrl(QUrl::fromLocalFile(Q(file.string())));
}

void MainWindow::OpenReportFile(const QString& name, const QString& subfolder) {
  if (Busy()) return;
  const std::string wanted = name.toStdString();
  const std::string sub = subfolder.toStdString();
  // report_files and report_sources are matched by index, and an index past report_sources is
  // skipped. With an empty subfolder the first file of that name opens; otherwise the subfolder
  // must match too. Only the first match opens.
  for (std::size_t k = 0; k < session_->report_files.size(); ++k) {
    if (session_->report_files[k] != wanted || k >= session_->report_sources.size()) continue;
    const app::ReportSource& source = session_->report_sources[k];
    if (!sub.empty() && source.subfolder != sub) continue;
    OpenDocument(source.path);
    return;
  }
}

void MainWindow::OpenReportDialog() {
  auto file = runner_->prompter().ChooseFile(
      "Открыть для просмотра отчёт (Cabrillo/EDI)",
      "Все отчёты (*.cbr, *.edi)|*.cbr;*.edi|Cabrillo (*.cbr)|*.cbr|EDI (*.edi)|*.edi|");
  // Nothing opens when the judge cancels the dialog.
  if (file) OpenDocument(*file);
}

void MainWindow::OnTreeCommand(TreeCommand command, const QString& folder, const QString& report,
                               const QString& target) {
  // An empty report means the command came from a folder node, not a report.
  if (Busy()) return;
  const std::string sub = folder.toStdString();
  const std::string name = report.toStdString();
  switch (command) {
    case TreeCommand::kOpen:
      if (report.isEmpty()) {
        // A folder node opens the subfolder itself, under the session's report folder.
        OpenDocument(session_->report_folder / sub);
      } else {
        OpenReportFile(report, folder);
      }
      return;
    case TreeCommand::kAddReports: {
      // The filter lists three spellings of the extension so files named in different cases are
      // offered.
      QStringList files = QFileDialog::getOpenFileNames(this, "Загрузить отчет(ы)", {},
                                                        "Cabrillo (*.cbr *.CBR *.Cbr)");
      if (files.isEmpty()) return;
      std::vector<std::filesystem::path> paths;
      for (const QString& f : files) paths.emplace_back(f.toStdString());
      Start("Загрузить отчет(ы)",
            [sub, paths](app::Session& s) { intake::AddReports(s, sub, paths); });
      return;
    }
    case TreeCommand::kRename: {
      bool ok = false;
      QString old = report.isEmpty() ? folder : report;
      QString text = QInputDialog::getText(this, "Переименовать", old, QLineEdit::Normal, old, &ok);
      // Cancelling, a blank name or an unchanged name does nothing; the new name is trimmed before
      // the stage gets it.
      if (!ok || text.trimmed().isEmpty() || text == old) return;
      std::string to = text.trimmed().toStdString();
      Start("Переименовать", [sub, name, to](app::Session& s) {
        if (name.empty()) {
          intake::RenameSubfolder(s, sub, to);
        } else {
          intake::RenameReport(s, sub, name, to);
        }
      });
      return;
    }
    case TreeCommand::kMoveTo: {
      std::string to = target.toStdString();
      // target is passed on as the destination unchanged.
      Start("Переместить в",
            [sub, name, to](app::Session& s) { intake::MoveReport(s, sub, name, to); });
      return;
    }
    case TreeCommand::kRemove:
      // Removing an empty report name drops the whole folder node; otherwise only that report's
      // node is removed.
      Start("Удалить из списка", [sub, name](app::Session& s) {
        if (name.empty()) {
          intake::RemoveFolderNode(s, sub);
        } else {
          intake::RemoveReportNode(s, sub, name);
        }
      });
      return;
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While a stage runs, the close is refused and turned into a cancel. close_pending_ keeps the
  // stop note from being written twice and blocks new stages, and OnFinished calls close() again
  // once the stage has ended.
  if (Busy()) {
    // The stage is asked to stop at its next check; the window closes when it has ended.
    if (!close_pending_) journal_->AppendLine("Остановка выполняемой операции...");
    close_pending_ = true;
    runner_->RequestCancel();
    UpdateCommands();
    event->ignore();
    return;
  }
  // The other windows close first. The journal is then saved under the contest's Cabrillo name
  // when a contest is chosen, or an empty name otherwise, and saved_journal_ keeps the path
  // written.
  results_window_->close();
  claimed_window_->close();
  warning_window_->close();
  std::string cbr;
  if (session_->HasContest()) {
    cbr = session_->contest->config.Text(contest::ConfKey::kContest_name_cbr);
  }
  saved_journal_ = core::SaveJournal(session_->journal, home_, cbr);
  event->accept();
}

}  // namespace quillmar::gui
