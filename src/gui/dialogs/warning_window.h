#pragma once
// "Предупреждение": the problems a run found that stop a correct judging, shown without
// blocking when the marking stage ends with any.

#include <QDialog>
#include <QPlainTextEdit>

namespace quillmar::gui {

class WarningWindow : public QDialog {
  Q_OBJECT
 public:
  explicit WarningWindow(QWidget* parent = nullptr);
  void SetText(const QString& text) { text_->setPlainText(text); }
  QString text() const { return text_->toPlainText(); }

 private:
  QPlainTextEdit* text_;
};

}  // namespace quillmar::gui
