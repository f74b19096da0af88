#pragma once
// The bench's printout: one table per size, then the sizes side by side with the targets.

#include <iosfwd>
#include <optional>
#include <vector>

#include "bench_setup.h"
#include "measure.h"
#include "process.h"

namespace quillmar::bench {

// End-to-end targets at 5,000 reports: under a minute and 4 GB, and a time per QSO no more
// than half as much again as at 1,000 reports.
inline constexpr int kTargetReports = 5000;
inline constexpr int kBaseReports = 1000;
inline constexpr double kTargetSeconds = 60;
inline constexpr double kTargetPeakMb = 4096;
inline constexpr double kTargetRatio = 1.5;
// The judging at most 8x the time of reading and splitting the files; the judging document
// adding at most a fifth to the judging time and 100 MB to its peak; the publication of
// everything --out writes under a minute more than the judging, with the peak under 2 GB.
inline constexpr double kTargetFloorRatio = 8;
inline constexpr double kTargetDocumentShare = 0.20;
inline constexpr double kTargetDocumentMb = 100;
inline constexpr double kTargetPublishSeconds = 60;
inline constexpr double kTargetPublishPeakMb = 2048;

struct MeasuredRun {
  ChildOutcome outcome;
  ChildReport report;
};

struct SizeResult {
  ContestSize size;
  ContestFolder folder;
  MeasuredRun floor;
  MeasuredRun staged;  // the fastest of the repeats
  int repeats = 1;
  std::optional<MeasuredRun> workflow;
  double load_before = 0;
  double load_after = 0;
};

// Judging stages only: without the publication and its claimed tables.
Sample JudgingTime(const ChildReport& report);
Sample PublishingTime(const ChildReport& report);
Sample DocumentTime(const ChildReport& report);

void PrintSize(std::ostream& out, const SizeResult& result);
void PrintSummary(std::ostream& out, const std::vector<SizeResult>& results);

}  // namespace quillmar::bench
