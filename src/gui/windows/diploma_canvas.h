#pragma once
// The diploma template editor: the template picture at full size, one label per text field
// placed at the field's box. A label is moved by dragging it; its context menu changes its
// colour, text and font or removes it. Positions are the field's own: the offset of the box
// from the picture's top-left corner, as drawn and as saved.

#include <QLabel>
#include <QWidget>
#include <functional>

#include "awards/diploma_template.h"

namespace quillmar::gui {

class DiplomaCanvas;

class FieldLabel : public QLabel {
  Q_OBJECT
 public:
  FieldLabel(DiplomaCanvas& canvas, int tag);
  int tag() const { return tag_; }
  // Takes the field's text, font, colour, alignment and box.
  void Sync(const awards::TextField& field);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  DiplomaCanvas& canvas_;
  int tag_;
  QPoint grab_;
};

class DiplomaCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit DiplomaCanvas(awards::DiplomaTemplate& diploma, QWidget* parent = nullptr);

  // Rebuilds the labels from the template's fields and sizes the canvas to the picture.
  void Rebuild();
  FieldLabel* Label(int tag) const;
  awards::DiplomaTemplate& diploma() { return diploma_; }
  // A field was moved to this top-left corner (clamped to the picture).
  void MoveField(int tag, QPoint top_left);
  // The context menu's commands.
  void ChooseColour(int tag);
  void EditText(int tag);
  void ChooseFont(int tag);
  void Remove(int tag);

 signals:
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  awards::DiplomaTemplate& diploma_;
};

}  // namespace quillmar::gui
