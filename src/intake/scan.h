#pragma once
// The scan of a report folder: other report extensions renamed to ".CBR", blanks taken out
// of report names, and the report file list, the skipped-file list and (folder-tree mode)
// the tree of sub-folders filled. The list is sorted by name, so two runs over one folder
// read the reports in the same order. The EDI conversion, which belongs to a layer above,
// goes between StartScan and ListReports (workflow::OpenFolder puts it there).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"

namespace quillmar::intake {

enum class ScanStatus {
  kNoFolder,     // no report folder set: nothing happened
  kFolderError,  // the folder does not exist; the judge was told
  kTooFew,       // fewer than two reports: listed, not read
  kReadNext,     // flat folder: the reports are to be read now
  kReadyToRead,  // folder tree: "ПРОВЕРКА ОТЧЁТОВ" is enabled
};

// The first step of the scan of session.report_folder: the folder checked, the timing
// started, other extensions renamed. A status when the scan ends here (no folder, a folder
// that does not exist), nullopt when ListReports goes on.
std::optional<ScanStatus> StartScan(app::Session& session);
// The folders whose EDI files become Cabrillo reports before the listing: the report
// folder, or in folder-tree mode each of its sub-folders.
std::vector<std::filesystem::path> EdiFolders(const app::Session& session);
// The second step: the report file list (and the tree), the skipped files, the count.
ScanStatus ListReports(app::Session& session);
// Both steps without a conversion between them (the reading is the caller's).
ScanStatus ScanFolder(app::Session& session);

// The report name of a ".cbr" file name: upper-cased and cut before the first ".CBR".
std::string ReportNameOf(std::string_view file_name);

// Renames every file directly in `dir` (and, with `recursive`, in every folder below it)
// whose extension is `extension` (letter case ignored) to its upper-cased name with the
// extension ".CBR". A file whose new name is taken stays as it is.
void RenameExtension(const std::filesystem::path& dir, std::string_view extension, bool recursive);
// Renames every "*.cbr" file of `dir` whose name holds a blank to the name without blanks.
void RemoveBlanksFromNames(const std::filesystem::path& dir);
// The "*.cbr" files of a folder, sorted by report name.
std::vector<std::filesystem::path> ListReportFiles(const std::filesystem::path& dir);

// Folder tree: the sub-folders, the tree, the report file list, the distribution rows and
// the subgroup definitions (one per sub-folder), built afresh.
void BuildFolderTree(app::Session& session);

}  // namespace quillmar::intake
