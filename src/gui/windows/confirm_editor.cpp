/*
 * A frameless, application-modal box with two check boxes for confirming a QSO. Open loads the
 * switches, sizes the box and places it near a point kept on the screen. "Сохранить" hides the box
 * and then emits Saved; "Отменить" only hides it. The partner box is disabled, so it only reflects
 * what Open set.
 */
#include "gui/windows/confirm_editor.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <algorithm>
#include <QVBoxLayout>

namespace quillmar::gui {

ConfirmEditor::ConfirmEditor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      station_(new QCheckBox("Подтв./снять QSO текущему участнику ", this)),
      partner_(new QCheckBox("Подтв./снять QSO корреспонденту", this)),
      save_(new QPushButton("Сохранить изменения", this)),
      cancel_(new QPushButton("Отменить изменения", this)) {
  // Registering the type lets Saved carry MarkSwitches through queued connections.
  qRegisterMetaType<quillmar::workflow::MarkSwitches>();
  setWindowTitle("Подтверждение QSO");
  setWindowModality(Qt::ApplicationModal);
  // Without a frame of the window manager the box draws its own edge.
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Raised);
  auto* inner = new QVBoxLayout(frame);
  partner_->setEnabled(false);
  inner->addWidget(station_);
  inner->addWidget(partner_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  inner->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  save_->setDefault(true);
  connect(save_, &QPushButton::clicked, this, [this] {
    // The switches are read before hiding and emitting, so the signal carries the state at the
    // click even if a slot calls Open again.
    const workflow::MarkSwitches chosen = switches();
    hide();
    emit Saved(chosen);
  });
  connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
}

workflow::MarkSwitches ConfirmEditor::switches() const {
  return {station_->isChecked(), partner_->isChecked()};
}

void ConfirmEditor::Open(workflow::MarkSwitches switches, const QPoint& at) {
  station_->setChecked(switches.station);
  partner_->setChecked(switches.partner);
  // adjustSize comes first so width() and height() below are the box's real size.
  adjustSize();
  QPoint place = at;
  if (QScreen* screen = QGuiApplication::screenAt(at)) {
    const QRect area = screen->availableGeometry();
    // The max keeps the clamp range valid when the box is wider than the screen. With area left 0,
    // right 799 and width 900, the bound is max(0, -101) = 0, so x pins to 0.
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - width())));
    place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() - height())));
  }
  move(place);
  show();
  raise();
  activateWindow();
  station_->setFocus();
}

}  // namespace quillmar::gui
