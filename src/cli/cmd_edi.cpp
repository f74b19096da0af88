// qlm edi convert: the EDI converter window from the command line. Every EDI report of SRC
// becomes a Cabrillo report in DST, laid out for the chosen contest.

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/session.h"
#include "app/settings.h"
#include "cli/commands.h"
#include "contest/choose.h"
#include "contest/contest_list.h"
#include "convert/edi_converter.h"
#include "core/files.h"
#include "core/ini.h"

namespace quillmar::cli {

namespace {

namespace fs = std::filesystem;

// Messages go to standard error. The converter's own message is the reason qlm gives when
// it stops, so it is kept for that instead of being printed twice.
class EdiPrompter : public core::Prompter {
 public:
  void Message(const std::string& title, const std::string& text, core::MessageIcon) override {
    std::string line = title + ": " + text;
    if (title == convert::kConvertTitle) {
      last_ = line;
    } else {
      std::cerr << "qlm: " << line << '\n';
    }
  }
  bool Ask(const std::string& title, const std::string& text) override {
    std::cerr << "qlm: " << title << ": " << text << " (no)\n";
    return false;
  }
  const std::string& last() const { return last_; }

 private:
  std::string last_;
};

fs::path ProgramFolder(const std::string& option) {
  fs::path home;
  if (!option.empty()) {
    home = option;
  } else if (const char* env = std::getenv("QUILLMAR_HOME"); env && *env) {
    home = env;
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    home = fs::path(user) / ".local/share/quillmar";
  }
  std::error_code ec;
  if (home.empty() || !fs::is_directory(home, ec)) {
    throw CommandError(home.string() + ": no such program folder");
  }
  return home;
}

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
  EdiPrompter prompter;
  core::Progress progress;
  app::Session session(home, prompter, progress);
  try {
    auto entries = contest::ListContests(home);
    auto index = contest::FindContest(entries, opt.contest);
    if (!index) throw CommandError(opt.contest + ": no such contest in " + home.string());
    core::IniFile ini(core::ResolveNoCase(home, app::kSettingsFileName));
    contest::ChooseOptions options;
    options.remember_last = false;
    options.open_method = session.settings.metod_open_otchet;
    session.contest =
        contest::ChooseContest(home, entries[*index].name_cfg_file, ini, prompter, options);
  } catch (const contest::ConfFormatError& e) {
    throw CommandError(e.path().string() + ": " + e.what());
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  } catch (const contest::DatesError& e) {
    throw CommandError(e.what());
  }
  if (!opt.quiet) {
    session.journal.SetListener([](const std::string& line) { std::cout << line << '\n'; });
  }

  convert::EdiConverter converter;
  if (!convert::OpenEdiFolder(session, converter, opt.source, opt.newest,
                              session.settings.auto_edi_convert_maska) ||
      !convert::ConvertEdiFiles(session, converter, opt.source, opt.destination)) {
    throw CommandError(prompter.last());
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
