/*
 * Helpers shared by the server windows: keyring key building, a masked password field that reads
 * and writes a SecretStore and reports store failures through a Prompter, and small helpers for
 * showing a chosen path.
 */
#include "gui/windows/comms_common.h"

namespace quillmar::gui {

// The key reads kind/login@host, so ("ftp", "judge", "host1") gives "ftp/judge@host1".
std::string PasswordKey(std::string_view kind, std::string_view login, std::string_view host) {
  std::string key(kind);
  key += '/';
  key += login;
  key += '@';
  key += host;
  return key;
}

PasswordField::PasswordField(app::SecretStore& store, core::Prompter& prompter, QWidget* parent)
    : QLineEdit(parent), store_(store), prompter_(prompter) {
  setEchoMode(QLineEdit::Password);
}

// Only the first store failure shows a message. complained_ is never reset, so later failures of
// this field stay silent.
void PasswordField::Complain(const std::string& what) {
  if (complained_) return;
  complained_ = true;
  prompter_.Message("Хранилище паролей", what, core::MessageIcon::kWarning);
}

void PasswordField::Recall(const std::string& key) {
  try {
    std::optional<std::string> secret = store_.Get(key);
    // A missing entry empties the field. A store error leaves the field's text as it was.
    setText(secret ? QString::fromStdString(*secret) : QString());
  } catch (const app::SecretStoreError& e) {
    Complain(e.what());
  }
}

void PasswordField::Keep(const std::string& key) {
  // An empty field never overwrites a kept password.
  if (text().isEmpty()) return;
  try {
    store_.Set(key, Password());
  } catch (const app::SecretStoreError& e) {
    Complain(e.what());
  }
}

QLabel* ChosenPathLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setStyleSheet("color: red");
  label->setWordWrap(true);
  return label;
}

void ShowChosenPath(QLabel* label, const std::filesystem::path& path) {
  label->setText(QString::fromStdString(path.string()));
}

std::filesystem::path PathOf(const QString& text) {
  return std::filesystem::path(text.toStdString());
}

}  // namespace quillmar::gui
