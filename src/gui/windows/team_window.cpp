/*
 * Builds the team-standings window: a parameters page with an editable subgroup table, plus result
 * pages by region, by federal district and by group of districts. Each edit of a program kind is
 * written at once into the contest's judging settings file. Each "Сформировать таблицы" starts a
 * main-window job: the worker fills a pending member, and the finish callback on the window thread
 * moves it into the shown tables and rebuilds models and tabs. Group tables are built from a copy
 * of the district tables, so districts must be built first. Exports go from the save chooser
 * through the chosen exporter to WritePage.
 */
#include "gui/windows/team_window.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

#include "awards/ranks_settings.h"
#include "awards/teams.h"
#include "core/files.h"
#include "gui/main_window/main_window.h"
#include "gui/models/edit_table_model.h"
#include "gui/models/table_model.h"
#include "gui/models/table_view.h"

namespace quillmar::gui {

namespace {

// Converts UTF-8 with the explicit length, so the view need not be null-terminated.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr const char* kTitle = "Зачет среди команд субъектов РФ/ФО/...";

QTableView* ResultView(TableModel* model) {
  QTableView* view = MakeTableView(model);
  view->verticalHeader()->setVisible(false);
  view->horizontalHeader()->setStretchLastSection(false);
  FitColumns(view, 200);
  return view;
}

// Pages are deleted one by one, and the models parented to their views go with them; the caller
// must still clear its model list.
void ClearTabs(QTabWidget* tabs) {
  while (tabs->count() > 0) {
    QWidget* page = tabs->widget(0);
    tabs->removeTab(0);
    delete page;
  }
}

}  // namespace

TeamWindow::TeamWindow(MainWindow& main, QWidget* parent) : QWidget(parent, Qt::Window), main_(main) {
  setWindowTitle(kTitle);
  resize(980, 640);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  pages_ = new QTabWidget(this);
  // Tab order matters: index 1 is "По областям", which BuildRegional selects by number.
  pages_->addTab(BuildParametersPage(), "{Параметры}");

  auto* regional_page = new QWidget(this);
  auto* regional_layout = new QVBoxLayout(regional_page);
  // The regional model stays parented to the window, unlike the per-tab models, so it lives
  // through every Reset, and models() always lists it first.
  regional_model_ = new TableModel(this);
  regional_view_ = ResultView(regional_model_);
  regional_layout->addWidget(regional_view_, 1);
  auto* rule = new QLabel(Q(awards::kTeamRule), regional_page);
  rule->setWordWrap(true);
  regional_layout->addWidget(rule);
  pages_->addTab(regional_page, "По областям");
  district_tabs_ = new QTabWidget(this);
  pages_->addTab(district_tabs_, "По ФО");
  group_tabs_ = new QTabWidget(this);
  pages_->addTab(group_tabs_, "По группам ФО");
  layout->addWidget(pages_);

  // A cancelled dialog gives nullopt, and then no export runs.
  chooser_ = [this]() -> std::optional<std::filesystem::path> {
    const QString file = QFileDialog::getSaveFileName(
        this, "Сохранить результат", QString::fromStdString(main_.session().home().string()),
        "HTML page (*.html)");
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
  };
  // Starts with empty tables and the buttons set from the current main-window state.
  Reset();
}

QWidget* TeamWindow::BuildParametersPage() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);

  auto* subgroup_box = new QGroupBox("Выбор подгрупп, участвующих в зачете", page);
  auto* subgroup_layout = new QVBoxLayout(subgroup_box);
  subgroup_layout->addWidget(new QLabel(Q(awards::kTeamSubgroupHint).remove('\r'), subgroup_box));
  subgroup_model_ = new EditTableModel(this);
  QTableView* subgroup_view = MakeTableView(subgroup_model_, subgroup_box);
  subgroup_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  subgroup_view->verticalHeader()->setVisible(false);
  subgroup_layout->addWidget(subgroup_view, 1);
  layout->addWidget(subgroup_box, 1);
  // Every committed edit saves the kinds at once; there is no separate save button.
  connect(subgroup_model_, &EditTableModel::Edited, this, [this] { SaveKinds(); });

  auto* boxes = new QVBoxLayout;
  // Returns the group box so the third box can take the split checkbox.
  auto box = [&](const char* caption, QPushButton*& build, QPushButton*& exporter) {
    auto* group = new QGroupBox(caption, page);
    auto* group_layout = new QHBoxLayout(group);
    build = new QPushButton("Сформировать таблицы", group);
    exporter = new QPushButton("Экспорт результатов в HTML", group);
    group_layout->addWidget(build);
    group_layout->addWidget(exporter);
    boxes->addWidget(group);
    return group;
  };
  box("* ПО ОБЛАСТЯМ *", regional_button_, regional_export_);
  box("* ПО ФЕДЕРАЛЬНЫМ ОКРУГАМ *", district_button_, district_export_);
  QGroupBox* groups = box("* ПО ГРУППАМ ФЕДЕРАЛЬНЫХ ОКРУГОВ *", group_button_, group_export_);
  split_ = new QCheckBox("Разделять по подгруппам участников", groups);
  // The layout of the group box is the QHBoxLayout made in box, so the cast holds; index 0 puts
  // the checkbox before both buttons.
  static_cast<QHBoxLayout*>(groups->layout())->insertWidget(0, split_);
  boxes->addStretch(1);
  layout->addLayout(boxes);

  connect(regional_button_, &QPushButton::clicked, this, [this] { BuildRegional(); });
  connect(district_button_, &QPushButton::clicked, this, [this] { BuildDistricts(); });
  connect(group_button_, &QPushButton::clicked, this, [this] { BuildGroups(); });
  connect(regional_export_, &QPushButton::clicked, this,
          [this] { ChooseAndExport(&TeamWindow::ExportRegional); });
  connect(district_export_, &QPushButton::clicked, this,
          [this] { ChooseAndExport(&TeamWindow::ExportDistricts); });
  connect(group_export_, &QPushButton::clicked, this,
          [this] { ChooseAndExport(&TeamWindow::ExportGroups); });
  return page;
}

void TeamWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Refreshes only on a show asked for by the program, not when the window system restores the
  // window.
  if (!event->spontaneous()) Refresh();
}

void TeamWindow::Refresh() {
  // While a stage runs or without a contest, the old subgroup table is left as it is.
  if (!main_.Busy() && main_.session().HasContest()) {
    const app::Session& s = main_.session();
    subgroups_ = awards::TeamSubgroupTable(
        awards::SubgroupNames(s), awards::LoadTeamSettings(awards::JudgingSettingsFile(s)));
    // Only the program-kind column can be edited.
    subgroup_model_->SetEditableTable(&subgroups_,
                                      {static_cast<int>(awards::TeamSubgroupCol::kProgramKind)});
  }
  UpdateButtons();
}

void TeamWindow::SaveKinds() {
  // The file is read again and only the program kinds are replaced, so the other settings stored
  // in it are kept.
  if (main_.Busy() || !main_.session().HasContest()) return;
  const std::filesystem::path file = awards::JudgingSettingsFile(main_.session());
  awards::TeamSettings settings = awards::LoadTeamSettings(file);
  awards::TakeProgramKinds(subgroups_, settings);
  try {
    awards::SaveTeamSettings(file, settings);
  } catch (const core::FileError& error) {
    main_.runner().prompter().Message(kTitle, error.what(), core::MessageIcon::kError);
  }
}

void TeamWindow::Reset() {
  // The model is detached before its table is replaced, so it never points at a destroyed table.
  regional_model_->SetTable(nullptr);
  regional_ = core::Table();
  ClearTabs(district_tabs_);
  ClearTabs(group_tabs_);
  district_models_.clear();
  group_models_.clear();
  districts_.clear();
  groups_.clear();
  regional_built_ = false;
  subgroup_model_->SetEditableTable(nullptr);
  subgroups_ = core::Table();
  UpdateButtons();
}

bool TeamWindow::BuildRegional() {
  // The worker gets a copy of the subgroup table, so edits made while the stage runs do not reach
  // it.
  if (main_.Busy() || main_.session().results.empty()) return false;
  const core::Table subgroups = subgroups_;
  return main_.StartJob(
      "Зачет среди команд субъектов РФ",
      [this, subgroups](app::Session& s) {
        pending_regional_ = awards::BuildRegionalStandings(s, subgroups);
      },
      [this] {
        // Detach, move and reattach: the model must not see regional_ while it is being replaced.
        regional_model_->SetTable(nullptr);
        regional_ = std::move(pending_regional_);
        pending_regional_ = core::Table();
        regional_model_->SetTable(&regional_);
        FitColumns(regional_view_, 200);
        regional_built_ = true;
        pages_->setCurrentIndex(1);
        UpdateButtons();
        emit Done();
      });
}

