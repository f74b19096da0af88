// quillmar-shots: the desktop window on a judged demo contest, page by page, photographed
// with ImageMagick's `import -window root`. Run it under Xvfb:
//   xvfb-run -s "-screen 0 1280x900x24" build/quillmar-shots HOME CONTEST REPORTS OUT_DIR

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <iostream>

#include "contest/contest_list.h"
#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/warning_window.h"
#include "gui/main_window/load_page.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/reports_page.h"
#include "gui/main_window/tables_page.h"
#include "gui/windows/result_tables_window.h"

using namespace quillmar;

namespace {

// Answers without any dialog: messages are printed to standard output, every question gets no, and
// folder or file choices return nothing.
class QuietAnswerer : public gui::Answerer {
 public:
  void Message(const std::string& title, const std::string& text, core::MessageIcon) override {
    std::cout << "message: " << title << ": " << text << '\n';
  }
  bool Ask(const std::string&, const std::string&) override { return false; }
  std::optional<std::filesystem::path> ChooseFolder(const std::string&) override { return {}; }
  std::optional<std::filesystem::path> ChooseFile(const std::string&, const std::string&) override {
    return {};
  }
};

// Runs a local event loop for ms milliseconds, so the window paints before the screen is captured.
void Pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void WaitStage(gui::MainWindow& window) {
  // Returns at once when no stage is running, because StageEnded would then never come and the
  // loop would never end.
  if (!window.Busy()) return;
  QEventLoop loop;
  QObject::connect(&window, &gui::MainWindow::StageEnded, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 5) {
    std::cerr << "usage: quillmar-shots HOME CONTEST REPORTS OUT_DIR\n";
    return 2;
  }
  const QString out = argv[4];
  int shot = 0;
  auto take = [&](const QString& name) {
    Pause(500);
    // Numbered in order with two zero-padded digits, for example OUT/01-read.png.
    QString file = QString("%1/%2-%3.png").arg(out).arg(++shot, 2, 10, QChar('0')).arg(name);
    // Captures the whole root window, so any window that is still open appears in the shot.
    QProcess::execute("import", {"-window", "root", file});
    std::cout << file.toStdString() << '\n';
  };

  gui::MainWindow window(argv[1]);
  window.runner().prompter().SetAnswerer(std::make_shared<QuietAnswerer>());
  window.showMaximized();
  window.LoadContestMenu();
  auto entry = contest::FindContest(window.contests(), argv[2]);
  if (!entry) {
    std::cerr << "no contest " << argv[2] << '\n';
    return 1;
  }
  window.ChooseContest(*entry, std::filesystem::absolute(argv[3]));
  WaitStage(window);
  take("read");
  // The check step is taken and photographed only when its button is enabled.
  if (window.check_button()->isEnabled()) {
    window.CheckReports();
    WaitStage(window);
    take("checked");
  }
  window.RunJudging();
  WaitStage(window);
  take("results-window");
  // Both windows are hidden so the page shots that follow show only the main window.
  window.results_window()->hide();
  window.warning_window()->hide();
  QTabWidget* info = window.load_page()->info_tabs();
  for (int k = 0; k < info->count(); ++k) {
    info->setCurrentIndex(k);
    take("load-" + QString::number(k));
  }
  // Pages are chosen by index: 1 reports, 2 statistics with one shot per tab, 3 errors.
  window.pages()->setCurrentIndex(1);
  take("reports");
  window.pages()->setCurrentIndex(2);
  for (int k = 0; k < window.statistics_page()->tabs()->count(); ++k) {
    window.statistics_page()->tabs()->setCurrentIndex(k);
    take("statistics-" + QString::number(k));
  }
  window.pages()->setCurrentIndex(3);
  take("errors");
  window.ShowClaimedResults();
  WaitStage(window);
  take("claimed");
  window.claimed_window()->hide();
  // The warning window is photographed only when it has text.
  if (!window.warning_window()->text().isEmpty()) {
    window.warning_window()->show();
    take("warning");
    window.warning_window()->hide();
  }
  gui::AboutDialog about(&window);
  about.show();
  take("about");
  about.hide();
  // The results window is opened again and enlarged to 1200x700 for the last shot.
  window.ShowResults();
  window.results_window()->resize(1200, 700);
  take("results-window-big");
  return 0;
}
