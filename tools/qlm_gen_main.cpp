// qlm-gen: writes a made-up contest (reports, ground truth) for demos, tests and benchmarks.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "gen/faults.h"
#include "gen/generator.h"
#include "gen/options.h"

namespace {

// 2 marks a bad command line and 3 marks a folder or generation failure; success and --help return
// 0.
constexpr int kExitUsage = 2;
constexpr int kExitFiles = 3;

// An existing folder with files in it would mix old reports with new ones.
std::string CheckOutputFolder(const quillmar::gen::GenOptions& o) {
  namespace fs = std::filesystem;
  // The error_code overloads report filesystem problems through ec instead of throwing. A failed
  // exists check is treated as a missing folder.
  std::error_code ec;
  if (!fs::exists(o.out_dir, ec)) {
    if (!fs::create_directories(o.out_dir, ec)) return "cannot create " + o.out_dir;
    return {};
  }
  if (!fs::is_directory(o.out_dir, ec)) return o.out_dir + " is not a folder";
  // With --force, a folder that already holds files is accepted.
  if (!o.force && !fs::is_empty(o.out_dir, ec)) {
    return o.out_dir + " is not empty (use --force to write into it anyway)";
  }
  return {};
}

void PrintSummary(const quillmar::gen::GenOptions& o, const quillmar::gen::GenerateResult& r,
                  double seconds) {
  using quillmar::gen::Fault;
  const auto& w = r.written;
  // Stations without a report are the stations minus the written files.
  std::printf("qlm-gen: %zu reports, %zu stations (%zu without a report), %zu QSOs\n", w.files,
              r.stations, r.stations - w.files, r.qsos);
  std::printf("qlm-gen: %zu QSO lines (%.1f per report), %.1f MB in %s\n", w.qso_lines,
              w.files ? static_cast<double>(w.qso_lines) / static_cast<double>(w.files) : 0.0,
              static_cast<double>(w.bytes) / 1e6, o.out_dir.c_str());
  std::string faults;
  size_t total = 0;
  // Index 0 is skipped, so only fault kinds from 1 upward are counted and listed.
  for (size_t k = 1; k < w.faults.size(); ++k) {
    if (w.faults[k] == 0) continue;
    faults +=
        " " + std::string(FaultName(static_cast<Fault>(k))) + "=" + std::to_string(w.faults[k]);
    total += w.faults[k];
  }
  std::printf("qlm-gen: %zu faults:%s\n", total, faults.c_str());
  // Prints the note when lines fall under 90% of what was asked. For example, 40 reports at 60
  // QSOs ask for 2400, so fewer than 2160 lines trigger it.
  if (w.files > 0 &&
      w.qso_lines < static_cast<size_t>(0.9 * o.qsos * static_cast<double>(w.files))) {
    std::printf(
        "qlm-gen: note: too few stations for %d QSOs a report; a station works another "
        "once per band%s\n",
        o.qsos, o.unique == quillmar::gen::Uniqueness::kBandMode ? " and mode" : "");
  }
  if (!r.calls_from_file) {
    std::printf("qlm-gen: no call list at %s, calls are made up\n", o.calls_path.c_str());
  }
  std::printf("qlm-gen: %.2f s\n", seconds);
}

}  // namespace

int main(int argc, char** argv) {
  // Drops argv[0], so only the options reach the parser.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const quillmar::gen::ParseResult parsed = quillmar::gen::ParseOptions(args);
  if (parsed.help) {
    std::cout << quillmar::gen::HelpText();
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "qlm-gen: " << parsed.error << "\nTry qlm-gen --help.\n";
    return kExitUsage;
  }
  const quillmar::gen::GenOptions& o = *parsed.options;
  if (const std::string error = CheckOutputFolder(o); !error.empty()) {
    std::cerr << "qlm-gen: " << error << "\n";
    return kExitFiles;
  }
  // The clock starts after the folder check, so the summary times Generate alone.
  const auto started = std::chrono::steady_clock::now();
  try {
    const quillmar::gen::GenerateResult result = quillmar::gen::Generate(o);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (!o.quiet) PrintSummary(o, result, took.count());
  } catch (const std::exception& e) {
    std::cerr << "qlm-gen: " << e.what() << "\n";
    return kExitFiles;
  }
  return 0;
}
