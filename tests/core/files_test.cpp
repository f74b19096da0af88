/*
 * Tests for the file helpers: Windows-style mask matching, case-insensitive path lookup, sorted
 * listing, turning any text into one safe file name, whole-file writes and the FileError raised
 * when reading or writing fails. Each test builds its files in a TempDir with PutBytes. Results
 * are checked through the helper under test and, where it matters, also through GetBytes, so a
 * write is not only confirmed by the same code's reader.
 */
#include "core/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "temp_dir.h"

namespace quillmar::core {
namespace {

using test::GetBytes;
using test::PutBytes;
using test::TempDir;

// Comparison ignores case, Cyrillic letters included, and "*.*" matches a name with no dot. "?"
// stands for exactly one character, an empty mask matches nothing and "*" matches the empty name.
// In "abcabd" against "*ab?", the star must give back characters: matching "ab?" right after the
// first "ab" fails on "cabd", so the star takes "abc" and "abd" matches.
TEST(Files, MatchMaskAsWindowsDoes) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const std::vector<Case> cases = {
      {"UA3ABC.CBR", "*.cbr", true},
      {"ua3abc.Cbr", "*.CBR", true},
      {"report.cbr.bak", "*.cbr", false},
      {"log.edi", "*.cbr", false},
      {"README", "*.*", true},
      {"a.b.c", "*.*", true},
      {"Отчёт.CBR", "*.cbr", true},
      {"ОТЧЁТ.cbr", "отчёт.*", true},
      {"a1.cbr", "a?.cbr", true},
      {"a12.cbr", "a?.cbr", false},
      {"FILTR.ini", "filtr.ini", true},
      {"x", "", false},
      {"", "*", true},
      {"abcabd", "*ab?", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
    EXPECT_EQ(MatchMask(c.name, c.mask), c.match);
  }
}

// Every component is looked up without case, and both slash kinds separate components. A name
// absent on disk gives nullopt.
TEST(Files, FindNoCaseLooksUpEveryComponent) {
  TempDir dir;
  PutBytes(dir / "CONF" / "Rdxc.SUD", "x");
  PutBytes(dir / "DAT" / "wl_cty.dat", "x");
  PutBytes(dir / "secret.txt", "x");
  EXPECT_EQ(FindNoCase(dir.path(), "conf/rdxc.sud"), dir / "CONF" / "Rdxc.SUD");
  EXPECT_EQ(FindNoCase(dir.path(), "Conf\\RDXC.sud"), dir / "CONF" / "Rdxc.SUD");
  EXPECT_EQ(FindNoCase(dir.path(), "DAT/WL_CTY.DAT"), dir / "DAT" / "wl_cty.dat");
  EXPECT_EQ(FindNoCase(dir.path(), "conf/missing.sud"), std::nullopt);
  // The file exists one level up, yet a ".." that leads out of the base folder gives nullopt.
  EXPECT_EQ(FindNoCase(dir / "CONF", "../secret.txt"), std::nullopt);
  // Unlike FindNoCase, ResolveNoCase returns a path for a file that does not exist yet, keeping
  // its last part as written.
  EXPECT_EQ(ResolveNoCase(dir.path(), "CONF/new.cfg"), dir / "CONF/new.cfg");
}

// Two names differing only in case both exist, so the lookup must return the exact spelling rather
// than whichever entry the folder listing yields first.
TEST(Files, FindNoCasePrefersTheExactName) {
  TempDir dir;
  PutBytes(dir / "a.TXT", "x");
  PutBytes(dir / "A.txt", "x");
  EXPECT_EQ(FindNoCase(dir.path(), "A.txt"), dir / "A.txt");
  EXPECT_EQ(FindNoCase(dir.path(), "a.TXT"), dir / "a.TXT");
}

// ListFiles returns full paths in sorted order, matches "b.CBR" without case and skips the folder
// "sub.cbr" even though its name fits the mask. ListDirs returns that folder alone.
TEST(Files, ListFilesByMaskSortedAndWithoutFolders) {
  TempDir dir;
  for (const char* name : {"b.CBR", "a.cbr", "c.edi"}) PutBytes(dir / name, "x");
  std::filesystem::create_directory(dir / "sub.cbr");
  EXPECT_EQ(ListFiles(dir.path(), "*.cbr"),
            (std::vector<std::filesystem::path>{dir / "a.cbr", dir / "b.CBR"}));
  EXPECT_EQ(ListDirs(dir.path()), std::vector<std::filesystem::path>{dir / "sub.cbr"});
}

// Besides the expected text, each result joined to the folder and normalised must still have that
// folder as its parent. For example, "../x" has only its slash replaced, giving ".._x", which is
// one plain name.
TEST(Files, SafeFileNameNeverLeavesTheFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"UA3ABC", "UA3ABC"}, {"UA3ABC/P", "UA3ABC_P"}, {"../x", ".._x"},
      {"a/b", "a_b"},       {"a\\b", "a_b"},          {"..", "_"},
      {".", "_"},           {"...", "___"},           {"", "_"},
      {"x:y*?|", "x_y___"}, {"Отчёт", "Отчёт"},       {"a\nb", "a_b"},
  };
  TempDir dir;
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    std::string name = SafeFileName(in);
    EXPECT_EQ(name, out);
    EXPECT_EQ((dir / name).lexically_normal().parent_path(), dir.path());
  }
  // A long name is cut, and never inside a character: "Ж" would straddle byte 200.
  EXPECT_EQ(SafeFileName(std::string(199, 'x') + "ЖЖЖ"), std::string(199, 'x'));
}

