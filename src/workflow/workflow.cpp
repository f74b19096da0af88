/*
 * Runs the stages of opening a report folder in a fixed order, so every caller gets the same
 * sequence. Scan puts EDI conversion between the start of the scan and the listing. ScanAndRead
 * turns the scan result into an opening status and reads the reports only when that status is
 * kRead. OpenFolder and Reload both end in ScanAndRead, and OpenAndRead also does the reading that
 * a kReadyToRead status leaves to the caller.
 */
#include "workflow/workflow.h"

#include "convert/edi_converter.h"
#include "intake/contest_repair.h"
#include "intake/read_reports.h"
#include "intake/scan.h"
#include "scoring/participation.h"

namespace quillmar::workflow {

intake::ScanStatus Scan(app::Session& session) {
  // A status from StartScan means the scan ended early, so neither conversion nor listing runs.
  if (auto ended = intake::StartScan(session)) return *ended;
  if (session.settings.convert_edi) {
    for (const std::filesystem::path& dir : intake::EdiFolders(session)) {
      // Conversion comes before ListReports so that the converted reports are included in the
      // listing.
      convert::AutoConvertFolder(session, dir);
    }
  }
  return intake::ListReports(session);
}

namespace {

intake::OpenStatus ScanAndRead(app::Session& session) {
  const intake::OpenStatus status = intake::StatusOfScan(session, Scan(session));
  if (status == intake::OpenStatus::kRead) ReadReports(session);
  return status;
}

}  // namespace

intake::OpenStatus OpenFolder(app::Session& session, const std::filesystem::path& folder) {
  intake::StartOpening(session, folder);
  return ScanAndRead(session);
}

intake::OpenStatus Reload(app::Session& session) {
  session.Reset();
  return ScanAndRead(session);
}

void ReadReports(app::Session& session) {
  intake::ReadReports(session);
  // The serial-number rule acts only when its judging setting is on.
  scoring::ApplySerialNumberRule(session);
}

bool RepairContestLines(app::Session& session) {
  if (!intake::RepairContestLines(session)) return false;
  // Without a chosen contest there is nothing to reload, but true is still returned because the
  // judge agreed and the repair ran.
  if (session.HasContest()) Reload(session);
  return true;
}

intake::OpenStatus OpenAndRead(app::Session& session, const std::filesystem::path& folder) {
  intake::OpenStatus status = OpenFolder(session, folder);
  // kReadyToRead means the scan left the reading to the caller; reading here turns it into kRead,
  // and any other status is returned unchanged.
  if (status == intake::OpenStatus::kReadyToRead) {
    ReadReports(session);
    status = intake::OpenStatus::kRead;
  }
  return status;
}

}  // namespace quillmar::workflow
