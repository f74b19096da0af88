/*
 * Implements the template editor. DiplomaCanvas does not own the fields: it edits, by reference,
 * the DiplomaTemplate it was given, and it keeps one FieldLabel child per field, matched by the
 * field's tag. Every edit goes through the canvas, whether it comes from a drag or a context-menu
 * command. The canvas changes the template field, calls Sync on the matching label so the label
 * redraws from that field, and then emits Changed. Labels are created only in Rebuild, so Rebuild
 * must run whenever the template's picture or field list changes from outside.
 */
#include "gui/windows/diploma_canvas.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "awards/diploma_render.h"

namespace quillmar::gui {

// The label is a child of the canvas, so Qt deletes it with the canvas. It holds no pointer to its
// field: the tag is the only way back to it.
FieldLabel::FieldLabel(DiplomaCanvas& canvas, int tag) : QLabel(&canvas), canvas_(canvas), tag_(tag) {
  setCursor(Qt::SizeAllCursor);
  // The box shows where the field's text may stand, as the judge drags it.
  setStyleSheet("border: 1px dashed #808080; background: transparent;");
  // Zero margins and indent keep the text at the label's top-left, so the label's geometry matches
  // the field's box.
  setContentsMargins(0, 0, 0, 0);
  setMargin(0);
  setIndent(0);
}

void FieldLabel::Sync(const awards::TextField& field) {
  setText(QString::fromStdString(field.text));
  setFont(awards::FieldFont(field));
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, awards::ToQColor(field.colour));
  setPalette(palette);
  Qt::Alignment alignment = Qt::AlignTop | Qt::AlignLeft;
  if (field.alignment == awards::FieldAlignment::kCenter) alignment = Qt::AlignTop | Qt::AlignHCenter;
  if (field.alignment == awards::FieldAlignment::kRight) alignment = Qt::AlignTop | Qt::AlignRight;
  setAlignment(alignment);
  setGeometry(awards::FieldBox(field));
}

void FieldLabel::mousePressEvent(QMouseEvent* event) {
  // grab_ is the press point inside the label. Subtracting it later keeps that spot under the
  // cursor. For example, a press at 10,5 followed by a drag to canvas point 200,100 puts the
  // field's corner at 190,95.
  if (event->button() == Qt::LeftButton) grab_ = event->position().toPoint();
  QLabel::mousePressEvent(event);
}

void FieldLabel::mouseMoveEvent(QMouseEvent* event) {
  // Only a move with the left button held drags the field. mapToParent turns the cursor position
  // into canvas coordinates before the grab offset is taken off.
  if (!(event->buttons() & Qt::LeftButton)) return;
  canvas_.MoveField(tag_, mapToParent(event->position().toPoint()) - grab_);
}

void FieldLabel::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The actions capture copies of the tag and the canvas pointer, not the label itself, because
  // "Удалить" deletes this very label.
  const int tag = tag_;
  DiplomaCanvas* canvas = &canvas_;
  menu.addAction("Выбрать цвет", canvas, [canvas, tag] { canvas->ChooseColour(tag); });
  menu.addAction("Удалить", canvas, [canvas, tag] { canvas->Remove(tag); });
  menu.addAction("Изменить текст", canvas, [canvas, tag] { canvas->EditText(tag); });
  menu.addAction("Шрифт", canvas, [canvas, tag] { canvas->ChooseFont(tag); });
  menu.exec(event->globalPos());
}

DiplomaCanvas::DiplomaCanvas(awards::DiplomaTemplate& diploma, QWidget* parent)
    : QWidget(parent), diploma_(diploma) {
  Rebuild();
}

void DiplomaCanvas::Rebuild() {
  // The old labels are deleted first so that no tag is shown twice.
  for (FieldLabel* label : findChildren<FieldLabel*>(Qt::FindDirectChildrenOnly)) delete label;
  // Without a picture, the canvas takes a 600 by 420 placeholder size, on which paintEvent writes
  // that no template is open. With a picture, the canvas is exactly the picture's size, so field
  // positions are picture pixels.
  const QSize size = diploma_.background.isNull() ? QSize(600, 420) : diploma_.background.size();
  setFixedSize(size);
  for (const awards::TextField& field : diploma_.fields) {
    auto* label = new FieldLabel(*this, field.tag);
    label->Sync(field);
    // A child added after its parent is already visible stays hidden until show is called.
    label->show();
  }
  update();
}

