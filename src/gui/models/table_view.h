#pragma once
// The one way every table of the window is shown: read-only, rows of one fixed height (the
// view then never measures a row, whatever the table's size), columns fitted to a sample
// of rows rather than to all of them.

#include <QTableView>

namespace quillmar::gui {

QTableView* MakeTableView(QAbstractItemModel* model, QWidget* parent = nullptr);
// Fits the columns to the heading and the first rows (at most `sample` of them).
void FitColumns(QTableView* view, int sample = 60);

}  // namespace quillmar::gui
