#include "gui/main_window/report_tree.h"

#include <QDropEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

namespace quillmar::gui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString FolderOf(const QTreeWidgetItem* item) {
  return item->parent() ? item->parent()->text(0) : item->text(0);
}

QString ReportOf(const QTreeWidgetItem* item) { return item->parent() ? item->text(0) : QString(); }

}  // namespace

ReportTree::ReportTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  // Only "Переименовать" opens a node for editing; a double click opens the report.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(this, &QTreeWidget::itemChanged, this, &ReportTree::OnItemChanged);
}

void ReportTree::Fill(const std::vector<app::TreeFolder>& tree) {
  QSignalBlocker quiet(this);
  renaming_ = nullptr;
  clear();
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                              Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  for (const app::TreeFolder& folder : tree) {
    auto* node = new QTreeWidgetItem(this, {Q(folder.name)});
    node->setFlags(flags);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (const std::string& report : folder.reports) {
      auto* leaf = new QTreeWidgetItem(node, {Q(report)});
      leaf->setFlags(flags);
      leaf->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
  }
  expandAll();
}

void ReportTree::StartRename(QTreeWidgetItem* item) {
  if (!item) return;
  renaming_ = item;
  old_text_ = item->text(0);
  editItem(item, 0);
}

void ReportTree::OnItemChanged(QTreeWidgetItem* item) {
  if (item != renaming_) return;
  renaming_ = nullptr;
  const QString to = item->text(0).trimmed();
  // The node shows the old name until the file itself has been renamed.
  {
    QSignalBlocker quiet(this);
    item->setText(0, old_text_);
  }
  if (to.isEmpty() || to == old_text_) return;
  emit RenameRequested(FolderOf(item), ReportOf(item), to);
}

bool ReportTree::Drop(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
  if (!dragged || !target || dragged == target) return false;
  emit MoveRequested(FolderOf(dragged), ReportOf(dragged), FolderOf(target), ReportOf(target));
  return true;
}

void ReportTree::dragMoveEvent(QDragMoveEvent* event) {
  QTreeWidgetItem* over = itemAt(event->position().toPoint());
  if (event->source() != this || !over) {
    event->ignore();
    return;
  }
  // Over the topmost visible node the tree scrolls up; over any other the node after it
  // comes into view, so a long tree can be crossed without letting go.
  if (over == itemAt(QPoint(1, 1))) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
  } else if (QTreeWidgetItem* next = itemBelow(over)) {
    scrollToItem(next);
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void ReportTree::dropEvent(QDropEvent* event) {
  // The items are never moved by the view: the window reorders the session's tree and
  // fills this one again. Drops from other programs (files) are not the tree's.
  if (event->source() != this) {
    event->ignore();
    return;
  }
  Drop(currentItem(), itemAt(event->position().toPoint()));
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}

}  // namespace quillmar::gui
