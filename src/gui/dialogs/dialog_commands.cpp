/*
 * Connects the main window's settings and maintenance commands to windows that are made on first
 * use as children of the main window. It also keeps the "Положение соревнований" action's caption
 * and enabled state in step with the chosen contest. A second Hook returns the instance that Of
 * finds, so each main window has one. The instance owns the secret store, and the settings window
 * is built with a reference to it, so replacing the store first deletes that window. After the
 * commands are wired, a password found in the settings file is moved into the store.
 */
#include "gui/dialogs/dialog_commands.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include "contest/rules_document.h"
#include "gui/dialogs/edi_converter_dialog.h"
#include "gui/dialogs/maintenance_dialog.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/dialogs/report_viewer.h"
#include "gui/keychain/keychain_store.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"

namespace quillmar::gui {

namespace {

// The caption is used both to find the action and to restore its text after a problem has replaced
// it.
constexpr const char* kRulesCaption = "Положение соревнований";

// Show, raise and activate bring an already open window to the front instead of leaving it behind
// the main window.
void Open(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

DialogCommands* DialogCommands::Hook(MainWindow& main, std::unique_ptr<app::SecretStore> store) {
  // When the commands are already hooked, the store passed here is destroyed unused. A null store
  // becomes the keyring store.
  if (DialogCommands* hooked = Of(main)) return hooked;
  if (!store) store = std::make_unique<KeychainSecretStore>();
  return new DialogCommands(main, std::move(store));
}

DialogCommands* DialogCommands::Of(const MainWindow& main) {
  // Only direct children are searched, so an instance parented deeper in the window tree is not
  // found.
  return main.findChild<DialogCommands*>(QString(), Qt::FindDirectChildrenOnly);
}

DialogCommands::DialogCommands(MainWindow& main, std::unique_ptr<app::SecretStore> store)
    : QObject(&main), main_(main), store_(std::move(store)) {
  // Each command is wired only if the main window has it. The settings window is ignored while a
  // stage runs, and it is reloaded from file before each modal run.
  if (QAction* action = main.Command("Настройки программы")) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this] {
      if (main_.Busy()) return;
      settings().Load();
      settings().exec();
    });
  }
  if (QAction* action = main.Command("Конвертер отчетов EDI в CBR (Cabrillo/ЕРМАК)")) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [this] { Open(converter()); });
  }
  if (QAction* action = main.Command("Открыть для просмотра отчёт (Cabrillo/EDI)")) {
    connect(action, &QAction::triggered, this, [this] {
      auto file = main_.runner().prompter().ChooseFile(
          "Открыть для просмотра отчёт (Cabrillo/EDI)",
          "Все отчёты (*.cbr, *.edi)|*.cbr;*.edi|Cabrillo (*.cbr)|*.cbr|EDI (*.edi)|*.edi|");
      if (file) viewer().ShowFile(*file);
    });
  }
  if (QAction* action = main.Command("Обновить БД/библиотеки CALL")) {
    action->setEnabled(true);
    action->setToolTip("Файлы стран из пакета hamradio-files");
    connect(action, &QAction::triggered, this, [this] { Open(maintenance()); });
  }
  QMenu* help = main.Menu(MainWindow::MenuId::kHelp);
  QAction* before = main.Command("Сеть пользователей");
  auto* exchange = new QAction(kContestExchangeCommand, help);
  // When "Сеть пользователей" is missing, before is null and QWidget::insertAction appends the
  // action at the end of the menu.
  help->insertAction(before, exchange);
  connect(exchange, &QAction::triggered, this, [this] { Open(maintenance()); });

  rules_ = main.Command(kRulesCaption);
  if (rules_) {
    connect(rules_, &QAction::triggered, this, [this] { OpenRules(); });
    // The caption is refreshed whenever the File menu is about to open and after every stage,
    // because either can change the chosen contest or the busy state.
    connect(main.Menu(MainWindow::MenuId::kFile), &QMenu::aboutToShow, this,
            &DialogCommands::UpdateRulesAction);
    connect(&main, &MainWindow::StageEnded, this, &DialogCommands::UpdateRulesAction);
    UpdateRulesAction();
  }
  // This runs last, once store_ is set.
  MoveOldPassword();
}

