/*
 * Measures the running process and carries those figures from a child run to its parent as text.
 * StageClock takes wall and processor readings when built, and Elapsed subtracts them; TimeStage
 * adds CurrentRssKb and PeakRssKb and hands the figures to WriteStage, which prints one
 * tab-separated line. The parent captures the child's standard output, and ParseChildReport
 * rebuilds the stages and info pairs from it, so both sides must keep the field order WriteStage
 * and WriteInfo use.
 */
#include "measure.h"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

namespace quillmar::bench {

namespace {

// Joins whole seconds and microseconds, e.g. {2, 500000} gives 2.5.
double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Splits at every tab and keeps empty fields; a line without tabs, even an empty one, yields
// exactly one field, so the caller may always read the first.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

// On text that does not start with a number, from_chars leaves value untouched, so absent or
// malformed fields read as 0.
double Number(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Error texts and info values travel inside one tab-separated line.
std::string OneLine(std::string_view text) {
  // Replacing rather than dropping keeps the length; a tab left in would shift every later field
  // of the record.
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

long CurrentRssKb() {
  std::ifstream statm("/proc/self/statm");
  long pages_total = 0;
  long pages_resident = 0;
  if (!(statm >> pages_total >> pages_resident)) return 0;
  // statm counts pages: with 4096-byte pages, 300 resident pages give 300 * 4 = 1200 kB. An
  // unreadable file gives 0.
  return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// ru_maxrss of a started program also counts the peak of the process that started it (the
// kernel carries it over the exec), which would put the parent's memory into every child's
// figure; VmHWM belongs to this program's own memory alone.
long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The value follows the label with spaces and a kB unit; atol skips the spaces and stops at
    // the unit.
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

StageClock::StageClock()
    : wall_start_(std::chrono::steady_clock::now()), cpu_start_(CpuSeconds()) {}

Sample StageClock::Elapsed() const {
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start_;
  return {wall.count(), CpuSeconds() - cpu_start_};
}

void WriteStage(std::ostream& out, const StageFigures& stage) {
  char times[64];
  std::snprintf(times, sizeof times, "%.6f\t%.6f", stage.time.wall, stage.time.cpu);
  out << "stage\t" << OneLine(stage.name) << '\t' << times << '\t' << stage.rss_kb << '\t'
      << stage.peak_kb;
  if (!stage.error.empty()) out << '\t' << OneLine(stage.error);
  // Flushing each record puts it in the pipe at once, so stages finished before a later crash
  // still reach the parent.
  out << '\n' << std::flush;
}

void WriteInfo(std::ostream& out, std::string_view key, std::string_view value) {
  out << "info\t" << OneLine(key) << '\t' << OneLine(value) << '\n' << std::flush;
}

std::string ChildReport::Info(std::string_view key) const {
  for (const auto& [k, v] : info) {
    if (k == key) return v;
  }
  return {};
}

std::vector<std::string> ChildReport::InfoAll(std::string_view key) const {
  std::vector<std::string> values;
  for (const auto& [k, v] : info) {
    if (k == key) values.push_back(v);
  }
  return values;
}

double ChildReport::InfoNumber(std::string_view key) const { return Number(Info(key)); }

ChildReport ParseChildReport(std::string_view text) {
  ChildReport report;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::vector<std::string_view> f = Fields(text.substr(start, end - start));
    start = end + 1;
    // Lines with another tag, too few fields or no text are skipped; the error field is optional,
    // so 6 or 7 fields make a stage.
    if (f[0] == "stage" && f.size() >= 6) {
      StageFigures stage;
      stage.name = f[1];
      stage.time = {Number(f[2]), Number(f[3])};
      stage.rss_kb = static_cast<long>(Number(f[4]));
      stage.peak_kb = static_cast<long>(Number(f[5]));
      if (f.size() > 6) stage.error = f[6];
      report.stages.push_back(std::move(stage));
    } else if (f[0] == "info" && f.size() >= 3) {
      report.info.emplace_back(std::string(f[1]), std::string(f[2]));
    }
  }
  return report;
}

}  // namespace quillmar::bench
