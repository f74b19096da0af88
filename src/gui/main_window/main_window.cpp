/*
 * Builds the main window and ties the session, the stage runner and the pages together. The
 * constructor creates the runner and gives its prompter a dialog answerer. It builds the session
 * on that prompter and progress, lays out the menus, top bar, pages and journal, and lets other
 * modules hook into the window. The runner's signals drive the journal, the progress bar and the
 * start and end of a run. Two one-second timers blink the filter icon and refresh the command
 * states and contest dates. Commands are kept in one list and found by caption.
 */
#include "gui/main_window/main_window.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "app/maker_pages.h"
#include "app/settings.h"
#include "contest/conf_paths.h"
#include "contest/dates_form.h"
#include "core/files.h"
#include "core/ini.h"
#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/contest_dialogs.h"
#include "gui/dialogs/dialog_commands.h"
#include "gui/dialogs/user_info_dialog.h"
#include "gui/dialogs/warning_window.h"
#include "gui/main_window/journal_view.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/reports_page.h"
#include "gui/main_window/tables_page.h"
#include "gui/keychain/keychain_store.h"
#include "gui/windows/award_windows.h"
#include "gui/windows/comms_windows.h"
#include "gui/windows/correspondent_window.h"
#include "gui/windows/publish_commands.h"
#include "gui/windows/result_tables_window.h"
#include "intake/distribution.h"
#include "intake/folder_tree_ops.h"

