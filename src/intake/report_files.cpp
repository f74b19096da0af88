#include "intake/report_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "core/files.h"

namespace quillmar::intake {

namespace fs = std::filesystem;

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(from, ec))) return false;
  if (auto existing = core::FindNoCase(to.parent_path(), to.filename().string())) {
    // Only the same file under another case of its name may be renamed: a change of
    // letter case, which no other file can lose anything by.
    if (!fs::equivalent(*existing, from, ec) || ec) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace flag: a hard link fails when the target exists.
  if (fs::is_directory(from, ec)) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  return ::unlink(from.c_str()) == 0;
}

std::optional<fs::path> ReportFileIn(const app::Session& session, std::string_view subfolder,
                                     std::string_view name) {
  if (!IsPlainName(name) || (!subfolder.empty() && !IsPlainName(subfolder))) {
    return std::nullopt;
  }
  fs::path dir = session.report_folder;
  if (!subfolder.empty()) {
    auto sub = core::FindNoCase(dir, subfolder);
    if (!sub) return std::nullopt;
    dir = *sub;
  }
  return core::FindNoCase(dir, std::string(name) + ".cbr");
}

std::optional<fs::path> ReportFileOf(const app::Session& session, std::size_t entry) {
  if (entry < session.report_sources.size()) {
    std::error_code ec;
    const fs::path& p = session.report_sources[entry].path;
    if (fs::is_regular_file(p, ec)) return p;
  }
  if (entry >= session.report_files.size()) return std::nullopt;
  // Not a conditional expression: with "" on one side it makes a temporary string, and
  // the view would outlive it.
  std::string_view sub;
  if (entry < session.report_sources.size()) sub = session.report_sources[entry].subfolder;
  return ReportFileIn(session, sub, session.report_files[entry]);
}

}  // namespace quillmar::intake
