#pragma once
// INI files as the program's settings files use them: Windows-1251 on disk, CR LF, section
// and key names compared ignoring case, sections and keys kept in file order. The whole
// file is held in memory; Save() writes it through a temporary file, so writing never
// loses the other sections and keys and a crash never leaves a half-written file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar::core {

// An INI boolean value as ReadBool takes it: an integer (decimal or hexadecimal) other than
// 0 is true, "true"/"false" in any case; anything else is no boolean.
std::optional<bool> ParseIniBool(std::string_view value);

class IniFile {
 public:
  IniFile() = default;
  // Reads the file when it exists; a missing file is an empty INI.
  explicit IniFile(std::filesystem::path path);
  // Parses INI text already decoded to UTF-8 (no file behind it until SetPath).
  static IniFile FromText(std::string_view utf8);

  const std::filesystem::path& path() const { return path_; }
  void SetPath(std::filesystem::path path) { path_ = std::move(path); }

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback = {}) const;
  // Decimal or hexadecimal ("$1F", "0x1F"); a value that is not a whole number, or does not
  // fit an int, gives the fallback.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // Integer ≠ 0 is true; "true"/"false" are accepted too; anything else gives the fallback.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  // Decimal with "." (or ","); anything else gives the fallback.
  double ReadFloat(std::string_view section, std::string_view key, double fallback) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, long long value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  std::vector<std::string> Sections() const;
  // Keys and values of a section in the order they stand in the file.
  std::vector<std::string> Keys(std::string_view section) const;
  std::vector<std::pair<std::string, std::string>> SectionValues(std::string_view section) const;

  // The file's text (UTF-8, CR LF).
  std::string ToText() const;
  // Writes the file in Windows-1251 (characters it lacks become "?"), creating its folder.
  // Throws FileError.
  void Save() const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  void Parse(std::string_view utf8);
  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);
  Section& EnsureSection(std::string_view name);

  std::filesystem::path path_;
  std::vector<Section> sections_;
};

}  // namespace quillmar::core
