/*
 * Edits the judge's call sign, name and QTH as an app::UserInfo. Load copies the stored values
 * into the fields. accept() builds a trimmed record and refuses it while UserInfo::Problems
 * reports anything; otherwise it saves the record and closes.
 */
#include "gui/dialogs/user_info_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "app/settings.h"
#include "core/files.h"

namespace quillmar::gui {

UserInfoDialog::UserInfoDialog(std::filesystem::path home, QWidget* parent)
    : QDialog(parent),
      home_(std::move(home)),
      call_(new QLineEdit(this)),
      name_(new QLineEdit(this)),
      qth_(new QLineEdit(this)) {
  setWindowTitle("Сведения о пользователе");
  call_->setMaxLength(12);
  // A call sign is typed in Latin capitals whatever the keyboard layout.
  connect(call_, &QLineEdit::textEdited, this, [this](const QString& text) {
    int pos = call_->cursorPosition();
    call_->setText(text.toUpper());
    call_->setCursorPosition(pos);
  });
  auto* form = new QFormLayout(this);
  form->addRow("Ваш позывной", call_);
  form->addRow("Имя", name_);
  form->addRow("QTH", qth_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText("ОК");
  connect(buttons, &QDialogButtonBox::accepted, this, &UserInfoDialog::accept);
  form->addRow(buttons);
  // The window keeps the size its contents need and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  Load();
}

void UserInfoDialog::Load() {
  app::UserInfo info = app::UserInfo::Load(home_);
  call_->setText(QString::fromStdString(info.call));
  name_->setText(QString::fromStdString(info.name));
  qth_->setText(QString::fromStdString(info.qth));
}

void UserInfoDialog::accept() {
  // The call sign is uppercased again here, and surrounding spaces are cut from every field.
  app::UserInfo info{call_->text().trimmed().toUpper().toStdString(),
                     name_->text().trimmed().toStdString(), qth_->text().trimmed().toStdString()};
  // Every empty field at once, so the judge fills them in one go.
  const std::vector<std::string> problems = info.Problems();
  if (!problems.empty()) {
    QStringList lines;
    for (const std::string& problem : problems) lines << QString::fromStdString(problem);
    QMessageBox::warning(this, windowTitle(), lines.join('\n'));
    return;
  }
  try {
    info.Save(home_);
  } catch (const core::FileError& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
    return;
  }
  QDialog::accept();
}

}  // namespace quillmar::gui
