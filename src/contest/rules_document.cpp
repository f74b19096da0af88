/*
 * Resolves the rules-document name from a configuration to a file and turns the result into the
 * menu text. The name is trimmed and backslashes become slashes before any check; absolute names
 * and ".." parts are refused without touching the disk, and the first case-insensitive match that
 * is a regular file wins.
 */
#include "contest/rules_document.h"

#include "contest/conf_paths.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::contest {

namespace fs = std::filesystem;

RulesDocument FindRulesDocument(const fs::path& home, const std::string& name) {
  RulesDocument doc;
  doc.name = name;
  std::string relative = std::string(core::Trim(name));
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  // A blank name leaves the state at kNotNamed.
  if (relative.empty()) return doc;
  // A drive letter or a leading "/" makes the name absolute; ".." components would climb
  // out. Neither is followed.
  bool absolute = relative.front() == '/' || (relative.size() > 1 && relative[1] == ':');
  bool climbs = false;
  // Because backslashes were converted first, "a\..\b" is caught here too.
  for (const std::string& part : core::Split(relative, '/')) {
    if (part == "..") climbs = true;
  }
  if (absolute || climbs) {
    doc.state = RulesState::kRefused;
    return doc;
  }
  // The program folder is searched before CONF/, so a file of the same name there wins.
  for (const fs::path& dir : {home, ConfDir(home)}) {
    if (auto found = core::FindNoCase(dir, relative)) {
      std::error_code ec;
      // A matching directory is skipped, and the search goes on to the next folder.
      if (fs::is_regular_file(*found, ec)) {
        doc.state = RulesState::kFound;
        doc.path = *found;
        return doc;
      }
    }
  }
  doc.state = RulesState::kMissing;
  return doc;
}

RulesDocument FindRulesDocument(const fs::path& home, const ContestConfig& config) {
  return FindRulesDocument(home, config.Text(ConfKey::kName_Polovenie_file));
}

std::string RulesDocumentProblem(const RulesDocument& doc) {
  switch (doc.state) {
    case RulesState::kNotNamed:
      return "Положение соревнований не указано в конфигурации";
    case RulesState::kFound:
      return {};
    case RulesState::kMissing:
      return "Файл положения соревнований не найден: " + doc.name;
    case RulesState::kRefused:
      return "Файл положения соревнований должен лежать в папке программы: " + doc.name;
  }
  return {};
}

}  // namespace quillmar::contest
