#pragma once
// The commands of the report tree (folder-tree mode): adding reports to a sub-folder,
// moving a report into another sub-folder, renaming a report or a sub-folder, taking a node
// off the tree. Files move only inside the report folder and never overwrite another file.

#include <filesystem>
#include <string_view>
#include <vector>

#include "app/session.h"

namespace quillmar::intake {

// "Загрузить отчет(ы)": copies the files into the sub-folder under their own names. A name
// already there (letter case ignored) is refused with "Файл с таким именем уже существует!"
// and the next file follows. When anything was copied, the tree, the report file list, the
// distribution rows and the subgroup definitions are built afresh, and the participant
// list, the loaded reports and the missing-report table are emptied (the folder is then
// ready to be read again). Returns the number of files copied.
int AddReports(app::Session& session, std::string_view subfolder,
               const std::vector<std::filesystem::path>& files);

// "Переместить в": moves report `name` from one sub-folder into another (same file name).
// On success the tree, the report's distribution row and the report file list follow;
// a failed move changes nothing. Returns whether the file moved.
bool MoveReport(app::Session& session, std::string_view from_subfolder, std::string_view name,
                std::string_view to_subfolder);

// "Переименовать" on a report node: the file name + ".cbr" becomes new_name + ".cbr" in its
// sub-folder; the report's distribution row, the tree and the report file list follow.
// On failure: "Невозможно переименовать папку/файл! Возможно данное имя уже существует!"
// titled "Ошибка переименования", and nothing changes.
bool RenameReport(app::Session& session, std::string_view subfolder, std::string_view old_name,
                  std::string_view new_name);

// "Переименовать" on a folder node: the sub-folder is renamed, and with it the distribution
// rows, the subgroup definition, the tree and the report file list; failure as above.
bool RenameSubfolder(app::Session& session, std::string_view old_name, std::string_view new_name);

// "Удалить из списка": the node leaves the tree only; files and lists stay.
void RemoveFolderNode(app::Session& session, std::string_view name);
void RemoveReportNode(app::Session& session, std::string_view subfolder, std::string_view name);

// A node dragged onto another is put before it, in the tree only: files, the report file
// list and the distribution stay as they are. A folder node goes before the target's folder
// node; a report node only before another report of its own folder, since a report shown
// under another folder than the one holding its file would mislead the judge ("Переместить
// в" moves the file). `report` / `before_report` are empty for folder nodes. Returns whether
// the tree changed.
bool MoveTreeNode(app::Session& session, std::string_view folder, std::string_view report,
                  std::string_view before_folder, std::string_view before_report);

}  // namespace quillmar::intake