bool TeamWindow::BuildDistricts() {
  if (main_.Busy() || main_.session().results.empty()) return false;
  return main_.StartJob(
      "Формирование таблиц по ФО",
      [this](app::Session& s) { pending_tables_ = awards::BuildDistrictTables(s); },
      [this] {
        ClearTabs(district_tabs_);
        district_models_.clear();
        districts_ = std::move(pending_tables_);
        pending_tables_.clear();
        ShowTabs(district_tabs_, districts_, district_models_);
        pages_->setCurrentWidget(district_tabs_);
        UpdateButtons();
        emit Done();
      });
}

bool TeamWindow::BuildGroups() {
  // Group tables are made from the district tables, so this refuses until BuildDistricts has
  // produced some; the worker again gets a copy.
  if (main_.Busy() || districts_.empty()) return false;
  const std::vector<app::ResultTable> districts = districts_;
  const bool split = split_->isChecked();
  return main_.StartJob(
      "Формирование таблиц по группам ФО",
      [this, districts, split](app::Session& s) {
        pending_tables_ = awards::BuildDistrictGroupTables(s, districts, split);
      },
      [this] {
        ClearTabs(group_tabs_);
        group_models_.clear();
        groups_ = std::move(pending_tables_);
        pending_tables_.clear();
        ShowTabs(group_tabs_, groups_, group_models_);
        pages_->setCurrentWidget(group_tabs_);
        UpdateButtons();
        emit Done();
      });
}

void TeamWindow::ShowTabs(QTabWidget* tabs, const std::vector<app::ResultTable>& tables,
                          std::vector<TableModel*>& models) {
  for (const app::ResultTable& table : tables) {
    // Created under the window, then reparented to its view so that ClearTabs deletes it with the
    // page.
    auto* model = new TableModel(this);
    model->SetTable(&table.table);
    QTableView* view = ResultView(model);
    model->setParent(view);
    models.push_back(model);
    tabs->addTab(view, Q(table.name));
  }
}

bool TeamWindow::WritePage(
    const std::function<void(const app::UserInfo&, const std::filesystem::path&)>& write,
    const std::filesystem::path& chosen) {
  if (main_.Busy()) return false;
  // The page file is derived from the chosen name, which the header says gets ".html" appended.
  const std::filesystem::path file = awards::TeamPageFile(chosen);
  try {
    // The user details are read from the home folder again on each export; only FileError is
    // reported, and false is returned.
    write(app::UserInfo::Load(main_.session().home()), file);
  } catch (const core::FileError& error) {
    main_.runner().prompter().Message(kTitle, error.what(), core::MessageIcon::kError);
    return false;
  }
  return true;
}

bool TeamWindow::ExportRegional(const std::filesystem::path& chosen) {
  if (!regional_built_) return false;
  return WritePage(
      [this](const app::UserInfo& user, const std::filesystem::path& file) {
        awards::RegionalPage(main_.session(), user, regional_).Write(file);
      },
      chosen);
}

bool TeamWindow::ExportDistricts(const std::filesystem::path& chosen) {
  if (districts_.empty()) return false;
  return WritePage(
      [this](const app::UserInfo& user, const std::filesystem::path& file) {
        awards::DistrictsPage(main_.session(), user, districts_).Write(file);
      },
      chosen);
}

bool TeamWindow::ExportGroups(const std::filesystem::path& chosen) {
  if (groups_.empty()) return false;
  return WritePage(
      [this](const app::UserInfo& user, const std::filesystem::path& file) {
        awards::DistrictGroupsPage(main_.session(), user, groups_).Write(file);
      },
      chosen);
}

// Exporters are passed as member pointers, so the three export buttons share one chooser path.
void TeamWindow::ChooseAndExport(bool (TeamWindow::*exporter)(const std::filesystem::path&)) {
  if (!chooser_) return;
  if (std::optional<std::filesystem::path> chosen = chooser_()) (this->*exporter)(*chosen);
}

std::vector<TableModel*> TeamWindow::models() const {
  // Order: regional, then every district model, then every group model.
  std::vector<TableModel*> all{regional_model_};
  all.insert(all.end(), district_models_.begin(), district_models_.end());
  all.insert(all.end(), group_models_.begin(), group_models_.end());
  return all;
}

void TeamWindow::UpdateButtons() {
  // Every button needs an idle main window, a contest and results; each export also needs its own
  // tables built.
  const bool ready = !main_.Busy() && main_.session().HasContest() && !main_.session().results.empty();
  regional_button_->setEnabled(ready);
  district_button_->setEnabled(ready);
  group_button_->setEnabled(ready && !districts_.empty());
  regional_export_->setEnabled(ready && regional_built_);
  district_export_->setEnabled(ready && !districts_.empty());
  group_export_->setEnabled(ready && !groups_.empty());
}

}  // namespace quillmar::gui
