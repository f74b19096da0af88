#include "gui/windows/award_windows.h"

#include <QAction>

#include "awards/ranks.h"
#include "gui/main_window/main_window.h"
#include "gui/models/edit_table_model.h"
#include "gui/windows/callbook_fill_panel.h"
#include "gui/windows/comms_windows.h"
#include "gui/windows/diploma_window.h"
#include "gui/windows/rank_window.h"
#include "gui/windows/team_window.h"

namespace quillmar::gui {

AwardWindows* AwardWindows::Hook(MainWindow& main) {
  if (AwardWindows* hooked = Of(main)) return hooked;
  return new AwardWindows(main);
}

AwardWindows* AwardWindows::Of(const MainWindow& main) {
  return main.findChild<AwardWindows*>(QString(), Qt::FindDirectChildrenOnly);
}

AwardWindows::AwardWindows(MainWindow& main) : QObject(&main), main_(main) {
  auto open = [](QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
  };
  if (QAction* action = main.Command("Расчет разрядов/званий")) {
    connect(action, &QAction::triggered, this, [this, open] { open(ranks()); });
  }
  if (QAction* action = main.Command("Зачет среди команд субъектов РФ/ФО/...")) {
    connect(action, &QAction::triggered, this, [this, open] { open(teams()); });
  }
  if (QAction* action = main.Command("Создать дипломы/сертификаты")) {
    connect(action, &QAction::triggered, this, [this, open] { open(diplomas()); });
  }
  connect(&main.runner(), &StageRunner::Started, this,
          [this](const QString&, JobKind kind) { OnStarted(kind); });
  connect(&main, &MainWindow::StageEnded, this, &AwardWindows::OnStageEnded);
}

RankWindow& AwardWindows::ranks() {
  if (!ranks_) ranks_ = new RankWindow(main_, &main_);
  return *ranks_;
}

TeamWindow& AwardWindows::teams() {
  if (!teams_) teams_ = new TeamWindow(main_, &main_);
  return *teams_;
}

DiplomaWindow& AwardWindows::diplomas() {
  if (!diplomas_) {
    diplomas_ = new DiplomaWindow(main_, &main_);
    HookCallBook(*diplomas_);
  }
  return *diplomas_;
}

// The diploma window's call-book buttons go through the call-book panel of the comms
// windows: it knows the local book, the online service and its password. The panel works
// unseen; the window's own buttons and "онлайн" tick drive it.
void AwardWindows::HookCallBook(DiplomaWindow& window) {
  CommsWindows* windows = CommsWindows::Of(&main_);
  if (!windows) return;
  CallBookFillPanel* panel = windows->MakeFillPanel(&window);
  panel->hide();
  connect(panel, &CallBookFillPanel::Filled, &window,
          [&window] { window.data_model()->Refresh(); });
  window.SetCallBookHook([windows, panel](CallBookCommand command, core::Table& data,
                                        std::size_t current, bool online) {
    if (command == CallBookCommand::kOpenBase) {
      windows->ShowCallBook();
      return;
    }
    panel->SetSource(online ? CallBookFillPanel::Source::kOnline
                            : CallBookFillPanel::Source::kLocal);
    panel->SetTable(&data, [current] { return current; });
    panel->Fill(command == CallBookCommand::kCurrent ? comms::FillScope::kCurrent
                : command == CallBookCommand::kAll   ? comms::FillScope::kAll
                                                     : comms::FillScope::kEmpty);
  });
}

void AwardWindows::OnStarted(const JobKind& kind) {
  reading_ = kind.resets;
  // The tables the windows were made from are gone with the reading.
  if (!kind.resets) return;
  if (ranks_) ranks_->Reset();
  if (teams_) teams_->Reset();
}

void AwardWindows::OnStageEnded(const QString& name, const QString& error) {
  const bool reading = reading_;
  reading_ = false;
  if (reading) {
    // The subgroups of the new folder go to both windows' lists.
    if (ranks_ && ranks_->isVisible()) ranks_->Refresh();
    if (teams_ && teams_->isVisible()) teams_->Refresh();
    return;
  }
  if (!error.isEmpty()) return;
  const bool run = name == "НАЧАТЬ  СУДЕЙСТВО" || name == main_.stage_action(3)->text();
  if (!run || main_.session().results.empty()) return;
  if (ranks_) ranks_->Refresh();
  if (teams_ && teams_->isVisible()) teams_->Refresh();
  if (diplomas_ && diplomas_->isVisible()) diplomas_->Refresh();
  // Results with the rank column: the judge is offered the competition groups at once.
  if (awards::HasRankColumn(main_.session())) ranks().ShowGroups();
}

}  // namespace quillmar::gui
