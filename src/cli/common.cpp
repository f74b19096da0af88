#include "cli/common.h"

#include <cstdlib>
#include <iostream>

#include "cli/commands.h"
#include "contest/contest_list.h"
#include "contest/data_file.h"
#include "core/files.h"
#include "workflow/program_folder.h"
#include "workflow/workflow.h"

namespace quillmar::cli {

namespace fs = std::filesystem;

void StderrPrompter::Message(const std::string& title, const std::string& text,
                             core::MessageIcon icon) {
  if (icon == core::MessageIcon::kError) ++errors_;
  if (!keep_title_.empty() && title == keep_title_) {
    kept_ = title + ": " + text;
    return;
  }
  std::cerr << "qlm: " << title << ": " << text << '\n';
}

bool StderrPrompter::Ask(const std::string& title, const std::string& text) {
  std::cerr << "qlm: " << title << ": " << text << (answer_ ? " (yes)\n" : " (no)\n");
  return answer_;
}

fs::path ProgramFolder(const std::string& option) {
  try {
    return workflow::ProgramFolder(option);
  } catch (const std::runtime_error& e) {
    throw CommandError(e.what());
  }
}

contest::ContestSetup ChooseContestByName(const fs::path& home, const std::string& name,
                                          const app::ProgramSettings& settings,
                                          core::Prompter& prompter) {
  try {
    auto entries = contest::ListContests(home);
    auto index = contest::FindContest(entries, name);
    if (!index) throw CommandError(name + ": no such contest in " + (home / "CONF").string());
    // The menu opens CONF/<Name_cfg_file before ".cfg">.conf; a container saved under
    // another name would silently give an empty contest, so say so instead.
    const std::string& hint = entries[*index].name_cfg_file;
    std::string base = hint.substr(0, hint.find(".cfg"));
    if (!core::FindNoCase(home / "CONF", base + ".conf")) {
      throw CommandError(name + ": Name_cfg_file is \"" + hint + "\" but CONF/" + base +
                         ".conf does not exist (name the container after it)");
    }
    core::IniFile ini(core::ResolveNoCase(home, app::kSettingsFileName));
    contest::ChooseOptions options;
    options.remember_last = false;
    options.tree_folders = settings.folder_layout == app::FolderLayout::kTree;
    return contest::ChooseContest(home, hint, ini, prompter, options);
  } catch (const contest::ConfFormatError& e) {
    throw CommandError(e.path().string() + ": " + e.what());
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  } catch (const contest::DatesError& e) {
    throw CommandError(e.what());
  }
}

void OpenContestFolder(app::Session& session, const std::string& contest,
                       const std::string& reports) {
  session.contest =
      ChooseContestByName(session.home(), contest, session.settings, session.prompter());
  std::error_code ec;
  if (!fs::is_directory(reports, ec)) throw CommandError(reports + ": no such report folder");
  switch (workflow::OpenAndRead(session, fs::absolute(reports))) {
    case intake::OpenStatus::kRead:
      break;
    case intake::OpenStatus::kTooFew:
      throw CommandError(reports + ": fewer than two reports of this contest's kind (*.cbr)");
    default:
      throw CommandError(reports + ": the report folder could not be read");
  }
  if (session.participants.size() < 2) {
    throw CommandError(reports + ": fewer than two reports were loaded for " + contest);
  }
}

void JudgeContestFolder(app::Session& session, const std::string& contest,
                        const std::string& reports) {
  OpenContestFolder(session, contest, reports);
  if (workflow::JudgeAll(session) != workflow::RunOutcome::kDone) {
    throw CommandError("the reports of " + reports + " could not be judged");
  }
}

}  // namespace quillmar::cli
