// qlm: the command-line face of Quillmar. It drives the engine as a judge drives the
// windows, for batch work, scripting, tests and benchmarks.

#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
  using namespace quillmar::cli;
  CLI::App app{"qlm - Quillmar contest judging from the command line"};
  app.set_version_flag("--version", std::string("qlm (Quillmar) ") + QUILLMAR_VERSION);
  app.require_subcommand(1);
  Context ctx;
  AddTextCommands(app, ctx);
  AddRefdataCommands(app, ctx);
  AddConfCommands(app, ctx);
  AddEdiCommands(app, ctx);
  AddJudgeCommands(app, ctx);
  AddDiplomaCommands(app, ctx);
  AddAwardsCommands(app, ctx);
  AddCommsCommands(app, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  } catch (const CommandError& e) {
    std::cerr << "qlm: " << e.what() << '\n';
    return 3;
  } catch (const std::exception& e) {
    // Every other failure still ends as exit status 3 with its reason on standard error, so a
    // script sees a failed run, never a crash without a word.
    std::cerr << "qlm: " << e.what() << '\n';
    return 3;
  }
  return ctx.exit_code;
}
