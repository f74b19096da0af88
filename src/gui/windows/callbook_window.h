#pragma once
// "CallBook": the local call book read-only, whole rows selected, with "Найти позывной:"
// below it; Enter moves to the first record whose call equals the (upper-cased) text.

#include <QLineEdit>
#include <QTableView>
#include <QWidget>

#include "comms/callbook_local.h"
#include "gui/models/table_model.h"

namespace quillmar::gui {

class CallBookWindow : public QWidget {
  Q_OBJECT
 public:
  // The book is borrowed; it outlives the window (the main window opens it at start).
  explicit CallBookWindow(const comms::LocalCallBook& book, QWidget* parent = nullptr);

  // Enter in the search box; false (and no move) when the call is not in the book.
  bool Find(const QString& call);

  QLineEdit* search() const { return search_; }
  QTableView* view() const { return view_; }
  TableModel* model() const { return model_; }

 private:
  const comms::LocalCallBook& book_;
  TableModel* model_;
  QTableView* view_;
  QLineEdit* search_;
};

}  // namespace quillmar::gui
