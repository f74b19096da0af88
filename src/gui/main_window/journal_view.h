#pragma once
// "Выполняемые операции (журнал событий)": the visible copy of the journal, with its
// pop-up menu "Копировать выделенное" / "Копировать всё".

#include <QPlainTextEdit>

namespace quillmar::gui {

class JournalView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit JournalView(QWidget* parent = nullptr);
  void AppendLine(const QString& line) { appendPlainText(line); }
  // The clipboard is left alone when there is nothing to copy.
  void CopySelected();
  void CopyAll();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace quillmar::gui
