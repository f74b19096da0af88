/*
 * Keeps secrets in a map for tests and batch runs, and moves a call-book password out of the
 * settings file into a SecretStore.
 */
#include "app/secret_store.h"

#include "app/settings.h"
#include "core/files.h"
#include "core/ini.h"

namespace quillmar::app {

void MemorySecretStore::Check() const {
  // Every store call checks this first, so a call made while unreachable throws before changing
  // anything.
  if (unreachable_) throw SecretStoreError("the password store cannot be reached");
}

std::optional<std::string> MemorySecretStore::Get(std::string_view key) {
  Check();
  // std::less<> in the map lets the string_view key be looked up without building a string.
  auto it = secrets_.find(key);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

void MemorySecretStore::Set(std::string_view key, std::string_view secret) {
  Check();
  secrets_[std::string(key)] = std::string(secret);
}

void MemorySecretStore::Erase(std::string_view key) {
  Check();
  auto it = secrets_.find(key);
  if (it != secrets_.end()) secrets_.erase(it);
}

PasswordMigration MigrateStoredPassword(const std::filesystem::path& home, SecretStore& store) {
  auto file = core::FindNoCase(home, kSettingsFileName);
  // No settings file, or one without a password entry, returns kNothing and saves nothing.
  if (!file) return PasswordMigration::kNothing;
  core::IniFile ini(*file);
  if (!HasStoredPassword(ini)) return PasswordMigration::kNothing;
  std::string password = ReadStoredPassword(ini);
  PasswordMigration result = PasswordMigration::kNothing;
  // An empty stored password is not put into the store, and the result stays kNothing.
  if (!password.empty()) {
    if (store.Get(kCallbookPasswordKey)) {
      result = PasswordMigration::kKept;
    } else {
      store.Set(kCallbookPasswordKey, password);
      result = PasswordMigration::kMoved;
    }
  }
  // Only once the store holds it is the file's copy removed (an empty key goes too).
  EraseStoredPassword(ini);
  ini.Save();
  return result;
}

}  // namespace quillmar::app
