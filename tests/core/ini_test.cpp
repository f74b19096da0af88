/*
 * Tests for IniFile: reading the Windows-1251 fixture with section and key names matched without
 * case, editing while keeping the rest of the file's order and spelling, and saving in
 * Windows-1251 with CR LF. They also cover reading numbers and booleans with fallbacks, and how
 * saving replaces the file and reports failure. Fixtures are copied into a TempDir or written with
 * PutBytes, and saved files are compared byte for byte.
 */
#include "core/ini.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "temp_dir.h"

namespace quillmar::core {
namespace {

namespace fs = std::filesystem;
using test::GetBytes;
using test::PutBytes;
using test::TempDir;

// QLM_FIXTURES is a macro supplied by the build, giving the folder of test data files.
const fs::path kFixture = fs::path(QLM_FIXTURES) / "core" / "settings_1251.ini";

// Every lookup uses a different case from the file. Sections and Keys return names spelled as in
// the file and in file order, not sorted: "Zeta" comes before "Alpha".
TEST(Ini, ReadsWindows1251FileWithNamesIgnoringCase) {
  IniFile ini(kFixture);
  EXPECT_EQ(ini.ReadString("позывные", "ОПЕРАТОР"), "UA3ABC Иван");
  EXPECT_EQ(ini.ReadString("NASTR_OB", "lastcontest"), "RDXC");
  EXPECT_EQ(ini.ReadString("OpenSDir", "OpenSDir"), "/home/judge/Отчёты");  // quotes dropped
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Nastr_Ob", "Позывные", "OpenSDir"}));
  EXPECT_EQ(ini.Keys("ПОЗЫВНЫЕ"), (std::vector<std::string>{"Оператор", "Zeta", "Alpha"}));
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(
      ini.SectionValues("Позывные"),
      (std::vector<Pair>{{"Оператор", "UA3ABC Иван"}, {"Zeta", "последний"}, {"Alpha", "первый"}}));
}

// The expected text shows the save rules. Changed keys stay in place. A new key goes to the end of
// its section and a new section to the end of the file. Sections are parted by a blank line,
// booleans are written as 1 and 0, and the erased section is gone.
TEST(Ini, WriteKeepsEverythingElseAndSavesWindows1251) {
  TempDir dir;
  fs::path file = dir / "SOption.ini";
  fs::copy_file(kFixture, file);
  {
    IniFile ini(file);
    ini.WriteString("позывные", "ZETA", "изменён");  // stays where it stood, keeps its name
    ini.WriteString("Позывные", "Новый ключ", "Значение ё");
    ini.WriteBool("Nastr_Ob", "Dr_options1", true);
    ini.WriteBool("Nastr_Ob", "Obnowlenie_prog", false);
    ini.WriteInteger("Новая секция", "Число", -12);
    ini.EraseSection("opensdir");
    ini.Save();
  }
  const std::string expected =
      "[Nastr_Ob]\r\nObnowlenie_prog=0\r\nLastContest=RDXC\r\nDr_options1=1\r\n"
      "\r\n[Позывные]\r\nОператор=UA3ABC Иван\r\nZeta=изменён\r\nAlpha=первый\r\n"
      "Новый ключ=Значение ё\r\n"
      "\r\n[Новая секция]\r\nЧисло=-12\r\n";
  // The expectation is written in UTF-8 and converted, so the saved bytes are checked in
  // Windows-1251.
  EXPECT_EQ(GetBytes(file), Utf8ToCp1251(expected));

  // Reopening from disk proves that the saved file reads back, again with names in any case.
  IniFile again(file);
  EXPECT_EQ(again.ReadString("ПОЗЫВНЫЕ", "новый КЛЮЧ"), "Значение ё");
  EXPECT_FALSE(again.ReadBool("Nastr_Ob", "Obnowlenie_prog", true));
  EXPECT_EQ(again.ReadInteger("новая секция", "число", 0), -12);
  EXPECT_FALSE(again.SectionExists("OpenSDir"));
}

// Integer text counts for ReadBool, true when non-zero. "true" and "false" are matched without
// case, and anything else gives the fallback. ReadInteger also takes "$" and "0x" hex. "$FFFFFFFF"
// has all 32 bits set and reads as -1. "99999999999" is past the int range, so ReadInteger falls
// back to 7 while ReadBool still reads it as true.
TEST(Ini, ReadsBooleansAndIntegersWithDefaults) {
  struct Case {
    const char* value;
    bool bool_if_false;  // ReadBool with fallback false
    bool bool_if_true;   // ReadBool with fallback true
    int integer;         // ReadInteger with fallback 7
  };
  const std::vector<Case> cases = {
      {"1", true, true, 1},     {"0", false, false, 0},         {"2", true, true, 2},
      {"-1", true, true, -1},   {"true", true, true, 7},        {"False", false, false, 7},
      {"yes", false, true, 7},  {"", false, true, 7},           {"$1F", true, true, 31},
      {"0x1f", true, true, 31}, {"$FFFFFFFF", true, true, -1},  {"12abc", false, true, 7},
      {"$", false, true, 7},    {"99999999999", true, true, 7},
  };
  // A default IniFile has no file behind it; each case overwrites the same key in memory.
  IniFile ini;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ini.WriteString("S", "k", c.value);
    EXPECT_EQ(ini.ReadBool("S", "k", false), c.bool_if_false);
    EXPECT_EQ(ini.ReadBool("S", "k", true), c.bool_if_true);
    EXPECT_EQ(ini.ReadInteger("S", "k", 7), c.integer);
  }
  EXPECT_EQ(ini.ReadInteger("S", "missing", 7), 7);
  EXPECT_TRUE(ini.ReadBool("missing", "k", true));
}

// A missing file is not an error: reads give the fallbacks, and constructing the object creates
// nothing on disk.
TEST(Ini, MissingFileGivesDefaultsAndFirstSaveCreatesIt) {
  TempDir dir;
  fs::path file = dir / "new" / "pol.ini";
  IniFile ini(file);
  EXPECT_EQ(ini.ReadString("Polzowatel", "CALL", "none"), "none");
  EXPECT_EQ(ini.ReadInteger("Polzowatel", "N", 5), 5);
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_FALSE(fs::exists(file));
  ini.WriteString("Polzowatel", "CALL", "UA3ABC");
  ini.Save();
  // The first Save creates the missing folder "new" as well. A single section is written with no
  // blank line after it.
  EXPECT_EQ(GetBytes(file), "[Polzowatel]\r\nCALL=UA3ABC\r\n");
}

TEST(Ini, SaveReplacesTheFileInsteadOfWritingIntoIt) {
  TempDir dir;
  fs::path file = dir / "SOption.ini";
  PutBytes(file, "[A]\r\nk=old\r\n");
  // A second name for the old file: writing into the file in place would change it too.
  fs::create_hard_link(file, dir / "old.ini");
  IniFile ini(file);
  ini.WriteString("A", "k", "new");
  ini.Save();
  // The name now holds the new text while the other link keeps the old bytes, so Save put a new
  // file under the name instead of overwriting the old one.
  EXPECT_EQ(GetBytes(file), "[A]\r\nk=new\r\n");
  EXPECT_EQ(GetBytes(dir / "old.ini"), "[A]\r\nk=old\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Only the two names remain, so no temporary file is left beside them.
  EXPECT_EQ(names, (std::vector<std::string>{"SOption.ini", "old.ini"}));
}

// A plain file standing where the folder should be makes Save fail, and the message names the file
// being saved.
TEST(Ini, SaveFailureIsAnErrorNamingTheFile) {
  TempDir dir;
  PutBytes(dir / "CONF", "a file where a folder should be");
  IniFile ini(dir / "CONF" / "rdxc.sud");
  ini.WriteString("A", "k", "v");
  try {
    ini.Save();
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("rdxc.sud"), std::string::npos) << e.what();
  }
  // FromText builds a file object with no path, so Save has nowhere to write and throws.
  EXPECT_THROW(IniFile::FromText("[A]\nk=v\n").Save(), FileError);  // no file behind it
}

TEST(Ini, SaveFailureLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  TempDir dir;
  fs::path file = dir / "ro" / "SOption.ini";
  PutBytes(file, "[A]\r\nk=old\r\n");
  // Without write permission on the folder, no new file can be made inside it.
  fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  IniFile ini(file);
  ini.WriteString("A", "k", "new");
  EXPECT_THROW(ini.Save(), FileError);
  // Full owner rights come back before the check, so the folder can be read and cleaned up.
  fs::permissions(file.parent_path(), fs::perms::owner_all);
  EXPECT_EQ(GetBytes(file), "[A]\r\nk=old\r\n");
}

// Lines before any section are dropped, so "A" is the only section. Spaces around keys and values
// are trimmed, and the first "=" splits a line, so "C:\x=y" keeps its second "=". A repeated key
// reads its first value, and lines starting with ";" or lacking "=" are not keys. "[a]" merges
// into "[A]".
TEST(Ini, ParsesLinesAsWindowsDoes) {
  IniFile ini = IniFile::FromText(
      "orphan=before any section\n"
      "[A]\n"
      "  key = spaced value  \n"
      "path=C:\\x=y\n"
      "dup=first\n"
      "dup=second\n"
      "; comment=ignored\n"
      "no equals sign\n"
      "[a]\n"
      "more=merged\n");
  EXPECT_EQ(ini.Sections(), std::vector<std::string>{"A"});
  EXPECT_EQ(ini.Keys("A"), (std::vector<std::string>{"key", "path", "dup", "more"}));
  EXPECT_EQ(ini.ReadString("A", "key"), "spaced value");
  EXPECT_EQ(ini.ReadString("A", "path"), "C:\\x=y");
  EXPECT_EQ(ini.ReadString("A", "dup"), "first");
  EXPECT_FALSE(ini.ValueExists("A", "; comment"));
  ini.WriteString("A", "multi", "line one\r\nline two");
  // On saving, the CR and the LF each become a space, which keeps the value on one line and gives
  // the two spaces.
  EXPECT_EQ(IniFile::FromText(ini.ToText()).ReadString("A", "multi"), "line one  line two");
}

// With these three leading bytes the file is read as UTF-8 instead of Windows-1251, and the mark
// is not part of the first section's name.
TEST(Ini, ReadsAFileSavedAsUtf8WithMark) {
  TempDir dir;
  PutBytes(dir / "x.ini", "\xEF\xBB\xBF[Секция]\r\nКлюч=Значение\r\n");
  EXPECT_EQ(IniFile(dir / "x.ini").ReadString("секция", "ключ"), "Значение");
}

}  // namespace
}  // namespace quillmar::core
