#pragma once
// The main window: the top bar of commands, the pages over the session's tables, the
// journal, and the menus. Every stage runs on the StageRunner's worker thread; the window
// detaches its models when a stage starts and attaches them again when it ends, and sets
// its commands from the session's state.

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/session.h"
#include "contest/contest_list.h"
#include "gui/main_window/command_states.h"
#include "gui/run/stage_runner.h"
#include "workflow/run.h"

namespace quillmar::gui {

class JournalView;
class LoadPage;
class ReportsPage;
class TablesPage;
class ResultTablesWindow;
class WarningWindow;
class UserInfoDialog;
enum class TreeCommand;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(std::filesystem::path home, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The session; touch it only while no stage runs (Busy() false).
  app::Session& session() { return *session_; }
  StageRunner& runner() { return *runner_; }
  bool Busy() const { return runner_->Busy(); }

  // --- start-up ---------------------------------------------------------------------
  // Lists CONF/*.conf in "Выбор соревнований"; false when a container is damaged (the judge
  // was told, the menu stays empty).
  bool LoadContestMenu();
  const std::vector<contest::ContestEntry>& contests() const { return contests_; }
  // With "Сохранение послед. выбранного соревнования" on, the last contest is chosen again.
  void ChooseLastContest();
  // Chooses a menu entry, then (when given) opens a report folder, in one stage.
  bool ChooseContest(std::size_t entry, const std::filesystem::path& reports = {});

  // --- commands (what the buttons and menus do) --------------------------------------
  // `remember`: the folder goes to the top of the recent folders (the folder dialog).
  bool OpenFolder(const std::filesystem::path& folder, bool remember = true);
  bool CheckReports();        // "ПРОВЕРКА ОТЧЁТОВ"
  bool RunJudging();          // "НАЧАТЬ  СУДЕЙСТВО"
  bool RunStage(int stage);   // 1..3 of the stage drop-down
  bool Reload();              // "Перезагрузить отчёты"
  bool RepairContest();       // Исправить строку "CONTEST"
  bool ShowClaimedResults();  // "Заявленные результаты"
  void ShowResults();         // "Просмотр"
  void ShowUserInfo();        // "Сведения о пользователе"
  // Shows "Общее время: " for a number of seconds.
  void ShowElapsed(long long seconds);

  // --- for the windows built on this one, and for tests --------------------------------
  enum class MenuId { kFile, kContests, kResults, kOptions, kTools, kHelp };
  QMenu* Menu(MenuId id) const;
  // Runs a later window's job as a stage; `after` runs once it has ended without an error.
  bool StartJob(const QString& name, Job job, std::function<void()> after = {},
                JobKind kind = {}) {
    return Start(name, std::move(job), kind, std::move(after));
  }
  // The claimed-results tables the claimed window shows.
  const std::vector<app::ResultTable>& claimed() const { return claimed_; }
  // A command by its caption (menus and top bar), or nullptr.
  QAction* Command(const QString& caption) const;
  QPushButton* check_button() const { return check_; }
  QPushButton* run_button() const { return run_; }
  QToolButton* stage_button() const { return stages_button_; }
  QAction* stage_action(int stage) const { return stage_actions_.at(stage - 1); }
  QPushButton* reload_button() const { return reload_; }
  QPushButton* correspondent_button() const { return correspondent_button_; }
  QToolButton* folder_button() const { return folder_button_; }
  QLabel* elapsed_label() const { return elapsed_; }
  QProgressBar* gauge() const { return gauge_; }
  // "Стоп": enabled while a job works; asks it to stop at its next check.
  QPushButton* stop_button() const { return stop_; }
  JournalView* journal() const { return journal_; }
  LoadPage* load_page() const { return load_page_; }
  ReportsPage* reports_page() const { return reports_page_; }
  TablesPage* statistics_page() const { return statistics_page_; }
  TablesPage* error_page() const { return error_page_; }
  QTabWidget* pages() const { return pages_; }
  ResultTablesWindow* results_window() const { return results_window_; }
  ResultTablesWindow* claimed_window() const { return claimed_window_; }
  WarningWindow* warning_window() const { return warning_window_; }
  // The journal file written when the window closed.
  const std::filesystem::path& saved_journal() const { return saved_journal_; }

 signals:
  // A stage ended and the window shows its outcome (tests wait for it).
  void StageEnded(const QString& name, const QString& error);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  QWidget* BuildTopBar();
  void BuildPages();
  QAction* AddCommand(QMenu* menu, const QString& caption);
  // Starts a stage; `after` runs on the window thread once it has ended and the models are
  // attached again.
  bool Start(const QString& name, Job job, JobKind kind = {}, std::function<void()> after = {});
  // After the run or a manual stage: the result window, or after a stop the journal view
  // as the session now holds it.
  void AfterRun(workflow::RunOutcome outcome, bool results);
  void OnStarted(const QString& name, JobKind kind);
  void OnFinished(const QString& name, const QString& error);
  void AttachAll();
  void DetachAll();
  void UpdateCommands();
  void RereadDates();
  void UpdateTitle();
  void FillRecentMenu();
  void ChooseFolderAndOpen();
  void OpenReportFile(const QString& name, const QString& subfolder);
  // Opens a file with the program the desktop associates with it.
  void OpenDocument(const std::filesystem::path& file);
  void OnTreeCommand(TreeCommand command, const QString& folder, const QString& report,
                     const QString& target);
  void Tell(const QString& title, const QString& text, core::MessageIcon icon);

  std::filesystem::path home_;
  std::unique_ptr<StageRunner> runner_;
  std::unique_ptr<app::Session> session_;
  std::vector<contest::ContestEntry> contests_;
  std::vector<app::ResultTable> claimed_;
  bool close_pending_ = false;
  JobKind kind_;
  std::function<void()> after_;
  bool attached_ = false;
  bool filter_configured_ = false;
  std::filesystem::path saved_journal_;

  QElapsedTimer run_clock_;
  long long base_seconds_ = 0;
  QTimer elapsed_timer_;
  QTimer blink_timer_;
  QTimer second_timer_;
  // The chosen contest's dates and tour files as last read.
  std::string dates_hint_;
  std::filesystem::file_time_type dates_stamp_{};
  std::filesystem::file_time_type tours_stamp_{};

  std::vector<QMenu*> menus_;
  std::vector<QAction*> commands_;
  QToolButton* folder_button_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  QPushButton* check_ = nullptr;
  QPushButton* run_ = nullptr;
  QToolButton* stages_button_ = nullptr;
  std::vector<QAction*> stage_actions_;
  QPushButton* reload_ = nullptr;
  QPushButton* settings_button_ = nullptr;
  QPushButton* correspondent_button_ = nullptr;
  QLabel* filter_icon_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QPushButton* stop_ = nullptr;
  QLabel* elapsed_ = nullptr;
  QTabWidget* pages_ = nullptr;
  LoadPage* load_page_ = nullptr;
  ReportsPage* reports_page_ = nullptr;
  TablesPage* statistics_page_ = nullptr;
  TablesPage* error_page_ = nullptr;
  JournalView* journal_ = nullptr;
  ResultTablesWindow* results_window_ = nullptr;
  ResultTablesWindow* claimed_window_ = nullptr;
  WarningWindow* warning_window_ = nullptr;
  UserInfoDialog* user_info_ = nullptr;
};

}  // namespace quillmar::gui
