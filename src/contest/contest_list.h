#pragma once
// The contests of the program folder: one entry per CONF/*.conf, as the menu
// "Выбор соревнований" lists them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/data_file.h"

namespace quillmar::contest {

struct ContestEntry {
  std::string contest_name;      // ContestName/Contest_name: the menu caption
  std::string name_cfg_file;     // ContestName/Name_cfg_file: the entry's hint
  std::string contest_name_cbr;  // ContestName/Contest_name_cbr
  std::filesystem::path file;    // the container the three were read from
};

// Reads the three names of every CONF/*.conf and sorts the entries by Contest_name, then
// Name_cfg_file, then Contest_name_cbr, ignoring case. A damaged container throws
// ConfFormatError naming it, and no entry is listed at all, as the menu stays empty then.
std::vector<ContestEntry> ListContests(const std::filesystem::path& home,
                                       std::string_view container_key = kContainerKey);

// The entries to choose again at start: those whose Contest_name_cbr equals LastContest
// exactly, in menu order (each is chosen in turn; the last one stays chosen).
std::vector<std::size_t> EntriesToChooseAgain(const std::vector<ContestEntry>& entries,
                                              std::string_view last_contest);

// The entry a command line names: the first whose Contest_name_cbr is `name`, else the
// first whose container file name without ".conf" is `name` (ignoring case).
std::optional<std::size_t> FindContest(const std::vector<ContestEntry>& entries,
                                       std::string_view name);

}  // namespace quillmar::contest
