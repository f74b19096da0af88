/*
 * Builds the publication commands of the results menu and runs each one as a stage. A static table
 * pairs every caption with its sub-menu, dialog, enabling rule and writer lambda. The constructor
 * turns that table into menu actions, and each action calls Run by its caption. Run shows the
 * command's dialog through chooser_, then Start hands the writer to MainWindow::StartJob. The
 * worker part stores what was written in a shared slot. The finishing part reads that slot and, if
 * anything was written, offers to open the file or folder through DesktopLauncher.
 */
#include "gui/windows/publish_commands.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QUrl>
#include <stdexcept>

#include "contest/schema.h"
#include "core/files.h"
#include "gui/main_window/main_window.h"
#include "gui/windows/result_tables_window.h"
#include "output/html_publish.h"
#include "output/results_document.h"
#include "output/transfer.h"
#include "output/ubn_writer.h"
#include "output/workbooks.h"

namespace quillmar::gui {

namespace fs = std::filesystem;

namespace {

// Converts a UTF-8 view by its explicit length, so the view needs no terminating zero.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// "Excel (*.xls, *.xlsx)|*.xls;*.xlsx|" becomes Qt's "Excel (*.xls *.xlsx)".
QString QtFilter(std::string_view filter) {
  // Empty pieces are dropped, so the trailing '|' adds nothing and the list alternates name,
  // patterns.
  const QStringList parts = Q(filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  // Pieces are taken in pairs and an unpaired last piece is ignored: for the example above, i=0
  // pairs "Excel (*.xls, *.xlsx)" with "*.xls;*.xlsx".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // The name is cut before '(' and trimmed, giving "Excel"; a name without '(' gives indexOf -1,
    // and left(-1) keeps the whole text.
    QString name = parts[i].left(parts[i].indexOf('(')).trimmed();
    // Semicolons become spaces, giving "Excel (*.xls *.xlsx)".
    filters << name + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  }
  // Qt separates several filters with ";;".
  return filters.join(";;");
}

// Where a written thing is opened from afterwards.
enum class Opens { kNothing, kFile, kFolder };

// A command's work on the worker thread; gives what the judge may open afterwards.
using Writer = std::function<std::optional<fs::path>(app::Session&, const fs::path& chosen,
                                                     output::Launcher& launcher)>;

// The judge reads which file could not be written first, then the system's reason.
std::string WriteFailure(const core::FileError& e) {
  // If the error text starts with "<path>: ", that prefix is cut so the path is not shown twice in
  // the message.
  std::string reason = e.what();
  const std::string prefix = e.path().string() + ": ";
  if (reason.compare(0, prefix.size(), prefix) == 0) reason.erase(0, prefix.size());
  return "Не удалось записать файл:\n" + e.path().string() + "\n\n" + reason;
}

// Read from the session's home folder each time a writer needs it.
app::UserInfo User(const app::Session& s) { return app::UserInfo::Load(s.home()); }

// The whole seconds of a timed command count towards the total run time.
std::optional<fs::path> Counted(app::Session& s, const output::CommandResult& result,
                                std::optional<fs::path> opened) {
  // Only the seconds are added; the path to offer passes through unchanged.
  s.accumulated_seconds += result.seconds;
  return opened;
}

// A transfer hands its workbook to the spreadsheet program, so it never returns a path to offer.
std::optional<fs::path> Transferred(app::Session& s, const output::TransferResult& result) {
  // The seconds are counted before the check, so a failed transfer still adds its time.
  s.accumulated_seconds += result.seconds;
  // A missing file becomes an exception carrying the transfer's own error text, so the stage fails
  // with that text.
  if (!result.file) throw std::runtime_error(result.error);
  return std::nullopt;
}

}  // namespace

// One row of the command table: the fields decide where the entry goes in the menu, how its target
// is chosen, when it is enabled and what is offered afterwards.
struct PublishCommands::Command {
  const char* menu;  // the sub-menu of "Результаты соревнований", or nullptr
  const char* caption;
  const output::SaveDialog* dialog;  // nullptr: no dialog (the transfers)
  Ask ask;
  // True: enabled only when the session has results; false: enabled when it has reports.
  bool needs_results;  // else the loaded reports suffice
  // Copied into JobKind::timed by Start.
  bool timed;
  Opens opens;
  Writer write;
};

// The commands in menu order.
const std::vector<PublishCommands::Command>& PublishCommands::AllCommands() {
  using A = PublishCommands::Ask;
  // Built once on first use; Run and UpdateStates match its rows to actions by caption, so each
  // caption must be unique.
  static const std::vector<PublishCommands::Command> commands = {
      {"Сохранить статистику", "Web-страница (HTML)", &output::kStatisticsPageDialog, A::kFile,
       false, false, Opens::kFile,
       [](app::Session& s, const fs::path& chosen, output::Launcher&) {
         auto r = output::WriteStatisticsPage(s, User(s), chosen);
         // The first file the writer reports is what the judge is offered.
         return Counted(s, r, r.files.front());
       }},
      {nullptr, "Передать результаты в Excel", nullptr, A::kFile, true, true, Opens::kNothing,
       [](app::Session& s, const fs::path&, output::Launcher& launcher) {
         // The folder from TransferFolder is used, and the chosen path is ignored because
         // transfers have no dialog.
         return Transferred(s, output::TransferResults(s, launcher, s.journal, &s.progress(),
                                                       output::TransferFolder()));
       }},
      {nullptr, "Передать UBN в Excel (Общий)", nullptr, A::kFile, false, true, Opens::kNothing,
       [](app::Session& s, const fs::path&, output::Launcher& launcher) {
         return Transferred(s, output::TransferUbn(s, launcher, s.journal, &s.progress(),
                                                   output::TransferFolder()));
       }},
      {"Сохранить результаты", "Excel файл", &output::kResultsWorkbookDialog, A::kFile, true, true,
       Opens::kFile,
       [](app::Session& s, const fs::path& chosen, output::Launcher&) {
         auto r = output::WriteResultsWorkbook(s, chosen, s.journal);
         return Counted(s, r, r.files.front());
       }},
      {"Сохранить результаты", "Word файл", &output::kResultsDocumentDialog, A::kFile, true, true,
       Opens::kFile,
       [](app::Session& s, const fs::path& chosen, output::Launcher&) {
         auto r = output::WriteResultsDocument(s, User(s), chosen, s.journal);
         return Counted(s, r, r.files.front());
       }},
      {"Сохранить результаты", "Web-страницу (Общий)", &output::kCommonPageDialog,
       A::kFileAskedLater, true, false, Opens::kFile,
       [](app::Session& s, const fs::path& chosen, output::Launcher&) -> std::optional<fs::path> {
         // "No" to replacing an existing page writes nothing and offers nothing.
         if (!output::WriteCommonPage(s, User(s), chosen, &s.prompter())) return std::nullopt;
         // When the page is written, the path to offer comes from CommonPageFile for the chosen
         // path.
         return output::CommonPageFile(chosen);
       }},
      {"Сохранить результаты", "Web-страницы", &output::kResultPagesDialog, A::kFolder, true, false,
       Opens::kFolder,
       [](app::Session& s, const fs::path& folder, output::Launcher&) {
         // For a folder command, the folder itself is offered.
         return Counted(s, output::WriteResultPages(s, folder), folder);
       }},
      {"Сохранить UBN", "Сохранить UBN в Excel файл (Общий)", &output::kUbnWorkbookDialog, A::kFile,
       false, false, Opens::kFile,
       [](app::Session& s, const fs::path& chosen, output::Launcher&) {
         auto r = output::WriteUbnWorkbook(s, chosen, s.journal);
         return Counted(s, r, r.files.front());
       }},
      {"Сохранить UBN", "Сохранить UBN файлы (TXT)", &output::kUbnFilesDialog, A::kFolder, false,
       true, Opens::kFolder,
       [](app::Session& s, const fs::path& folder, output::Launcher&) {
         return Counted(s, output::WriteUbnFiles(s, folder, s.journal, &s.progress()), folder);
       }},
      {nullptr, "Сохранить всё судейство в Excel", &output::kJudgingWorkbookDialog, A::kFile, false,
       true, Opens::kFile,
       [](app::Session& s, const fs::path& chosen, output::Launcher&) {
         auto r = output::WriteJudgingWorkbook(s, chosen, s.journal, &s.progress());
         return Counted(s, r, r.files.front());
       }},
  };
  // Returned by reference, so a Command stays valid for the whole run.
  return commands;
}

// Opening through QDesktopServices must happen on this object's thread; a call from that thread
// opens directly.
bool DesktopLauncher::Open(const fs::path& file) {
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
  if (QThread::currentThread() == thread()) return QDesktopServices::openUrl(url);
  bool opened = false;
  // A call from another thread queues the lambda to this object's thread and blocks until it has
  // run. That keeps the captured url and opened alive, and it lets the result be read afterwards.
  QMetaObject::invokeMethod(
      this, [&] { opened = QDesktopServices::openUrl(url); }, Qt::BlockingQueuedConnection);
  return opened;
}

bool DesktopLauncher::OpenAddress(const QString& address) {
  return QDesktopServices::openUrl(QUrl(address));
}

// Returns the existing child if there is one, so calling Hook twice adds no second set of menu
// actions or connections.
PublishCommands* PublishCommands::Hook(MainWindow& main) {
  if (PublishCommands* hooked = Of(main)) return hooked;
  return new PublishCommands(main);
}

PublishCommands* PublishCommands::Of(const MainWindow& main) {
  // Only direct children are searched, so an instance parented to main.
  return main.findChild<PublishCommands*>(QString(), Qt::FindDirectChildrenOnly);
}

PublishCommands::PublishCommands(MainWindow& main)
    : QObject(&main), main_(main), launcher_(new DesktopLauncher(this)) {
  // Default chooser; SetChooser can replace it. Every dialog starts in the session's home folder.
  chooser_ = [this](const output::SaveDialog& dialog, Ask ask) -> std::optional<fs::path> {
    const QString home = QString::fromStdString(main_.session().home().string());
    QString chosen;
    if (ask == Ask::kFolder) {
      chosen = QFileDialog::getExistingDirectory(&main_, Q(dialog.title), home);
    } else {
      QFileDialog::Options options;
      // For kFileAskedLater the writer asks before replacing a file, so the dialog is told not to
      // ask as well.
      if (ask == Ask::kFileAskedLater) options |= QFileDialog::DontConfirmOverwrite;
      // If a name is proposed, it is placed in the home folder, for example home + "/" + the
      // proposed name.
      const QString start = dialog.proposed.empty() ? home : home + "/" + Q(dialog.proposed);
      chosen = QFileDialog::getSaveFileName(&main_, Q(dialog.title), start, QtFilter(dialog.filter),
                                            nullptr, options);
    }
    // Qt returns an empty string when the dialog is cancelled.
    if (chosen.isEmpty()) return std::nullopt;
    return fs::path(chosen.toStdString());
  };

  QMenu* results = main.Menu(MainWindow::MenuId::kResults);
  for (const Command& command : AllCommands()) {
    // A command without a sub-menu reuses an action the main window already has with that caption;
    // if there is none, it is skipped.
    if (!command.menu) {
      if (QAction* action = main.Command(command.caption)) {
        actions_.push_back(action);
        // The lambda looks the command up again by the action's text when it is triggered.
        connect(action, &QAction::triggered, this, [this, action] { Run(action->text()); });
      }
      continue;
    }
    // A sub-menu command needs the main window's holder action for its sub-menu name; without it,
    // the command is not added.
    QAction* holder = main.Command(command.menu);
    if (!holder) continue;
    // The first command of a sub-menu creates the sub-menu, and the later ones reuse it.
    QMenu* sub = holder->menu<QMenu*>();
    if (!sub) {
      sub = new QMenu(results);
      holder->setMenu(sub);
    }
    // Add also records the action in actions_, where Action finds it by caption.
    QAction* action = Add(sub, command.caption);
    connect(action, &QAction::triggered, this, [this, action] { Run(action->text()); });
  }

  // The claimed-results window's single menu item.
  if (ResultTablesWindow* claimed = main.claimed_window(); claimed && claimed->layout()) {
    // The claimed-results window gets its own menu bar, and only when it has a layout to hold it.
    auto* bar = new QMenuBar(claimed);
    claimed_page_ = bar->addAction("Сохранить как Web-страницу");
    connect(claimed_page_, &QAction::triggered, this, &PublishCommands::SaveClaimedPage);
    claimed->layout()->setMenuBar(bar);
  }

  // States are refreshed when the menu opens and when a stage starts or ends, so no command can be
  // chosen while a stage runs.
  connect(results, &QMenu::aboutToShow, this, &PublishCommands::UpdateStates);
  connect(&main.runner(), &StageRunner::Started, this, &PublishCommands::UpdateStates);
  connect(&main, &MainWindow::StageEnded, this, &PublishCommands::UpdateStates);
  UpdateStates();

  // Workbooks handed to the spreadsheet program at an earlier start are no longer shown.
  try {
    // Runs once per PublishCommands instance, because Hook creates only one instance per window.
    output::RemoveOldTransfers(output::TransferFolder());
  } catch (const std::exception&) {
    // The transfer folder is made, and its fault shown, when a transfer needs it.
  }
}

QAction* PublishCommands::Add(QMenu* menu, const QString& caption) {
  QAction* action = menu->addAction(caption);
  actions_.push_back(action);
  return action;
}

// Searches by text, so a renamed action is no longer found; the claimed-page item is checked last.
QAction* PublishCommands::Action(const QString& caption) const {
  for (QAction* action : actions_) {
    if (action->text() == caption) return action;
  }
  if (claimed_page_ && claimed_page_->text() == caption) return claimed_page_;
  return nullptr;
}

void PublishCommands::UpdateStates() {
  const bool busy = main_.Busy();
  const app::Session& s = main_.session();
  // A command needing reports is enabled only without a running stage, with a contest loaded and
  // at least one report.
  const bool reports = !busy && s.HasContest() && !s.reports.empty();
  const bool results = !busy && s.HasContest() && !s.results.empty();
  for (const Command& command : AllCommands()) {
    if (QAction* action = Action(command.caption)) {
      action->setEnabled(command.needs_results ? results : reports);
    }
  }
  for (const char* menu : {"Сохранить статистику", "Сохранить результаты", "Сохранить UBN"}) {
    // The sub-menu holders follow the reports rule, even when all of their entries need results.
    if (QAction* holder = main_.Command(menu)) holder->setEnabled(reports);
  }
  // The claimed-page item also needs at least one claimed table.
  if (claimed_page_) claimed_page_->setEnabled(!busy && s.HasContest() && !main_.claimed().empty());
}

bool PublishCommands::Run(const QString& caption) {
  // The states are refreshed first, so a call made outside the menu still sees a running stage as
  // disabled.
  UpdateStates();
  for (const Command& command : AllCommands()) {
    if (caption != command.caption) continue;
    QAction* action = Action(caption);
    // A caption whose action is missing or disabled runs nothing.
    if (!action || !action->isEnabled()) return false;
    fs::path chosen;
    // Transfers have no dialog and receive an empty path.
    if (command.dialog) {
      std::optional<fs::path> answer = chooser_(*command.dialog, command.ask);
      if (!answer) return false;
      chosen = *answer;
    }
    return Start(command, chosen);
  }
  // A caption that matches no command returns false.
  return false;
}

bool PublishCommands::Start(const Command& command, const fs::path& chosen) {
  // Shared by the worker lambda, which fills it, and the finishing lambda, which reads it. It
  // outlives both, whichever finishes last.
  auto written = std::make_shared<std::optional<fs::path>>();
  output::Launcher* launcher = launcher_;
  Writer write = command.write;
  JobKind kind;
  kind.timed = command.timed;
  const QString caption = command.caption;
  const bool folder = command.opens == Opens::kFolder;
  const bool offer = command.opens != Opens::kNothing;
  return main_.StartJob(
      caption,
      [write, chosen, launcher, written](app::Session& s) {
        // Any other exception passes through to StartJob unchanged.
        try {
          *written = write(s, chosen, *launcher);
        } catch (const core::FileError& e) {
          // A file error is reworded by WriteFailure so the judge sees which file failed and why.
          throw std::runtime_error(WriteFailure(e));
        }
      },
      [this, caption, written, folder, offer] {
        // Nothing is offered for transfers, or when the writer returned nullopt, for example after
        // "No" to replacing a page.
        if (offer && *written) OfferToOpen(caption, **written, folder);
      },
      kind);
}

bool PublishCommands::SaveClaimedPage() {
  UpdateStates();
  // Refreshes first, so the item cannot run while a stage runs or when there are no claimed
  // tables.
  if (!claimed_page_ || !claimed_page_->isEnabled()) return false;
  std::optional<fs::path> chosen = chooser_(output::kClaimedPageDialog, Ask::kFile);
  if (!chosen) return false;
  auto written = std::make_shared<std::optional<fs::path>>();
  // The worker reads the claimed tables through this pointer while the stage runs.
  const std::vector<app::ResultTable>* tables = &main_.claimed();
  const QString caption = claimed_page_->text();
  return main_.StartJob(
      caption,
      [tables, file = *chosen, written](app::Session& s) {
        // The contest name is read on the worker thread from the session it is given.
        const std::string name = s.contest->config.Text(contest::ConfKey::kContest_name);
        try {
          *written = output::WriteClaimedPage(name, *tables, file).files.front();
        } catch (const core::FileError& e) {
          throw std::runtime_error(WriteFailure(e));
        }
      },
      [this, caption, written] {
        // A claimed page is always a file, so a file is offered, never a folder.
        if (*written) OfferToOpen(caption, **written, false);
      });
}

void PublishCommands::OfferToOpen(const QString& caption, const fs::path& written, bool folder) {
  const QString path = QString::fromStdString(written.string());
  const QString text = folder ? "Файлы сохранены в папку:\n" + path + "\n\nОткрыть папку?"
                              : "Файл сохранён:\n" + path + "\n\nОткрыть его?";
  // The question is asked through the runner's prompter with the command's caption as its title;
  // the path is opened only on a yes.
  if (main_.runner().prompter().Ask(caption.toStdString(), text.toStdString())) {
    launcher_->Open(written);
  }
}

}  // namespace quillmar::gui
