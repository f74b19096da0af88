// qlm ranks / qlm teams: the sports-rank window and the team-standings window in one batch.
// Both judge the report folder first, as the windows work on judged results, and take the
// judge's choices (groups, participating subgroups) from the contest's judging settings.

#include <filesystem>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "awards/ranks.h"
#include "awards/teams.h"
#include "cli/commands.h"
#include "cli/common.h"
#include "core/files.h"
#include "core/text.h"
#include "workflow/workflow.h"

namespace quillmar::cli {

namespace {

namespace fs = std::filesystem;

// Options shared by both verbs. Empty discipline and method -1 keep the stored judging settings.
// split and out are registered only for teams; the other fields are used by both.
struct AwardsOptions {
  std::string home;
  std::string contest;
  std::string reports;
  std::string json;
  std::string out;
  std::string discipline;
  int method = -1;
  bool split = false;
  bool yes = false;
};

// Chooses the contest, reads the report folder and runs the whole judging.
void OpenAndJudge(app::Session& session, const AwardsOptions& opt) {
  JudgeContestFolder(session, opt.contest, opt.reports);
}

// A table in aligned columns; several lines in a cell show as the first.
void PrintTable(const core::Table& t, std::ostream& out) {
  // Column widths come from the first line of each cell, measured with core::CharLength rather
  // than the byte size of the string.
  std::vector<std::size_t> widths(t.ColCount(), 0);
  auto first_line = [&](std::size_t r, std::size_t c) {
    std::string_view cell = t.Cell(r, c);
    // find_first_of returns npos for a one-line cell, and substr(0, npos) keeps the whole cell.
    return std::string(cell.substr(0, cell.find_first_of("\r\n")));
  };
  for (std::size_t r = 0; r < t.RowCount(); ++r) {
    for (std::size_t c = 0; c < t.ColCount(); ++c) {
      widths[c] = std::max(widths[c], core::CharLength(first_line(r, c)));
    }
  }
  for (std::size_t r = 0; r < t.RowCount(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < t.ColCount(); ++c) {
      std::string text = first_line(r, c);
      // Pads each cell to its column width plus two spaces: width 5 and text "abc" give 5-3+2 = 4
      // spaces. The min keeps the unsigned subtraction from wrapping.
      line += text + std::string(widths[c] - std::min(widths[c], core::CharLength(text)) + 2, ' ');
    }
    // TrimRight removes the padding after the last column.
    out << std::string(core::TrimRight(line)) << '\n';
  }
}

std::string JoinComma(const std::vector<std::string>& parts) {
  std::string out;
  // {"a", "b"} gives "a, b"; an empty list gives "".
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

nlohmann::ordered_json TableJson(const core::Table& t) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  // Every row up to RowCount goes into the array, so row 0 is included alongside the DataRowCount
  // rows that the printed counts use.
  for (std::size_t r = 0; r < t.RowCount(); ++r) rows.push_back(t.Row(r));
  return rows;
}

void WriteJson(const std::string& file, const nlohmann::ordered_json& doc) {
  try {
    // dump(1) indents by one space. A file error becomes a CommandError, so the command reports it
    // like its other failures.
    core::WriteFileAtomic(file, doc.dump(1) + "\n");
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  }
}

// The order matters: judge first, then read the judging settings, apply the command-line
// overrides, fill the tick lists, then calculate. Ranks are inserted before the JSON is built.
void RunRanks(const AwardsOptions& opt) {
  fs::path home = ProgramFolder(opt.home);
  StderrPrompter prompter(opt.yes);
  // Finish is called right after judging, before any table is written to stdout.
  TerminalProgress progress(true);
  app::Session session(home, prompter, progress);
  OpenAndJudge(session, opt);
  progress.Finish();

  fs::path sud = awards::JudgingSettingsFile(session);
  awards::RankSettings settings = awards::LoadRankSettings(sud);
  // The CLI check admits only "kv" and "ukv", so any other value here is the empty default, which
  // keeps the stored discipline.
  if (opt.discipline == "kv") settings.discipline = awards::Discipline::kHf;
  if (opt.discipline == "ukv") settings.discipline = awards::Discipline::kVhf;
  // The value is 0 or 1, enforced by CLI::Range at registration.
  if (opt.method >= 0) settings.method = static_cast<awards::VipMethod>(opt.method);
  // The window's lists: the stored ticks, and the automatic choice when it is on.
  awards::TakeTicks(awards::RankGroupLists(awards::SubgroupNames(session), settings), settings);
  bool any = false;
  // Stops with an error unless at least one competition group has a ticked subgroup.
  for (const auto& group : settings.groups) any = any || !group.empty();
  if (!any) {
    throw CommandError("no subgroup is ticked in any competition group (section " +
                       std::string(awards::kRankSection) + " of " + sud.string() + ")");
  }

  awards::RankCalculation calc = awards::CalculateRanks(session, settings);
  int written = 0;
  // Without a rank column nothing is inserted, written stays 0, and the notice goes to stderr
  // only.
  if (awards::HasRankColumn(session)) {
    written = awards::InsertRanks(session, calc);
  } else {
    std::cerr << "qlm: " << awards::kNoRankColumnText << '\n';
  }

  std::cout << "Дисциплина: " << (settings.discipline == awards::Discipline::kHf ? "КВ" : "УКВ")
            << ", расчет ВИП: " << static_cast<int>(settings.method) << '\n';
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const awards::RankGroup& group : calc.groups) {
    // Groups without data rows are left out of both the printed output and the JSON.
    if (group.table.DataRowCount() == 0) continue;
    std::vector<std::string> open;
    // Collects the names of the ranks whose open flag is set.
    for (std::size_t r = 0; r < awards::kRankCount; ++r) {
      if (group.open[r]) open.emplace_back(awards::kRankNames[r]);
    }
    std::cout << '\n'
              << group.caption << " (" << group.table.DataRowCount() << ")"
              << ", ВИП: " << (group.vip ? group.table.CellText(1, awards::GroupCol::kVip) : "-")
              << ", открыты: " << (open.empty() ? std::string("-") : JoinComma(open)) << '\n';
    PrintTable(group.table, std::cout);
    nlohmann::ordered_json g = {{"caption", group.caption}, {"open", open}};
    // An unset vip becomes JSON null.
    g["vip"] = group.vip ? nlohmann::ordered_json(*group.vip) : nlohmann::ordered_json();
    g["rows"] = TableJson(group.table);
    groups.push_back(std::move(g));
  }
  std::cout << "\nВыпол. разряд: " << written << '\n';
  if (!opt.json.empty()) {
    nlohmann::ordered_json doc = {
        {"format", "quillmar-ranks/1"},
        {"discipline", settings.discipline == awards::Discipline::kHf ? "КВ" : "УКВ"},
        {"method", static_cast<int>(settings.method)},
        {"groups", groups},
        {"inserted", written}};
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    // Every result table of the session goes in, as it stands after InsertRanks.
    for (const app::ResultTable& rt : session.results) {
      results.push_back({{"name", rt.name}, {"rows", TableJson(rt.table)}});
    }
    doc["results"] = results;
    WriteJson(opt.json, doc);
  }
}

// After a successful write, the page path is reported on stderr.
void WritePage(const output::HtmlPage& page, const fs::path& file) {
  try {
    page.Write(file);
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  }
  std::cerr << "qlm: " << file.string() << '\n';
}

// Judges, reads the team settings and builds the subgroup table. It then builds the regional
// standings, the district tables and, from those, the district-group tables. It prints all of them
// and then writes the optional pages and JSON.
void RunTeams(const AwardsOptions& opt) {
  fs::path home = ProgramFolder(opt.home);
  StderrPrompter prompter(opt.yes);
  TerminalProgress progress(true);
  app::Session session(home, prompter, progress);
  OpenAndJudge(session, opt);
  progress.Finish();

  fs::path sud = awards::JudgingSettingsFile(session);
  awards::TeamSettings settings = awards::LoadTeamSettings(sud);
  core::Table subgroups = awards::TeamSubgroupTable(awards::SubgroupNames(session), settings);
  // An empty kinds list is only a warning; the regional table is still built and printed.
  if (settings.kinds.empty()) {
    std::cerr << "qlm: no subgroup has a program kind (section " << awards::kTeamSection << " of "
              << sud.string() << "): the regional table stays empty\n";
  }
  core::Table regional = awards::BuildRegionalStandings(session, subgroups);
  std::vector<app::ResultTable> districts, groups;
  try {
    districts = awards::BuildDistrictTables(session);
    // The group tables are built from districts, so this call must follow BuildDistrictTables.
    groups = awards::BuildDistrictGroupTables(session, districts, opt.split);
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  }

  std::cout << "По областям\n";
  PrintTable(regional, std::cout);
  std::cout << '\n' << awards::kTeamRule << '\n';
  auto print_set = [](std::string_view title, const std::vector<app::ResultTable>& set) {
    std::cout << '\n' << title << '\n';
    for (const app::ResultTable& t : set) {
      std::cout << '\n' << t.name << " (" << t.table.DataRowCount() << ")\n";
      // A table without data rows prints only its name and the count 0.
      if (t.table.DataRowCount() > 0) PrintTable(t.table, std::cout);
    }
  };
  print_set("По ФО", districts);
  print_set("По группам ФО", groups);

  if (!opt.out.empty()) {
    std::error_code ec;
    // An existing folder is not an error; a real failure stops before any page is written.
    fs::create_directories(opt.out, ec);
    if (ec) throw CommandError(opt.out + ": " + ec.message());
    app::UserInfo user = app::UserInfo::Load(home);
    fs::path out(opt.out);
    // Three pages are written, one for each table set, each named through TeamPageFile from a base
    // path inside out.
    WritePage(awards::RegionalPage(session, user, regional), awards::TeamPageFile(out / "regions"));
    WritePage(awards::DistrictsPage(session, user, districts),
              awards::TeamPageFile(out / "districts"));
    WritePage(awards::DistrictGroupsPage(session, user, groups),
              awards::TeamPageFile(out / "district-groups"));
  }
  if (!opt.json.empty()) {
    auto set_json = [](const std::vector<app::ResultTable>& set) {
      nlohmann::ordered_json a = nlohmann::ordered_json::array();
      for (const app::ResultTable& t : set)
        a.push_back({{"name", t.name}, {"rows", TableJson(t.table)}});
      return a;
    };
    nlohmann::ordered_json doc = {{"format", "quillmar-teams/1"},
                                  {"subgroups", TableJson(subgroups)},
                                  {"regions", TableJson(regional)},
                                  {"districts", set_json(districts)},
                                  {"district_groups", set_json(groups)}};
    WriteJson(opt.json, doc);
  }
}

// Both verbs require --contest and --reports. --yes makes StderrPrompter answer yes.
void AddCommon(CLI::App* cmd, AwardsOptions& opt) {
  cmd->add_option("--home", opt.home,
                  "Program folder (default $QUILLMAR_HOME or ~/.local/share/quillmar)");
  cmd->add_option("--contest", opt.contest, "Contest_name_cbr of the contest, or its .conf name")
      ->required();
  cmd->add_option("--reports", opt.reports, "Report folder")->required();
  cmd->add_option("--json", opt.json, "Write the tables to this JSON file");
  cmd->add_flag("--yes", opt.yes, "Answer the program's questions with yes (default: no)");
}

}  // namespace

