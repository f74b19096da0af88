#pragma once
// The zip container of the office file formats: a package is written whole from named
// parts, and a part of an existing package can be read back.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmar::output {

struct ZipPart {
  std::string name;  // path inside the package, "word/document.xml"
  std::string bytes;
};

// Writes the package through a temporary file beside it, replacing an existing file only
// when the new one is complete. Throws core::FileError.
void WriteZipPackage(const std::filesystem::path& file, const std::vector<ZipPart>& parts);

// The names of a package's parts, in stored order; nullopt when it is no readable zip file.
std::optional<std::vector<std::string>> ZipPartNames(const std::filesystem::path& file);
// One part's bytes; nullopt when the file or the part cannot be read.
std::optional<std::string> ReadZipPart(const std::filesystem::path& file, const std::string& name);

}  // namespace quillmar::output
