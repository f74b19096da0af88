/*
 * Stores a file that came from outside under a cleaned single-component name without replacing
 * anything already in the folder, and looks for an earlier identical copy. ReceivedFileName cleans
 * the name. SaveNewFile then walks the numbered forms that Numbered builds, skipping names present
 * in any letter case and creating the file exclusively. FindSameFile walks the same sequence,
 * comparing size first and then bytes, so both functions agree on which names belong to one
 * received file.
 */
#include "comms/fetch_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/files.h"

namespace quillmar::comms {

namespace fs = std::filesystem;

namespace {

// Upper bound on the numbered forms tried, so both loops end even in a folder crowded with copies.
constexpr int kMaxNumbered = 10000;

// "log.cbr", 3 → "log_3.cbr"; a name starting with its only dot keeps it as the stem.
std::string Numbered(const std::string& name, int n) {
  // Forms 1 and below are the plain name, so the first copy keeps its received name.
  if (n <= 1) return name;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "_" + std::to_string(n);
  return name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot);
}

}  // namespace

std::string ReceivedFileName(std::string_view name) {
  // Some senders give the whole path of the file on their computer.
  std::size_t cut = name.find_last_of("/\\");
  // Only the part after the last slash or backslash is kept: "C:\tmp\log.cbr" and
  // "/home/a/log.cbr" both become "log.cbr".
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  std::string safe = core::SafeFileName(name);
  while (!safe.empty() && (safe.front() == '.' || safe.front() == ' ')) safe.erase(0, 1);
  // Nothing usable is left, so the fixed name is used.
  if (safe.empty() || safe.find_first_not_of("._ ") == std::string::npos) return "attachment";
  return safe;
}

fs::path SaveNewFile(const fs::path& folder, std::string_view name, std::string_view bytes) {
  std::string safe = ReceivedFileName(name);
  for (int n = 1; n <= kMaxNumbered; ++n) {
    std::string candidate = Numbered(safe, n);
    if (core::FindNoCase(folder, candidate)) continue;
    fs::path path = folder / candidate;
    // O_EXCL: a file that appeared since the look-up is not overwritten either.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // The name was taken between the look-up and the open, so the next numbered form is tried.
      if (errno == EEXIST) continue;
      throw core::FileError(path, std::strerror(errno));
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        std::string reason = std::strerror(errno);
        ::close(fd);
        ::unlink(path.c_str());
        throw core::FileError(path, reason);
      }
      done += static_cast<std::size_t>(w);
    }
    if (::close(fd) != 0) throw core::FileError(path, std::strerror(errno));
    return path;
  }
  throw core::FileError(folder / safe, "no free name left for this file");
}

std::optional<fs::path> FindSameFile(const fs::path& folder, std::string_view name,
                                     std::string_view bytes) {
  std::string safe = ReceivedFileName(name);
  for (int n = 1; n <= kMaxNumbered; ++n) {
    auto existing = core::FindNoCase(folder, Numbered(safe, n));
    // The numbered forms are looked up in order, and the first one missing from the folder ends
    // the search.
    if (!existing) return std::nullopt;
    std::error_code ec;
    // Sizes are compared first so a file of another length is never read; a stat error skips the
    // candidate.
    if (fs::file_size(*existing, ec) != bytes.size() || ec) continue;
    try {
      // A candidate that cannot be read counts as not matching, and the search goes on.
      if (core::ReadFileBytes(*existing) == bytes) return existing;
    } catch (const core::FileError&) {
    }
  }
  return std::nullopt;
}

}  // namespace quillmar::comms
