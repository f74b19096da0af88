#pragma once
// "Положение соревнований": the rules document a configuration names (Name_Polovenie_file).
// The name comes from a configuration file another judge may have written, so it is only
// ever looked up inside the program folder; the desktop opens what is found with the
// default program.

#include <filesystem>
#include <string>

#include "contest/contest_config.h"

namespace quillmar::contest {

enum class RulesState {
  kNotNamed,  // the configuration names no document: the menu item says so
  kFound,     // `path` is the document
  kMissing,   // named, but no such file in the program folder
  kRefused,   // an absolute name or one leading out of the program folder
};

struct RulesDocument {
  RulesState state = RulesState::kNotNamed;
  std::string name;             // Name_Polovenie_file as the configuration gives it
  std::filesystem::path path;   // kFound: the file
};

// Looks the name up ignoring letter case in the program folder, then in CONF/. "\\" counts
// as a folder separator, as configurations from the older program write it.
RulesDocument FindRulesDocument(const std::filesystem::path& home, const std::string& name);
RulesDocument FindRulesDocument(const std::filesystem::path& home, const ContestConfig& config);

// The text of the menu item or its message: "Положение соревнований не указано в
// конфигурации", "Файл положения соревнований не найден: NAME", ...; empty for kFound.
std::string RulesDocumentProblem(const RulesDocument& document);

}  // namespace quillmar::contest
