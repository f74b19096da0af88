/*
 * Turns the parsed reports of the floor, staged and workflow children into per-size tables and a
 * closing summary. Stages are sorted by name into opening, judging, document and publishing
 * groups. Sum adds the wall and processor times of one group, and the judging group is every stage
 * outside the document and publishing ones. Per-QSO times divide the judging time by the staged
 * child's qsos info value, and the results are checked against the kTarget limits, each printed as
 * met or MISSED.
 */
#include "report_print.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <string>

namespace quillmar::bench {

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Output beyond 511 characters is cut off; vsnprintf always ends the buffer with a terminator.
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Binary megabytes: 2048 kB gives 2.0.
double Mb(double kb) { return kb / 1024.0; }

bool IsPublishing(const StageFigures& stage) {
  return stage.name == "claimed tables" || stage.name == "publication";
}

bool IsDocument(const StageFigures& stage) { return stage.name == "judging document"; }

// What the judging run itself does: neither the document nor the publication after it.
bool IsJudging(const StageFigures& stage) { return !IsPublishing(stage) && !IsDocument(stage); }

// The stages of the opening, up to the serial-number rule, and of the judging run.
bool IsOpening(const StageFigures& stage) {
  for (const char* name : {"scan", "read", "tours", "statistics", "distribution", "serial rule"}) {
    if (stage.name == name) return true;
  }
  return false;
}

// take chooses the group, e.g. IsDocument; matching stages are added field by field, and a report
// without such stages gives zero.
Sample Sum(const ChildReport& report, bool (*take)(const StageFigures&)) {
  Sample sum;
  for (const StageFigures& s : report.stages) {
    if (take(s)) {
      sum.wall += s.time.wall;
      sum.cpu += s.time.cpu;
    }
  }
  return sum;
}

std::string Row(const std::string& name, const Sample& time, const std::string& rest = {}) {
  // Name left-aligned in 24 columns, then wall and cpu in 9 columns with three decimals; rest
  // carries the memory columns.
  return Format("  %-24s %9.3f %9.3f", name.c_str(), time.wall, time.cpu) + rest + "\n";
}

// The peak of the judging alone: the publication, when measured, comes after it.
double JudgingPeakMb(const ChildReport& report) {
  long peak = 0;
  for (const StageFigures& s : report.stages) {
    // Peaks are cumulative within a process, so the largest judging peak is that of the latest
    // judging stage, and later document or publication stages cannot raise it.
    if (IsJudging(s) && s.peak_kb > peak) peak = s.peak_kb;
  }
  return Mb(static_cast<double>(peak));
}

// The peak after the document, which follows the judging directly.
double DocumentPeakMb(const ChildReport& report) {
  for (const StageFigures& s : report.stages) {
    // The first document stage's peak; 0 when no document was measured.
    if (IsDocument(s)) return Mb(static_cast<double>(s.peak_kb));
  }
  return 0;
}

double FloorSeconds(const SizeResult& r) {
  // The floor child's first stage is its whole measured read and split; 0 when it reported none.
  return r.floor.report.stages.empty() ? 0 : r.floor.report.stages.front().time.wall;
}

double QsoCount(const SizeResult& r) { return r.staged.report.InfoNumber("qsos"); }

double MicrosPerQso(const SizeResult& r, bool cpu) {
  Sample t = JudgingTime(r.staged.report);
  double qsos = QsoCount(r);
  // Example: 2.5 s of judging over 500000 QSOs gives 5 us per QSO; no QSOs gives 0.
  return qsos > 0 ? (cpu ? t.cpu : t.wall) / qsos * 1e6 : 0;
}

const SizeResult* RatioBase(const std::vector<SizeResult>& results) {
  const SizeResult* base = nullptr;
  for (const SizeResult& r : results) {
    // A size of exactly kBaseReports reports is taken at once; otherwise the smallest report count
    // wins, the first one on ties, and null comes back when there are no results.
    if (r.size.reports == kBaseReports) return &r;
    if (!base || r.size.reports < base->size.reports) base = &r;
  }
  return base;
}

std::string Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintChildTrouble(std::ostream& out, const char* what, const MeasuredRun& run) {
  // Only failed children are shown; a signal is named in place of the exit code, and the child's
  // fatal info line follows when it sent one.
  if (run.outcome.exit_code == 0) return;
  out << "  !! " << what << " child "
      << (run.outcome.signal ? "killed by signal " + std::to_string(run.outcome.signal)
                             : "exited " + std::to_string(run.outcome.exit_code))
      << '\n';
  std::string fatal = run.report.Info("fatal");
  if (!fatal.empty()) out << "  !! " << fatal << '\n';
}

}  // namespace

Sample JudgingTime(const ChildReport& report) { return Sum(report, IsJudging); }

Sample DocumentTime(const ChildReport& report) { return Sum(report, IsDocument); }

Sample PublishingTime(const ChildReport& report) { return Sum(report, IsPublishing); }

