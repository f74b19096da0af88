/*
 * Prepares a report folder for reading. Files with the configured extensions are renamed to
 * upper-case names ending in ".CBR", blanks are taken out of report file names, and the sorted
 * "*.cbr" files become the parallel report_files and report_sources lists. StartScan must run
 * first: it checks the folder, starts the timing and does the renaming. ListReports then builds
 * the lists, the skipped-file list and, in folder-tree mode, the tree, the distribution rows and
 * the subgroups. Every listing passes through a sort on upper-cased names, so the order does not
 * depend on the order in which the directory returns entries.
 */
#include "intake/scan.h"

#include <algorithm>

#include "contest/subgroups.h"
#include "core/files.h"
#include "core/text.h"
#include "intake/report_files.h"

namespace quillmar::intake {

namespace fs = std::filesystem;

namespace {

std::string FileNameText(const fs::path& p) { return p.filename().string(); }

// The entries of a folder sorted as the reports' home platform lists them: by name,
// letter case ignored.
std::vector<fs::directory_entry> SortedEntries(const fs::path& dir) {
  std::vector<fs::directory_entry> out;
  std::error_code ec;
  // Iteration stops quietly at the first error, so an unreadable folder yields the entries read so
  // far, possibly none.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    out.push_back(*it);
  }
  std::vector<std::pair<std::string, std::size_t>> keys;
  for (std::size_t i = 0; i < out.size(); ++i) {
    keys.emplace_back(core::ToUpper(FileNameText(out[i].path())), i);
  }
  // Names equal apart from case, such as "b.cbr" and "B.CBR", share the key "B.CBR"; the raw name
  // then decides, so the order stays total and repeatable.
  std::sort(keys.begin(), keys.end(), [&out](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return out[a.second].path().filename() < out[b.second].path().filename();
  });
  std::vector<fs::directory_entry> sorted;
  for (const auto& k : keys) sorted.push_back(out[k.second]);
  return sorted;
}

// A symbolic link to a folder does not count as a folder here, so the recursive walks never follow
// a link into another folder.
bool IsRealDirectory(const fs::directory_entry& e) {
  std::error_code ec;
  return e.is_directory(ec) && !e.is_symlink(ec);
}

// Walks the whole folder tree, in flat mode too, and lists by bare name every file that is not a
// report. ".cbr" files at any depth are left out, and a link to a folder is neither entered nor
// listed.
void ListSkipped(app::Session& session, const fs::path& dir) {
  for (const fs::directory_entry& e : SortedEntries(dir)) {
    std::error_code ec;
    if (IsRealDirectory(e)) {
      ListSkipped(session, e.path());
    } else if (!e.is_directory(ec)) {
      std::string name = FileNameText(e.path());
      if (core::ToUpper(e.path().extension().string()) != ".CBR") {
        // Only this exact spelling is the filter file; any other is a stray file.
        if (name == "FILTR.ini") {
          session.filter_configured = true;
        } else {
          session.skipped_files.push_back(name);
        }
      }
    }
    session.progress().ProcessPending();
  }
}

}  // namespace

std::string ReportNameOf(std::string_view file_name) {
  std::string upper = core::ToUpper(file_name);
  // The cut is at the first ".CBR" anywhere in the name, not only at the end: "ua3abc.cbr" gives
  // "UA3ABC" and "a.cbr.cbr" gives "A". A name without it is only upper-cased.
  std::size_t cut = upper.find(".CBR");
  if (cut != std::string::npos) upper.resize(cut);
  return upper;
}

void RenameExtension(const fs::path& dir, std::string_view extension, bool recursive) {
  // Works on a sorted snapshot of the folder, so a file renamed here is not met again in the same
  // walk.
  for (const fs::directory_entry& e : SortedEntries(dir)) {
    std::error_code ec;
    if (IsRealDirectory(e)) {
      if (recursive) RenameExtension(e.path(), extension, true);
      continue;
    }
    if (!e.is_regular_file(ec)) continue;
    std::string ext = e.path().extension().string();
    // The extension is compared without its dot. A file with no extension, or a bare ".", has
    // fewer than two characters and is passed over. Example: with `extension` "log", "r1.Log"
    // becomes "R1.CBR".
    if (ext.size() < 2 || !core::EqualsNoCase(std::string_view(ext).substr(1), extension)) {
      continue;
    }
    std::string stem = core::ToUpper(e.path().stem().string());
    // A failed rename is ignored: the file keeps its old name and, unless that already ends in
    // ".cbr", later counts among the skipped files.
    RenameNoReplace(e.path(), e.path().parent_path() / (stem + ".CBR"));
  }
}

void RemoveBlanksFromNames(const fs::path& dir) {
  for (const fs::path& file : core::ListFiles(dir, "*.cbr")) {
    std::string name = FileNameText(file);
    // Only the space character is removed: "UA 3ABC.cbr" becomes "UA3ABC.cbr". When that name is
    // taken, the file keeps its blank, which then stays in its report name.
    if (name.find(' ') == std::string::npos) continue;
    std::string compact;
    for (char c : name) {
      if (c != ' ') compact.push_back(c);
    }
    RenameNoReplace(file, file.parent_path() / compact);
  }
}

