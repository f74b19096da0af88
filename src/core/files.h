#pragma once
// File helpers: whole-file reads and safe writes, and file look-up that ignores letter case
// the way the reports' home platform does.

#include <filesystem>
#include <functional>
#include <ostream>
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
// written and the link stays (a link that leads nowhere is replaced); a device or a pipe
// standing there (/dev/stdout) is written into as it is.
void WriteFileAtomic(const fs::path& path, std::string_view bytes);
// The same for a text too big to hold, which `write` puts into the stream as it is made;
// it is not synced to the disk before the rename.
void WriteFileStreamed(const fs::path& path, const std::function<void(std::ostream&)>& write);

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
