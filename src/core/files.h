#pragma once
// File helpers: whole-file reads and safe writes, and file look-up that ignores letter case
// the way the reports' home platform does.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::core {

namespace fs = std::filesystem;

// A file could not be opened, read or written. what() names the file.
class FileError : public std::runtime_error {
 public:
  FileError(const fs::path& path, const std::string& what);
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFileBytes(const fs::path& path);
// Writes through a temporary file in the same folder and renames it over the target, so a
// crash never leaves a half-written file. Where the path is a link, the file it names is
// written and the link stays; a device or a pipe standing there (/dev/stdout) is written into
// as it is (see WriteTargetOf).
void WriteFileAtomic(const fs::path& path, std::string_view bytes);

// Where writing `path` lands: a link is followed, so that the link stays and the file it
// names is replaced; `in_place` when what stands there is neither a file nor a folder (a
// device, a pipe), which is written into rather than replaced by a temporary renamed over
// it. A link that leads nowhere is replaced.
struct WriteTarget {
  fs::path path;
  bool in_place = false;
};
WriteTarget WriteTargetOf(const fs::path& path);
// A name beside `path` ("NAME.tmpNNNNNN") that nothing holds yet, for a file written whole
// before it is renamed over `path`. Throws FileError when none is found.
fs::path TemporaryBeside(const fs::path& path);

// Looks `name` up inside `dir` ignoring letter case (exact match preferred). `name` may hold
// several components separated by "/" or "\\" ("CONF/rdxc.sud"); each is looked up in turn.
// A ".." component is never followed: the answer is then nullopt.
std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name);
// The path to use for `name` in `dir`: the existing file whatever its case, else dir/name.
fs::path ResolveNoCase(const fs::path& dir, std::string_view name);

// File mask match as on Windows: "*" and "?" wildcards, letters compared ignoring case.
bool MatchMask(std::string_view name, std::string_view mask);

// Files (not folders) directly inside dir whose names match the mask, sorted by name.
std::vector<fs::path> ListFiles(const fs::path& dir, std::string_view mask = "*");
std::vector<fs::path> ListDirs(const fs::path& dir);

// Makes a text (a call sign, a tab caption) safe as one file-name component: path
// separators, "..", control characters and characters no file system takes become "_", and
// a very long text is cut at a character boundary.
std::string SafeFileName(std::string_view text);

}  // namespace quillmar::core
