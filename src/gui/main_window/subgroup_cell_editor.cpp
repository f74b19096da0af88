/*
 * Puts a one-off editor widget over a distribution row's subgroup cell and reports the chosen
 * entries through the Chosen signal. Show builds the editor from the session's subgroup_choices
 * for that row and keeps it in editor_, with its row in index_. Hide tears it down, and Show calls
 * Hide first, so at most one editor exists. The same eventFilter watches the view, to open the
 * editor from the keyboard, and the editor, to hide it when its focus leaves.
 */
#include "gui/main_window/subgroup_cell_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace quillmar::gui {

namespace {

constexpr int kSubgroupColumn = static_cast<int>(app::DistributionCol::kSubgroup);

}  // namespace

SubgroupCellEditor::SubgroupCellEditor(QTableView* view,
                                       std::function<const app::Session*()> session)
    : QObject(view), view_(view), session_(std::move(session)) {
  connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == kSubgroupColumn) {
      Show(index.row());
    } else {
      Hide();
    }
  });
  view_->installEventFilter(this);
}

bool SubgroupCellEditor::Show(int index) {
  Hide();
  const app::Session* s = session_();
  if (!s || s->settings.folder_layout == app::FolderLayout::kTree || index < 0 ||
      static_cast<std::size_t>(index) >= s->subgroup_choices.size() || !view_->model()) {
    return false;
  }
  const app::SubgroupChoice& choice = s->subgroup_choices[static_cast<std::size_t>(index)];
  const QModelIndex cell = view_->model()->index(index, kSubgroupColumn);
  QRect rect = view_->visualRect(cell);
  rect.setWidth(rect.width() - 1);
  index_ = index;
  if (s->settings.subgroup_entry != app::SubgroupEntry::kSeveral) {
    auto* box = new QComboBox(view_->viewport());
    for (const std::string& name : choice.names) box->addItem(QString::fromStdString(name));
    // The last ticked entry becomes the shown one; with none ticked the index stays -1 and the box
    // shows no text. activated fires only on the user's pick, not on this setCurrentIndex.
    int current = -1;
    for (std::size_t k = 0; k < choice.chosen.size(); ++k) {
      if (choice.chosen[k]) current = static_cast<int>(k);
    }
    box->setCurrentIndex(current);
    // The cell is as narrow as its text; the editor is wide enough for every name.
    rect.setWidth(std::max(rect.width(), box->sizeHint().width()));
    box->setGeometry(rect);
    connect(box, &QComboBox::activated, this, [this](int k) {
      // Hide resets index_ to -1, so the row is read first.
      const int index = index_;
      Hide();
      emit Chosen(index, {k});
    });
    editor_ = box;
  } else {
    auto* list = new QListWidget(view_->viewport());
    for (std::size_t k = 0; k < choice.names.size(); ++k) {
      auto* item = new QListWidgetItem(QString::fromStdString(choice.names[k]), list);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      // Ticks are set before itemChanged is connected, so filling the list sends no Chosen.
      item->setCheckState(k < choice.chosen.size() && choice.chosen[k] ? Qt::Checked
                                                                        : Qt::Unchecked);
    }
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Between 1 and 10 rows are shown: 14 names give 10 rows plus the width of a scroll bar, and 3
    // names give 3 rows and no bar.
    const int rows = std::clamp(list->count(), 1, 10);
    const int frame = 2 * list->frameWidth();
    const int bar = list->count() > rows ? list->verticalScrollBar()->sizeHint().width() : 0;
    rect.setWidth(std::max(rect.width(), list->sizeHintForColumn(0) + frame + bar + 4));
    const int height =
        std::min(rows * list->sizeHintForRow(0) + frame + 4, view_->viewport()->height());
    // Near the bottom of the table the list opens upwards, ending at the cell.
    const int top = rect.top() + height <= view_->viewport()->height()
                        ? rect.top()
                        : std::max(0, rect.bottom() + 1 - height);
    // For example, a viewport 400 high, a cell top of 350 and a list 120 high give 470, which
    // exceeds 400, so the list's top becomes the cell's bottom + 1 - 120.
    rect.moveTop(top);
    rect.setHeight(height);
    list->setGeometry(rect);
    // Each tick change sends the row's whole set of ticked entries, not only the one that changed.
    connect(list, &QListWidget::itemChanged, this, &SubgroupCellEditor::EmitTicked);
    editor_ = list;
  }
  editor_->installEventFilter(this);
  editor_->show();
  editor_->setFocus();
  return true;
}

void SubgroupCellEditor::EmitTicked() {
  auto* list = qobject_cast<QListWidget*>(editor_.data());
  if (!list) return;
  QList<int> chosen;
  for (int k = 0; k < list->count(); ++k) {
    if (list->item(k)->checkState() == Qt::Checked) chosen.push_back(k);
  }
  emit Chosen(index_, chosen);
}

void SubgroupCellEditor::Hide() {
  if (editor_) {
    // The filter is removed first so that a FocusOut caused by hiding does not come back here.
    // deleteLater defers the deletion, because Hide may run inside the editor's own activated
    // signal.
    editor_->removeEventFilter(this);
    editor_->hide();
    editor_->deleteLater();
  }
  editor_ = nullptr;
  index_ = -1;
}

bool SubgroupCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress && !editor_) {
    const QModelIndex current = view_->currentIndex();
    const auto* key = static_cast<QKeyEvent*>(event);
    // Moving about the table keeps it a table; any other key on the cell opens its editor.
    const bool moves = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                       key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                       key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                       key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Returning Show's result eats the key when the editor opens, so the key does not also act on
    // the view. On a folder tree Show gives false and the key goes on to the view.
    if (current.isValid() && current.column() == kSubgroupColumn && !moves) {
      return Show(current.row());
    }
  }
  if (watched == editor_ && event->type() == QEvent::FocusOut) {
    // A drop-down's own pop-up takes the focus while it is open; it is still the editor.
    auto* box = qobject_cast<QComboBox*>(editor_.data());
    if (!(box && box->view()->isVisible())) {
      QPointer<QWidget> left = editor_;
      // Hiding waits for the event loop, and happens only if editor_ is still the editor that lost
      // focus. A click on another subgroup cell may have replaced or deleted it in the meantime.
      QTimer::singleShot(0, this, [this, left] {
        if (left && left == editor_) Hide();
      });
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillmar::gui
