/*
 * Builds the sports-rank window and keeps its settings in step with the contest's judging settings
 * file. Each show that is not spontaneous reloads the discipline, ВИП method, automatic-grouping
 * switch and per-group ticks. Every change the judge makes is read back by TakeControls and
 * written at once by Save. The filling_ flag keeps those writes from firing while the code fills
 * the controls. Calculate and Insert run as stages. A calculation lands in pending_ on the worker
 * thread and moves to calculation_ when the stage finishes. From there it feeds the group tabs,
 * the per-report rank page and the enabled state of both buttons.
 */
#include "gui/windows/rank_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "awards/ranks_settings.h"
#include "core/files.h"
#include "gui/main_window/main_window.h"
#include "gui/models/table_model.h"
#include "gui/models/table_view.h"
#include "gui/windows/rank_norms_page.h"

namespace quillmar::gui {

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Used both as the window title and as the title of save-error messages.
constexpr const char* kTitle = "Расчет разрядов/званий";

}  // namespace

// A top-level window with its own title bar, even though it has a parent.
RankWindow::RankWindow(MainWindow& main, QWidget* parent) : QWidget(parent, Qt::Window), main_(main) {
  setWindowTitle(kTitle);
  resize(980, 640);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto* buttons = new QHBoxLayout;
  calculate_ = new QPushButton("Рассчитать", this);
  // The caption breaks as the judges know it from the old window.
  insert_ = new QPushButton(Q("Вставить разряды/звания\r\n  в таблицу результатов").remove('\r'), this);
  // Shown by UpdateButtons only when there are results but no rank column to insert into.
  no_column_ = new QLabel(Q(awards::kNoRankColumnText), this);
  no_column_->setStyleSheet("color: #b00000;");
  no_column_->setWordWrap(true);
  buttons->addWidget(calculate_);
  buttons->addWidget(insert_);
  buttons->addWidget(no_column_, 1);
  layout->addLayout(buttons);

  pages_ = new QTabWidget(this);
  groups_page_ = BuildGroupsPage();
  pages_->addTab(groups_page_, "Группы");
  group_tabs_ = new QTabWidget(this);
  pages_->addTab(group_tabs_, "Участники");
  norms_ = new RankNormsPage(this);
  pages_->addTab(norms_, "Нормы и правила (только чтение)");
  rank_page_ = BuildRankPage();
  pages_->addTab(rank_page_, "Расчет");
  layout->addWidget(pages_, 1);

  // The lambdas drop the bool that Calculate and Insert return.
  connect(calculate_, &QPushButton::clicked, this, [this] { Calculate(); });
  connect(insert_, &QPushButton::clicked, this, [this] { Insert(); });
  // Both buttons start disabled until a contest with results is loaded and the window is
  // refreshed.
  UpdateButtons();
}

// The member tables rank_shown_ and calculation_ are destroyed right after this body, while the
// models, as child objects, are deleted later by the QWidget base. Detaching them first leaves no
// model pointing at a destroyed table.
RankWindow::~RankWindow() {
  rank_model_->SetTable(nullptr);
  for (TableModel* model : models_) model->SetTable(nullptr);
}

