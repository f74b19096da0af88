#pragma once
// The publication commands of the menu "Результаты соревнований": the pages, workbooks,
// document and UBN files saved where the judge chooses, the two transfers to the spreadsheet
// program, and the claimed-results page. Each asks for its file or folder on the window
// thread, then writes on the worker thread as a stage, so the window stays live; a
// cancelled dialog starts nothing. Afterwards the judge may open what was written.

#include <QAction>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "output/launcher.h"
#include "output/publish_dialogs.h"

namespace quillmar::gui {

class MainWindow;

// Opens files, folders and pages with the desktop's default handler. Called from the worker
// thread (a transfer), it opens on the window thread and waits for the answer.
class DesktopLauncher : public QObject, public output::Launcher {
  Q_OBJECT
 public:
  explicit DesktopLauncher(QObject* parent = nullptr) : QObject(parent) {}
  bool Open(const std::filesystem::path& file) override;
  // An address such as the home page.
  static bool OpenAddress(const QString& address);
};

class PublishCommands : public QObject {
  Q_OBJECT
 public:
  enum class Ask { kFolder, kFile, kFileAskedLater };
  // Shows a command's dialog; nullopt when the judge cancels. kFileAskedLater: the command
  // itself asks before replacing a file, so the dialog must not ask as well.
  using Chooser =
      std::function<std::optional<std::filesystem::path>(const output::SaveDialog&, Ask)>;

  // Hooks the menu commands of `main` (a child of it); RemoveOldTransfers runs once here.
  static PublishCommands* Hook(MainWindow& main);
  static PublishCommands* Of(const MainWindow& main);

  // A command by caption, sub-menu commands included, or nullptr.
  QAction* Action(const QString& caption) const;
  // Runs a command as its menu entry does; false when it is disabled, its dialog was
  // cancelled or a stage runs.
  bool Run(const QString& caption);
  // The claimed-results window's "Сохранить как Web-страницу".
  bool SaveClaimedPage();
  // Sets the enabled state of every command from the session.
  void UpdateStates();

  void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }
  DesktopLauncher& launcher() { return *launcher_; }

 private:
  struct Command;
  static const std::vector<Command>& AllCommands();
  explicit PublishCommands(MainWindow& main);
  QAction* Add(QMenu* menu, const QString& caption);
  bool Start(const Command& command, const std::filesystem::path& chosen);
  void OfferToOpen(const QString& caption, const std::filesystem::path& written, bool folder);

  MainWindow& main_;
  DesktopLauncher* launcher_;
  Chooser chooser_;
  std::vector<QAction*> actions_;
  QAction* claimed_page_ = nullptr;
};

}  // namespace quillmar::gui
