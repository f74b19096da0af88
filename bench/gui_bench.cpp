// quillmar-bench: a generated contest opened and judged in the desktop window, then the
// time of switching to a participant's table and scrolling it, and the window's peak memory
// beside that of qlm judge on the same folder.
//   quillmar-bench [--size 5000x1000] [--work /tmp/qlm-bench] [--switches 200]
// Run it under the offscreen platform (QT_QPA_PLATFORM=offscreen) or Xvfb.

#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <random>

#include "bench/bench_setup.h"
#include "bench/measure.h"
#include "contest/contest_list.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/reports_page.h"
#include "gui/windows/result_tables_window.h"

namespace fs = std::filesystem;
using namespace quillmar;

namespace {

class QuietAnswerer : public gui::Answerer {
 public:
  void Message(const std::string&, const std::string&, core::MessageIcon) override {}
  bool Ask(const std::string&, const std::string&) override { return false; }
  std::optional<fs::path> ChooseFolder(const std::string&) override { return {}; }
  std::optional<fs::path> ChooseFile(const std::string&, const std::string&) override { return {}; }
};

void WaitStage(gui::MainWindow& window) {
  if (!window.Busy()) return;
  QEventLoop loop;
  QObject::connect(&window, &gui::MainWindow::StageEnded, &loop, &QEventLoop::quit);
  loop.exec();
}

// Processor time of this process in milliseconds: the machine is shared, and the worker
// thread is idle while the window switches, so this is what a quiet machine would take.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Peak resident memory of `qlm judge` on the folder, in kilobytes.
long QlmPeakKb(const fs::path& qlm, const fs::path& home, const fs::path& reports) {
  QProcess p;
  p.start(QString::fromStdString(qlm.string()),
          {"judge", "--home", QString::fromStdString(home.string()), "--contest",
           QString::fromStdString(std::string(bench::kContestName)), "--reports",
           QString::fromStdString(reports.string()), "--quiet"});
  p.waitForFinished(-1);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments();
  auto option = [&](const QString& name, const QString& fallback) {
    int k = static_cast<int>(args.indexOf(name));
    return k >= 0 && k + 1 < args.size() ? args[k + 1] : fallback;
  };
  try {
    const fs::path work = option("--work", "/tmp/qlm-bench").toStdString();
    const auto sizes = bench::ParseSizes(option("--size", "5000x1000").toStdString());
    const int switches = option("--switches", "200").toInt();
    const fs::path self = fs::canonical("/proc/self/exe").parent_path();
    const fs::path home = work / "gui-home";
    bench::PrepareProgramFolder(home, QLM_BENCH_CONF_SOURCE, "/usr/share/hamradio-files");
    bench::ContestFolder folder = bench::EnsureContest(work, self / "qlm-gen", sizes.at(0), 1);
    std::cout << "contest " << sizes[0].Label() << " in " << folder.reports << '\n';

    // qlm first, while this process is still small: a child forked later would start
    // from the window's pages and report them as its own peak.
    long qlm_kb = QlmPeakKb(self / "qlm", home, folder.reports);

    gui::MainWindow window(home);
    window.runner().prompter().SetAnswerer(std::make_shared<QuietAnswerer>());
    window.show();
    window.LoadContestMenu();
    auto entry = contest::FindContest(window.contests(), bench::kContestName);
    if (!entry) throw std::runtime_error("no contest " + std::string(bench::kContestName));
    auto t0 = std::chrono::steady_clock::now();
    window.ChooseContest(*entry, folder.reports);
    WaitStage(window);
    auto t1 = std::chrono::steady_clock::now();
    window.RunJudging();
    WaitStage(window);
    auto t2 = std::chrono::steady_clock::now();
    window.results_window()->hide();
    std::cout << "open and read " << Ms(t1 - t0) / 1000 << " s, judge " << Ms(t2 - t1) / 1000
              << " s, window peak " << bench::PeakRssKb() / 1024 << " MB\n";

    gui::ReportsPage* page = window.reports_page();
    window.pages()->setCurrentWidget(page);
    QTableView* view = page->report_view();
    const int n = static_cast<int>(window.session().reports.size());
    std::mt19937 random(7);
    std::vector<double> times, switch_times, cpu_times;
    for (int k = 0; k < switches && n > 0; ++k) {
      int index = static_cast<int>(random() % static_cast<unsigned>(n));
      auto start = std::chrono::steady_clock::now();
      const double cpu_start = CpuMs();
      page->ShowReport(index);
      view->viewport()->repaint();
      switch_times.push_back(Ms(std::chrono::steady_clock::now() - start));
      // Scrolling: half-way, then to the end, each painted before the clock stops.
      QScrollBar* bar = view->verticalScrollBar();
      bar->setValue(bar->maximum() / 2);
      view->viewport()->repaint();
      bar->setValue(bar->maximum());
      view->viewport()->repaint();
      times.push_back(Ms(std::chrono::steady_clock::now() - start));
      cpu_times.push_back(CpuMs() - cpu_start);
    }
    std::sort(times.begin(), times.end());
    std::sort(switch_times.begin(), switch_times.end());
    std::sort(cpu_times.begin(), cpu_times.end());
    if (!cpu_times.empty()) {
      std::printf("switch+scroll processor time: median %.2f ms, 95%% %.2f ms, max %.2f ms\n",
                  cpu_times[cpu_times.size() / 2], cpu_times[cpu_times.size() * 95 / 100],
                  cpu_times.back());
    }
    if (!switch_times.empty()) {
      std::printf("switch alone: median %.2f ms, max %.2f ms\n",
                  switch_times[switch_times.size() / 2], switch_times.back());
    }
    if (!times.empty()) {
      std::printf(
          "switch+scroll over %zu participants: median %.2f ms, 95%% %.2f ms, max %.2f ms\n",
          times.size(), times[times.size() / 2], times[times.size() * 95 / 100], times.back());
    }
    long window_kb = bench::PeakRssKb();
    std::printf("peak memory: window %ld MB, qlm judge %ld MB, ratio %.2f\n", window_kb / 1024,
                qlm_kb / 1024, qlm_kb > 0 ? static_cast<double>(window_kb) / qlm_kb : 0.0);
  } catch (const std::exception& e) {
    std::cerr << "quillmar-bench: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