std::vector<fs::path> ListReportFiles(const fs::path& dir) {
  std::vector<fs::path> files = core::ListFiles(dir, "*.cbr");
  std::vector<std::pair<std::string, fs::path>> keyed;
  for (fs::path& f : files) keyed.emplace_back(core::ToUpper(FileNameText(f)), std::move(f));
  // The keys are upper-cased file names, so the order ignores case; pairs with equal keys fall
  // back to comparing the paths.
  std::sort(keyed.begin(), keyed.end());
  std::vector<fs::path> out;
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

void BuildFolderTree(app::Session& session) {
  // Everything the tree feeds is cleared first, so a second scan does not add to the first. The
  // distribution is cut back to one row before the report rows are appended.
  session.subfolders.clear();
  session.report_tree.clear();
  session.report_files.clear();
  session.report_sources.clear();
  session.distribution.SetRowCount(1);
  if (session.HasContest()) session.contest->subgroups = contest::EmptySubgroupTable();
  for (const fs::directory_entry& e : SortedEntries(session.report_folder)) {
    if (IsRealDirectory(e)) session.subfolders.push_back(FileNameText(e.path()));
  }
  // Only direct sub-folders are read, and ".cbr" files lying in the report folder itself are not
  // listed in this mode. A sub-folder without reports still gets a tree node and a subgroup row.
  for (const std::string& sub : session.subfolders) {
    fs::path dir = session.report_folder / sub;
    app::TreeFolder node{sub, {}};
    RemoveBlanksFromNames(dir);
    for (const fs::path& file : ListReportFiles(dir)) {
      std::string name = ReportNameOf(FileNameText(file));
      // These appends keep report_files and report_sources in step, so entry i of the list has its
      // sub-folder and file at index i of report_sources.
      session.report_files.push_back(name);
      session.report_sources.push_back({sub, file});
      node.reports.push_back(name);
      session.distribution.AppendRow({name, sub});
    }
    session.report_tree.push_back(std::move(node));
    if (session.HasContest()) session.contest->subgroups.AppendRow({sub});
  }
}

std::optional<ScanStatus> StartScan(app::Session& session) {
  if (session.report_folder.empty()) return ScanStatus::kNoFolder;
  std::error_code ec;
  if (!fs::is_directory(session.report_folder, ec)) {
    session.prompter().Message(
        "Ошибка выбора директории",
        "Невозможно открыть данную папку! Возможно данный путь не существует! Проверьте "
        "правильность пути!",
        core::MessageIcon::kError);
    return ScanStatus::kFolderError;
  }
  // In folder-tree mode the renaming reaches every folder below the report folder; in flat mode it
  // covers only the folder itself.
  const bool tree = session.settings.folder_layout == app::FolderLayout::kTree;
  const fs::path& folder = session.report_folder;
  session.journal.Line("Выбор директории, сканирование выбранной папки, поиск отчетов Cabrillo...");
  session.journal.Separator();
  session.report_files.clear();
  session.report_sources.clear();
  // ListReports stops this timing only in folder-tree mode with at least two reports; otherwise it
  // keeps running.
  session.StartTiming();

  if (session.settings.rename_report_extensions) {
    for (const std::string& ext : session.settings.report_extensions) {
      if (!ext.empty()) RenameExtension(folder, ext, tree);
    }
  }
  // nullopt means the caller goes on with ListReports, with any EDI conversion placed between the
  // two.
  return std::nullopt;
}

std::vector<fs::path> EdiFolders(const app::Session& session) {
  if (session.settings.folder_layout == app::FolderLayout::kTree) {
    return core::ListDirs(session.report_folder);
  }
  return {session.report_folder};
}

ScanStatus ListReports(app::Session& session) {
  const bool tree = session.settings.folder_layout == app::FolderLayout::kTree;
  const fs::path& folder = session.report_folder;
  if (tree) {
    BuildFolderTree(session);
  } else {
    RemoveBlanksFromNames(folder);
    for (const fs::path& file : ListReportFiles(folder)) {
      session.report_files.push_back(ReportNameOf(FileNameText(file)));
      session.report_sources.push_back({"", file});
    }
  }
  ListSkipped(session, folder);
  // to_judge counts every listed report, even when there are too few to read.
  session.to_judge = static_cast<int>(session.report_files.size());
  if (session.report_files.size() < 2) return ScanStatus::kTooFew;
  // Flat mode returns with the timing still running, since the reading follows at once. Tree mode
  // stops the timing and waits for the judge's "ПРОВЕРКА ОТЧЁТОВ".
  if (!tree) return ScanStatus::kReadNext;
  session.commands.check_reports = true;
  session.StopTiming();
  return ScanStatus::kReadyToRead;
}

ScanStatus ScanFolder(app::Session& session) {
  if (auto ended = StartScan(session)) return *ended;
  return ListReports(session);
}

}  // namespace quillmar::intake
