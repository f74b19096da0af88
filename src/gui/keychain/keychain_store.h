#pragma once
// The desktop program's password store: the system keyring (Secret Service or KWallet,
// whichever the desktop runs). A keyring that is not there or refuses access is an error
// the window reports; the password is then used for the run only and kept nowhere.

#include <QString>

#include "app/secret_store.h"

namespace quillmar::gui {

class KeychainSecretStore : public app::SecretStore {
 public:
  // `service` groups the program's entries in the keyring.
  explicit KeychainSecretStore(QString service = "Quillmar") : service_(std::move(service)) {}
  // The keyring's jobs answer through the event loop: call these on the window thread.
  std::optional<std::string> Get(std::string_view key) override;
  void Set(std::string_view key, std::string_view secret) override;
  void Erase(std::string_view key) override;

 private:
  QString service_;
};

}  // namespace quillmar::gui
