// qlm conf build / conf dump: contest configurations as readable INI text and back.
// qlm contest list / contest show: the contests of a program folder, and one chosen.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/settings.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "contest/choose.h"
#include "contest/conf_source.h"
#include "contest/contest_list.h"
#include "contest/data_file.h"
#include "contest/subgroups.h"
#include "core/files.h"
#include "core/ini.h"
#include "workflow/contest_archive.h"

namespace quillmar::cli {

namespace {

namespace fs = std::filesystem;
using contest::ConfKey;
using contest::ValueType;
using nlohmann::ordered_json;

// Integers become decimal text and booleans "1" or "0". A type outside the three yields an empty
// string.
std::string ValueText(const contest::ContestConfig& c, const contest::KeyDef& d) {
  switch (d.type) {
    case ValueType::kText:
      return c.Text(d.id);
    case ValueType::kInteger:
      return std::to_string(c.Int(d.id));
    case ValueType::kBool:
      return c.Bool(d.id) ? "1" : "0";
  }
  return {};
}

// Writes all RowCount rows as lists of cell strings.
ordered_json TableJson(const core::Table& t) {
  ordered_json rows = ordered_json::array();
  for (std::size_t r = 0; r < t.RowCount(); ++r) rows.push_back(t.Row(r));
  return rows;
}

// The header shows DataRowCount. Below it, every row up to RowCount is printed with tab-separated
// cells.
void PrintTable(std::ostream& out, const std::string& name, const core::Table& t) {
  out << "\n[" << name << "]  " << t.DataRowCount() << " rows\n";
  for (std::size_t r = 0; r < t.RowCount(); ++r) {
    std::vector<std::string> cells = t.Row(r);
    for (std::size_t c = 0; c < cells.size(); ++c) out << (c ? "\t" : "") << cells[c];
    out << '\n';
  }
}

// The judging settings as key and value, in the order the settings file keeps them.
std::vector<std::pair<std::string, ordered_json>> JudgingFields(const contest::JudgingSettings& s) {
  // Keys containing a slash name a section and a key of the settings file. Srawn_Kolon packs four
  // flags into one array in the order serial, additional, mode, rst, and unconfirmed_loss is
  // written as its integer value.
  return {
      {"Time_Rashov", s.time_tolerance_minutes},
      {"KorPodtQSO", static_cast<int>(s.unconfirmed_loss)},
      {"RPRT_0_Zachet", s.ignore_leading_zeros},
      {"PowtorQSOPosleSud", s.repeats_after_cross_check},
      {"CGNotOtchet/OchMnov1", s.no_report_points},
      {"CGNotOtchet/OchZ", s.no_report_points_share},
      {"CGNotOtchet/OchKO", s.no_report_points_reports},
      {"CGNotOtchet/OchMnov2", s.no_report_mults},
      {"CGNotOtchet/MnovZ", s.no_report_mults_share},
      {"CGNotOtchet/MnovKO", s.no_report_mults_reports},
      {"CGOtchet/OchMnov1", s.report_points},
      {"CGOtchet/Och", s.report_points_min},
      {"CGOtchet/OchMnov2", s.report_mults},
      {"CGOtchet/Mnov", s.report_mults_min},
      {"Srawn_Kolon",
       std::array<bool, 4>{s.compare.serial, s.compare.additional, s.compare.mode, s.compare.rst}},
      {"20proc_NoLog", s.rule_no_log},
      {"20proc_NoLog_Value", s.rule_no_log_value},
      {"20proc_Perehody", s.rule_no_log_band_changes},
      {"PoryadNumb", s.rule_serials},
      {"PoryadNumb_Value", s.rule_serials_value},
      {"Kolwo_WstrechCall", s.swl_quota},
      {"Ochi_N2", s.swl_points_two_way},
      {"Ochi_N1", s.swl_points_one_way},
      {"LoadCBR1", s.assume_no_additional_number},
      {"Imeusch_kol", s.available_columns},
      {"Otobrav_kol", s.displayed_columns},
      {"thanks_en", s.thanks_en},
      {"thanks_ru", s.thanks_ru},
  };
}

// Any value outside the three named checks yields an empty string.
const char* DatesCheckName(contest::DatesCheck check) {
  switch (check) {
    case contest::DatesCheck::kOk:
      return "ok";
    case contest::DatesCheck::kMissing:
      return "missing";
    case contest::DatesCheck::kOutdated:
      return "outdated";
  }
  return "";
}

// ordered_json keeps insertion order, so config is grouped by section and then key, in schema
// order. Each day is an array in the order day, month, year, hour, minute.
ordered_json SetupJson(const contest::ContestSetup& s) {
  ordered_json config = ordered_json::object();
  for (const auto& d : contest::Schema()) {
    ordered_json value;
    switch (d.type) {
      case ValueType::kText:
        value = s.config.Text(d.id);
        break;
      case ValueType::kInteger:
        value = s.config.Int(d.id);
        break;
      case ValueType::kBool:
        value = s.config.Bool(d.id);
        break;
    }
    config[std::string(d.section)][std::string(d.key)] = value;
  }
  ordered_json tables = ordered_json::object();
  for (const auto& t : contest::Tables()) tables[std::string(t.name)] = TableJson(s.config.Table(t.id));
  ordered_json judging = ordered_json::object();
  for (auto& [key, value] : JudgingFields(s.judging)) judging[key] = value;
  // The extra result tables go in with the other judging settings, under DopResTable1.
  judging["DopResTable1"] = TableJson(s.judging.extra_tables);
  const auto& dt = s.dates;
  return ordered_json{
      {"caption", s.caption},
      {"container", s.container.string()},
      {"config", config},
      {"tables", tables},
      {"dates",
       {{"file_exists", s.dates_file_exists},
        {"check", DatesCheckName(s.dates_check)},
        {"day1", {dt.day1, dt.month1, dt.year1, dt.hour1, dt.minute1}},
        {"day2", {dt.day2, dt.month2, dt.year2, dt.hour2, dt.minute2}},
        {"second_day", dt.second_day},
        {"days_send_log", dt.days_send_log},
        {"auto_tours", dt.auto_tours},
        {"day1_text", s.derived.day1_text},
        {"s1", s.derived.s1},
        {"day2_text", s.derived.day2_text},
        {"s2", s.derived.s2}}},
      {"tours", TableJson(s.tours)},
      {"judging", judging},
      {"subgroups", TableJson(s.subgroups)},
  };
}

// A section header is printed each time the section changes from the previous key, so a section
// that reappears after another one gets a second header.
void PrintSetup(std::ostream& out, const contest::ContestSetup& s) {
  out << s.caption << "\ncontainer: " << s.container.string() << '\n';
  std::string_view section;
  for (const auto& d : contest::Schema()) {
    if (d.section != section) {
      section = d.section;
      out << "\n[" << section << "]\n";
    }
    out << d.key << '=' << ValueText(s.config, d) << '\n';
  }
  for (const auto& t : contest::Tables()) PrintTable(out, std::string(t.name), s.config.Table(t.id));
  out << "\n[Dates]  " << (s.dates_file_exists ? "" : "(no dates file) ")
      << DatesCheckName(s.dates_check) << "\nday 1: " << s.derived.day1_text
      << " S1=" << s.derived.s1 << '\n';
  // The day-2 line appears only when the derived dates have a second day.
  if (s.derived.second_day) out << "day 2: " << s.derived.day2_text << " S2=" << s.derived.s2 << '\n';
  PrintTable(out, "Tours", s.tours);
  out << "\n[Judging settings]\n";
  // Values are printed as JSON text: strings quoted, booleans as true or false, and Srawn_Kolon as
  // an array.
  for (auto& [key, value] : JudgingFields(s.judging)) out << key << '=' << value.dump() << '\n';
  // The table's heading carries the contest's Contest_name_cbr after DopResTable1_.
  PrintTable(out, "DopResTable1_" + s.config.Text(ConfKey::kContest_name_cbr),
             s.judging.extra_tables);
  PrintTable(out, "Subgroups", s.subgroups);
}

void AddConfVerbs(CLI::App& app, Context& ctx) {
  auto* conf = app.add_subcommand("conf", "Contest configuration containers");
  // A bare qlm conf is rejected; exactly one of build or dump must follow.
  conf->require_subcommand(1);

  struct BuildOptions {
    std::string source, out;
  };
  auto build_opt = std::make_shared<BuildOptions>();
  auto* build = conf->add_subcommand("build", "Write a container from readable INI text");
  build->add_option("SOURCE", build_opt->source, "INI source (UTF-8 or Windows-1251)")->required();
  build->add_option("OUT", build_opt->out, "Container to write")->required();
  // Warnings from the build go to stderr and do not stop it. Source and file errors both become
  // CommandError.
  build->callback([build_opt, &ctx] {
    try {
      for (const auto& w : contest::BuildContainerFile(build_opt->source, build_opt->out)) {
        std::cerr << "qlm: warning: " << w << '\n';
      }
      ctx.exit_code = 0;
    } catch (const contest::ConfSourceError& e) {
      throw CommandError(e.what());
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    }
  });

  auto dump_file = std::make_shared<std::string>();
  auto* dump = conf->add_subcommand("dump", "Print a container as INI text");
  dump->add_option("FILE", *dump_file, "Container to read")->required();
  dump->callback([dump_file] {
    std::error_code ec;
    // A missing or unreadable path is reported before the container is opened.
    if (!fs::is_regular_file(*dump_file, ec)) throw CommandError(*dump_file + ": no such file");
    try {
      std::cout << contest::DumpContainer(contest::TDataFile(*dump_file));
    } catch (const contest::ConfFormatError& e) {
      throw CommandError(*dump_file + ": " + e.what());
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    }
  });
}

// qlm contest export / import: a contest's files as one archive between judges.
void AddContestArchiveVerbs(CLI::App& cmd) {
  struct ExportOptions {
    std::string home, name, file;
  };
  auto ex = std::make_shared<ExportOptions>();
  auto* exp = cmd.add_subcommand("export", "Write a contest's files into one archive");
  exp->add_option("--home", ex->home, "Program folder");
  exp->add_option("NAME", ex->name, "Contest_name_cbr or .conf name")->required();
  exp->add_option("FILE", ex->file, "Archive to write")->required();
  exp->callback([ex] {
    fs::path home = ProgramFolder(ex->home);
    try {
      workflow::ExportResult r = workflow::ExportContest(home, ex->name, ex->file);
      // Tables that the extra tables name but the folder lacks are only warnings. The archive
      // entries are still listed on stdout.
      for (const auto& m : r.missing) {
        std::cerr << "qlm: warning: the extra tables name " << m << ", which the folder lacks\n";
      }
      for (const auto& e : r.entries) std::cout << e << '\n';
    } catch (const workflow::ContestArchiveError& e) {
      throw CommandError(e.what());
    } catch (const contest::ConfFormatError& e) {
      throw CommandError(e.path().string() + ": " + e.what());
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    }
  });

  struct ImportOptions {
    std::string home, file;
    bool yes = false;
  };
  auto im = std::make_shared<ImportOptions>();
  auto* imp = cmd.add_subcommand("import", "Add a contest from an archive to the program folder");
  imp->add_option("--home", im->home, "Program folder");
  imp->add_option("FILE", im->file, "Archive to read")->required();
  imp->add_flag("--yes", im->yes, "Replace a contest that is already there");
  imp->callback([im] {
    fs::path home = ProgramFolder(im->home);
    StderrPrompter prompter(im->yes);
    try {
      workflow::ImportResult r = workflow::ImportContest(home, im->file, prompter);
      // A declined replacement throws a CommandError with the --yes hint; the contest already in
      // the folder stays as it was.
      if (r.status == workflow::ImportStatus::kDeclined) {
        throw CommandError("contest " + r.contest_cbr +
                           " is already in the program folder; nothing imported (--yes replaces it)");
      }
      // Written files are printed relative to the program folder, and the counts go to stderr.
      for (const auto& f : r.written) std::cout << f.lexically_relative(home).string() << '\n';
      std::cerr << "qlm: imported " << r.contest_cbr << " (" << r.written.size() << " files written, "
                << r.replaced.size() << " replaced)\n";
    } catch (const workflow::ContestArchiveError& e) {
      throw CommandError(e.what());
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    }
  });
}

void AddContestVerbs(CLI::App& app) {
  auto* cmd = app.add_subcommand("contest", "Contests of a program folder");
  cmd->require_subcommand(1);

  auto list_home = std::make_shared<std::string>();
  auto* list = cmd->add_subcommand("list", "List the contests as the contest menu does");
  list->add_option("--home", *list_home, "Program folder");
  // One line per contest, tab-separated: contest name, .conf file name, Contest_name_cbr.
  list->callback([list_home] {
    fs::path home = ProgramFolder(*list_home);
    try {
      for (const auto& e : contest::ListContests(home)) {
        std::cout << e.contest_name << '\t' << e.name_cfg_file << '\t' << e.contest_name_cbr
                  << '\n';
      }
    } catch (const contest::ConfFormatError& e) {
      throw CommandError(e.path().string() + ": " + e.what());
    }
  });

  struct ShowOptions {
    std::string home, contest;
    bool json = false;
  };
  auto show_opt = std::make_shared<ShowOptions>();
  auto* show = cmd->add_subcommand("show", "Choose a contest and print what it loads");
  show->add_option("--home", show_opt->home, "Program folder");
  show->add_option("--contest", show_opt->contest, "Contest_name_cbr or .conf name")->required();
  show->add_flag("--json", show_opt->json, "Print one JSON object");
  show->callback([show_opt] {
    fs::path home = ProgramFolder(show_opt->home);
    StderrPrompter prompter;
    auto settings = app::ProgramSettings::Load(home);
    // Only shown: LastContest is not written back.
    auto setup = ChooseContestByName(home, show_opt->contest, settings, prompter);
    if (show_opt->json) {
      // The JSON is indented by two spaces, unlike the one-space files of ranks and teams.
      std::cout << SetupJson(setup).dump(2) << '\n';
    } else {
      PrintSetup(std::cout, setup);
    }
  });

  // export and import sit under contest, next to list and show.
  AddContestArchiveVerbs(*cmd);
}

}  // namespace

// Registers both conf and contest at the top level.
void AddConfCommands(CLI::App& app, Context& ctx) {
  AddConfVerbs(app, ctx);
  AddContestVerbs(app);
}

}  // namespace quillmar::cli
