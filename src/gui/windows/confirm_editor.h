#pragma once
// "Подтверждение QSO": the small borderless box a double-click on a mark opens. Switch 1 is
// the station of the table, the judge changes it; switch 2, the correspondent, is only
// shown. Modal, but shown without an event loop of its own: the answer comes as a signal.

#include <QCheckBox>
#include <QDialog>
#include <QPoint>
#include <QPushButton>

#include "workflow/manual_marks.h"

namespace quillmar::gui {

class ConfirmEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ConfirmEditor(QWidget* parent = nullptr);
  // Shows the switches at a screen position (kept on the screen).
  void Open(workflow::MarkSwitches switches, const QPoint& at);
  workflow::MarkSwitches switches() const;

  QCheckBox* station_switch() const { return station_; }
  QCheckBox* partner_switch() const { return partner_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* cancel_button() const { return cancel_; }

 signals:
  // "Сохранить изменения" with the switches as they stand.
  void Saved(quillmar::workflow::MarkSwitches switches);

 private:
  QCheckBox* station_;
  QCheckBox* partner_;
  QPushButton* save_;
  QPushButton* cancel_;
};

}  // namespace quillmar::gui

Q_DECLARE_METATYPE(quillmar::workflow::MarkSwitches)