// The 12 bytes hold CR LF, a NUL and 0xFF. The length argument keeps the NUL from ending the
// string, so the round trip proves there is no line-ending or text translation. Writing under
// "new" shows that missing folders are created. The empty write shows that old content is fully
// replaced.
TEST(Files, WholeFileRoundTrip) {
  TempDir dir;
  const std::string bytes("line\r\n\0\xFF end", 12);
  WriteFileAtomic(dir / "new" / "file.bin", bytes);
  EXPECT_EQ(ReadFileBytes(dir / "new" / "file.bin"), bytes);
  EXPECT_EQ(GetBytes(dir / "new" / "file.bin"), bytes);
  WriteFileAtomic(dir / "new" / "file.bin", "");
  EXPECT_EQ(ReadFileBytes(dir / "new" / "file.bin"), "");
}

// A link stays a link and the file it names is written; a pipe or a device (/dev/stdout)
// is written into, never replaced by a plain file.
TEST(Files, AWriteFollowsALinkAndWritesIntoAPipe) {
  TempDir dir;
  PutBytes(dir / "settings.ini", "old");
  // A relative target, resolved against the link's own folder.
  std::filesystem::create_symlink("settings.ini", dir / "link.ini");
  WriteFileAtomic(dir / "link.ini", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(GetBytes(dir / "settings.ini"), "new");

  std::filesystem::create_symlink("nowhere.ini", dir / "dangling.ini");
  // The link points at nothing, yet reading the name afterwards gives the written text.
  WriteFileAtomic(dir / "dangling.ini", "made");
  EXPECT_EQ(GetBytes(dir / "dangling.ini"), "made");

  const auto fifo = dir / "pipe";
  EXPECT_EQ(test::ThroughPipe(fifo, [&] { WriteFileAtomic(fifo, "through"); }), "through");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // Exactly four entries remain after every write, so no temporary file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);
}

// A missing file and a folder both fail to read. The FileError keeps the exact path and repeats it
// in its message.
TEST(Files, UnreadableFileIsAnErrorNamingIt) {
  TempDir dir;
  for (const auto& path : {dir / "missing.cbr", dir.path()}) {
    SCOPED_TRACE(path.string());
    try {
      ReadFileBytes(path);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), path);
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
    }
  }
  // Writing to a path that is a folder must throw rather than replace it.
  EXPECT_THROW(WriteFileAtomic(dir.path(), "x"), FileError);
}

}  // namespace
}  // namespace quillmar::core
