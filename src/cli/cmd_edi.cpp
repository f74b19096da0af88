// qlm edi convert: the EDI converter window from the command line. Every EDI report of SRC
// becomes a Cabrillo report in DST, laid out for the chosen contest.

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/session.h"
#include "app/settings.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "contest/choose.h"
#include "contest/contest_list.h"
#include "convert/edi_converter.h"
#include "core/files.h"
#include "core/ini.h"

namespace quillmar::cli {

namespace {

namespace fs = std::filesystem;

struct EdiOptions {
  std::string home;
  std::string contest;
  std::string source;
  std::string destination;
  bool newest = false;
  bool quiet = false;
};

void RunConvert(const EdiOptions& opt) {
  fs::path home = ProgramFolder(opt.home);
  // The converter's own message is the reason qlm gives when it stops, so it is kept for
  // that instead of being printed twice.
  StderrPrompter prompter(false, convert::kConvertTitle);
  TerminalProgress progress(!opt.quiet);
  app::Session session(home, prompter, progress);
  session.contest = ChooseContestByName(home, opt.contest, session.settings, prompter);
  PrintJournalLines(session.journal, opt.quiet, progress);

  convert::EdiConverter converter;
  if (!convert::OpenEdiFolder(session, converter, opt.source, opt.newest,
                              session.settings.edi_name_mask) ||
      !convert::ConvertEdiFiles(session, converter, opt.source, opt.destination)) {
    throw CommandError(prompter.kept());
  }
  const core::Table& table = converter.table();
  for (std::size_t row = 1; row < table.RowCount(); ++row) {
    std::cout << table.Cell(row, convert::ConverterCol::kEdiFile) << '\t'
              << table.Cell(row, convert::ConverterCol::kCall) << '\t'
              << table.Cell(row, convert::ConverterCol::kCbrFile) << '\n';
  }
}

}  // namespace

void AddEdiCommands(CLI::App& app, Context& /*ctx*/) {
  auto* cmd = app.add_subcommand("edi", "EDI reports");
  cmd->require_subcommand(1);
  auto opt = std::make_shared<EdiOptions>();
  auto* conv = cmd->add_subcommand("convert", "Convert the EDI reports of SRC to Cabrillo in DST");
  conv->add_option("--home", opt->home, "Program folder");
  conv->add_option("--contest", opt->contest, "Contest_name_cbr or .conf name")->required();
  conv->add_option("SRC", opt->source, "Folder of the EDI reports")->required();
  conv->add_option("DST", opt->destination, "Folder for the Cabrillo reports")->required();
  conv->add_flag("--newest", opt->newest,
                 "Only the newest file of a station and band, by the file-name mask of the "
                 "program settings (AutoEDIConvert_Maska)");
  conv->add_flag("--quiet", opt->quiet, "No journal on standard output");
  conv->callback([opt] { RunConvert(*opt); });
}

}  // namespace quillmar::cli
