#pragma once
// The scan of a report folder: other report extensions renamed to ".CBR", blanks taken out
// of report names, EDI files converted, and the report file list, the skipped-file list
// and (folder-tree mode) the tree of sub-folders filled. The list is sorted by name, so two
// runs over one folder read the reports in the same order.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "intake/hooks.h"

namespace quillmar::intake {

enum class ScanStatus {
  kNoFolder,     // no report folder set: nothing happened
  kFolderError,  // the folder does not exist; the judge was told
  kTooFew,       // fewer than two reports: listed, not read
  kReadNext,     // flat folder: the reports are to be read now
  kReadyToRead,  // folder tree: "ПРОВЕРКА ОТЧЁТОВ" is enabled
};

// Scans session.report_folder (steps of the scan in order; the reading is the caller's).
ScanStatus ScanFolder(app::Session& session, const IntakeHooks& hooks = {});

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
