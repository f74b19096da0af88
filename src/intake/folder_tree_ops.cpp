/*
 * Changes reports and sub-folders of the folder-tree layout on disk and brings the session's
 * in-memory views in step. Each change touches the disk first. Only after that succeeds are the
 * report tree, distribution table, report sources and loaded reports updated, and, for a
 * sub-folder rename, the subgroup definitions as well. A failed change therefore leaves the
 * session as it was. Renames go through RenameNoReplace, and copies use no overwrite option, so an
 * existing name blocks the change. The node functions reorder or drop entries of the tree list
 * only and leave the disk alone.
 */
#include "intake/folder_tree_ops.h"

#include <algorithm>
#include <functional>
#include <string>

#include "contest/subgroups.h"
#include "core/files.h"
#include "intake/report_files.h"
#include "intake/scan.h"

namespace quillmar::intake {

namespace fs = std::filesystem;

namespace {

using app::DistributionCol;

// One message serves every rename failure, whatever its cause.
void TellRenameFailed(app::Session& session) {
  session.prompter().Message("Ошибка переименования",
                             "Невозможно переименовать папку/файл! Возможно данное имя уже "
                             "существует!",
                             core::MessageIcon::kError);
}

// Exact, case-sensitive comparison; the first folder with that name is returned.
app::TreeFolder* TreeNode(app::Session& session, std::string_view name) {
  for (app::TreeFolder& f : session.report_tree) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Only the first occurrence is removed.
void EraseFirst(std::vector<std::string>& list, std::string_view value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

// The distribution row of report `name` in sub-folder `sub`, or npos.
std::size_t DistributionRow(const app::Session& session, std::string_view sub,
                            std::string_view name) {
  const core::Table& d = session.distribution;
  for (std::size_t r = 1; r < d.RowCount(); ++r) {
    // Both the call and the sub-folder must match, since the same call can stand in several
    // sub-folders.
    if (d.Cell(r, DistributionCol::kCall) == name && d.Cell(r, DistributionCol::kSubgroup) == sub) {
      return r;
    }
  }
  return core::Table::npos;
}

std::optional<fs::path> Subfolder(const app::Session& session, std::string_view name) {
  // The name must be plain and listed in subfolders; the disk folder is then found without regard
  // to case, so the two may differ in case.
  if (!IsPlainName(name)) return std::nullopt;
  if (std::find(session.subfolders.begin(), session.subfolders.end(), name) ==
      session.subfolders.end()) {
    return std::nullopt;
  }
  return core::FindNoCase(session.report_folder, name);
}

}  // namespace

int AddReports(app::Session& session, std::string_view subfolder,
               const std::vector<fs::path>& files) {
  auto dir = Subfolder(session, subfolder);
  if (!dir) return 0;
  int copied = 0;
  for (const fs::path& file : files) {
    std::string name = file.filename().string();
    // Non-plain file names are skipped without a message.
    if (!IsPlainName(name)) continue;
    // The existence check ignores case, so a file differing only in case from one already there is
    // refused.
    if (core::FindNoCase(*dir, name)) {
      session.prompter().Message("Ошибка загрузки отчета", "Файл с таким именем уже существует!",
                                 core::MessageIcon::kError);
      continue;
    }
    std::error_code ec;
    // copy_options::none fails on an existing target; the error_code overload reports failures
    // instead of throwing.
    if (!fs::copy_file(file, *dir / name, fs::copy_options::none, ec)) {
      session.prompter().Message("Ошибка загрузки отчета", file.string() + ": " + ec.message(),
                                 core::MessageIcon::kError);
      continue;
    }
    ++copied;
  }
  // When nothing was copied, the session is left untouched.
  if (copied == 0) return 0;
  // Loaded reports are dropped and the tree is rebuilt from disk; checking needs at least two
  // report files.
  session.missing_reports.SetRowCount(1);
  session.participants.clear();
  session.reports.clear();
  session.report_paths.SetRowCount(1);
  BuildFolderTree(session);
  session.to_judge = static_cast<int>(session.report_files.size());
  session.commands.check_reports = session.report_files.size() >= 2;
  return copied;
}

bool MoveReport(app::Session& session, std::string_view from_subfolder, std::string_view name,
                std::string_view to_subfolder) {
  auto source = ReportFileIn(session, from_subfolder, name);
  auto target_dir = Subfolder(session, to_subfolder);
  // Both sub-folders must be known ones, and the source report must exist.
  if (!source || !target_dir || !Subfolder(session, from_subfolder)) return false;
  fs::path target = *target_dir / source->filename();
  if (!RenameNoReplace(*source, target)) return false;

  if (app::TreeFolder* from = TreeNode(session, from_subfolder)) EraseFirst(from->reports, name);
  // The moved report is appended at the end of the target folder's list.
  if (app::TreeFolder* to = TreeNode(session, to_subfolder)) to->reports.emplace_back(name);
  std::size_t row = DistributionRow(session, from_subfolder, name);
  if (row != core::Table::npos) {
    session.distribution.SetCell(row, DistributionCol::kSubgroup, to_subfolder);
  }
  for (app::ReportSource& s : session.report_sources) {
    // Sources are matched by sub-folder plus file name, and both are replaced by the new location.
    if (s.subfolder == from_subfolder && s.path.filename() == source->filename()) {
      s = {std::string(to_subfolder), target};
    }
  }
  for (auto& report : session.reports) {
    if (report->name == name && report->subfolder == from_subfolder) {
      report->subfolder = std::string(to_subfolder);
    }
  }
  return true;
}

bool RenameReport(app::Session& session, std::string_view subfolder, std::string_view old_name,
                  std::string_view new_name) {
  auto source = ReportFileIn(session, subfolder, old_name);
  if (!source || !IsPlainName(new_name)) {
    TellRenameFailed(session);
    return false;
  }
  // The new file always ends in ".cbr": "UA1A.CBR" renamed to UA1B becomes "UA1B.cbr".
  fs::path target = source->parent_path() / (std::string(new_name) + ".cbr");
  if (!RenameNoReplace(*source, target)) {
    TellRenameFailed(session);
    return false;
  }
  std::size_t row = DistributionRow(session, subfolder, old_name);
  if (row != core::Table::npos) session.distribution.SetCell(row, DistributionCol::kCall, new_name);
  if (app::TreeFolder* node = TreeNode(session, subfolder)) {
    std::replace(node->reports.begin(), node->reports.end(), std::string(old_name),
                 std::string(new_name));
  }
  for (std::size_t o = 0; o < session.report_sources.size(); ++o) {
    app::ReportSource& s = session.report_sources[o];
    if (s.subfolder == subfolder && s.path.filename() == source->filename()) {
      s.path = target;
      // report_files is indexed in parallel to report_sources; the bound check guards a shorter
      // list.
      if (o < session.report_files.size()) session.report_files[o] = std::string(new_name);
    }
  }
  for (auto& report : session.reports) {
    if (report->name == old_name && report->subfolder == subfolder) {
      report->name = std::string(new_name);
    }
  }
  return true;
}

bool RenameSubfolder(app::Session& session, std::string_view old_name, std::string_view new_name) {
  auto source = Subfolder(session, old_name);
  if (!source || !IsPlainName(new_name)) {
    TellRenameFailed(session);
    return false;
  }
  // The target is built from new_name exactly as given, inside the report folder.
  fs::path target = session.report_folder / new_name;
  if (!RenameNoReplace(*source, target)) {
    TellRenameFailed(session);
    return false;
  }
  const std::string old_text(old_name), new_text(new_name);
  core::Table& d = session.distribution;
  for (std::size_t r = 1; r < d.RowCount(); ++r) {
    if (d.Cell(r, DistributionCol::kSubgroup) == old_text) {
      d.SetCell(r, DistributionCol::kSubgroup, new_text);
    }
  }
  std::replace(session.subfolders.begin(), session.subfolders.end(), old_text, new_text);
  if (app::TreeFolder* node = TreeNode(session, old_name)) node->name = new_text;
  for (app::ReportSource& s : session.report_sources) {
    // Each source keeps its file name, placed under the renamed folder.
    if (s.subfolder == old_text) s = {new_text, target / s.path.filename()};
  }
  for (auto& report : session.reports) {
    if (report->subfolder == old_text) report->subfolder = new_text;
  }
  // Subgroup definitions carrying the old name are renamed, so the definitions keep naming the
  // folders.
  if (session.HasContest()) {
    core::Table& defs = session.contest->subgroups;
    for (std::size_t r = 1; r < defs.RowCount(); ++r) {
      if (defs.Cell(r, contest::SubgroupCol::kName) == old_text) {
        defs.SetCell(r, contest::SubgroupCol::kName, new_text);
      }
    }
  }
  return true;
}

// Removes the first node with that name from the tree only; the disk is untouched.
void RemoveFolderNode(app::Session& session, std::string_view name) {
  auto& tree = session.report_tree;
  auto it = std::find_if(tree.begin(), tree.end(),
                         [name](const app::TreeFolder& f) { return f.name == name; });
  if (it != tree.end()) tree.erase(it);
}

void RemoveReportNode(app::Session& session, std::string_view subfolder, std::string_view name) {
  if (app::TreeFolder* node = TreeNode(session, subfolder)) EraseFirst(node->reports, name);
}

namespace {

// Moves the element `is_moved` picks to stand before the one `is_target` picks; false when
// either is missing or nothing would change.
template <typename T, typename Is>
bool MoveBefore(std::vector<T>& list, Is is_moved, Is is_target) {
  auto from = std::find_if(list.begin(), list.end(), is_moved);
  auto to = std::find_if(list.begin(), list.end(), is_target);
  // from + 1 == to means the element already stands just before the target.
  if (from == list.end() || to == list.end() || from == to || from + 1 == to) return false;
  // For [A,B,C,D], moving A before D rotates A..C into [B,C,A,D]; moving D before B rotates B..D
  // into [A,D,B,C].
  if (from < to) {
    std::rotate(from, from + 1, to);
  } else {
    std::rotate(to, from, from + 1);
  }
  return true;
}

}  // namespace

bool MoveTreeNode(app::Session& session, std::string_view folder, std::string_view report,
                  std::string_view before_folder, std::string_view before_report) {
  // An empty report name means a whole folder node moves among the folders.
  if (report.empty()) {
    using Is = std::function<bool(const app::TreeFolder&)>;
    return MoveBefore<app::TreeFolder, Is>(
        session.report_tree, [folder](const app::TreeFolder& f) { return f.name == folder; },
        [before_folder](const app::TreeFolder& f) { return f.name == before_folder; });
  }
  // A report moves only within its own folder and only before another report of that folder.
  if (before_report.empty() || folder != before_folder) return false;
  app::TreeFolder* node = TreeNode(session, folder);
  if (!node) return false;
  using Is = std::function<bool(const std::string&)>;
  return MoveBefore<std::string, Is>(
      node->reports, [report](const std::string& r) { return r == report; },
      [before_report](const std::string& r) { return r == before_report; });
}

}  // namespace quillmar::intake
