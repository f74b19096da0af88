// quillmar [--home DIR] [--contest NAME] [--reports DIR]: the desktop program. The splash
// stays a second; then the user information is asked on the first start, the contests of
// the program folder are listed and the last one (or the one named) is chosen.

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSplashScreen>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <iostream>

#include "app/settings.h"
#include "contest/contest_list.h"
#include "core/files.h"
#include "gui/dialogs/splash.h"
#include "gui/main_window/main_window.h"
#include "workflow/program_folder.h"

namespace {

using quillmar::gui::MainWindow;

// Raw option values, each empty when its option is not given.
struct Options {
  std::string home;
  QString contest;
  QString reports;
};

Options ParseOptions(const QApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Quillmar: judging of amateur-radio contests");
  parser.addHelpOption();
  QCommandLineOption home(
      "home", "Program folder (default $QUILLMAR_HOME or ~/.local/share/quillmar)", "DIR");
  QCommandLineOption contest("contest", "Contest_name_cbr of the contest, or its .conf name",
                             "NAME");
  QCommandLineOption reports("reports", "Report folder to open", "DIR");
  parser.addOptions({home, contest, reports});
  // process handles --help and unknown options itself by printing and ending the program, so the
  // values read below come only from a valid command line.
  parser.process(app);
  return {parser.value(home).toStdString(), parser.value(contest), parser.value(reports)};
}

// What follows the splash: the first start's user information, then the contest.
void FinishStart(MainWindow* window, const Options& options) {
  const std::filesystem::path& home = window->session().home();
  // Missing user information marks the first start; ShowUserInfo runs the dialog modally, so the
  // window appears only after that dialog closes.
  if (!quillmar::app::UserInfo::Exists(home)) {
    window->ShowUserInfo();
    // On the first start the help file is also opened, if one is found in the program folder.
    if (auto help = quillmar::core::FindNoCase(home, "QLM.chm")) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help->string())));
    }
  }
  window->show();
  // When the contest menu cannot be loaded, the start ends with no contest chosen.
  if (!window->LoadContestMenu()) return;
  if (options.contest.isEmpty()) {
    window->ChooseLastContest();
    return;
  }
  auto entry = quillmar::contest::FindContest(window->contests(), options.contest.toStdString());
  if (!entry) {
    QMessageBox::warning(window, "Выбор соревнований",
                         options.contest + ": нет такого соревнования в папке CONF");
    return;
  }
  std::filesystem::path reports;
  // A relative --reports folder is taken against the current directory; the path stays empty when
  // the option is not given.
  if (!options.reports.isEmpty())
    reports = std::filesystem::absolute(options.reports.toStdString());
  window->ChooseContest(*entry, reports);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quillmar");
  Options options = ParseOptions(app);
  std::filesystem::path home;
  try {
    home = quillmar::workflow::ProgramFolder(options.home);
  } catch (const std::runtime_error& e) {
    std::cerr << "quillmar: " << e.what() << '\n';
    // Exit code 3 when no program folder can be set up; in that case no window is ever built.
    return 3;
  }

  QSplashScreen splash(quillmar::gui::SplashPicture());
  splash.show();
  auto* window = new MainWindow(home);
  // The window deletes itself when closed, so this raw new needs no matching delete.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The splash is the timer's context and lives in main's frame while the event loop runs; options
  // is copied into the lambda.
  QTimer::singleShot(1000, &splash, [&splash, window, options] {
    splash.close();
    FinishStart(window, options);
  });
  return app.exec();
}