namespace quillmar::gui {

namespace {

// Commands whose windows are built on top of this one; they stay disabled until then.
const char* const kLaterCommands[] = {
    "Конфигурационный файл соревнований",
    "Подгруппы",
    "Отчет корреспондента",
    "Отправка писем участникам",
    "Загрузка отчетов из почты/FTP сервера",
    "CallBook",
    "Проверить обновления сейчас",
    "Сеть пользователей",
};

}  // namespace

MainWindow::MainWindow(std::filesystem::path home, QWidget* parent)
    : QMainWindow(parent), home_(std::move(home)), runner_(std::make_unique<StageRunner>()) {
  runner_->prompter().SetAnswerer(std::make_shared<DialogAnswerer>(this));
  // The session shares the runner's prompter and progress, and the runner is then given this
  // session to work on.
  session_ = std::make_unique<app::Session>(home_, runner_->prompter(), runner_->progress());
  runner_->SetSession(session_.get());
  setWindowTitle("Quillmar");
  setMinimumSize(810, 665);

  BuildMenus();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(BuildTopBar());
  BuildPages();
  auto* split = new QSplitter(Qt::Vertical, central);
  split->addWidget(pages_);
  auto* journal_box = new QWidget(split);
  auto* journal_layout = new QVBoxLayout(journal_box);
  journal_layout->setContentsMargins(0, 0, 0, 0);
  journal_layout->addWidget(new QLabel("Выполняемые операции (журнал событий)", journal_box));
  journal_ = new JournalView(journal_box);
  journal_layout->addWidget(journal_);
  split->addWidget(journal_box);
  split->setStretchFactor(0, 3);
  // The pages get about three quarters of the height and the journal one quarter.
  split->setStretchFactor(1, 1);
  layout->addWidget(split);
  setCentralWidget(central);

  results_window_ = new ResultTablesWindow("Результаты соревнований", this);
  claimed_window_ = new ResultTablesWindow("Заявленные результаты", this);
  warning_window_ = new WarningWindow(this);
  // The comms windows are not kept in a member; they get a keychain-backed password store of their
  // own.
  new CommsWindows(this, *session_, *runner_, std::make_unique<KeychainSecretStore>());
  user_info_ = new UserInfoDialog(home_, this);

  connect(runner_.get(), &StageRunner::Started, this, &MainWindow::OnStarted);
  connect(runner_.get(), &StageRunner::Finished, this, &MainWindow::OnFinished);
  connect(runner_.get(), &StageRunner::JournalLine, journal_, &JournalView::AppendLine);
  connect(runner_.get(), &StageRunner::JournalCleared, journal_, &QPlainTextEdit::clear);
  WindowProgress& progress = runner_->progress();
  connect(&progress, &WindowProgress::MaximumChanged, this,
          [this](qint64 max) { gauge_->setMaximum(static_cast<int>(std::max<qint64>(max, 1))); });
  connect(&progress, &WindowProgress::PositionChanged, this,
          [this](qint64 pos) { gauge_->setValue(static_cast<int>(pos)); });
  connect(&progress, &WindowProgress::ColourChanged, this, [this](int alternate) {
    // A non-zero flag paints the bar red; zero restores the style's own colour.
    gauge_->setStyleSheet(alternate ? "QProgressBar::chunk { background: #c03030; }" : "");
  });

  // Ticks twice a second, so the shown seconds lag the clock by at most about half a second.
  elapsed_timer_.setInterval(500);
  connect(&elapsed_timer_, &QTimer::timeout, this,
          [this] { ShowElapsed(base_seconds_ + run_clock_.elapsed() / 1000); });
  // The filter icon blinks in the folder-tree arrangement while no FILTR.ini was found.
  blink_timer_.setInterval(1000);
  connect(&blink_timer_, &QTimer::timeout, this, [this] {
    bool tree = session_->settings.folder_layout == app::FolderLayout::kTree;
    // While shown, the icon is hidden and then shown again on the next tick, giving a one-second
    // blink; outside the tree arrangement, or when filter_configured_ is true, it stays hidden.
    filter_icon_->setVisible(tree && !filter_configured_ && !filter_icon_->isVisible());
  });
  blink_timer_.start();
  second_timer_.setInterval(1000);
  connect(&second_timer_, &QTimer::timeout, this, [this] {
    // Command states and contest dates are polled each second rather than updated on every change.
    UpdateCommands();
    RereadDates();
  });
  second_timer_.start();

  AttachAll();
  UpdateCommands();
  AwardWindows::Hook(*this);
  PublishCommands::Hook(*this);
  DialogCommands::Hook(*this);
  ContestDialogs::Hook(*this);
  CorrespondentWindow::Hook(*this);
  // The window is sized to at most 1100×760 (less on a smaller screen) and centred on the screen's
  // available area.
  if (QScreen* screen = this->screen()) {
    QRect area = screen->availableGeometry();
    resize(std::min(1100, area.width()), std::min(760, area.height()));
    move(area.center() - rect().center());
  }
}

MainWindow::~MainWindow() {
  // The worker goes before the session it works on.
  DetachAll();
  runner_.reset();
  session_.reset();
}

// Every command goes into commands_, which Command searches by caption.
QAction* MainWindow::AddCommand(QMenu* menu, const QString& caption) {
  QAction* action = menu->addAction(caption);
  commands_.push_back(action);
  return action;
}

// at() throws for an id past the menus built, so MenuId values must follow the order of the titles
// added in BuildMenus.
QMenu* MainWindow::Menu(MenuId id) const { return menus_.at(static_cast<std::size_t>(id)); }

// A linear search for the first action whose text equals caption; it returns nullptr when none
// does, so a caption changed in BuildMenus no longer matches its callers.
QAction* MainWindow::Command(const QString& caption) const {
  for (QAction* action : commands_) {
    if (action->text() == caption) return action;
  }
  return nullptr;
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  for (const char* title : {"Файл", "Выбор соревнований", "Результаты соревнований", "Опции",
                            "Инструменты", "Справка"}) {
    menus_.push_back(bar->addMenu(title));
  }
  QMenu* file = Menu(MenuId::kFile);
  AddCommand(file, "Конфигурационный файл соревнований");
  AddCommand(file, "Положение соревнований");  // DialogCommands opens it
  AddCommand(file, "Открыть для просмотра отчёт (Cabrillo/EDI)");  // DialogCommands shows it
  AddCommand(file, "Конвертер отчетов EDI в CBR (Cabrillo/ЕРМАК)");
  file->addSeparator();
  // Closing the window ends the program, since main sets it to delete itself on close.
  connect(AddCommand(file, "Выход"), &QAction::triggered, this, &QWidget::close);

  QMenu* results = Menu(MenuId::kResults);
  QAction* view = AddCommand(results, "Просмотр");
  view->setShortcut(QKeySequence(Qt::Key_F9));
  connect(view, &QAction::triggered, this, &MainWindow::ShowResults);
  AddCommand(results, "Подгруппы");
  connect(AddCommand(results, "Заявленные результаты"), &QAction::triggered, this,
          &MainWindow::ShowClaimedResults);
  AddCommand(results, "Сохранить статистику");
  AddCommand(results, "Зачет среди команд субъектов РФ/ФО/...");
  AddCommand(results, "Передать результаты в Excel");
  AddCommand(results, "Передать UBN в Excel (Общий)");
  AddCommand(results, "Сохранить результаты");
  AddCommand(results, "Сохранить UBN");
  AddCommand(results, "Сохранить всё судейство в Excel");

  QMenu* options = Menu(MenuId::kOptions);
  connect(AddCommand(options, "Сведения о пользователе"), &QAction::triggered, this,
          &MainWindow::ShowUserInfo);
  AddCommand(options, "Настройки программы");
  AddCommand(options, "Настройки судейства");

  QMenu* tools = Menu(MenuId::kTools);
  for (const char* caption :
       {"Отчет корреспондента", "Отправка писем участникам", "Расчет разрядов/званий",
        "Загрузка отчетов из почты/FTP сервера", "Создать дипломы/сертификаты", "CallBook"}) {
    AddCommand(tools, caption);
  }

  QMenu* help = Menu(MenuId::kHelp);
  QAction* help_file = AddCommand(help, "Справка");
  help_file->setShortcut(QKeySequence(Qt::Key_F1));
  // Prefers the local help file; the web help page is opened only when no such file is found.
  connect(help_file, &QAction::triggered, this, [this] {
    if (auto chm = core::FindNoCase(home_, "QLM.chm")) {
      OpenDocument(*chm);
    } else {
      DesktopLauncher::OpenAddress(app::kHelpPageAddress);
    }
  });
  connect(AddCommand(help, "Домашняя страница"), &QAction::triggered, this,
          [] { DesktopLauncher::OpenAddress(app::kHomePageAddress); });
  QAction* updates = AddCommand(help, "Проверять обновления");
  updates->setCheckable(true);
  // Checked before the connection is made, so setting the starting state does not trigger a save.
  updates->setChecked(session_->settings.check_for_updates);
  connect(updates, &QAction::toggled, this, [this](bool on) {
    session_->settings.check_for_updates = on;
    try {
      // The setting is written to the settings file as soon as it is toggled.
      core::IniFile ini(core::ResolveNoCase(home_, app::kSettingsFileName));
      session_->settings.SaveInstant(ini, app::ProgramSettings::Instant::kCheckForUpdates);
      ini.Save();
    } catch (const core::FileError& e) {
      // On a file error, the new value stays in memory for this run and the user is told.
      Tell("Проверять обновления", QString::fromStdString(e.what()), core::MessageIcon::kError);
    }
  });
  AddCommand(help, "Проверить обновления сейчас");
  AddCommand(help, "Обновить БД/библиотеки CALL");
  AddCommand(help, "Сеть пользователей");
  help->addSeparator();
  connect(AddCommand(help, "О программе..."), &QAction::triggered, this, [this] {
    AboutDialog about(this);
    about.exec();
  });
  // Runs last, so every listed caption already exists; any caption that is not found is skipped.
  for (const char* caption : kLaterCommands) {
    if (QAction* action = Command(caption)) action->setEnabled(false);
  }
}

QWidget* MainWindow::BuildTopBar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  folder_button_ = new QToolButton(bar);
  folder_button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  folder_button_->setToolTip("Открыть папку с отчетами");
  folder_button_->setPopupMode(QToolButton::MenuButtonPopup);
  recent_menu_ = new QMenu(folder_button_);
  folder_button_->setMenu(recent_menu_);
  // The recent-folder list is refilled each time, just before it opens; a click on the button
  // itself asks for a folder instead.
  connect(recent_menu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
  connect(folder_button_, &QToolButton::clicked, this, &MainWindow::ChooseFolderAndOpen);
  row->addWidget(folder_button_);

  check_ = new QPushButton("ПРОВЕРКА ОТЧЁТОВ", bar);
  connect(check_, &QPushButton::clicked, this, &MainWindow::CheckReports);
  run_ = new QPushButton("НАЧАТЬ  СУДЕЙСТВО", bar);
  connect(run_, &QPushButton::clicked, this, &MainWindow::RunJudging);
  stages_button_ = new QToolButton(bar);
  stages_button_->setText("Этапы");
  stages_button_->setPopupMode(QToolButton::InstantPopup);
  auto* stage_menu = new QMenu(stages_button_);
  const char* const stage_captions[] = {"1. Проверка на подтверждаемость QSO",
                                        "2. Формирование UBN таблиц",
                                        "3. Подсчет очков/множителей - вывод результатов"};
  // Menu entry k starts stage k + 1, so the stages are numbered 1 to 3.
  for (int k = 0; k < 3; ++k) {
    QAction* action = stage_menu->addAction(stage_captions[k]);
    connect(action, &QAction::triggered, this, [this, k] { RunStage(k + 1); });
    stage_actions_.push_back(action);
  }
  stages_button_->setMenu(stage_menu);
  reload_ = new QPushButton("Перезагрузить отчёты", bar);
  connect(reload_, &QPushButton::clicked, this, &MainWindow::Reload);
  settings_button_ = new QPushButton("Настройки судейства", bar);
  correspondent_button_ = new QPushButton("Дополнительное окно отчетов", bar);
  correspondent_button_->setEnabled(false);
  filter_icon_ = new QLabel(bar);
  filter_icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
  filter_icon_->setToolTip("Для информации:\r\nФильтр QSO не настроен!");
  filter_icon_->setVisible(false);
  gauge_ = new QProgressBar(bar);
  gauge_->setToolTip("Процесс выполнения");
  gauge_->setTextVisible(false);
  // A range of 0..1 at value 0 shows an empty bar rather than a busy indicator until the first
  // maximum arrives.
  gauge_->setRange(0, 1);
  gauge_->setValue(0);
  stop_ = new QPushButton("Стоп", bar);
  stop_->setToolTip("Остановить выполнение");
  stop_->setEnabled(false);
  connect(stop_, &QPushButton::clicked, this, [this] {
    runner_->RequestCancel();
    // Disabled at once, so a repeated click sends no second cancel request.
    stop_->setEnabled(false);
  });
  elapsed_ = new QLabel(bar);
  elapsed_->setVisible(false);
  for (QWidget* w :
       std::initializer_list<QWidget*>{check_, run_, stages_button_, reload_, settings_button_,
                                       correspondent_button_, filter_icon_}) {
    row->addWidget(w);
  }
  // The progress bar takes all spare width in the row.
  row->addWidget(gauge_, 1);
  row->addWidget(stop_);
  row->addWidget(elapsed_);
  return bar;
}

void MainWindow::BuildPages() {
  pages_ = new QTabWidget(this);
  load_page_ = new LoadPage(pages_);
  pages_->addTab(load_page_, "Загрузка отчётов (информация)");
  reports_page_ = new ReportsPage(pages_);
  pages_->addTab(reports_page_, "Отчёты (QSO, UBN)");
  statistics_page_ = new TablesPage(pages_);
  statistics_page_->AddTable(
      "По странам", [](const app::Session& s) -> const core::Table& { return s.stat_countries; });
  statistics_page_->AddTable(
      "По областям", [](const app::Session& s) -> const core::Table& { return s.stat_regions; });
  statistics_page_->AddTable(
      "Используемое ПО", [](const app::Session& s) -> const core::Table& { return s.software; });
  pages_->addTab(statistics_page_, "Статистика");
  error_page_ = new TablesPage(pages_);
  error_page_->AddTable("Статистика ошибок",
                        [](const app::Session& s) -> const core::Table& { return s.error_stats; });
  pages_->addTab(error_page_, "Статистика ошибок");

  connect(load_page_, &LoadPage::RepairRequested, this, &MainWindow::RepairContest);
  connect(load_page_, &LoadPage::OpenReportRequested, this, &MainWindow::OpenReportFile);
  connect(load_page_, &LoadPage::TreeCommandRequested, this, &MainWindow::OnTreeCommand);
  // Dropping a tree node changes the tree's order; a subgroup chosen in a distribution row
  // places the participant. Both are quick, so they run here while no stage works.
  connect(load_page_->tree(), &ReportTree::MoveRequested, this,
          [this](const QString& folder, const QString& report, const QString& before_folder,
                 const QString& before_report) {
            // Nothing changes while a stage runs or when the move is refused; the tree is refilled
            // only after a move that took effect.
            if (Busy() || !intake::MoveTreeNode(*session_, folder.toStdString(),
                                                report.toStdString(), before_folder.toStdString(),
                                                before_report.toStdString())) {
              return;
            }
            load_page_->tree()->Fill(session_->report_tree);
          });
  connect(load_page_, &LoadPage::PlacementRequested, this,
          [this](int index, const QList<int>& chosen) {
            // Ignored while busy and for a negative row; otherwise the index and the chosen
            // entries are converted to size_t for the engine.
            if (Busy() || index < 0) return;
            intake::PlaceManually(*session_, static_cast<std::size_t>(index),
                                  std::vector<std::size_t>(chosen.begin(), chosen.end()));
            // Only that row is repainted, not the whole table.
            load_page_->DistributionRowChanged(index);
          });
}

void MainWindow::ShowElapsed(long long seconds) {
  elapsed_->setText(ElapsedText(seconds));
  // Once first shown, the time label stays visible.
  elapsed_->setVisible(true);
}

void MainWindow::ShowUserInfo() {
  // Loaded each time, so the dialog shows what is saved rather than earlier unsaved edits.
  user_info_->Load();
  user_info_->exec();
}

void MainWindow::Tell(const QString& title, const QString& text, core::MessageIcon icon) {
  // Messages go through the runner's prompter, which the session also uses.
  runner_->prompter().Message(title.toStdString(), text.toStdString(), icon);
}

// The dates of the chosen contest are read again when their files change on disk (another
// judge's copy, an editor), so the next run's period tests use them; never while a stage
// works on the session.
void MainWindow::RereadDates() {
  if (Busy() || !session_->contest) return;
  contest::ContestSetup& setup = *session_->contest;
  std::error_code ec;
  // A file that cannot be stamped, such as a missing one, gets the default time point, so it
  // compares equal to itself on the next check rather than counting as a change.
  const auto stamp = [&](const std::filesystem::path& path) {
    auto time = std::filesystem::last_write_time(path, ec);
    return ec ? std::filesystem::file_time_type{} : time;
  };
  const auto dates = stamp(contest::DatesPath(session_->home(), setup.hint));
  const auto tours = stamp(contest::TourTablePath(session_->home(), setup.hint));
  // Same contest and both stamps unchanged: nothing to do.
  if (dates_hint_ == setup.hint && dates == dates_stamp_ && tours == tours_stamp_) return;
  // A changed hint means another contest was chosen.
  const bool first = dates_hint_ != setup.hint;
  // The stamps are stored before reading, so a failing read is not retried each second, only after
  // a file changes again.
  dates_hint_ = setup.hint;
  dates_stamp_ = dates;
  tours_stamp_ = tours;
  if (first) return;  // just chosen: choosing read them
  try {
    // A date error goes to the journal rather than a dialog, since this runs from a timer every
    // second.
    contest::ApplySavedDates(session_->home(), setup);
  } catch (const contest::DatesError& e) {
    session_->journal.Line(e.what());
  }
}

}  // namespace quillmar::gui
