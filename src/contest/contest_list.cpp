/*
 * Lists the contest containers of the CONF folder with the three names each holds in section
 * ContestName, and sorts them for the menu. It also picks entries by the last contest chosen or by
 * a command-line name. Every container is opened with the same container key.
 */
#include "contest/contest_list.h"

#include <algorithm>

#include "contest/conf_paths.h"
#include "contest/schema.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::contest {

namespace {

// Ordering ignoring case, on characters.
int CompareNoCase(std::string_view a, std::string_view b) {
  // Both sides are upper-cased and compared as code points, so the order follows characters, not
  // UTF-8 bytes.
  std::u32string ua = core::ToUtf32(core::ToUpper(a));
  std::u32string ub = core::ToUtf32(core::ToUpper(b));
  return ua.compare(ub);
}

std::string ReadName(const TDataFile& file, ConfKey key) {
  const KeyDef& d = Def(key);
  // An absent name reads as empty. On a damaged container a failed look-up throws ConfFormatError,
  // which ends the whole listing.
  return file.ReadString(d.section, d.key, "");
}

}  // namespace

std::vector<ContestEntry> ListContests(const std::filesystem::path& home,
                                       std::string_view container_key) {
  std::vector<ContestEntry> entries;
  for (const auto& path : core::ListFiles(ConfDir(home), "*.conf")) {
    TDataFile file(path, std::string(container_key));
    entries.push_back({ReadName(file, ConfKey::kContest_name),
                       ReadName(file, ConfKey::kName_cfg_file),
                       ReadName(file, ConfKey::kContest_name_cbr), path});
  }
  // stable_sort keeps the ListFiles order for entries whose three names are equal ignoring case.
  std::stable_sort(entries.begin(), entries.end(), [](const ContestEntry& a, const ContestEntry& b) {
    if (int c = CompareNoCase(a.contest_name, b.contest_name)) return c < 0;
    if (int c = CompareNoCase(a.name_cfg_file, b.name_cfg_file)) return c < 0;
    return CompareNoCase(a.contest_name_cbr, b.contest_name_cbr) < 0;
  });
  return entries;
}

std::vector<std::size_t> EntriesToChooseAgain(const std::vector<ContestEntry>& entries,
                                              std::string_view last_contest) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The match is exact and case-sensitive, unlike the menu sort.
    if (entries[i].contest_name_cbr == last_contest) out.push_back(i);
  }
  return out;
}

std::optional<std::size_t> FindContest(const std::vector<ContestEntry>& entries,
                                       std::string_view name) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].contest_name_cbr == name) return i;
  }
  // This pass runs only when no Contest_name_cbr matches, so an exact name wins over a file-name
  // match anywhere in the list.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (core::EqualsNoCase(entries[i].file.stem().string(), name)) return i;
  }
  return std::nullopt;
}

}  // namespace quillmar::contest
