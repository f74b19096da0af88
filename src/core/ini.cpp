/*
 * Loads a settings file into an ordered list of sections, each an ordered list of key and value
 * entries, answers typed reads from it, and writes it back. The constructor reads the file as
 * Windows-1251 (or as UTF-8 when it starts with a mark) and hands UTF-8 text to Parse; FromText
 * parses text that has no file behind it. Look-ups of sections and keys ignore letter case and
 * return the first match. Writes change only the list in memory; Save turns it back into
 * Windows-1251 text and replaces the file atomically.
 */
#include "core/ini.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "core/files.h"
#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::core {

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  // A file that does not exist leaves the object empty rather than failing, and a later Save
  // creates it at path_.
  if (!std::filesystem::exists(path_, ec)) return;
  std::string bytes = ReadFileBytes(path_);
  // Our own files are Windows-1251; one saved by an editor as UTF-8 with a mark is read too.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    // The mark is cut off first, and any invalid byte after it becomes "?" before parsing.
    Parse(SanitizeUtf8(std::string_view(bytes).substr(3)));
  } else {
    Parse(Cp1251ToUtf8(bytes));
  }
}

IniFile IniFile::FromText(std::string_view utf8) {
  IniFile ini;
  ini.Parse(utf8);
  return ini;
}

void IniFile::Parse(std::string_view utf8) {
  // current points into sections_ and is fetched again at every header, because adding a section
  // may move the vector's storage.
  Section* current = nullptr;
  for (const std::string& raw : SplitLines(utf8)) {
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      auto close = line.find(']');
      // Trace: "[ Main ] x" finds ']' at 7 and takes substr(1, 6), " Main ", trimmed to "Main". A
      // header lacking ']' takes everything after '['.
      std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      // A section that appears twice is merged into its first appearance.
      current = &EnsureSection(name);
      continue;
    }
    // Key lines that come before the first section header are dropped.
    if (!current) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = Trim(line.substr(0, eq));
    std::string_view value = Trim(line.substr(eq + 1));
    if (key.empty()) continue;
    // Windows drops one pair of quotes around a value.
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                              (value.front() == '\'' && value.back() == '\''))) {
      // Trace: "\"a b\"" gives a b. A lone quote (size 1) or mismatched quotes such as "\"x'" stay
      // as they are.
      value = value.substr(1, value.size() - 2);
    }
    auto& entries = current->entries;
    bool seen = std::any_of(entries.begin(), entries.end(),
                            [&](const Entry& e) { return EqualsNoCase(e.key, key); });
    if (!seen) entries.push_back({std::string(key), std::string(value)});  // first one wins
  }
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  for (const auto& s : sections_) {
    if (EqualsNoCase(s.name, name)) return &s;
  }
  return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  // The non-const overload reuses the const search; casting constness away is valid because this
  // object is not const.
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

IniFile::Section& IniFile::EnsureSection(std::string_view name) {
  // The returned reference points into sections_, so adding another section later can invalidate
  // it.
  if (Section* s = FindSection(name)) return *s;
  sections_.push_back({std::string(name), {}});
  return sections_.back();
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  for (const auto& e : s->entries) {
    if (EqualsNoCase(e.key, key)) return e.value;
  }
  return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  auto v = Find(section, key);
  return v ? *v : std::string(fallback);
}

