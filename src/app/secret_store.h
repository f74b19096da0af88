#pragma once
// Where the program keeps passwords: never in an INI file. The desktop program keeps them in
// the system keyring; tests and batch runs use the in-memory store. Keys are short names
// such as kCallbookPasswordKey.

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmar::app {

// The call book's XML-API password ("Пароль от XML API").
inline constexpr std::string_view kCallbookPasswordKey = "callbook/password";

// Thrown when the store cannot be reached (no keyring running, access refused).
class SecretStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // nullopt when nothing is kept under the key. Throws SecretStoreError.
  virtual std::optional<std::string> Get(std::string_view key) = 0;
  // Throws SecretStoreError; nothing is kept then.
  virtual void Set(std::string_view key, std::string_view secret) = 0;
  // Removing a key that holds nothing is no error. Throws SecretStoreError.
  virtual void Erase(std::string_view key) = 0;
};

class MemorySecretStore : public SecretStore {
 public:
  std::optional<std::string> Get(std::string_view key) override;
  void Set(std::string_view key, std::string_view secret) override;
  void Erase(std::string_view key) override;
  // Tests: make the next calls fail as an unreachable keyring does.
  void SetUnreachable(bool unreachable) { unreachable_ = unreachable; }

 private:
  void Check() const;
  std::map<std::string, std::string, std::less<>> secrets_;
  bool unreachable_ = false;
};

enum class PasswordMigration {
  kNothing,   // SOption.ini holds no password
  kMoved,     // moved into the store and removed from the file
  kKept,      // the store already held a password (the newer one): the file's was dropped
};

// Once, at start: a call-book password that an earlier version stored scrambled in
// SOption.ini (Online_CallBook/Pass) goes into the store and is removed from the file. A
// password already in the store wins over the file's. When the store fails, the file is
// left as it was and SecretStoreError propagates, so the password is never lost.
PasswordMigration MigrateStoredPassword(const std::filesystem::path& home, SecretStore& store);

}  // namespace quillmar::app