void DialogCommands::MoveOldPassword() {
  // Once at start: the file is read first and the keyring asked only when the file holds a
  // password. A keyring that cannot be reached leaves the file as it was, for next time.
  try {
    app::MigrateStoredPassword(main_.session().home(), *store_);
  } catch (const std::exception& e) {
    // A failed move is only written to the journal; the password stays in the file.
    main_.session().journal.Line(std::string("Пароль CallBook остаётся в SOption.ini: ") + e.what());
  }
}

void DialogCommands::SetSecretStore(std::unique_ptr<app::SecretStore> store) {
  // The settings window holds the store it was made with: it is made again with this one.
  delete settings_;
  // The next call to settings() builds the window again with the new store.
  settings_ = nullptr;
  store_ = std::move(store);
  MoveOldPassword();
}

ProgramSettingsDialog& DialogCommands::settings() {
  if (!settings_) {
    settings_ = new ProgramSettingsDialog(main_.session().home(), *store_, main_.runner().prompter(),
                                          &main_);
    settings_->SetApply(
        [this]() -> std::string {
          // Saving is refused with a message while a stage runs; an empty string allows it.
          return main_.Busy() ? "Настройки можно сохранить, когда закончится текущий этап." : "";
        },
        [this](const app::ProgramSettings& saved) {
          // The live record: the next stage, the tree view, the stage drop-down and the SSL
          // markers of the mail windows read it.
          main_.session().settings = saved;
          // The list or the tree of the loaded reports follows the layout at once.
          main_.load_page()->Attach(main_.session());
        });
  }
  return *settings_;
}

EdiConverterDialog& DialogCommands::converter() {
  if (!converter_) {
    converter_ = new EdiConverterDialog(main_, &main_);
    // The converter's requests to open a file go to the viewer, which is made if needed.
    connect(converter_, &EdiConverterDialog::OpenFileRequested, this,
            [this](const QString& file) { viewer().ShowFile(file.toStdString()); });
  }
  return *converter_;
}

ReportViewer& DialogCommands::viewer() {
  if (!viewer_) viewer_ = new ReportViewer(main_.runner().prompter(), &main_);
  return *viewer_;
}

MaintenanceDialog& DialogCommands::maintenance() {
  if (!maintenance_) maintenance_ = new MaintenanceDialog(main_, &main_);
  return *maintenance_;
}

void DialogCommands::UpdateRulesAction() {
  if (!rules_) return;
  // While busy or with no contest chosen, the action shows its plain caption and is disabled.
  if (main_.Busy() || !main_.session().HasContest()) {
    rules_->setText(kRulesCaption);
    rules_->setEnabled(false);
    return;
  }
  const contest::RulesDocument doc =
      contest::FindRulesDocument(main_.session().home(), main_.session().contest->config);
  const std::string problem = contest::RulesDocumentProblem(doc);
  // When the document has a problem, the caption shows the problem instead, and the tooltip always
  // shows the path that was searched.
  rules_->setText(problem.empty() ? QString(kRulesCaption) : QString::fromStdString(problem));
  rules_->setToolTip(QString::fromStdString(doc.path.string()));
  rules_->setEnabled(problem.empty());
}

bool DialogCommands::OpenRules() {
  if (main_.Busy() || !main_.session().HasContest()) return false;
  const contest::RulesDocument doc =
      contest::FindRulesDocument(main_.session().home(), main_.session().contest->config);
  // The document is looked up again on each click. If it is not found, the reason is shown and the
  // caption refreshed. Otherwise the result of QDesktopServices::openUrl is returned.
  if (doc.state != contest::RulesState::kFound) {
    main_.runner().prompter().Message(kRulesCaption, contest::RulesDocumentProblem(doc),
                                      core::MessageIcon::kInformation);
    UpdateRulesAction();
    return false;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(doc.path.string())));
}

}  // namespace quillmar::gui
