/*
 * Shows the program name, the release texts and the build's four-part version, with one OK button.
 */
#include "gui/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace quillmar::gui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("О программе");
  setMinimumWidth(320);
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel("<h2>Quillmar</h2>", this);
  name->setAlignment(Qt::AlignCenter);
  layout->addWidget(name);
  for (const QString& text : {QString("Версия 2.2"), QString("Выпуск 13"), FileVersion()}) {
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

QString AboutDialog::FileVersion() {
#ifdef QUILLMAR_VERSION
  QStringList parts = QString(QUILLMAR_VERSION).split('.');
#else
  QStringList parts;
#endif
  bool ok = !parts.isEmpty() && parts.size() <= 4;
  for (const QString& p : parts) {
    bool number = false;
    p.toUInt(&number);
    ok = ok && number;
  }
  if (!ok) return "0.0.0.0";
  while (parts.size() < 4) parts << "0";
  return parts.join('.');
}

}  // namespace quillmar::gui
