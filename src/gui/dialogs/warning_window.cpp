/*
 * Builds a window with a bold, centred heading saying judging was interrupted, and a read-only
 * text area, text_, for the errors listed under it.
 */
#include "gui/dialogs/warning_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmar::gui {

WarningWindow::WarningWindow(QWidget* parent) : QDialog(parent), text_(new QPlainTextEdit(this)) {
  setWindowTitle("Предупреждение");
  setMinimumSize(426, 265);
  // Not modal, so the other windows stay usable while the errors are shown.
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel(
      "Судейство было прервано!\nНеобходимо исправить найденные ошибки,\n"
      "которые указаны ниже и повторить судейство!",
      this);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setAlignment(Qt::AlignCenter);
  layout->addWidget(header);
  text_->setReadOnly(true);
  layout->addWidget(text_);
}

}  // namespace quillmar::gui