QWidget* RankWindow::BuildGroupsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);

  auto* switches = new QHBoxLayout;
  auto* discipline_box = new QGroupBox("Спортивная дисциплина", page);
  auto* discipline_layout = new QVBoxLayout(discipline_box);
  discipline_ = new QComboBox(discipline_box);
  discipline_->addItems({"КВ", "УКВ"});
  discipline_layout->addWidget(discipline_);
  auto* method_box = new QGroupBox("Расчет ВИП", page);
  auto* method_layout = new QVBoxLayout(method_box);
  method_ = new QComboBox(method_box);
  method_->addItems({"Среднее ариф. значение 2-4 мест",
                     "10 дальних QRB * диапаз. коэф. 144МГц - 1, 432МГц - 1,5, 1296МГц - 2, выше "
                     "1296МГц - 3 (должны быть QTH локаторы)"});
  method_layout->addWidget(method_);
  auto* other_box = new QGroupBox("Прочее", page);
  auto* other_layout = new QVBoxLayout(other_box);
  auto_ = new QCheckBox("Автоматически выбирать группы (по видам модуляции)", other_box);
  other_layout->addWidget(auto_);
  switches->addWidget(discipline_box);
  switches->addWidget(method_box, 1);
  switches->addWidget(other_box);
  layout->addLayout(switches);

  auto* grid = new QGridLayout;
  // Two groups per grid row: g=3 goes to row 1, column 1.
  for (std::size_t g = 0; g < awards::kRankGroupCount; ++g) {
    auto* box = new QGroupBox(Q(awards::kRankGroupCaptions[g]), page);
    auto* box_layout = new QVBoxLayout(box);
    lists_[g] = new QListWidget(box);
    box_layout->addWidget(lists_[g]);
    grid->addWidget(box, static_cast<int>(g / 2), static_cast<int>(g % 2));
    // Setting check states in FillLists also emits itemChanged; filling_ keeps those from being
    // saved as the judge's choice.
    connect(lists_[g], &QListWidget::itemChanged, this, [this] {
      if (filling_) return;
      TakeControls();
      Save();
    });
  }
  layout->addLayout(grid, 1);

  // Setting indices in Refresh also emits this signal; filling_ skips the save then.
  connect(discipline_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) {
      TakeControls();
      Save();
    }
  });
  connect(method_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) {
      TakeControls();
      Save();
    }
  });
  connect(auto_, &QCheckBox::toggled, this, [this] {
    if (filling_) return;
    // The first TakeControls records the new switch, FillLists recomputes the ticks from it, and
    // the second reads those ticks back before saving.
    TakeControls();
    // The automatic choice ticks by the subgroups' names at once.
    FillLists(awards::SubgroupNames(main_.session()));
    TakeControls();
    Save();
  });
  return page;
}

QWidget* RankWindow::BuildRankPage() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  rank_reports_ = new QListWidget(page);
  rank_reports_->setMaximumWidth(180);
  layout->addWidget(rank_reports_);
  auto* right = new QVBoxLayout;
  rank_caption_ = new QLabel(page);
  right->addWidget(rank_caption_);
  rank_model_ = new TableModel(this);
  rank_view_ = MakeTableView(rank_model_, page);
  right->addWidget(rank_view_, 1);
  layout->addLayout(right, 1);
  // Clearing the list reports row -1, which the bounds check ignores; rank_indices_ maps each list
  // row to its report index in the session.
  connect(rank_reports_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < rank_indices_.size()) {
      ShowRankReport(static_cast<int>(rank_indices_[static_cast<std::size_t>(row)]));
    }
  });
  return page;
}

void RankWindow::FillRankReports() {
  rank_reports_->clear();
  rank_indices_.clear();
  // The model is detached before rank_shown_ is replaced.
  rank_model_->SetTable(nullptr);
  rank_shown_ = core::Table();
  rank_caption_->clear();
  // Without a calculation, or while a stage runs, the page stays empty.
  if (!calculation_ || main_.Busy()) return;
  const app::Session& s = main_.session();
  // Listeners earn no rank: the calculation names the reports it gave a rank table.
  for (std::size_t i : calculation_->rank_reports) {
    // Indices outside the current reports and reports with an empty rank table get no list row.
    if (i >= s.reports.size() || s.reports[i]->rank.RowCount() == 0) continue;
    rank_indices_.push_back(i);
    rank_reports_->addItem(Q(s.reports[i]->call));
  }
  // Selecting row 0 shows the first report through the currentRowChanged connection.
  if (!rank_indices_.empty()) rank_reports_->setCurrentRow(0);
}

bool RankWindow::ShowRankReport(int index) {
  if (main_.Busy() || index < 0 || static_cast<std::size_t>(index) >= main_.session().reports.size()) {
    return false;
  }
  const app::Report& report = *main_.session().reports[static_cast<std::size_t>(index)];
  // The model shows a copy held by the window rather than the report's own table.
  rank_shown_ = report.rank;
  rank_model_->SetTable(&rank_shown_);
  FitColumns(rank_view_, 200);
  // Counts the true flags, shown as the number of repeats marked "---".
  const auto repeats = std::count(report.rank_repeats.begin(), report.rank_repeats.end(), true);
  rank_caption_->setText(QString("%1 — подтверждённых QSO: %2, повторов (---): %3")
                             .arg(Q(report.call))
                             .arg(rank_shown_.DataRowCount())
                             .arg(repeats));
  return true;
}

void RankWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window; only a
  // show() from the program reloads settings, so unsaved control states survive.
  if (!event->spontaneous()) Refresh();
}

void RankWindow::Refresh() {
  if (main_.Busy() || !main_.session().HasContest()) {
    UpdateButtons();
    return;
  }
  // The settings file is read again on every refresh.
  settings_ = awards::LoadRankSettings(awards::JudgingSettingsFile(main_.session()));
  // Setting the controls below would otherwise trigger a save through their change signals.
  filling_ = true;
  discipline_->setCurrentIndex(static_cast<int>(settings_.discipline));
  method_->setCurrentIndex(static_cast<int>(settings_.method));
  auto_->setChecked(settings_.auto_groups);
  filling_ = false;
  FillLists(awards::SubgroupNames(main_.session()));
  UpdateButtons();
}

void RankWindow::FillLists(const std::vector<std::string>& names) {
  // group_lists_ and the widgets are rebuilt together, so item k of list g matches ticked[k].
  group_lists_ = awards::RankGroupLists(names, settings_);
  filling_ = true;
  for (std::size_t g = 0; g < awards::kRankGroupCount; ++g) {
    lists_[g]->clear();
    const awards::RankGroupList& list = group_lists_[g];
    for (std::size_t k = 0; k < list.subgroups.size(); ++k) {
      auto* item = new QListWidgetItem(Q(list.subgroups[k]), lists_[g]);
      // Items can be ticked but not selected or edited.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(list.ticked[k] ? Qt::Checked : Qt::Unchecked);
    }
  }
  filling_ = false;
}

void RankWindow::TakeControls() {
  // The combo indices are cast straight to the enums, so the order of the combo items must match
  // the enum order.
  settings_.discipline = static_cast<awards::Discipline>(discipline_->currentIndex());
  settings_.method = static_cast<awards::VipMethod>(method_->currentIndex());
  settings_.auto_groups = auto_->isChecked();
  for (std::size_t g = 0; g < awards::kRankGroupCount; ++g) {
    std::vector<bool>& ticked = group_lists_[g].ticked;
    // The loop stops at the shorter of the stored ticks and the widget's items.
    for (std::size_t k = 0; k < ticked.size() && k < static_cast<std::size_t>(lists_[g]->count()); ++k) {
      ticked[k] = lists_[g]->item(static_cast<int>(k))->checkState() == Qt::Checked;
    }
  }
  // Copies the ticks from group_lists_ into settings_.
  awards::TakeTicks(group_lists_, settings_);
}

void RankWindow::Save() {
  // Without a contest there is no settings file to write; the change stays only in settings_.
  if (main_.Busy() || !main_.session().HasContest()) return;
  try {
    awards::SaveRankSettings(awards::JudgingSettingsFile(main_.session()), settings_);
  } catch (const core::FileError& error) {
    // A failed write is shown to the judge and not rethrown; settings_ keeps the change.
    main_.runner().prompter().Message(kTitle, error.what(), core::MessageIcon::kError);
  }
}

void RankWindow::Reset() {
  calculated_ = false;
  inserted_done_ = false;
  while (group_tabs_->count() > 0) {
    QWidget* page = group_tabs_->widget(0);
    group_tabs_->removeTab(0);
    // Deleting a tab page also deletes its model, which ShowTables parented to the view.
    delete page;
  }
  models_.clear();
  calculation_.reset();
  // With calculation_ empty, this only clears the rank page.
  FillRankReports();
  for (QListWidget* list : lists_) list->clear();
  UpdateButtons();
}

void RankWindow::ShowGroups() {
  show();
  raise();
  pages_->setCurrentWidget(groups_page_);
}

// Returns false without starting a stage when there are no results to rank.
bool RankWindow::Calculate() {
  if (main_.Busy() || !main_.session().HasContest() || main_.session().results.empty()) return false;
  TakeControls();
  Save();
  // The worker gets a copy, so control changes during the stage do not reach the running
  // calculation.
  const awards::RankSettings settings = settings_;
  return main_.StartJob(
      "Рассчитать",
      [this, settings](app::Session& s) { pending_ = awards::CalculateRanks(s, settings); },
      [this] {
        // pending_ is filled on the worker thread and read only here, after the stage has
        // finished.
        calculation_ = std::move(pending_);
        pending_.reset();
        // The window shows ВИП to two decimals; the percentages were computed from the whole.
        for (awards::RankGroup& group : calculation_->groups) {
          // Row 1 of each group table gets the ВИП formatted by VipText; groups without a ВИП keep
          // the cell as calculated.
          if (group.vip) group.table.SetCell(1, awards::GroupCol::kVip, awards::VipText(*group.vip));
        }
        FillRankReports();
        calculated_ = true;
        // A new calculation allows inserting again.
        inserted_done_ = false;
        ShowTables();
        UpdateButtons();
        emit Done();
      });
}

