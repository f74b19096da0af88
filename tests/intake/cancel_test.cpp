/*
 * Checks that reading a report folder stops between reports once core::Progress says it is
 * cancelled, keeping the reports already taken.
 */
#include <gtest/gtest.h>

#include "intake/open_folder.h"
#include "intake/read_reports.h"
#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

// Asks to stop once `reports` reports have been taken (the gauge moved past them).
class StopAfterReports : public core::Progress {
 public:
  explicit StopAfterReports(std::size_t reports) : reports_(reports) {}
  // Counts positions from zero. After position 1, done_ is 2, so a limit of 2 cancels before the
  // third report is read.
  void SetPosition(std::size_t position) override { done_ = position + 1; }
  bool Cancelled() const override { return done_ >= reports_; }

 private:
  std::size_t reports_;
  std::size_t done_ = 0;
};

class CancelReadingTest : public test::IntakeTest {};

TEST_F(CancelReadingTest, ReadingStopsBetweenReports) {
  UseContest({});
  for (const char* call : {"R1AA", "R1BB", "R1CC", "R1DD"}) {
    PutReport(std::string(call) + ".cbr",
              test::Cabrillo("TEST-CUP", call,
                             {"QSO: 3500 CW 2024-03-21 1901 " + std::string(call) +
                              " 599 001 AD UA9XX 599 002 AL"}));
  }
  StopAfterReports stop(2);
  session().SetProgress(stop);
  EXPECT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  // Four reports are present, but only the two read before cancellation become participants.
  EXPECT_EQ(session().participants.size(), 2u);
}

}  // namespace
}  // namespace quillmar::intake
