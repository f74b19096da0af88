/*
 * Shows one report of a mirror table, with an extra advice column at kAdviceColumn fed by optional
 * QSO advice. Table row 0 gives the headings, and view row r is table row r + 1, both for cells
 * and for advice lookups. AdviceBrief gives the advice column's short text and AdviceText gives
 * its tooltip. ClockAdviceText words the advice on the report's clock.
 */
#include "gui/models/mirror_model.h"

#include <QBrush>
#include <QColor>
#include <QStringList>

namespace quillmar::gui {

namespace {

QString Q(std::string_view text) {
  // Built from the view's size, because a string_view need not end in a null.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Joined(const std::vector<std::string>& calls) {
  QStringList list;
  // Calls A and B give "A, B".
  for (const std::string& c : calls) list << Q(c);
  return list.join(", ");
}

}  // namespace

void MirrorModel::SetReport(const app::MirrorTable* table, int report) {
  beginResetModel();
  table_ = table;
  // Without a table the report index is -1, which turns all advice off.
  report_ = table ? report : -1;
  endResetModel();
}

void MirrorModel::SetAdvice(const workflow::QsoAdvice* advice) {
  beginResetModel();
  advice_ = advice;
  endResetModel();
}

int MirrorModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_ || table_->RowCount() == 0) return 0;
  // Row 0 of the table is its heading, so a table of 11 rows shows 10 and an empty table shows
  // none.
  return static_cast<int>(table_->RowCount() - 1);
}

int MirrorModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_) return 0;
  // The count is fixed by kAdviceColumn, whatever the table's own width, and the advice column is
  // the last one.
  return kAdviceColumn + 1;
}

QString MirrorModel::AdviceBrief(int row) const {
  if (!advice_ || report_ < 0 || row < 0) return {};
  const auto r = static_cast<std::size_t>(report_);
  const auto q = static_cast<std::size_t>(row) + 1;
  QStringList parts;
  if (const scoring::BustAdvice* bust = advice_->Bust(r, q)) {
    parts << "≈ " + Joined(bust->candidates);
  }
  if (advice_->IsUnique(r, q)) parts << "уникальный";
  // A busted call with candidates A and B that is also unique gives "≈ A, B; уникальный"; no
  // advice gives an empty string.
  return parts.join("; ");
}

QString MirrorModel::AdviceText(int row) const {
  if (!advice_ || report_ < 0 || row < 0 || row >= rowCount()) return {};
  const auto r = static_cast<std::size_t>(report_);
  const auto q = static_cast<std::size_t>(row) + 1;
  QStringList lines;
  if (const scoring::BustAdvice* bust = advice_->Bust(r, q)) {
    lines << QString("QSO № %1: позывной %2, вероятно, принят с ошибкой; в эфире были: %3")
                 .arg(q)
                 .arg(Q(bust->logged), Joined(bust->candidates));
  }
  if (advice_->IsUnique(r, q)) {
    lines << QString("QSO № %1: позывной %2 есть только в этом отчёте, своего отчёта не прислал")
                 .arg(q)
                 .arg(Q(table_->Cell(q, app::ReportCol::kCall)).trimmed());
  }
  return lines.join("\n");
}

QVariant MirrorModel::data(const QModelIndex& index, int role) const {
  if (!table_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
    return {};
  }
  if (index.column() == kAdviceColumn) {
    if (role == Qt::DisplayRole) return AdviceBrief(index.row());
    if (role == Qt::ToolTipRole) {
      QString text = AdviceText(index.row());
      return text.isEmpty() ? QVariant() : QVariant(text);
    }
    // The rows worth a look stand out while the judge scrolls.
    if (role == Qt::BackgroundRole && !AdviceBrief(index.row()).isEmpty()) {
      return QBrush(QColor(255, 243, 205));
    }
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  std::string_view cell = table_->Cell(static_cast<std::size_t>(index.row()) + 1,
                                       static_cast<std::size_t>(index.column()));
  // A tooltip is given only for a cell of several lines.
  if (role == Qt::ToolTipRole && cell.find('\n') == std::string_view::npos) return {};
  return Q(cell);
}

QVariant MirrorModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || !table_ || section < 0) return {};
  if (orientation == Qt::Vertical) {
    // Rows are numbered from 1, and past the last row there is no heading.
    return section < rowCount() ? QVariant(section + 1) : QVariant();
  }
  if (section == kAdviceColumn) return QString("Совет");
  if (section >= columnCount()) return {};
  return Q(table_->Cell(0, static_cast<std::size_t>(section)));
}

QString ClockAdviceText(const workflow::QsoAdvice* advice, int report) {
  if (!advice || report < 0) return {};
  const scoring::ClockAdvice* clock = advice->Clock(static_cast<std::size_t>(report));
  if (!clock) return {};
  // A positive offset gets a "+" in front, a negative one carries its own "-", and 0 has no sign:
  // 5 becomes "+5" and -3 stays "-3".
  return QString(
             "Часы отчёта, вероятно, сдвинуты на %1%2 мин. (медиана по %3 QSO с корреспондентами); "
             "с поправкой совпали бы по времени ещё %4 неподтверждённых QSO")
      .arg(clock->offset_minutes > 0 ? "+" : "")
      .arg(clock->offset_minutes)
      .arg(clock->pairs)
      .arg(clock->would_confirm);
}

}  // namespace quillmar::gui
