#pragma once
// What the desktop tests share: an answerer that says "no" to every question (as qlm without
// --yes) and keeps every message, the demo program folders, and window pictures on request.

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "contest/choose.h"
#include "core/ini.h"
#include "gui/main_window/main_window.h"
#include "gui/run/window_prompter.h"

namespace quillmar::gui::test {

// A file's bytes; empty when it cannot be read (the comparisons then fail visibly).
inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class TestAnswerer : public Answerer {
 public:
  void Message(const std::string& title, const std::string& text, core::MessageIcon) override {
    messages.push_back(title + ": " + text);
  }
  bool Ask(const std::string& title, const std::string& text) override {
    messages.push_back(title + "? " + text);
    return false;
  }
  std::optional<std::filesystem::path> ChooseFolder(const std::string&) override { return {}; }
  std::optional<std::filesystem::path> ChooseFile(const std::string&, const std::string&) override {
    return {};
  }
  std::vector<std::string> messages;
};

// A demo program folder made by the project's script (the VHF demo's folder tree with `tree`).
inline bool PrepareDemo(const std::filesystem::path& home, bool tree) {
  QProcess script;
  script.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QLM", QLM_QLM_BINARY);
  script.setProcessEnvironment(env);
  QStringList args{QString(QLM_SOURCE_DIR) + "/scripts/prepare-demo.sh"};
  if (tree) args << "--tree";
  args << QString::fromStdString(home.string());
  script.start("bash", args);
  return script.waitForFinished(120000) && script.exitCode() == 0;
}

// With QLM_SCREENSHOT_DIR set (a run under a real display) the window is saved as a picture
// there, so what the judge sees can be looked at.
inline void Snap(QWidget& window, const char* name) {
  QByteArray dir = qgetenv("QLM_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QTest::qWait(300);
  window.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// A session of the demo program folder with a demo contest chosen as on `now` (the day
// decides which year's dates the choice looks for), without remembering it.
inline std::unique_ptr<app::Session> ChosenContest(const std::filesystem::path& home,
                                                   const std::string& cfg,
                                                   std::chrono::sys_days now,
                                                   core::Prompter& prompter,
                                                   core::Progress& progress) {
  auto session = std::make_unique<app::Session>(home, prompter, progress);
  contest::ChooseOptions options;
  options.remember_last = false;
  options.now = now;
  session->contest =
      contest::ChooseContest(home, cfg, core::IniFile(home / "SOption.ini"), prompter, options);
  return session;
}

// Waits until the window's stage has ended (at once when none runs).
inline bool WaitStage(MainWindow& window, int ms = 300000) {
  if (!window.Busy()) return true;
  QSignalSpy ended(&window, &MainWindow::StageEnded);
  return ended.wait(ms);
}

// Chooses the contest and opens its report folder, as --contest and --reports do, and waits
// for the reading.
inline bool OpenContest(MainWindow& window, const std::string& contest,
                        const std::filesystem::path& reports) {
  if (!window.LoadContestMenu()) return false;
  auto entry = contest::FindContest(window.contests(), contest);
  return entry && window.ChooseContest(*entry, reports) && WaitStage(window);
}

// Accepts the next message box once the event loop runs (inside the modal call that shows
// it) and keeps its text in `shown`.
inline void AcceptNextMessage(QString& shown) {
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
}

}  // namespace quillmar::gui::test
