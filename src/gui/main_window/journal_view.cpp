/*
 * A read-only, unwrapped text view for journal lines, whose right-click menu copies either the
 * selection or the whole text to the clipboard.
 */
#include "gui/main_window/journal_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

namespace quillmar::gui {

namespace {

void PutOnClipboard(const QString& text) {
  if (text.isEmpty()) return;
  QApplication::clipboard()->setText(text);
}

}  // namespace

JournalView::JournalView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // The view is read-only, so an undo history would only grow with each appended line.
  setUndoRedoEnabled(false);
}

void JournalView::CopySelected() {
  // Qt marks line breaks of a selection with U+2029; the clipboard gets plain new lines.
  PutOnClipboard(textCursor().selectedText().replace(QChar(0x2029), '\n'));
}

void JournalView::CopyAll() { PutOnClipboard(toPlainText()); }

void JournalView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction("Копировать выделенное", this, &JournalView::CopySelected);
  menu.addAction("Копировать всё", this, &JournalView::CopyAll);
  menu.exec(event->globalPos());
}

}  // namespace quillmar::gui
