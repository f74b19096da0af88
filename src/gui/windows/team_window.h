#pragma once
// "Зачет среди команд субъектов РФ/ФО/...": the participating subgroups with their program
// kinds (kept in the contest's judging settings), the regional team standings, the tables
// by federal district and by group of districts, and their pages. Each "Сформировать
// таблицы" runs as a stage of the main window and replaces its tables; the window owns
// the tables it shows.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "app/session.h"
#include "core/table.h"

namespace quillmar::gui {

class MainWindow;
class TableModel;
class EditTableModel;

class TeamWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TeamWindow(MainWindow& main, QWidget* parent = nullptr);

  // The participating-subgroup table from the contest's subgroups and the stored kinds.
  void Refresh();
  // The reports were read again: tables emptied, regional button on, the rest off.
  void Reset();

  bool BuildRegional();   // "* ПО ОБЛАСТЯМ *" › "Сформировать таблицы"
  bool BuildDistricts();  // "* ПО ФЕДЕРАЛЬНЫМ ОКРУГАМ *"
  bool BuildGroups();     // "* ПО ГРУППАМ ФЕДЕРАЛЬНЫХ ОКРУГОВ *"
  // "Экспорт результатов в HTML" once the file name is chosen (".html" is appended).
  // False, with the reason shown, when the page cannot be written.
  bool ExportRegional(const std::filesystem::path& chosen);
  bool ExportDistricts(const std::filesystem::path& chosen);
  bool ExportGroups(const std::filesystem::path& chosen);
  // The save dialog the export buttons ask; tests put their own in.
  using SaveChooser = std::function<std::optional<std::filesystem::path>()>;
  void SetSaveChooser(SaveChooser chooser) { chooser_ = std::move(chooser); }

  EditTableModel* subgroup_model() const { return subgroup_model_; }
  TableModel* regional_model() const { return regional_model_; }
  QTabWidget* pages() const { return pages_; }
  QTabWidget* district_tabs() const { return district_tabs_; }
  QTabWidget* group_tabs() const { return group_tabs_; }
  QCheckBox* split_box() const { return split_; }
  QPushButton* regional_button() const { return regional_button_; }
  QPushButton* district_button() const { return district_button_; }
  QPushButton* group_button() const { return group_button_; }
  QPushButton* regional_export() const { return regional_export_; }
  QPushButton* district_export() const { return district_export_; }
  QPushButton* group_export() const { return group_export_; }
  const core::Table& regional() const { return regional_; }
  const std::vector<app::ResultTable>& districts() const { return districts_; }
  const std::vector<app::ResultTable>& groups() const { return groups_; }
  std::vector<TableModel*> models() const;

 signals:
  void Done();  // a build ended (tests wait for it)

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildParametersPage();
  void SaveKinds();
  void ShowTabs(QTabWidget* tabs, const std::vector<app::ResultTable>& tables,
                std::vector<TableModel*>& models);
  bool WritePage(const std::function<void(const app::UserInfo&, const std::filesystem::path&)>& write,
                 const std::filesystem::path& chosen);
  void ChooseAndExport(bool (TeamWindow::*exporter)(const std::filesystem::path&));
  void UpdateButtons();

  MainWindow& main_;
  core::Table subgroups_;
  core::Table regional_;
  std::vector<app::ResultTable> districts_;
  std::vector<app::ResultTable> groups_;
  // Written by a stage, taken on the window thread once it has ended.
  core::Table pending_regional_;
  std::vector<app::ResultTable> pending_tables_;
  bool regional_built_ = false;
  SaveChooser chooser_;

  QTabWidget* pages_ = nullptr;
  QTabWidget* district_tabs_ = nullptr;
  QTabWidget* group_tabs_ = nullptr;
  EditTableModel* subgroup_model_ = nullptr;
  TableModel* regional_model_ = nullptr;
  QTableView* regional_view_ = nullptr;
  std::vector<TableModel*> district_models_;
  std::vector<TableModel*> group_models_;
  QCheckBox* split_ = nullptr;
  QPushButton* regional_button_ = nullptr;
  QPushButton* district_button_ = nullptr;
  QPushButton* group_button_ = nullptr;
  QPushButton* regional_export_ = nullptr;
  QPushButton* district_export_ = nullptr;
  QPushButton* group_export_ = nullptr;
};

}  // namespace quillmar::gui
