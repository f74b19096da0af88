/*
 * Shows the local call book's grid read-only in a table view and moves the selection to a call
 * typed into the search box. The constructor binds the view to the book's grid through a
 * TableModel. Each user edit upper-cases the search text in place, and Enter hands that text to
 * Find.
 */
#include "gui/windows/callbook_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmar::gui {

CallBookWindow::CallBookWindow(const comms::LocalCallBook& book, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(book) {
  setWindowTitle("CallBook");
  auto* layout = new QVBoxLayout(this);
  model_ = new TableModel(this);
  model_->SetTable(&book_.Grid());
  view_ = new QTableView(this);
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(view_, 1);
  auto* row = new QHBoxLayout;
  search_ = new QLineEdit(this);
  row->addWidget(new QLabel("Найти позывной:", this));
  row->addWidget(search_, 1);
  layout->addLayout(row);
  resize(600, 500);

  // textEdited fires only on user edits, not on setText, so this handler does not call itself. The
  // cursor is put back because setText moves it to the end.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    int cursor = search_->cursorPosition();
    search_->setText(text.toUpper());
    search_->setCursorPosition(cursor);
  });
  connect(search_, &QLineEdit::returnPressed, this, [this] { Find(search_->text()); });
}

bool CallBookWindow::Find(const QString& call) {
  std::optional<std::size_t> row = book_.FindRow(call.toUpper().toStdString());
  // FindRow's result is taken as one-based, so 0 is refused like a miss. A found row 5 selects
  // model row 4.
  if (!row || *row == 0) return false;
  QModelIndex index = model_->index(static_cast<int>(*row - 1), 0);
  view_->setCurrentIndex(index);
  view_->selectRow(index.row());
  view_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  return true;
}

}  // namespace quillmar::gui
