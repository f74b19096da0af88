// Passwords leave SOption.ini for the password store once, and are never lost on the way;
// the user-information window learns every empty field at once.

#include "app/secret_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/settings.h"
#include "core/files.h"
#include "core/ini.h"

namespace quillmar::app {
namespace {

namespace fs = std::filesystem;

class SecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps separate test processes apart, and remove_all first
    // clears anything left by an earlier run with the same id.
    home_ = fs::temp_directory_path() / ("qlm_secret_" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }

  // SOption.ini as an older version left it: the password scrambled beside the login.
  void WriteOldSettings(const std::string& password) {
    std::string scrambled;
    // Each character is XORed with kDefaultPasswordScramble, which is the form the migration has
    // to undo.
    for (char c : password) scrambled += static_cast<char>(c ^ kDefaultPasswordScramble);
    // Other keys are placed around Pass in two sections so the test can check that only Pass
    // disappears.
    core::WriteFileAtomic(home_ / "SOption.ini",
                          "[Nastr_Ob]\r\nVariant_UBN_L=1\r\n[Online_CallBook]\r\nLogin=ua3abc\r\nPass=" +
                              scrambled + "\r\nAddress=https://cb.example/\r\n");
  }
  fs::path home_;
};

TEST_F(SecretStoreTest, MemoryStoreKeepsErasesAndFailsLikeAnUnreachableKeyring) {
  MemorySecretStore store;
  EXPECT_FALSE(store.Get(kCallbookPasswordKey));
  store.Set(kCallbookPasswordKey, "s3cret");
  EXPECT_EQ(store.Get(kCallbookPasswordKey), "s3cret");
  store.Erase(kCallbookPasswordKey);
  store.Erase(kCallbookPasswordKey);  // nothing there: no error
  EXPECT_FALSE(store.Get(kCallbookPasswordKey));
  // After SetUnreachable(true), Set throws SecretStoreError.
  store.SetUnreachable(true);
  EXPECT_THROW(store.Set("k", "v"), SecretStoreError);
}

TEST_F(SecretStoreTest, OldPasswordMovesOnceAndLeavesTheFile) {
  WriteOldSettings("pa55");
  MemorySecretStore store;
  // The store was empty and the file had a Pass key, so the password moves into the store and the
  // key leaves the file.
  EXPECT_EQ(MigrateStoredPassword(home_, store), PasswordMigration::kMoved);
  EXPECT_EQ(store.Get(kCallbookPasswordKey), "pa55");
  core::IniFile after(home_ / "SOption.ini");
  EXPECT_FALSE(after.ValueExists("Online_CallBook", "Pass"));
  EXPECT_EQ(after.ReadString("Online_CallBook", "Login"), "ua3abc");
  EXPECT_EQ(after.ReadInteger("Nastr_Ob", "Variant_UBN_L", 0), 1);
  // The raw bytes are checked as well, so the key must be gone from the text itself and not just
  // from what IniFile reports.
  const std::string bytes = core::ReadFileBytes(home_ / "SOption.ini");
  EXPECT_EQ(bytes.find("Pass"), std::string::npos);

  // Run again: nothing left to move, the file stays byte for byte.
  EXPECT_EQ(MigrateStoredPassword(home_, store), PasswordMigration::kNothing);
  EXPECT_EQ(core::ReadFileBytes(home_ / "SOption.ini"), bytes);
}

TEST_F(SecretStoreTest, TheStoreWinsAndAFailingStoreLosesNothing) {
  WriteOldSettings("old");
  MemorySecretStore store;
  store.Set(kCallbookPasswordKey, "newer");
  // If the store already holds a password, the store's value wins and stays untouched, but Pass is
  // still removed from the file.
  EXPECT_EQ(MigrateStoredPassword(home_, store), PasswordMigration::kKept);
  EXPECT_EQ(store.Get(kCallbookPasswordKey), "newer");
  EXPECT_FALSE(core::IniFile(home_ / "SOption.ini").ValueExists("Online_CallBook", "Pass"));

  WriteOldSettings("keep me");
  const std::string before = core::ReadFileBytes(home_ / "SOption.ini");
  MemorySecretStore broken;
  broken.SetUnreachable(true);
  // The store fails before the file is rewritten, so the old password stays in SOption.ini byte
  // for byte.
  EXPECT_THROW(MigrateStoredPassword(home_, broken), SecretStoreError);
  EXPECT_EQ(core::ReadFileBytes(home_ / "SOption.ini"), before);

  fs::remove(home_ / "SOption.ini");
  // A missing file counts as nothing to move, and the migration does not create the file.
  EXPECT_EQ(MigrateStoredPassword(home_, store), PasswordMigration::kNothing);
  EXPECT_FALSE(fs::exists(home_ / "SOption.ini"));
}

TEST(UserInfoTest, EveryEmptyFieldIsReportedInFieldOrder) {
  struct Case {
    UserInfo info;
    std::vector<std::string> problems;
  } cases[] = {
      {{"", " ", ""}, {"Введите свой позывной!", "Введите свое имя!", "Введите свой QTH!"}},
      {{"UA3ABC", "", ""}, {"Введите свое имя!", "Введите свой QTH!"}},
      {{"", "Иван", "Москва"}, {"Введите свой позывной!"}},
      {{"UA3ABC", "Иван", "Москва"}, {}},
  };
  // The first case has a name made of one space, and it still counts as empty.
  for (const Case& c : cases) {
    EXPECT_EQ(c.info.Problems(), c.problems);
    // Validate gives only the first problem from Problems, or an empty string when there are none.
    EXPECT_EQ(c.info.Validate(), c.problems.empty() ? "" : c.problems.front());
  }
}

}  // namespace
}  // namespace quillmar::app
