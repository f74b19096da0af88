#pragma once
// Where a contest's files live. The names come from the configuration (Name_cfg_file,
// SG_CTY_FileDB), i.e. from outside: each is made one plain file name, so it never leaves
// CONF/ or DAT/, and it is looked up ignoring letter case.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar::contest {

// Name_cfg_file up to (not including) the first ".cfg"; empty when it holds no ".cfg".
std::string ConfBaseName(std::string_view name_cfg_file);

// <home>/CONF/<file_name> and <home>/DAT/<file_name>, the existing file whatever its case.
std::filesystem::path ConfFile(const std::filesystem::path& home, std::string_view file_name);
std::filesystem::path DatFile(const std::filesystem::path& home, std::string_view file_name);
std::filesystem::path ConfDir(const std::filesystem::path& home);
std::filesystem::path DatDir(const std::filesystem::path& home);

// The files of one contest, by its Name_cfg_file.
std::filesystem::path ContainerPath(const std::filesystem::path& home,
                                    std::string_view name_cfg_file);  // BASE.conf
std::filesystem::path DatesPath(const std::filesystem::path& home,
                                std::string_view name_cfg_file);  // Name_cfg_file itself
std::filesystem::path TourTablePath(const std::filesystem::path& home,
                                    std::string_view name_cfg_file);  // extension -> .TTT
std::filesystem::path JudgingPath(const std::filesystem::path& home,
                                  std::string_view name_cfg_file);  // BASE.sud
std::filesystem::path ClosingTextPath(const std::filesystem::path& home,
                                      std::string_view name_cfg_file,
                                      std::string_view suffix);  // BASE_EN.txt, BASE_RU.txt

}  // namespace quillmar::contest
