#pragma once
// Contest configurations exchanged between judges: one zip archive holding a contest's
// files — the container (.conf), the dates file, the judging settings (.sud), the tour table
// (.TTT), the closing texts (_RU.txt, _EN.txt), the subgroup definitions (the contest's
// section of SOption.ini) and the list and call-sign files its extra result tables read.
// Inside the archive every file lies under CONF/ or DAT/ as in the program folder, beside a
// small manifest; importing takes only plain file names from it, so nothing it holds can be
// written outside those two folders.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/prompter.h"

namespace quillmar::workflow {

inline constexpr std::string_view kArchiveManifest = "quillmar-contest.ini";
inline constexpr std::string_view kArchiveSubgroups = "subgroups.ini";

// A broken, foreign or unsafe archive, or a contest that cannot be exported. The text
// names the file.
class ContestArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ExportResult {
  std::vector<std::string> entries;   // archive entry names, in stored order
  std::vector<std::string> missing;   // files the extra tables name that the folder lacks
};

// Writes the archive of the contest named `name` (Contest_name_cbr, or the container's file
// name without ".conf", as `qlm contest` takes it). The archive file is replaced only when
// the new one is complete. Throws ContestArchiveError for an unknown contest,
// core::FileError when a file cannot be read or the archive written.
ExportResult ExportContest(const std::filesystem::path& home, std::string_view name,
                           const std::filesystem::path& archive);

enum class ImportStatus {
  kImported,
  kDeclined,  // the contest (or a file it brings) exists and the judge said no: nothing written
};

struct ImportResult {
  ImportStatus status = ImportStatus::kDeclined;
  std::string contest_name;     // Contest_name of the imported container
  std::string contest_cbr;      // Contest_name_cbr
  std::string name_cfg_file;    // Name_cfg_file
  std::vector<std::filesystem::path> written;  // files written (SOption.ini included)
  std::vector<std::filesystem::path> replaced;  // of them, those that existed with other bytes
};

// Reads the archive whole and checks it before anything is written: the manifest, every
// entry name (CONF/<name> or DAT/<name> with one plain file name), the sizes, and that the
// container reads and names its dates file. Files that already exist with the same bytes are
// left alone; when any would be replaced (or the contest's subgroups differ) the prompter is
// asked once, and "no" writes nothing. Throws ContestArchiveError (naming the archive) for a
// broken or unsafe archive, core::FileError when a file cannot be written.
ImportResult ImportContest(const std::filesystem::path& home, const std::filesystem::path& archive,
                           core::Prompter& prompter);

}  // namespace quillmar::workflow
