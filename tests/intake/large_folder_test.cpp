// A large folder read end to end. Disabled in ordinary runs: it writes about 70 MB of
// reports. Run it with --gtest_also_run_disabled_tests to see the time a folder takes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "intake/open_folder.h"
#include "intake_test_util.h"

namespace quillmar::intake {
namespace {

// Builds a distinct call for each i below 6760 from i's last digit and two letters. For example, i
// = 27 gives digit 7, 'A' + 2 = 'C' and 'A' + 0 = 'A', so "R7ACA". The five characters and the
// terminator fit the 16-byte buffer.
std::string CallOf(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "R%dA%c%c", i % 10, 'A' + (i / 10) % 26, 'A' + (i / 260) % 26);
  return buf;
}

class LargeFolderTest : public test::IntakeTest {};

TEST_F(LargeFolderTest, DISABLED_ThousandReportsOfThousandQsos) {
  constexpr int kReports = 1000;
  constexpr int kQsos = 1000;
  // The settings text names a subgroup block after the default contest's cbr, so the timed run
  // distributes participants as well as reading them.
  UseContest({},
             "[Podgroup_Contest_TEST-CUP]\nOb_k=2\n1Par0=SO\n1Par2=SINGLE-OP\n"
             "2Par0=CW\n2Par4=CW\n");
  for (int i = 0; i < kReports; ++i) {
    std::string call = CallOf(i);
    std::string text = "START-OF-LOG: 3.0\r\nCONTEST: TEST-CUP\r\nCALLSIGN: " + call +
                       "\r\nCATEGORY-OPERATOR: SINGLE-OP\r\nCREATED-BY: Gen " +
                       std::to_string(i % 7) + "\r\n";
    char line[160];
    // QSOs alternate 3520 and 7020. The hour is 19 for the first 600 QSOs and 20 after that, and
    // the minute is (q / 10) % 60. The other call comes from report (i + q + 1) % kReports, so the
    // reports' calls cross-refer.
    for (int q = 0; q < kQsos; ++q) {
      std::snprintf(line, sizeof line,
                    "QSO: %5d CW 2024-03-21 %02d%02d %-13s 599 %03d %-4s %-13s 599 %03d %s\r\n",
                    q % 2 ? 3520 : 7020, 19 + q / 600, (q / 10) % 60, call.c_str(), q % 1000, "AD",
                    CallOf((i + q + 1) % kReports).c_str(), (q * 7) % 1000, "AL");
      text += line;
    }
    text += "END-OF-LOG:\r\n";
    PutReport(call + ".cbr", text);
  }
  // Only OpenFolder is timed, both by the steady clock and by CPU clock, so writing the 1000 files
  // is not counted.
  auto start = std::chrono::steady_clock::now();
  std::clock_t cpu_start = std::clock();
  ASSERT_EQ(OpenFolder(session(), reports_.path()), OpenStatus::kRead);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  start)
                .count();
  long cpu_ms = static_cast<long>((std::clock() - cpu_start) * 1000 / CLOCKS_PER_SEC);
  EXPECT_EQ(session().reports.size(), static_cast<std::size_t>(kReports));
  std::cout << kReports << " reports x " << kQsos << " QSOs opened (scan, read, tours, "
            << "statistics, distribution) in " << ms << " ms (" << cpu_ms << " ms CPU)\n";
}

}  // namespace
}  // namespace quillmar::intake
