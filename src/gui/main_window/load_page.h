#pragma once
// "Загрузка отчётов (информация)": the report folder, the participants (a list, or a tree
// of sub-folders in the folder-tree arrangement), the not-loaded and skipped files, and the
// judging information: distribution, missing reports, unassigned participants and
// "Дополнительная информация".

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QWidget>

#include "app/session.h"
#include "gui/main_window/report_tree.h"
#include "gui/main_window/subgroup_cell_editor.h"
#include "gui/models/list_model.h"
#include "gui/models/table_model.h"

namespace quillmar::gui {

// The report tree's commands, as its pop-up menus offer them.
// kFilter: "Настроить фильтр QSO" of a sub-folder (the contest dialogs answer it).
enum class TreeCommand { kOpen, kAddReports, kRename, kMoveTo, kRemove, kFilter };
// What "Найти отчёт", "Найти UBN" and "Найти отчёт + UBN" of a report node show.
enum class FindTarget { kReport, kUbn, kBoth };

class LoadPage : public QWidget {
  Q_OBJECT
 public:
  explicit LoadPage(QWidget* parent = nullptr);
  void Attach(const app::Session& session);
  void Detach();
  void SetFolderPath(const QString& path) { folder_->setText(path); }

  ListModel* participants_model() const { return participants_; }
  ListModel* not_loaded_model() const { return not_loaded_; }
  ListModel* skipped_model() const { return skipped_; }
  ListModel* unassigned_model() const { return unassigned_; }
  TableModel* distribution_model() const { return distribution_; }
  TableModel* missing_model() const { return missing_; }
  QListView* not_loaded_view() const { return not_loaded_view_; }
  QPushButton* repair_button() const { return repair_; }
  QPushButton* copy_missing_button() const { return copy_missing_; }
  ReportTree* tree() const { return tree_; }
  QTableView* distribution_view() const { return distribution_view_; }
  SubgroupCellEditor* subgroup_editor() const { return subgroup_editor_; }
  // Participant `index`'s distribution row changed in the session.
  void DistributionRowChanged(int index);
  QTabWidget* info_tabs() const { return info_tabs_; }
  QLabel* not_loaded_label() const { return not_loaded_label_; }
  // The missing-report list as the copy button puts it on the clipboard.
  void CopyMissingReports();

 signals:
  void RepairRequested();
  // A report name of the not-loaded list or the participant list was double-clicked.
  void OpenReportRequested(const QString& name, const QString& subfolder);
  // `folder` is the sub-folder node's name; `report` is empty on a folder node.
  void TreeCommandRequested(quillmar::gui::TreeCommand command, const QString& folder,
                            const QString& report, const QString& target);
  // The subgroup editor of participant `index`'s row chose these entries of its offer.
  void PlacementRequested(int index, const QList<int>& chosen);
  // A find command of a report node (`folder` its sub-folder node).
  void FindRequested(const QString& folder, const QString& report,
                     quillmar::gui::FindTarget target);

 private:
  QWidget* BuildFolderGroup();
  QWidget* BuildInfoGroup();
  void FillTree(const app::Session& session);
  void TreeMenu(const QPoint& pos);

  const app::Session* session_ = nullptr;
  QLineEdit* folder_;
  ListModel* participants_;
  ListModel* not_loaded_;
  ListModel* skipped_;
  ListModel* unassigned_;
  TableModel* distribution_;
  TableModel* missing_;
  QListView* participants_view_ = nullptr;
  ReportTree* tree_ = nullptr;
  QListView* not_loaded_view_ = nullptr;
  QListView* skipped_view_ = nullptr;
  QLabel* loaded_label_ = nullptr;
  QLabel* to_judge_label_ = nullptr;
  QLabel* not_loaded_label_ = nullptr;
  QLabel* missing_count_ = nullptr;
  QLabel* unassigned_count_ = nullptr;
  QPushButton* repair_ = nullptr;
  QPushButton* copy_missing_ = nullptr;
  QTabWidget* info_tabs_ = nullptr;
  QTableView* distribution_view_ = nullptr;
  SubgroupCellEditor* subgroup_editor_ = nullptr;
  QTableView* missing_view_ = nullptr;
  QPlainTextEdit* extra_info_ = nullptr;
};

}  // namespace quillmar::gui

Q_DECLARE_METATYPE(quillmar::gui::TreeCommand)
Q_DECLARE_METATYPE(quillmar::gui::FindTarget)