bool RankWindow::Insert() {
  // Inserting needs a calculation and a rank column in the results.
  if (!calculation_ || main_.Busy() || !awards::HasRankColumn(main_.session())) return false;
  // The worker gets its own copy, so SetSex can change calculation_ during the stage.
  const awards::RankCalculation calculation = *calculation_;
  return main_.StartJob(
      "Вставить разряды/звания в таблицу результатов",
      [this, calculation](app::Session& s) { inserted_ = awards::InsertRanks(s, calculation); },
      [this] {
        inserted_done_ = true;
        UpdateButtons();
        main_.ShowResults();
        emit Done();
      });
}

void RankWindow::SetSex(const std::string& call, bool woman) {
  std::vector<std::string>& women = settings_.women;
  // Removing before the optional push_back keeps each call in the list at most once.
  women.erase(std::remove(women.begin(), women.end(), call), women.end());
  if (woman) women.push_back(call);
  Save();
  if (calculation_) {
    for (awards::RankGroup& group : calculation_->groups) {
      // Row 0 is skipped and every later row with this call gets the new sex, in every group.
      for (std::size_t row = 1; row < group.table.RowCount(); ++row) {
        if (group.table.Cell(row, awards::GroupCol::kCall) == call) {
          group.table.SetCell(row, awards::GroupCol::kSex, woman ? awards::kFemale : awards::kMale);
        }
      }
    }
    // Setting the same table again makes each view show the changed cells.
    for (TableModel* model : models_) model->SetTable(model->table());
  }
  // The norms of the other sex apply: the ranks must be calculated again.
  calculated_ = false;
  UpdateButtons();
}

void RankWindow::ShowTables() {
  while (group_tabs_->count() > 0) {
    QWidget* page = group_tabs_->widget(0);
    group_tabs_->removeTab(0);
    delete page;
  }
  models_.clear();
  if (!calculation_) return;
  for (const awards::RankGroup& group : calculation_->groups) {
    auto* model = new TableModel(this);
    model->SetTable(&group.table);
    // The model starts with this window as parent and is moved to the view, so deleting the tab
    // page deletes it too.
    QTableView* view = MakeTableView(model);
    model->setParent(view);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setStretchLastSection(false);
    FitColumns(view, 200);
    connect(view, &QTableView::doubleClicked, this, [this, model](const QModelIndex& index) {
      if (index.column() != static_cast<int>(awards::GroupCol::kSex) || !model->table()) return;
      // View row 0 is table row 1, because row 0 of the table is not shown as data.
      const std::size_t row = static_cast<std::size_t>(index.row()) + 1;
      const std::string call = model->table()->CellText(row, awards::GroupCol::kCall);
      // The new sex is the opposite of the current one: a female cell becomes male, and anything
      // else becomes female.
      SetSex(call, model->table()->Cell(row, awards::GroupCol::kSex) != awards::kFemale);
    });
    models_.push_back(model);
    group_tabs_->addTab(view, Q(group.caption));
  }
  pages_->setCurrentWidget(group_tabs_);
  group_tabs_->setCurrentIndex(0);
}

void RankWindow::UpdateButtons() {
  const bool busy = main_.Busy();
  const bool ready = !busy && main_.session().HasContest() && !main_.session().results.empty();
  const bool column = ready && awards::HasRankColumn(main_.session());
  // Calculate stays disabled after a calculation until SetSex or Reset clears calculated_.
  calculate_->setEnabled(ready && !calculated_);
  // Insert is enabled once per calculation: inserted_done_ is set when inserting finishes and
  // cleared by a new calculation.
  insert_->setEnabled(column && calculated_ && calculation_ && !inserted_done_);
  no_column_->setVisible(ready && !column);
}

}  // namespace quillmar::gui
