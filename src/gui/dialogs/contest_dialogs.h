#pragma once
// The contest dialogs of the main window: the dates window ("Файл" → "Конфигурационный
// файл соревнований"), the judging settings ("Опции" → "Настройки судейства" and the top
// bar's button), the subgroup editor ("Результаты соревнований" → "Подгруппы") and the QSO
// filter of a sub-folder (the report tree's "Настроить фильтр QSO"). Each is made once, when
// first asked for, reads its files again at every opening and is modal: no stage runs
// while it is open, and none may be running when it opens. Choosing a contest opens the
// dates window when its dates file is missing or old, and the subgroup editor when a flat
// report folder would find no subgroups.

#include <QObject>
#include <QString>

namespace quillmar::gui {

class MainWindow;
class DatesDialog;
class JudgingSettingsDialog;
class SubgroupEditor;
class QsoFilterDialog;

class ContestDialogs : public QObject {
  Q_OBJECT
 public:
  // Hooks the commands of `main`; a child of it.
  static ContestDialogs* Hook(MainWindow& main);
  static ContestDialogs* Of(const MainWindow& main);

  // Each opens its dialog modally and returns its result (QDialog::Rejected without
  // opening when a stage runs or, but for the dates, no contest is chosen).
  int OpenDates();
  int OpenJudgingSettings();
  int OpenSubgroups();
  int OpenSubfolderFilter(const QString& subfolder);

  // The dialogs, made on first use (tests drive them while they are open).
  DatesDialog& dates();
  JudgingSettingsDialog& judging();
  SubgroupEditor& subgroups();
  QsoFilterDialog& filter();

 private:
  explicit ContestDialogs(MainWindow& main);
  bool Ready(bool needs_contest) const;
  void AfterChoice(const QString& name, const QString& error);

  MainWindow& main_;
  DatesDialog* dates_ = nullptr;
  JudgingSettingsDialog* judging_ = nullptr;
  SubgroupEditor* subgroups_ = nullptr;
  QsoFilterDialog* filter_ = nullptr;
};

}  // namespace quillmar::gui