void PrintSize(std::ostream& out, const SizeResult& r) {
  const ChildReport& floor = r.floor.report;
  const ChildReport& staged = r.staged.report;
  // The heading figures come from the floor child's info values; bytes are shown in decimal
  // megabytes.
  out << Format("\n== %s (reports x QSOs per report): %.0f files, %.1f MB, %.0f QSO lines ==\n",
                r.size.Label().c_str(), floor.InfoNumber("files"), floor.InfoNumber("bytes") / 1e6,
                floor.InfoNumber("qso_lines"));
  out << Format("  folder %s%s\n", r.folder.reports.string().c_str(),
                r.folder.generated
                    ? Format(" (generated in %.1f s)", r.folder.generate_seconds).c_str()
                    : " (already there)");
  out << Format("  load average before %.2f, after %.2f; fastest of %d run(s)\n", r.load_before,
                r.load_after, r.repeats);
  PrintChildTrouble(out, "floor", r.floor);
  PrintChildTrouble(out, "staged", r.staged);

  out << Format("  %-24s %9s %9s %9s %9s\n", "stage", "wall s", "cpu s", "RSS MB", "peak MB");
  for (const StageFigures& s : floor.stages) {
    out << Row("floor: read + split", s.time, Format(" %9.1f %9.1f", Mb(s.rss_kb), Mb(s.peak_kb)));
  }
  bool opening_done = false;
  bool judging_done = false;
  for (const StageFigures& s : staged.stages) {
    // The opening subtotal goes before the first stage that is neither an opening stage nor
    // contest, so a contest stage may stand among the opening rows without closing them.
    if (!opening_done && !IsOpening(s) && s.name != "contest") {
      out << Row("= open + read", Sum(staged, IsOpening));
      opening_done = true;
    }
    // The judging subtotal goes before the first claimed tables or document stage; when neither
    // was measured it is not printed here, and only TOTAL follows.
    if ((s.name == "claimed tables" || IsDocument(s)) && !judging_done) {
      out << Row("= judging total", JudgingTime(staged));
      judging_done = true;
    }
    out << Row(s.name, s.time, Format(" %9.1f %9.1f", Mb(s.rss_kb), Mb(s.peak_kb)));
    if (!s.error.empty()) out << "    !! " << s.error << '\n';
  }
  const Sample total = JudgingTime(staged);
  const Sample floor_time = floor.stages.empty() ? Sample{} : floor.stages.front().time;
  out << Row("TOTAL (judging)", total, Format(" %19.1f", JudgingPeakMb(staged)));
  if (PublishingTime(staged).wall > 0) {
    // All the child's work: judging plus document plus publication. Its peak is the child's own
    // peak_kb info value rather than a stage figure.
    Sample all = total;
    all.wall += DocumentTime(staged).wall;
    all.cpu += DocumentTime(staged).cpu;
    all.wall += PublishingTime(staged).wall;
    all.cpu += PublishingTime(staged).cpu;
    out << Row("TOTAL with publication", all, Format(" %19.1f", Mb(staged.InfoNumber("peak_kb"))));
    for (const std::string& step : staged.InfoAll("publication_step")) {
      out << "    publication: " << step << '\n';
    }
  }
  out << Format("  total / floor: %.1fx; per QSO: %.2f us wall, %.2f us cpu; peak memory %.1f MB\n",
                floor_time.wall > 0 ? total.wall / floor_time.wall : 0.0, MicrosPerQso(r, false),
                MicrosPerQso(r, true), JudgingPeakMb(staged));
  const double judging_peak = JudgingPeakMb(staged);
  // Example: a 0.3 s document after 6 s of judging is a 5% share; the added memory is its peak
  // above the judging peak, never below 0.
  if (DocumentTime(staged).wall > 0) {
    const double share = total.wall > 0 ? DocumentTime(staged).wall / total.wall : 0;
    const double added = std::max(0.0, DocumentPeakMb(staged) - judging_peak);
    out << Format(
        "  judging document: %.3f s, %.1f%% of the judging (at most %.0f%%: %s), +%.1f MB "
        "peak (at most %.0f MB: %s)\n",
        DocumentTime(staged).wall, 100 * share, 100 * kTargetDocumentShare,
        Verdict(share <= kTargetDocumentShare).c_str(), added, kTargetDocumentMb,
        Verdict(added <= kTargetDocumentMb).c_str());
  }
  if (PublishingTime(staged).wall > 0) {
    // The publication stages alone, without the judging before them.
    const double more = PublishingTime(staged).wall;
    const double peak = Mb(staged.InfoNumber("peak_kb"));
    out << Format(
        "  publication: %.1f s more than the judging (under %.0f s: %s), peak %.1f MB "
        "(under %.0f MB: %s)\n",
        more, kTargetPublishSeconds, Verdict(more < kTargetPublishSeconds).c_str(), peak,
        kTargetPublishPeakMb, Verdict(peak < kTargetPublishPeakMb).c_str());
  }
  if (floor_time.wall > 0) {
    // Wall ratio against the time of merely reading the files; the thread count comes from the
    // child's threads info value.
    const double ratio = total.wall / floor_time.wall;
    out << Format("  judging / floor: %.1fx wall, %.1fx cpu (at most %.0fx: %s); %s thread(s)\n",
                  ratio, floor_time.cpu > 0 ? total.cpu / floor_time.cpu : 0.0,
                  kTargetFloorRatio, Verdict(ratio <= kTargetFloorRatio).c_str(),
                  staged.Info("threads").c_str());
  }
  double qsos = QsoCount(r);
  // Unconfirmed QSOs as a share of all judged QSOs, 0 when there were none.
  out << Format(
      "  judged: %.0f reports (%.0f not loaded), %.0f QSOs, %.1f%% unconfirmed, "
      "%.0f result rows; digest %s\n",
      staged.InfoNumber("reports"), staged.InfoNumber("not_loaded"), qsos,
      qsos > 0 ? 100.0 * staged.InfoNumber("unconfirmed") / qsos : 0.0,
      staged.InfoNumber("result_rows"), staged.Info("digest").c_str());
  if (staged.InfoNumber("messages") > 0) {
    out << Format("  %.0f message(s) to the judge; the first: ", staged.InfoNumber("messages"))
        << staged.Info("first_message") << '\n';
  }
  if (r.workflow) {
    const ChildReport& w = r.workflow->report;
    PrintChildTrouble(out, "workflow", *r.workflow);
    out << "  through the workflow (OpenAndRead + JudgeAll) on " << w.Info("threads")
        << " thread(s):";
    for (const StageFigures& s : w.stages) {
      out << Format(" %s %.3f s;", s.name.c_str(), s.time.wall);
    }
    // The digest compares the workflow's outcome with the staged run's; when they differ, the
    // workflow's digest is printed beside the word.
    bool same = w.Info("digest") == staged.Info("digest");
    out << Format(" total %.3f s (cpu %.3f s), peak %.1f MB; digest %s\n", JudgingTime(w).wall,
                  JudgingTime(w).cpu, Mb(w.InfoNumber("peak_kb")),
                  same ? "equal to the staged run" : ("DIFFERS: " + w.Info("digest")).c_str());
  }
}

