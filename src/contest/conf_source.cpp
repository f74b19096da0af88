/*
 * Turns an INI-style contest source into a container and back. BuildContainer parses sections and
 * keys, classifies each through the schema, checks values against their type, and hands them to
 * DataFileWriter. DumpContainer walks a TDataFile's records and writes them out as source text.
 * Both use Classify, so a key's type and spelling agree in both directions, and QuoteIfNeeded
 * keeps dumped values readable by the parser.
 */
#include "contest/conf_source.h"

#include <map>
#include <optional>

#include "contest/schema.h"
#include "core/files.h"
#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::contest {

namespace {

// What the schema makes of one section and key.
struct KeyClass {
  ValueType type = ValueType::kText;
  bool known = false;
  std::string section;  // the schema's spelling when known
  std::string key;
};

// A known key takes the schema's type and spelling. In a table section, the count key is an
// integer, and a cell key is text when its first part is at least 1 and its second is below the
// table's column count. Anything else is unknown text, kept as written.
KeyClass Classify(std::string_view section, std::string_view key) {
  if (auto id = FindKey(section, key)) {
    const KeyDef& d = Def(*id);
    return {d.type, true, std::string(d.section), std::string(d.key)};
  }
  if (auto table = FindTableSection(section)) {
    const TableDef& t = Def(*table);
    if (core::AsciiEqualsNoCase(key, t.count_key)) {
      return {ValueType::kInteger, true, std::string(t.section), std::string(t.count_key)};
    }
    if (auto cell = ParseCellKey(key); cell && cell->first >= 1 && cell->second < t.columns) {
      return {ValueType::kText, true, std::string(t.section), CellKey(cell->first, cell->second)};
    }
  }
  return {ValueType::kText, false, std::string(section), std::string(key)};
}

// Only 1, 0, true and false are accepted, with the words compared ignoring letter case and blanks
// trimmed. Anything else gives nullopt, which BuildContainer reports as an error.
std::optional<bool> ParseBool(std::string_view text) {
  text = core::Trim(text);
  if (text == "1" || core::AsciiEqualsNoCase(text, "true")) return true;
  if (text == "0" || core::AsciiEqualsNoCase(text, "false")) return false;
  return std::nullopt;
}

// Strips one pair of matching quotes, single or double, e.g. "a b" in double quotes gives a b.
// Mismatched ends or a single quote character are left alone.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Quotes a text that the source reader would otherwise trim or unquote.
std::string QuoteIfNeeded(const std::string& value) {
  if (value.empty()) return value;
  bool blank_edge = value.front() == ' ' || value.front() == '\t' || value.back() == ' ' ||
                    value.back() == '\t';
  // Edge blanks would be trimmed and matching outer quotes stripped when the parser reads the
  // value back. An extra pair of double quotes protects both, e.g. 'x' is written "'x'" and reads
  // back as 'x'.
  if (blank_edge || Unquote(value).size() != value.size()) return "\"" + value + "\"";
  return value;
}

struct SourceEntry {
  KeyClass cls;
  std::string value;
  std::size_t line;
};

struct SourceSection {
  std::string name;
  std::vector<SourceEntry> entries;
};

}  // namespace

