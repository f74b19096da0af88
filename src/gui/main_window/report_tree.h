#pragma once
// The report tree of the folder-tree arrangement: sub-folder nodes with their report nodes.
// Renaming edits a node's text in place; dragging a node onto another asks for it to be put
// before that node. The tree changes nothing itself: the window runs the engine's operation
// and fills the tree again from the session.

#include <QTreeWidget>
#include <vector>

#include "app/session.h"

namespace quillmar::gui {

class ReportTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit ReportTree(QWidget* parent = nullptr);
  void Fill(const std::vector<app::TreeFolder>& tree);
  // Opens the node's text for editing; a changed text asks for the rename.
  void StartRename(QTreeWidgetItem* item);
  // What a drop of `dragged` on `target` asks for; false when it asks for nothing.
  bool Drop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

 signals:
  // `report` is empty on a folder node.
  void RenameRequested(const QString& folder, const QString& report, const QString& to);
  void MoveRequested(const QString& folder, const QString& report, const QString& before_folder,
                     const QString& before_report);

 protected:
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void OnItemChanged(QTreeWidgetItem* item);

  QTreeWidgetItem* renaming_ = nullptr;
  QString old_text_;
};

}  // namespace quillmar::gui
