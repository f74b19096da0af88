#pragma once
// What the mailing and report-reception windows share: the password fields backed by the
// keyring, the chosen-path captions, the SSL marker.

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <filesystem>
#include <string>

#include "app/secret_store.h"
#include "core/prompter.h"

namespace quillmar::gui {

// Keyring keys: one password per server and login, so two mailboxes never share one.
std::string PasswordKey(std::string_view kind, std::string_view login, std::string_view host);

// A masked field whose text comes from the keyring when the window knows the account, and
// goes back to it when a run starts. A keyring that cannot be reached is told once through
// `prompter`; the typed password is then used for this run only.
class PasswordField : public QLineEdit {
  Q_OBJECT
 public:
  PasswordField(app::SecretStore& store, core::Prompter& prompter, QWidget* parent = nullptr);
  // Fills the field from the keyring (an empty field when nothing is kept).
  void Recall(const std::string& key);
  // Keeps the field's text under `key`; an empty field keeps nothing.
  void Keep(const std::string& key);
  std::string Password() const { return text().toStdString(); }

 private:
  void Complain(const std::string& what);
  app::SecretStore& store_;
  core::Prompter& prompter_;
  bool complained_ = false;
};

// The chosen file or folder shown in red under its caption.
QLabel* ChosenPathLabel(QWidget* parent);
void ShowChosenPath(QLabel* label, const std::filesystem::path& path);
std::filesystem::path PathOf(const QString& text);

}  // namespace quillmar::gui