ConfBuildResult BuildContainer(std::string_view source_bytes, std::string_view source_name,
                               std::string container_key) {
  std::string text;
  // Valid UTF-8 is taken as it is, minus a leading byte-order mark. Anything else is read as
  // Windows-1251 and converted.
  if (core::IsValidUtf8(source_bytes)) {
    if (source_bytes.substr(0, 3) == "\xEF\xBB\xBF") source_bytes.remove_prefix(3);
    text = std::string(source_bytes);
  } else {
    text = core::Cp1251ToUtf8(source_bytes);
  }
  ConfBuildResult result;
  auto where = [&](std::size_t line) {
    return std::string(source_name) + ":" + std::to_string(line) + ": ";
  };
  // Every error throws, carrying "name:line: ". Parsing stops at the first error, and nothing is
  // written.
  auto fail = [&](std::size_t line, const std::string& why) {
    throw ConfSourceError(where(line) + why);
  };

  std::vector<SourceSection> sections;
  SourceSection* current = nullptr;
  // Upper-cased "section\0key" to the line that first gave it.
  std::map<std::string, std::size_t> seen;
  std::vector<std::string> lines = core::SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t line_no = i + 1;
    std::string_view line = core::Trim(lines[i]);
    // Blank lines and lines starting with ; or # are comments.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') fail(line_no, "a section line must end with \"]\"");
      std::string name(core::Trim(line.substr(1, line.size() - 2)));
      if (name.empty()) fail(line_no, "empty section name");
      if (!FitsNameField(name)) fail(line_no, "section name longer than 40 bytes");
      // A section seen before, ignoring letter case, is reopened. Its new keys join the earlier
      // entries, and the first spelling of its name is kept.
      current = nullptr;
      for (auto& s : sections) {
        if (core::EqualsNoCase(s.name, name)) current = &s;
      }
      if (!current) current = &sections.emplace_back(SourceSection{name, {}});
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string_view::npos) fail(line_no, "expected KEY=VALUE or [SECTION]");
    if (!current) fail(line_no, "a key before the first [SECTION]");
    std::string key(core::Trim(line.substr(0, eq)));
    // The value is trimmed before it is unquoted, so quotes keep blanks inside them.
    std::string value(Unquote(core::Trim(line.substr(eq + 1))));
    if (key.empty()) fail(line_no, "empty key name");
    if (!FitsNameField(key)) fail(line_no, "key name longer than 40 bytes");
    KeyClass cls = Classify(current->name, key);
    // Duplicates are checked on the classified section and key, upper-cased. So "Key" and "KEY",
    // or a key repeated in a reopened section, clash, and the message names the first line.
    std::string id = core::ToUpper(cls.section) + '\0' + core::ToUpper(cls.key);
    if (auto [it, fresh] = seen.emplace(id, line_no); !fresh) {
      fail(line_no, "[" + current->name + "] " + key + " given again (first on line " +
                        std::to_string(it->second) + ")");
    }
    std::string what = "[" + cls.section + "] " + cls.key;
    // The type checks come before the warnings, so a bad value ends the build with no warnings
    // returned.
    if (cls.type == ValueType::kInteger && !core::ParseInt32(value)) {
      fail(line_no, what + ": \"" + value + "\" is not an integer");
    }
    if (cls.type == ValueType::kBool && !ParseBool(value)) {
      fail(line_no, what + ": \"" + value + "\" is not a boolean (0, 1, true or false)");
    }
    if (!cls.known) {
      result.warnings.push_back(where(line_no) + what + ": unknown key, stored as text");
    }
    // A Windows-1251 round trip that changes the text means some characters cannot be stored. The
    // value is still stored; only a warning is added.
    if (core::Cp1251ToUtf8(core::Utf8ToCp1251(value)) != value) {
      result.warnings.push_back(where(line_no) + what +
                                ": characters outside Windows-1251 stored as \"?\"");
    }
    current->entries.push_back({std::move(cls), std::move(value), line_no});
  }

  // Entries are written section by section in first-appearance order, so a reopened section's keys
  // come out together. Every integer and boolean was checked above, so the dereferences hold.
  DataFileWriter writer(std::move(container_key));
  for (const auto& s : sections) {
    for (const auto& e : s.entries) {
      switch (e.cls.type) {
        case ValueType::kText:
          writer.AddString(e.cls.section, e.cls.key, e.value);
          break;
        case ValueType::kInteger:
          writer.AddInteger(e.cls.section, e.cls.key, *core::ParseInt32(e.value));
          break;
        case ValueType::kBool:
          writer.AddBool(e.cls.section, e.cls.key, *ParseBool(e.value));
          break;
      }
    }
  }
  result.bytes = writer.Bytes();
  return result;
}

std::vector<std::string> BuildContainerFile(const std::filesystem::path& source,
                                            const std::filesystem::path& out,
                                            std::string container_key) {
  std::string bytes = core::ReadFileBytes(source);
  // The output file is written only when the build did not throw.
  ConfBuildResult result = BuildContainer(bytes, source.string(), std::move(container_key));
  core::WriteFileAtomic(out, result.bytes);
  return std::move(result.warnings);
}

std::string DumpContainer(const TDataFile& file) {
  std::vector<RecordHeader> records = file.Records();
  std::vector<std::string> order;  // sections in first-appearance order
  std::map<std::string, std::vector<std::string>> lines_of;  // by upper-cased section
  std::map<std::string, bool> read_before;  // upper-cased "section\0key" already shown
  // Records are walked in file order. Sections are grouped ignoring letter case, under the
  // spelling of their first record.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const RecordHeader& h = records[i];
    std::string sec_id = core::ToUpper(h.section);
    if (!lines_of.count(sec_id)) order.push_back(h.section);
    auto& out = lines_of[sec_id];
    KeyClass cls = Classify(h.section, h.key);
    std::string block = file.RecordBlock(i);
    std::string value;
    std::string absent;
    switch (cls.type) {
      case ValueType::kText:
        // A text value ends at its first zero byte and is converted from Windows-1251.
        value = core::Cp1251ToUtf8(std::string_view(block).substr(0, block.find('\0')));
        break;
      case ValueType::kInteger:
        if (block.size() < 4) {
          absent = "integer block of " + std::to_string(block.size()) + " bytes";
        } else {
          // The integer is read as 4 little-endian bytes, and any further bytes are ignored. E.g.
          // 01 00 00 00 gives 1, and FF FF FF FF gives -1.
          std::uint32_t v = 0;
          for (int b = 3; b >= 0; --b) {
            v = (v << 8) | static_cast<unsigned char>(block[static_cast<std::size_t>(b)]);
          }
          value = std::to_string(static_cast<std::int32_t>(v));
        }
        break;
      case ValueType::kBool:
        if (block.empty()) {
          absent = "empty boolean block";
        } else {
          // Any nonzero first byte reads as true.
          value = block[0] != '\0' ? "1" : "0";
        }
        break;
    }
    std::string id = sec_id + '\0' + core::ToUpper(h.key);
    // Only a name's first record is shown as a value. Later records and too-short blocks become
    // ";" lines, which the parser skips, so a rebuilt source has no clashing keys.
    bool duplicate = !read_before.emplace(id, true).second;
    if (duplicate) {
      out.push_back("; " + h.key + ": a later record of the same name, never read");
    } else if (!absent.empty()) {
      out.push_back("; " + h.key + ": " + absent + ", read as absent");
    } else {
      out.push_back(h.key + "=" + QuoteIfNeeded(value));
    }
  }
  std::string text;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Sections after the first are separated by a blank line.
    if (i > 0) text += "\n";
    text += "[" + order[i] + "]\n";
    for (const auto& l : lines_of[core::ToUpper(order[i])]) text += l + "\n";
  }
  return text;
}

}  // namespace quillmar::contest
