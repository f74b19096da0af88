/*
 * Attaches the contest dialogs to the main window through one ContestDialogs object, a child of
 * the window. It connects menu commands, the top-bar settings button, the end of a stage and the
 * load page's tree filter command to openers. Each opener first checks through Ready that the
 * window is idle and, where needed, that a contest is chosen. It then refreshes a lazily built
 * dialog and runs it modally. After the contest choice stage, AfterChoice may open the dates
 * window or the subgroup editor by itself.
 */
#include "gui/dialogs/contest_dialogs.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include "gui/dialogs/dates_dialog.h"
#include "gui/dialogs/judging_settings_dialog.h"
#include "gui/dialogs/qso_filter_dialog.h"
#include "gui/dialogs/subgroup_editor.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"

namespace quillmar::gui {

// Reuses the child found by Of, so hooking twice does not connect every command twice.
ContestDialogs* ContestDialogs::Hook(MainWindow& main) {
  if (ContestDialogs* hooked = Of(main)) return hooked;
  return new ContestDialogs(main);
}

ContestDialogs* ContestDialogs::Of(const MainWindow& main) {
  return main.findChild<ContestDialogs*>(QString(), Qt::FindDirectChildrenOnly);
}

ContestDialogs::ContestDialogs(MainWindow& main) : QObject(&main), main_(main) {
  // Commands are looked up by their menu text, and a missing one is skipped.
  if (QAction* action = main.Command("Конфигурационный файл соревнований")) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, &ContestDialogs::OpenDates);
  }
  if (QAction* action = main.Command("Настройки судейства")) {
    connect(action, &QAction::triggered, this, &ContestDialogs::OpenJudgingSettings);
  }
  // The top bar's button of the same name; the window enables both while a contest is chosen.
  for (QPushButton* button : main.findChildren<QPushButton*>()) {
    if (button->text() == "Настройки судейства") {
      connect(button, &QPushButton::clicked, this, &ContestDialogs::OpenJudgingSettings);
    }
  }
  if (QAction* action = main.Command("Подгруппы")) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, &ContestDialogs::OpenSubgroups);
  }
  connect(&main, &MainWindow::StageEnded, this, &ContestDialogs::AfterChoice);
  connect(main.load_page(), &LoadPage::TreeCommandRequested, this,
          [this](TreeCommand command, const QString& folder, const QString& report, const QString&) {
            // Only a filter request on a folder with no report chosen opens the subfolder filter.
            if (command == TreeCommand::kFilter && report.isEmpty()) OpenSubfolderFilter(folder);
          });
}

// A contest just chosen whose dates file is missing or names another year opens the dates
// window; one without subgroups in a flat folder opens the subgroup editor. Both open after
// the stage's own messages, without waiting for them (the stage has ended).
void ContestDialogs::AfterChoice(const QString& name, const QString& error) {
  if (name != "Выбор соревнований" || !error.isEmpty() || !main_.session().HasContest()) return;
  const contest::ContestSetup& setup = *main_.session().contest;
  // A dates problem takes precedence; in that case the subgroup editor is not opened this time.
  if (setup.dates_check != contest::DatesCheck::kOk) {
    QTimer::singleShot(0, this, [this] {
      // The window may have become busy before the queued call runs, so the check is repeated.
      if (main_.Busy()) return;
      dates().Reload();
      dates().open();
    });
  } else if (setup.subgroup_editor_wanted) {
    QTimer::singleShot(0, this, [this] {
      if (main_.Busy() || !main_.session().HasContest()) return;
      subgroups().Load();
      subgroups().open();
    });
  }
}

bool ContestDialogs::Ready(bool needs_contest) const {
  // A busy window refuses without a message; only a missing contest is reported.
  if (main_.Busy()) return false;
  if (needs_contest && !main_.session().HasContest()) {
    main_.runner().prompter().Message("Quillmar", "Не выбрано соревнование",
                                      core::MessageIcon::kInformation);
    return false;
  }
  return true;
}

DatesDialog& ContestDialogs::dates() {
  // Each dialog is built on first use with the main window as parent, then reused.
  if (!dates_) dates_ = new DatesDialog(main_.session(), main_.runner().prompter(), &main_);
  return *dates_;
}

JudgingSettingsDialog& ContestDialogs::judging() {
  if (!judging_) {
    judging_ = new JudgingSettingsDialog(main_.session(), main_.runner().prompter(), &main_);
  }
  return *judging_;
}

SubgroupEditor& ContestDialogs::subgroups() {
  if (!subgroups_) subgroups_ = new SubgroupEditor(main_.session(), main_.runner().prompter(), &main_);
  return *subgroups_;
}

QsoFilterDialog& ContestDialogs::filter() {
  if (!filter_) filter_ = new QsoFilterDialog(main_.runner().prompter(), &main_);
  return *filter_;
}

int ContestDialogs::OpenDates() {
  // Returns 0 when refused, the same value exec gives for a rejected dialog.
  if (!Ready(false)) return 0;
  dates().Reload();
  return dates().exec();
}

int ContestDialogs::OpenJudgingSettings() {
  if (!Ready(true)) return 0;
  judging().Load();
  const int result = judging().exec();
  return result;
}

int ContestDialogs::OpenSubgroups() {
  if (!Ready(true)) return 0;
  subgroups().Load();
  return subgroups().exec();
}

int ContestDialogs::OpenSubfolderFilter(const QString& subfolder) {
  // Needs a report folder; if EditSubfolder declines, no dialog is shown.
  if (!Ready(true) || main_.session().report_folder.empty()) return 0;
  if (!filter().EditSubfolder(main_.session().report_folder, subfolder.toStdString())) return 0;
  return filter().exec();
}

}  // namespace quillmar::gui
