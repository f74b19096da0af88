/*
 * Each opening runs in the same order: the reset, then the scan, and a reading only when the scan
 * reports a flat folder ready to read and a contest is chosen. The recent-folder list and the
 * dialog's starting folder are read from and written to INI sections. The recent list is rebuilt
 * from its non-empty keys, changed in memory, then written back from key 1.
 */
#include "intake/open_folder.h"

#include <algorithm>

#include "app/settings.h"
#include "core/files.h"
#include "intake/read_reports.h"

namespace quillmar::intake {

namespace {

constexpr char kRecentSection[] = "OpenPutch";
constexpr char kLastFolderSection[] = "OpenSDir";

std::string RecentKey(int position) { return "OpenPutch" + std::to_string(position); }

}  // namespace

OpenStatus StatusOfScan(const app::Session& session, ScanStatus scan) {
  switch (scan) {
    case ScanStatus::kNoFolder:
      return OpenStatus::kNoFolder;
    case ScanStatus::kFolderError:
      return OpenStatus::kFolderError;
    case ScanStatus::kTooFew:
      return OpenStatus::kTooFew;
    case ScanStatus::kReadyToRead:
      return OpenStatus::kReadyToRead;
    case ScanStatus::kReadNext:
      break;
  }
  // A flat folder that is ready to read becomes kRead only with a chosen contest; otherwise it is
  // kNoContest and nothing is read.
  return session.HasContest() ? OpenStatus::kRead : OpenStatus::kNoContest;
}

OpenStatus ScanAndRead(app::Session& session) {
  const OpenStatus status = StatusOfScan(session, ScanFolder(session));
  // Only kRead reads here; a folder tree stops at kReadyToRead and is read later.
  if (status == OpenStatus::kRead) ReadReports(session);
  return status;
}

void StartOpening(app::Session& session, const std::filesystem::path& folder) {
  session.Reset();
  // Without a chosen contest the new folder is not stored.
  if (session.HasContest()) session.report_folder = folder;
}

OpenStatus OpenFolder(app::Session& session, const std::filesystem::path& folder) {
  StartOpening(session, folder);
  return ScanAndRead(session);
}

OpenStatus Reload(app::Session& session) {
  session.Reset();
  return ScanAndRead(session);
}

std::vector<std::string> RecentFolders(const core::IniFile& settings) {
  std::vector<std::string> out;
  for (int k = 1; k <= kRecentFolders; ++k) {
    std::string path = settings.ReadString(kRecentSection, RecentKey(k));
    if (!path.empty()) out.push_back(std::move(path));
  }
  return out;
}

void RememberFolder(core::IniFile& settings, const std::string& folder) {
  settings.WriteString(kLastFolderSection, kLastFolderSection, folder);
  std::vector<std::string> recent = RecentFolders(settings);
  // A folder already listed keeps its place; only the starting folder above was updated.
  if (std::find(recent.begin(), recent.end(), folder) != recent.end()) return;
  recent.insert(recent.begin(), folder);
  // Five entries plus a new one make six, and the oldest drops out.
  if (recent.size() > static_cast<std::size_t>(kRecentFolders)) recent.resize(kRecentFolders);
  // Keys are numbered from 1 again, so the list stays newest first.
  for (std::size_t k = 0; k < recent.size(); ++k) {
    settings.WriteString(kRecentSection, RecentKey(static_cast<int>(k) + 1), recent[k]);
  }
}

void RememberFolder(const std::filesystem::path& home, const std::filesystem::path& folder) {
  core::IniFile settings(core::ResolveNoCase(home, app::kSettingsFileName));
  RememberFolder(settings, folder.string());
  settings.Save();
}

}  // namespace quillmar::intake
