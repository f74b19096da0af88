#pragma once
// Where report files lie, and the file operations of the report folder. Names that come
// from outside (a file name, a table cell, the judge's edit) are taken only as one plain
// name inside the report folder, and nothing is ever overwritten.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/session.h"

namespace quillmar::intake {

// A name that is one file-name component: not empty, no "/" or "\\", not "." or "..", no
// control character.
bool IsPlainName(std::string_view name);

// Renames or moves a file or folder unless the target exists (letter case ignored, as on
// the reports' home platform; a change of case alone is allowed). Never overwrites.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// The report `name` + ".cbr" in a sub-folder of the report folder (`subfolder` empty: the
// report folder itself), found ignoring case; nullopt when either name is not plain or
// there is no such file.
std::optional<std::filesystem::path> ReportFileIn(const app::Session& session,
                                                  std::string_view subfolder,
                                                  std::string_view name);

// The file of entry `entry` of the report file list, as the scan found it.
std::optional<std::filesystem::path> ReportFileOf(const app::Session& session, std::size_t entry);

}  // namespace quillmar::intake
