#pragma once
// The menu commands of the settings and maintenance windows: "Настройки программы", the EDI
// converter, "Положение соревнований" and the maintenance items of "Справка". The windows
// are made when first asked for; the settings window keeps the call book's password in the
// keyring, and a password an older version left in SOption.ini is moved there at start.

#include <QAction>
#include <QObject>
#include <memory>

#include "app/secret_store.h"

namespace quillmar::gui {

class MainWindow;
class ProgramSettingsDialog;
class EdiConverterDialog;
class MaintenanceDialog;
class ReportViewer;

inline constexpr const char* kContestExchangeCommand = "Обмен конфигурациями соревнований";

class DialogCommands : public QObject {
  Q_OBJECT
 public:
  // Hooks the menu commands of `main`; a child of it. `store` defaults to the keyring.
  static DialogCommands* Hook(MainWindow& main, std::unique_ptr<app::SecretStore> store = nullptr);
  // The hooked commands of `main`, or nullptr.
  static DialogCommands* Of(const MainWindow& main);

  // Tests: another store, before the settings window is first made.
  void SetSecretStore(std::unique_ptr<app::SecretStore> store);
  app::SecretStore& store() { return *store_; }

  ProgramSettingsDialog& settings();
  EdiConverterDialog& converter();
  MaintenanceDialog& maintenance();
  ReportViewer& viewer();

  // "Положение соревнований" as the menu shows it for the chosen contest: its caption says
  // why the document cannot be opened.
  QAction* rules_action() const { return rules_; }
  void UpdateRulesAction();
  // Opens the found document with the desktop's default program; false when there is none.
  bool OpenRules();

 private:
  DialogCommands(MainWindow& main, std::unique_ptr<app::SecretStore> store);
  void MoveOldPassword();

  MainWindow& main_;
  std::unique_ptr<app::SecretStore> store_;
  QAction* rules_ = nullptr;
  ProgramSettingsDialog* settings_ = nullptr;
  EdiConverterDialog* converter_ = nullptr;
  MaintenanceDialog* maintenance_ = nullptr;
  ReportViewer* viewer_ = nullptr;
};

}  // namespace quillmar::gui
