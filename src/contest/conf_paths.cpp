/*
 * Builds the paths of a contest's files under CONF and DAT. Each name is passed through
 * SafeFileName and then resolved ignoring letter case in its folder. The contest's own files are
 * named from Name_cfg_file, cut at ".cfg" or at its last dot.
 */
#include "contest/conf_paths.h"

#include "core/files.h"

namespace quillmar::contest {

namespace fs = std::filesystem;

// The cut is at the first ".cfg", wherever it stands: "a.cfg.cfg" gives "a". A name without it
// gives "", so the derived files become ".conf", ".sud" and so on.
std::string ConfBaseName(std::string_view name_cfg_file) {
  auto pos = name_cfg_file.find(".cfg");
  if (pos == std::string_view::npos) return {};
  return std::string(name_cfg_file.substr(0, pos));
}

fs::path ConfDir(const fs::path& home) { return core::ResolveNoCase(home, "CONF"); }
fs::path DatDir(const fs::path& home) { return core::ResolveNoCase(home, "DAT"); }

fs::path ConfFile(const fs::path& home, std::string_view file_name) {
  return core::ResolveNoCase(ConfDir(home), core::SafeFileName(file_name));
}

fs::path DatFile(const fs::path& home, std::string_view file_name) {
  return core::ResolveNoCase(DatDir(home), core::SafeFileName(file_name));
}

fs::path ContainerPath(const fs::path& home, std::string_view name_cfg_file) {
  return ConfFile(home, ConfBaseName(name_cfg_file) + ".conf");
}

fs::path DatesPath(const fs::path& home, std::string_view name_cfg_file) {
  return ConfFile(home, name_cfg_file);
}

// Unlike ConfBaseName, this cuts at the last dot. "FD.cfg" gives "FD.TTT" and "x.y.cfg" gives
// "x.y.TTT"; a name without a dot just gets ".TTT" appended.
fs::path TourTablePath(const fs::path& home, std::string_view name_cfg_file) {
  // The extension is the part after the last dot, as a file name's extension is.
  std::string name(name_cfg_file);
  auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return ConfFile(home, name + ".TTT");
}

fs::path JudgingPath(const fs::path& home, std::string_view name_cfg_file) {
  return ConfFile(home, ConfBaseName(name_cfg_file) + ".sud");
}

fs::path ClosingTextPath(const fs::path& home, std::string_view name_cfg_file,
                         std::string_view suffix) {
  return ConfFile(home, ConfBaseName(name_cfg_file) + std::string(suffix));
}

}  // namespace quillmar::contest
