#pragma once
// The correspondent window's model: one report's mirror table (the QSO cells are the report
// table's, marks and points its own), with a last column "Совет" that shows the review aids
// of the row. Like TableModel it borrows what it shows: the window detaches it while a
// stage works on the session.

#include <QAbstractTableModel>
#include <QString>

#include "app/report.h"
#include "workflow/qso_review.h"

namespace quillmar::gui {

class MirrorModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The advice column follows the mirror's 17 columns.
  static constexpr int kAdviceColumn = static_cast<int>(app::kReportColumns);

  explicit MirrorModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // `report` is the report's index (the advice is found by it); nullptr shows nothing.
  // Resets the model.
  void SetReport(const app::MirrorTable* table, int report);
  // nullptr: no advice (the column stays, empty). Resets the model.
  void SetAdvice(const workflow::QsoAdvice* advice);
  const app::MirrorTable* table() const { return table_; }
  int report() const { return report_; }

  // The advice of a data row (0-based model row) in a few words, and in full.
  QString AdviceBrief(int row) const;
  QString AdviceText(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  const app::MirrorTable* table_ = nullptr;
  const workflow::QsoAdvice* advice_ = nullptr;
  int report_ = -1;
};

// The report's clock advice as one line, or an empty text.
QString ClockAdviceText(const workflow::QsoAdvice* advice, int report);

}  // namespace quillmar::gui