void PrintSummary(std::ostream& out, const std::vector<SizeResult>& results) {
  const SizeResult* base = RatioBase(results);
  out << "\n== summary ==\n";
  out << Format("  %-11s %9s %8s %8s %8s %8s %8s %8s %8s %8s\n", "size", "QSOs", "floor s",
                "total s", "x floor", "cpu s", "peak MB", "us/QSO", "cpu us", "ratio");
  for (const SizeResult& r : results) {
    const Sample total = JudgingTime(r.staged.report);
    const double floor = FloorSeconds(r);
    // base_us is the same for every row; the ratio column compares each size's wall time per QSO
    // with it, and shows 0 when the base has none.
    const double base_us = base ? MicrosPerQso(*base, false) : 0;
    out << Format("  %-11s %9.0f %8.2f %8.2f %8.1f %8.2f %8.1f %8.2f %8.2f %8.2f\n",
                  r.size.Label().c_str(), QsoCount(r), floor, total.wall,
                  floor > 0 ? total.wall / floor : 0.0, total.cpu,
                  JudgingPeakMb(r.staged.report), MicrosPerQso(r, false), MicrosPerQso(r, true),
                  base_us > 0 ? MicrosPerQso(r, false) / base_us : 0.0);
  }
  if (base) out << "  ratio: time per QSO against " << base->size.Label() << '\n';

  bool any = false;
  for (const SizeResult& r : results) {
    // Targets apply only to sizes of at least kTargetReports reports; any records whether one was
    // printed.
    if (r.size.reports < kTargetReports) continue;
    any = true;
    const Sample total = JudgingTime(r.staged.report);
    const double peak = JudgingPeakMb(r.staged.report);
    out << Format("  targets at %s (%.0f QSOs):\n", r.size.Label().c_str(), QsoCount(r));
    out << Format("    end to end under %.0f s: %.1f s wall (%.1f s cpu) -- %s\n", kTargetSeconds,
                  total.wall, total.cpu, Verdict(total.wall < kTargetSeconds).c_str());
    out << Format("    peak memory under %.0f MB: %.1f MB -- %s\n", kTargetPeakMb, peak,
                  Verdict(peak < kTargetPeakMb).c_str());
    // The per-QSO ratio needs a base of exactly kBaseReports reports; the smallest size picked in
    // its place is not used here.
    if (base && base->size.reports == kBaseReports) {
      const double ratio = MicrosPerQso(r, false) / MicrosPerQso(*base, false);
      const double cpu_ratio = MicrosPerQso(r, true) / MicrosPerQso(*base, true);
      out << Format(
          "    time per QSO at most %.1fx that at %d reports: %.2fx wall (%.2fx cpu) -- %s\n",
          kTargetRatio, kBaseReports, ratio, cpu_ratio, Verdict(ratio <= kTargetRatio).c_str());
    } else {
      out << Format("    time per QSO against %d reports: no size of %d reports was measured\n",
                    kBaseReports, kBaseReports);
    }
  }
  if (!any) {
    out << Format("  (the targets are for %d reports; no such size was measured)\n",
                  kTargetReports);
  }
}

}  // namespace quillmar::bench
