// qlm diplomas: judge a report folder as qlm judge does, then draw the participants'
// diplomas from a diploma project. qlm diploma-blank: a plain blank for a template.

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "awards/diploma_data.h"
#include "awards/diploma_project.h"
#include "awards/diploma_render.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "core/files.h"
#include "core/text.h"
#include "workflow/workflow.h"

namespace quillmar::cli {

namespace {

namespace fs = std::filesystem;

// Options filled by CLI11 for qlm diplomas; an empty format and a quality of 0 mean that nothing
// was given, so RunDiplomas keeps the program settings for them, and an empty calls list means
// every participant.
struct DiplomaCliOptions {
  std::string home;
  std::string contest;
  std::string reports;
  std::string project;
  std::string out;
  std::string format;
  int quality = 0;
  std::vector<std::string> calls;
  bool drop_patronymic = false;
  bool yes = false;
  bool quiet = false;
};

// The handler that was active before QuietHandler was installed; QuietHandler passes on every
// message it does not swallow, and drops it when this is null.
QtMessageHandler previous_handler = nullptr;

// Without a desktop session Qt warns that it has no runtime folder and makes one of its own;
// that says nothing to a judge running a batch.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // A prefix match: only messages that begin with this text are swallowed, and any other warning
  // still goes on.
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (previous_handler != nullptr) previous_handler(type, context, message);
}

// Drawing text needs a QGuiApplication; qlm runs without a screen, so the offscreen
// platform is used unless the environment asks for another.
class OffscreenApplication {
 public:
  // When an application object exists already, nothing is set or installed and app_ stays empty,
  // so this guard owns nothing. The handler is installed before the application is built, so
  // messages raised while it starts already pass through QuietHandler.
  OffscreenApplication() {
    if (QGuiApplication::instance() != nullptr) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previous_handler = qInstallMessageHandler(QuietHandler);
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }

 private:
  // argc_ and argv_ are members because QGuiApplication keeps referring to them while it lives;
  // being declared before app_, they are destroyed after it. name_ fits "qlm" plus its terminating
  // zero exactly, and argv_ ends with the null entry.
  int argc_ = 1;
  char name_[4] = "qlm";
  char* argv_[2] = {name_, nullptr};
  // Set only when this guard made the application, which then lives until the guard leaves scope
  // at the end of RunDiplomas or RunBlank.
  std::unique_ptr<QGuiApplication> app_;
};

// The reader's ProjectError and FileError become CommandError so the command fails in the usual
// way; a project that reads but has a null background also fails, naming the picture file found by
// BackgroundFile.
awards::DiplomaTemplate ReadProjectOrFail(const fs::path& project) {
  try {
    awards::DiplomaTemplate diploma = awards::ReadProject(project);
    if (diploma.background.isNull()) {
      throw CommandError(awards::BackgroundFile(project).string() +
                         ": the project's background picture is missing");
    }
    return diploma;
  } catch (const awards::ProjectError& e) {
    throw CommandError(e.what());
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  }
}

void JudgeFolder(app::Session& session, const DiplomaCliOptions& opt,
                 TerminalProgress& progress) {
  // The journal printing is handed the journal before JudgeContestFolder starts, so lines written
  // while judging are covered by it.
  PrintJournalLines(session.journal, opt.quiet, progress);
  JudgeContestFolder(session, opt.contest, opt.reports);
}

void RunDiplomas(const DiplomaCliOptions& opt, Context& ctx) {
  // Lives for the whole run, because drawing the diplomas needs the application.
  OffscreenApplication gui;
  fs::path home = ProgramFolder(opt.home);
  StderrPrompter prompter(opt.yes);
  TerminalProgress progress(!opt.quiet);
  app::Session session(home, prompter, progress);
  // Read before the long judging run, so a missing project or background stops the command early.
  awards::DiplomaTemplate diploma = ReadProjectOrFail(opt.project);
  JudgeFolder(session, opt, progress);

  core::Table data = awards::BuildDiplomaTable(session);
  if (opt.drop_patronymic) awards::DropPatronymics(data);
  // Starts with every row; with --calls it is replaced by the rows of those calls. Any call
  // without a row stops the command before anything is drawn, e.g. --calls A1,B2 with no B2 gives
  // "no participant with the call B2".
  std::vector<std::size_t> rows = awards::AllRows(data);
  if (!opt.calls.empty()) {
    std::vector<std::string> missing;
    rows = awards::RowsOfCalls(data, opt.calls, &missing);
    if (!missing.empty()) {
      std::string list;
      // The separator goes only between names: missing {X, Y} gives "X, Y".
      for (const std::string& call : missing) list += (list.empty() ? "" : ", ") + call;
      throw CommandError("no participant with the call " + list);
    }
  }
  // The settings give the defaults; --format (already limited by CLI11 to bmp or jpeg) and
  // --quality (1 to 100) override them only when given.
  awards::DiplomaOptions options = awards::OptionsFromSettings(session.settings, opt.out);
  if (opt.format == "bmp") options.format = awards::DiplomaFormat::kBmp;
  if (opt.format == "jpeg") options.format = awards::DiplomaFormat::kJpeg;
  if (opt.quality > 0) options.quality = opt.quality;

  awards::CreateSummary summary =
      awards::CreateDiplomas(diploma, data, rows, options, prompter, progress, session.journal);
  progress.Finish();
  // Saved before the stopped check below, so the journal is written even when drawing stopped.
  core::SaveJournal(session.journal, home,
                    session.contest->config.Text(contest::ConfKey::kContest_name_cbr));
  if (summary.stopped) throw CommandError(summary.error);
  // For example "qlm: 12 diploma(s) written to out, 3 existing kept".
  std::cerr << "qlm: " << summary.written.size() << " diploma(s) written to " << opt.out;
  if (!summary.kept.empty()) std::cerr << ", " << summary.kept.size() << " existing kept";
  std::cerr << '\n';
  // Drawn, but a field could not be: the run went on, as a judged run with a skipped report.
  if (!summary.failed_calls.empty()) ctx.exit_code = 4;
}

// Draws a blank and writes it as a BMP through WriteFileAtomic, turning file errors into
// CommandError.
void RunBlank(const std::string& file, const std::string& size_text, const std::string& title) {
  OffscreenApplication gui;
  int width = 0, height = 0;
  char x = 0;
  std::istringstream in(size_text);
  // Reads an integer, one separator character and an integer: "1123x794" gives 1123, 'x', 794;
  // "800*600" fails on the separator and "50x50" fails on the 100-pixel minimum.
  if (!(in >> width >> x >> height) || (x != 'x' && x != 'X') || width < 100 || height < 100 ||
      width > 10000 || height > 10000) {
    throw CommandError("--size " + size_text + ": expected WIDTHxHEIGHT, 100 to 10000 pixels");
  }
  // Always BMP at quality 100, whatever the program settings say.
  std::string bytes = awards::EncodePicture(awards::PlainBlank(QSize(width, height), title),
                                            awards::DiplomaFormat::kBmp, 100);
  try {
    core::WriteFileAtomic(file, bytes);
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  }
}

}  // namespace

