/*
 * Shows one participant's report and unconfirmed tables at a time, chosen from a list of report
 * names. Attach copies the names out of the session and points the models at its tables. Detach
 * drops every borrowed pointer, so it must run before the session goes away. ShowReport is reached
 * both from the list's current-row signal and by direct calls, and current_ keeps the two from
 * drawing the same row twice.
 */
#include "gui/main_window/reports_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

#include "gui/models/table_view.h"

namespace quillmar::gui {

ReportsPage::ReportsPage(QWidget* parent)
    : QWidget(parent),
      names_(new ListModel(this)),
      report_(new TableModel(this)),
      unconfirmed_(new TableModel(this)),
      names_view_(new QListView(this)),
      report_caption_(new QLabel(this)) {
  report_view_ = MakeTableView(report_, this);
  unconfirmed_view_ = MakeTableView(unconfirmed_, this);
  // Only the unconfirmed model gets a column limit, app::kUnconfirmedColumns; the report model
  // shows all of its table's columns.
  unconfirmed_->SetColumnLimit(static_cast<int>(app::kUnconfirmedColumns));
  names_view_->setModel(names_);
  names_view_->setUniformItemSizes(true);
  names_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view creates its selection model in setModel, so this connect has to come after it.
  connect(names_view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { ShowReport(index.row()); });

  auto* checked = new QGroupBox("Проверяемые отчеты", this);
  auto* checked_layout = new QVBoxLayout(checked);
  checked_layout->addWidget(report_caption_);
  checked_layout->addWidget(report_view_);
  auto* errors = new QGroupBox("Неподтвержденные QSO (ошибки)", this);
  auto* errors_layout = new QVBoxLayout(errors);
  errors_layout->addWidget(unconfirmed_view_);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(checked);
  right->addWidget(errors);
  // When the splitter grows, the report table takes three parts of the height to the errors
  // table's two.
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 2);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(names_view_);
  split->addWidget(right);
  // Extra width goes to the tables, while the list starts 140 pixels wide.
  split->setStretchFactor(1, 1);
  split->setSizes({140, 800});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(split);
}

void ReportsPage::Attach(const app::Session& session) {
  session_ = &session;
  names_list_.clear();
  names_list_.reserve(session.reports.size());
  for (const auto& report : session.reports) names_list_.push_back(report->name);
  names_->SetList(&names_list_);
  // current_ is cleared so that ShowReport draws even the same row again for the new session. The
  // old row is kept where it still exists: row 3 with only 2 reports falls back to row 0.
  int keep = current_;
  current_ = -1;
  if (!names_list_.empty()) {
    int row = keep >= 0 && keep < static_cast<int>(names_list_.size()) ? keep : 0;
    names_view_->setCurrentIndex(names_->index(row));
    // Setting the current index may already have shown the row through the signal, and this call
    // then returns at once. It still shows the row when no signal came.
    ShowReport(row);
  } else {
    ShowReport(-1);
  }
}

void ReportsPage::Detach() {
  // Cleared so that the next Attach fits the columns again.
  fitted_ = false;
  report_->SetTable(nullptr);
  unconfirmed_->SetTable(nullptr);
  names_->SetList(nullptr);
  names_list_.clear();
  session_ = nullptr;
  report_caption_->clear();
}

void ReportsPage::ShowReport(int index) {
  if (index == current_) return;
  if (!session_ || index < 0 || index >= static_cast<int>(session_->reports.size())) {
    current_ = -1;
    report_->SetTable(nullptr);
    unconfirmed_->SetTable(nullptr);
    report_caption_->clear();
    return;
  }
  current_ = index;
  const app::Report& report = *session_->reports[static_cast<std::size_t>(index)];
  report_->SetTable(&report.table);
  unconfirmed_->SetTable(&report.unconfirmed);
  // Columns are fitted to the first report shown after a stage and then kept: every report
  // has the same columns, and measuring them again would cost each switch its time.
  if (!fitted_) {
    FitColumns(report_view_, 40);
    FitColumns(unconfirmed_view_, 40);
    fitted_ = true;
  }
  report_caption_->setText(QString("%1 — %2 QSO, %3 неподтв.")
                               .arg(QString::fromStdString(report.name))
                               .arg(report.table.DataRowCount())
                               .arg(report.unconfirmed.DataRowCount()));
  // On a direct call the list follows. The signal this sends comes back to ShowReport with
  // current_ already equal to index, and stops there.
  if (names_view_->currentIndex().row() != index)
    names_view_->setCurrentIndex(names_->index(index));
}

}  // namespace quillmar::gui
