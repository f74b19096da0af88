#pragma once
// Opening a report folder, the way every opening goes: the reset, the scan and, in a flat
// folder with at least two reports, the reading with everything that follows it (tours,
// statistics, distribution). Also the recent-folder list and the starting folder of the
// folder dialog, kept in SOption.ini.
//
// These are intake's part of an opening. The windows and qlm open folders through
// workflow::OpenFolder and workflow::Reload, which add the steps of the layers above
// (the EDI conversion within the scan, the serial-number rule after reading).

#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "core/ini.h"
#include "intake/scan.h"

namespace quillmar::intake {

enum class OpenStatus {
  kNoFolder,     // no report folder (without a chosen contest none is taken): nothing scanned
  kNoContest,    // scanned, but reading needs a chosen contest
  kFolderError,  // the folder does not exist; the judge was told
  kTooFew,       // fewer than two reports: listed, not read
  kRead,         // flat folder: read and distributed
  kReadyToRead,  // folder tree: scanned, ReadReports reads it ("ПРОВЕРКА ОТЧЁТОВ")
};

// Reset, then (with a chosen contest) `folder` becomes the report folder, then the scan and,
// in a flat folder, the reading. The folder dialog and the recent-folder menu end here.
OpenStatus OpenFolder(app::Session& session, const std::filesystem::path& folder);
// "Перезагрузить отчёты": reset, then the same folder scanned and read again.
OpenStatus Reload(app::Session& session);
// The scan of the current folder and, when it asks for it, the reading.
OpenStatus ScanAndRead(app::Session& session);
// The pieces of the above: the reset with the new folder, and the opening's status after a
// scan (kRead: the reports are to be read now, and the caller reads them).
void StartOpening(app::Session& session, const std::filesystem::path& folder);
OpenStatus StatusOfScan(const app::Session& session, ScanStatus scan);

// Recent folders: SOption.ini, section OpenPutch, keys OpenPutch1 .. OpenPutch5, newest
// first; the non-empty ones in key order.
inline constexpr int kRecentFolders = 5;
std::vector<std::string> RecentFolders(const core::IniFile& settings);
// What the folder dialog's " ОТКРЫТЬ" writes: OpenSDir/OpenSDir, and the folder at the top
// of the recent list unless it is already there (a sixth entry drops out).
void RememberFolder(core::IniFile& settings, const std::string& folder);
// The same on the program folder's SOption.ini (read, changed, saved).
void RememberFolder(const std::filesystem::path& home, const std::filesystem::path& folder);

}  // namespace quillmar::intake