void AddDiplomaCommands(CLI::App& app, Context& ctx) {
  // The options sit in a shared_ptr captured by the callback, so they outlive this function and
  // hold what CLI11 parsed when the callback runs; ctx is captured by reference and must outlive
  // the parse.
  auto opt = std::make_shared<DiplomaCliOptions>();
  auto* cmd = app.add_subcommand("diplomas", "Judge a report folder and draw the diplomas");
  cmd->add_option("--home", opt->home,
                  "Program folder (default $QUILLMAR_HOME or ~/.local/share/quillmar)");
  cmd->add_option("--contest", opt->contest, "Contest_name_cbr of the contest, or its .conf name")
      ->required();
  cmd->add_option("--reports", opt->reports, "Report folder")->required();
  cmd->add_option("--project", opt->project,
                  "Diploma project (.QLMDiploma) with its .BMP beside it")
      ->required();
  cmd->add_option("--out", opt->out, "Folder for the diplomas")->required();
  cmd->add_option("--format", opt->format, "bmp or jpeg (default: the program settings)")
      ->check(CLI::IsMember({"bmp", "jpeg"}));
  cmd->add_option("--quality", opt->quality, "JPEG quality 1-100 (default: the program settings)")
      ->check(CLI::Range(1, 100));
  cmd->add_option("--calls", opt->calls, "Only these participants")->delimiter(',');
  cmd->add_flag("--drop-patronymic", opt->drop_patronymic, "Keep names to surname and first name");
  cmd->add_flag("--yes", opt->yes, "Replace existing diplomas (default: keep them)");
  cmd->add_flag("--quiet", opt->quiet, "Do not print the journal");
  cmd->callback([opt, &ctx] { RunDiplomas(*opt, ctx); });

  auto file = std::make_shared<std::string>();
  // The default goes through the same parsing and range check in RunBlank as a typed value.
  auto size = std::make_shared<std::string>("1123x794");
  auto title = std::make_shared<std::string>();
  auto* blank = app.add_subcommand("diploma-blank", "Draw a plain diploma blank (BMP)");
  blank->add_option("FILE", *file, "The picture to write")->required();
  blank->add_option("--size", *size, "WIDTHxHEIGHT in pixels (default 1123x794, A4 at 96 dpi)");
  blank->add_option("--title", *title, "A title across the top");
  blank->callback([file, size, title] { RunBlank(*file, *size, *title); });
}

}  // namespace quillmar::cli