void AddAwardsCommands(CLI::App& app, Context& /*ctx*/) {
  // The options live in a shared_ptr so that they outlive this function. CLI11 fills them while
  // parsing, and the callback reads them afterwards.
  auto ranks_opt = std::make_shared<AwardsOptions>();
  auto* ranks = app.add_subcommand("ranks", "Judge a report folder and compute the sports ranks");
  AddCommon(ranks, *ranks_opt);
  ranks->add_option("--discipline", ranks_opt->discipline, "kv or ukv (default: as stored)")
      ->check(CLI::IsMember({"kv", "ukv"}));
  ranks
      ->add_option("--method", ranks_opt->method,
                   "ВИП from the results (0) or from the QRB of the QSOs (1); default as stored")
      ->check(CLI::Range(0, 1));
  ranks->callback([ranks_opt] { RunRanks(*ranks_opt); });

  auto teams_opt = std::make_shared<AwardsOptions>();
  auto* teams = app.add_subcommand(
      "teams", "Judge a report folder and build the regional team standings and district tables");
  AddCommon(teams, *teams_opt);
  teams->add_flag("--split", teams_opt->split, "Split the district-group tables by subgroup");
  teams->add_option("--out", teams_opt->out,
                    "Write regions.html, districts.html and district-groups.html here");
  teams->callback([teams_opt] { RunTeams(*teams_opt); });
}

}  // namespace quillmar::cli
