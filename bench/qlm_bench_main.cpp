// qlm-bench: judges generated contests of growing size and prints, per size, the time of
// each stage, the total and the peak memory next to the time of merely reading the files.
// Every measurement runs in a fresh child (this program started again with --child), so
// one size's memory never shows in the next one's peak.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "child_runs.h"
#include "process.h"
#include "report_print.h"

namespace {

namespace fs = std::filesystem;
namespace bench = quillmar::bench;

// Options for both roles: the parent fills the upper fields from the command line, and Measure
// passes home, reports, publish_dir, json_file and threads on to each child.
struct Options {
  std::string sizes = "100x500,1000x1000,5000x1000";
  std::string work = "/tmp/qlm-bench";
  int seed = 1;
  int repeat = 1;
  bool publish = false;
  bool check = false;
  bool json = false;
  int threads = 0;
  std::string generator;
  std::string conf_source = QLM_BENCH_CONF_SOURCE;
  std::string hamradio = "/usr/share/hamradio-files";
  // The child side.
  std::string child;
  std::string home;
  std::string reports;
  std::string publish_dir;
  std::string json_file;
};

double LoadAverage() {
  double load[1] = {0};
  // getloadavg returns how many samples it filled; any other result than one, failure included,
  // reports a load of 0.
  return getloadavg(load, 1) == 1 ? load[0] : 0;
}

bench::MeasuredRun Measure(const std::string& mode, const fs::path& home, const fs::path& reports,
                           const fs::path& publish_dir, const fs::path& json_file = {},
                           int threads = 0) {
  // The child is this same executable: --child picks the mode, and the remaining options tell it
  // where to work.
  std::vector<std::string> args = {bench::SelfPath().string(),
                                   "--child",
                                   mode,
                                   "--home",
                                   home.string(),
                                   "--reports",
                                   reports.string()};
  if (!publish_dir.empty()) {
    args.push_back("--publish-dir");
    args.push_back(publish_dir.string());
  }
  if (!json_file.empty()) {
    args.push_back("--json-file");
    args.push_back(json_file.string());
  }
  // Threads are always passed, 0 included, while the publish and JSON paths appear only when set.
  args.push_back("--threads");
  args.push_back(std::to_string(threads));
  bench::MeasuredRun run;
  // The child's standard output is captured and parsed into stages and info pairs; its standard
  // error still reaches the terminal.
  run.outcome = bench::RunChild(args, true);
  run.report = bench::ParseChildReport(run.outcome.output);
  return run;
}

// Other work on a shared machine only ever slows a run down, so the fastest run is the one
// that shows the program.
void KeepFaster(bench::MeasuredRun& kept, bench::MeasuredRun run, bool first) {
  // The first run is kept whatever its result; a later one replaces it only if it exited 0 with a
  // shorter judging wall time, e.g. runs of 2.1, 1.8 and 1.9 s keep the 1.8 s run.
  if (first || (run.outcome.exit_code == 0 &&
                bench::JudgingTime(run.report).wall < bench::JudgingTime(kept.report).wall)) {
    kept = std::move(run);
  }
}

int RunChildMode(const Options& o) {
  bench::ChildOptions options{o.home, o.reports, o.publish_dir, o.json_file, o.threads};
  if (o.child == "floor") return bench::RunFloorChild(options);
  if (o.child == "staged") return bench::RunStagedChild(options);
  if (o.child == "workflow") return bench::RunWorkflowChild(options);
  // Exit code 2 marks a mode name other than the three the parent sends.
  std::cerr << "qlm-bench: unknown child mode " << o.child << '\n';
  return 2;
}

int RunParent(const Options& o) {
  const std::vector<bench::ContestSize> sizes = bench::ParseSizes(o.sizes);
  // Made absolute, so the paths printed and handed to each child are absolute too.
  const fs::path work = fs::absolute(o.work);
  const fs::path generator =
      o.generator.empty() ? bench::SelfPath().parent_path() / "qlm-gen" : fs::path(o.generator);
  if (!fs::exists(generator)) {
    throw std::runtime_error(generator.string() + ": no generator (build the qlm-gen target)");
  }
  const fs::path home = work / "home";
  // Prepared once and shared by every size and every child run.
  bench::PrepareProgramFolder(home, o.conf_source, o.hamradio);
  std::cout << "qlm-bench: program folder " << home.string() << ", contest " << bench::kContestName
            << ", seed " << o.seed << ", " << (o.publish ? "with" : "without") << " publication\n"
            << std::flush;

  std::vector<bench::SizeResult> results;
  for (const bench::ContestSize& size : sizes) {
    bench::SizeResult r;
    r.size = size;
    // Folder of generated reports for this size and seed; PrintSize shows whether it was generated
    // now or was already there.
    r.folder = bench::EnsureContest(work, generator, size, o.seed);
    const fs::path publish_dir = o.publish ? work / "out" / size.Label() : fs::path();
    const fs::path json_file =
        o.json ? work / "out" / (size.Label() + "-judging.json") : fs::path();
    r.load_before = LoadAverage();
    r.repeats = o.repeat;
    for (int k = 0; k < o.repeat; ++k) {
      // Floor and staged runs alternate within each repeat, and each keeps its own fastest run;
      // the floor run never gets publish or JSON paths.
      KeepFaster(r.floor, Measure("floor", home, r.folder.reports, {}), k == 0);
      KeepFaster(r.staged,
                 Measure("staged", home, r.folder.reports, publish_dir, json_file, o.threads),
                 k == 0);
    }
    // The check runs on one thread: its digest equal to the staged run's shows that the
    // work spread over the processors gives what the one-thread run gives.
    if (o.check) r.workflow = Measure("workflow", home, r.folder.reports, {}, {}, 1);
    r.load_after = LoadAverage();
    // Printed as soon as each size is done, so long runs show progress before the summary.
    bench::PrintSize(std::cout, r);
    std::cout << std::flush;
    results.push_back(std::move(r));
  }
  bench::PrintSummary(std::cout, results);
  bool ok = true;
  for (const bench::SizeResult& r : results) {
    // The exit code is 0 only when every floor and staged child exited 0 and, for each checked
    // size, the workflow child exited 0 with a digest equal to the staged one.
    ok = ok && r.floor.outcome.exit_code == 0 && r.staged.outcome.exit_code == 0 &&
         (!r.workflow || (r.workflow->outcome.exit_code == 0 &&
                          r.workflow->report.Info("digest") == r.staged.report.Info("digest")));
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Judges generated contests of growing size and times each stage"};
  Options o;
  app.add_option("--sizes", o.sizes, "Sizes as REPORTSxQSOS, comma-separated")
      ->capture_default_str();
  app.add_option("--work", o.work, "Folder for the generated contests and the program folder")
      ->capture_default_str();
  app.add_option("--seed", o.seed, "Seed of the generator")->capture_default_str();
  // The range keeps repeats between 1 and 100, so the repeat loop always runs at least once and
  // fills the kept runs.
  app.add_option("--repeat", o.repeat,
                 "Runs of the floor and of the judging per size; the fastest is shown")
      ->check(CLI::Range(1, 100))
      ->capture_default_str();
  app.add_flag("--publish", o.publish,
               "Measure the publication (claimed tables and PublishAll) too");
  app.add_flag("--check", o.check,
               "Judge each size once more through the workflow and compare the outcome");
  app.add_flag("--json", o.json,
               "Measure the judging document too (written to WORK/out/SIZE-judging.json)");
  app.add_option("--threads", o.threads,
                 "Threads the judging may use (default 0: one per processor)")
      ->check(CLI::Range(0, 256))
      ->capture_default_str();
  app.add_option("--generator", o.generator, "qlm-gen to use (default: beside qlm-bench)");
  app.add_option("--conf-source", o.conf_source, "Configuration source of the contest")
      ->capture_default_str();
  app.add_option("--hamradio", o.hamradio, "Folder with cty.dat and cty.csv")
      ->capture_default_str();
  // Options in an empty-named group are accepted but left out of the help text.
  const std::string internal;  // an empty group hides the child's options from --help
  app.add_option("--child", o.child)->group(internal);
  app.add_option("--home", o.home)->group(internal);
  app.add_option("--reports", o.reports)->group(internal);
  app.add_option("--publish-dir", o.publish_dir)->group(internal);
  app.add_option("--json-file", o.json_file)->group(internal);
  // Returns on --help or on an invalid option, before any run starts.
  CLI11_PARSE(app, argc, argv);

  try {
    // Without --child this process is the parent; with it, a measured child. An uncaught exception
    // in either role exits with 3.
    return o.child.empty() ? RunParent(o) : RunChildMode(o);
  } catch (const std::exception& e) {
    std::cerr << "qlm-bench: " << e.what() << '\n';
    return 3;
  }
}
