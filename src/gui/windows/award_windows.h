#pragma once
// The award windows of the main window: the sports ranks, the team standings and the
// diplomas, opened from their menu commands and made when first asked for. After a run
// whose result tables have the rank column, the rank window offers its groups; a new
// reading of the reports resets the rank and team windows.

#include <QObject>
#include <QString>

namespace quillmar::gui {

class MainWindow;
class RankWindow;
class TeamWindow;
class DiplomaWindow;
struct JobKind;

class AwardWindows : public QObject {
  Q_OBJECT
 public:
  // Hooks the menu commands and the stage signals of `main`; a child of it.
  static AwardWindows* Hook(MainWindow& main);
  // The hooked windows of `main`, or nullptr.
  static AwardWindows* Of(const MainWindow& main);

  RankWindow& ranks();
  TeamWindow& teams();
  DiplomaWindow& diplomas();

 private:
  explicit AwardWindows(MainWindow& main);
  void OnStarted(const JobKind& kind);
  void OnStageEnded(const QString& name, const QString& error);
  void HookCallBook(DiplomaWindow& window);

  MainWindow& main_;
  RankWindow* ranks_ = nullptr;
  TeamWindow* teams_ = nullptr;
  DiplomaWindow* diplomas_ = nullptr;
  bool reading_ = false;  // the running stage reads the reports again
};

}  // namespace quillmar::gui