// Linear search over the labels. It returns nullptr when no label has the tag, and every caller
// checks for that.
FieldLabel* DiplomaCanvas::Label(int tag) const {
  for (FieldLabel* label : findChildren<FieldLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->tag() == tag) return label;
  }
  return nullptr;
}

void DiplomaCanvas::MoveField(int tag, QPoint top_left) {
  awards::TextField* field = diploma_.FindField(tag);
  if (!field) return;
  // Clamping keeps the corner inside the canvas. On a 600-wide canvas, x = -15 becomes 0 and x =
  // 700 becomes 599. The max with 0 keeps the range valid even for a zero-size canvas.
  field->x = std::clamp(top_left.x(), 0, std::max(0, width() - 1));
  field->y = std::clamp(top_left.y(), 0, std::max(0, height() - 1));
  if (FieldLabel* label = Label(tag)) label->Sync(*field);
  emit Changed();
}

void DiplomaCanvas::ChooseColour(int tag) {
  awards::TextField* field = diploma_.FindField(tag);
  if (!field) return;
  const QColor colour = QColorDialog::getColor(awards::ToQColor(field->colour), this, "Выбрать цвет");
  // An invalid colour means the dialog returned no choice, so the field stays as it was.
  if (!colour.isValid()) return;
  field->colour = awards::FromQColor(colour);
  if (FieldLabel* label = Label(tag)) label->Sync(*field);
  emit Changed();
}

void DiplomaCanvas::EditText(int tag) {
  awards::TextField* field = diploma_.FindField(tag);
  if (!field) return;
  bool ok = false;
  const QString text = QInputDialog::getText(this, "Изменить текст макроса", "Изменить текст макроса",
                                             QLineEdit::Normal, QString::fromStdString(field->text), &ok);
  if (!ok) return;
  field->text = text.toStdString();
  if (FieldLabel* label = Label(tag)) label->Sync(*field);
  emit Changed();
}

void DiplomaCanvas::ChooseFont(int tag) {
  awards::TextField* field = diploma_.FindField(tag);
  if (!field) return;
  // The dialog starts from the field's current font, with its style bits turned into QFont flags.
  // The chosen font's flags are then packed back into the same bits.
  QFont start(QString::fromStdString(field->font_name), field->font_size);
  start.setBold(field->font_style & awards::kBold);
  start.setItalic(field->font_style & awards::kItalic);
  start.setUnderline(field->font_style & awards::kUnderline);
  start.setStrikeOut(field->font_style & awards::kStrikeOut);
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, start, this, "Шрифт");
  if (!ok) return;
  field->font_name = font.family().toStdString();
  // pointSize returns -1 for a font sized in pixels, so at least 1 is stored.
  field->font_size = std::max(1, font.pointSize());
  field->font_style = (font.bold() ? awards::kBold : 0) | (font.italic() ? awards::kItalic : 0) |
                      (font.underline() ? awards::kUnderline : 0) |
                      (font.strikeOut() ? awards::kStrikeOut : 0);
  if (FieldLabel* label = Label(tag)) label->Sync(*field);
  emit Changed();
}

void DiplomaCanvas::Remove(int tag) {
  // The label is deleted only when the template really held the field.
  if (!diploma_.RemoveField(tag)) return;
  delete Label(tag);
  emit Changed();
}

void DiplomaCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (diploma_.background.isNull()) {
    painter.fillRect(rect(), QColor(0xf0, 0xf0, 0xf0));
    painter.drawText(rect(), Qt::AlignCenter, "Шаблон диплома не открыт");
  } else {
    // The picture is drawn unscaled at the origin, matching the canvas size set in Rebuild.
    painter.drawImage(0, 0, diploma_.background);
  }
}

}  // namespace quillmar::gui