namespace {

// A whole number as the settings files hold it: decimal, or hexadecimal written "$1F" or
// "0x1F", optionally negative.
std::optional<std::int64_t> ParseIniInteger(std::string_view text) {
  // Decimal text is tried first, and the hexadecimal forms only when that fails.
  if (auto n = ParseInt(text)) return n;
  std::string_view t = Trim(text);
  bool negative = !t.empty() && t.front() == '-';
  if (negative) t.remove_prefix(1);
  if (t.size() > 1 && t.front() == '$') {
    t.remove_prefix(1);
  } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2);
  } else {
    return std::nullopt;
  }
  std::uint64_t v = 0;
  auto res = std::from_chars(t.data(), t.data() + t.size(), v, 16);
  if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
  // Values above the int64 maximum are refused so that the casts below stay defined.
  if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  // "$FFFFFFFF" is -1, as a 32-bit integer reads it.
  auto n = v <= 0xFFFFFFFFu ? static_cast<std::int64_t>(static_cast<std::int32_t>(v))
                            : static_cast<std::int64_t>(v);
  // Trace: "-$FFFFFFFF" reads as -1 and is negated to 1, while "0x100000000" stays 4294967296.
  return negative ? -n : n;
}

}  // namespace

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  auto v = Find(section, key);
  if (!v) return fallback;
  auto n = ParseIniInteger(*v);
  // A value out of int range gives the fallback rather than a truncated number: "0x100000000"
  // gives the fallback.
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(*n);
}

std::optional<bool> ParseIniBool(std::string_view value) {
  // Any number counts, so "2" and "$FF" are true. Otherwise only "true" and "false" in any ASCII
  // case are accepted; anything else yields nullopt, and ReadBool then returns its fallback.
  if (auto n = ParseIniInteger(value)) return *n != 0;
  std::string_view t = Trim(value);
  if (AsciiEqualsNoCase(t, "true")) return true;
  if (AsciiEqualsNoCase(t, "false")) return false;
  return std::nullopt;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  auto v = Find(section, key);
  if (!v) return fallback;
  return ParseIniBool(*v).value_or(fallback);
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const {
  auto v = Find(section, key);
  if (!v) return fallback;
  auto d = ParseDouble(*v);
  return d ? *d : fallback;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = EnsureSection(section);
  // A line break inside a value would make a new line of the file: keep it on one line.
  std::string clean(value);
  for (char& c : clean) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  // An existing key keeps its position and its first spelling; only its value changes. A new key
  // goes to the end of its section.
  for (auto& e : s.entries) {
    if (EqualsNoCase(e.key, key)) {
      e.value = std::move(clean);
      return;
    }
  }
  s.entries.push_back({std::string(key), std::move(clean)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  // These are written as "1" and "0", which ParseIniBool reads back through its integer branch.
  WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const {
  return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key).has_value();
}

void IniFile::EraseSection(std::string_view section) {
  // The match ignores case. Parse and EnsureSection never make two sections of one name, so at
  // most one is removed.
  sections_.erase(std::remove_if(sections_.begin(), sections_.end(),
                                 [&](const Section& s) { return EqualsNoCase(s.name, section); }),
                  sections_.end());
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = FindSection(section);
  if (!s) return;
  auto& en = s->entries;
  en.erase(std::remove_if(en.begin(), en.end(),
                          [&](const Entry& e) { return EqualsNoCase(e.key, key); }),
           en.end());
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> out;
  for (const auto& s : sections_) out.push_back(s.name);
  return out;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = FindSection(section)) {
    for (const auto& e : s->entries) out.push_back(e.key);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::SectionValues(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (const Section* s = FindSection(section)) {
    for (const auto& e : s->entries) out.emplace_back(e.key, e.value);
  }
  return out;
}

// Trace: sections A{k=v} and B give "[A]\r\nk=v\r\n\r\n[B]\r\n". Comment lines, skipped lines and
// quotes dropped by Parse are not written back.
std::string IniFile::ToText() const {
  std::string out;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += "[" + sections_[i].name + "]\r\n";
    for (const auto& e : sections_[i].entries) out += e.key + "=" + e.value + "\r\n";
  }
  return out;
}

void IniFile::Save() const {
  // An object made by FromText has no path and cannot be saved.
  if (path_.empty()) throw FileError(path_, "INI file has no path");
  // The file is always written as Windows-1251 without a mark, even when it was read as marked
  // UTF-8.
  WriteFileAtomic(path_, Utf8ToCp1251(ToText()));
}

}  // namespace quillmar::core
