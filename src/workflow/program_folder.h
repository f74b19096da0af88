#pragma once
// The program folder ("home") both programs work in: the one given, else $QUILLMAR_HOME,
// else ~/.local/share/quillmar. A folder that does not exist yet is created and filled from
// the installed defaults and Debian's country files; nothing already there is overwritten.

#include <filesystem>
#include <string>

namespace quillmar::workflow {

// Throws std::runtime_error with a one-line reason when the folder cannot be had.
std::filesystem::path ProgramFolder(const std::string& option);

}  // namespace quillmar::workflow
