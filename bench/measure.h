#pragma once
// Clocks and memory figures of the running process, and the line format in which a child
// run hands its measurements to the parent.

#include <chrono>
#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar::bench {

// Wall time and processor time (user + system) of this process, in seconds. The machine is
// shared, so the processor time says what the wall time would be on a quiet machine.
struct Sample {
  double wall = 0;
  double cpu = 0;
};

double CpuSeconds();
// Resident set now, and this program's peak so far, in kilobytes.
long CurrentRssKb();
long PeakRssKb();

class StageClock {
 public:
  StageClock();
  Sample Elapsed() const;

 private:
  std::chrono::steady_clock::time_point wall_start_;
  double cpu_start_;
};

// One measured stage as a child reports it.
struct StageFigures {
  std::string name;
  Sample time;
  long rss_kb = 0;    // resident after the stage
  long peak_kb = 0;   // peak so far
  std::string error;  // what the stage threw, if it did
};

// The child's report, one record a line, fields separated by tabs:
//   stage NAME WALL CPU RSS_KB PEAK_KB [ERROR]
//   info KEY VALUE
void WriteStage(std::ostream& out, const StageFigures& stage);
void WriteInfo(std::ostream& out, std::string_view key, std::string_view value);

struct ChildReport {
  std::vector<StageFigures> stages;
  std::vector<std::pair<std::string, std::string>> info;
  std::string Info(std::string_view key) const;  // empty when absent
  std::vector<std::string> InfoAll(std::string_view key) const;
  double InfoNumber(std::string_view key) const;  // 0 when absent
};
ChildReport ParseChildReport(std::string_view text);

// Runs `stage` with a clock around it and writes its record; an exception ends the stage and
// is recorded, and the caller goes on as the judging run does.
template <typename Stage>
StageFigures TimeStage(std::ostream& out, std::string name, Stage&& stage) {
  StageFigures figures;
  figures.name = std::move(name);
  StageClock clock;
  try {
    stage();
  } catch (const std::exception& e) {
    figures.error = e.what();
  }
  figures.time = clock.Elapsed();
  figures.rss_kb = CurrentRssKb();
  figures.peak_kb = PeakRssKb();
  WriteStage(out, figures);
  return figures;
}

}  // namespace quillmar::bench
