/*
 * Shared helpers of the qlm verbs. TerminalProgress keeps one redrawn status line on standard
 * error, and PrintJournalLines clears that line before each journal line goes to standard output.
 * StderrPrompter answers the engine's messages and questions without reading input. The folder and
 * contest helpers turn engine and reader exceptions into CommandError, and they build on each
 * other in order: ChooseContestByName picks the contest, OpenContestFolder puts it into the
 * session and reads the report folder, and JudgeContestFolder then judges.
 */
#include "cli/common.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/commands.h"
#include "contest/contest_list.h"
#include "contest/data_file.h"
#include "core/files.h"
#include "core/text.h"
#include "workflow/program_folder.h"
#include "workflow/workflow.h"

namespace quillmar::cli {

// The line is drawn only when it is wanted and standard error (descriptor 2) is a terminal;
// otherwise every drawing call returns at once, so redirected output carries no carriage returns.
TerminalProgress::TerminalProgress(bool wanted) : on_(wanted && ::isatty(2) == 1) {}

void TerminalProgress::SetStage(std::string_view name) {
  // A new stage starts afresh: position and maximum go back to zero until the caller sets them,
  // and the name is drawn at once, past the throttle.
  stage_ = name;
  position_ = 0;
  maximum_ = 0;
  Draw(true);
}

void TerminalProgress::SetPosition(std::size_t position) {
  position_ = position;
  // Position updates go through the 100 ms throttle, so most calls in a tight loop print nothing.
  Draw(false);
}

void TerminalProgress::Finish() {
  // Overwrites every column drawn so far with spaces and returns to the line's start; zeroing
  // drawn_ makes a second call print nothing.
  if (drawn_ > 0) std::cerr << '\r' << std::string(drawn_, ' ') << '\r' << std::flush;
  drawn_ = 0;
}

void TerminalProgress::Draw(bool now) {
  if (!on_ || stage_.empty()) return;
  const Clock::time_point t = Clock::now();
  if (!now && t - last_ < std::chrono::milliseconds(100)) return;
  last_ = t;
  // Elapsed time counts from construction and shows as minutes and two-digit seconds: 125 seconds
  // gives "2:05".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(t - start_).count();
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  std::string line = stage_;
  // Positions are shown one-based against maximum+1, with the position capped at the maximum:
  // position 4 of maximum 9 prints "5/10". With no maximum set, only the stage and the time
  // appear.
  if (maximum_ > 0) {
    line += ": " + std::to_string(std::min(position_, maximum_) + 1) + "/" +
            std::to_string(maximum_ + 1);
  }
  line += "  " + std::string(elapsed);
  // Width is counted in characters, not bytes, so a non-ASCII stage name is padded correctly.
  const std::size_t width = core::CharLength(line);
  std::cerr << '\r' << line;
  // A line shorter than the widest drawn so far is padded with spaces to wipe the old tail; drawn_
  // keeps the widest width so that Finish clears all of it.
  if (width < drawn_) std::cerr << std::string(drawn_ - width, ' ');
  std::cerr << std::flush;
  drawn_ = std::max(drawn_, width);
}

void PrintJournalLines(core::Journal& journal, bool quiet, TerminalProgress& progress) {
  if (quiet) return;
  // The listener holds the progress by reference, so the progress object must outlive every
  // journal line written while this listener is set.
  journal.SetListener([&progress](const std::string& line) {
    progress.Finish();
    std::cout << line << '\n';
  });
}

namespace fs = std::filesystem;

void StderrPrompter::Message(const std::string& title, const std::string& text,
                             core::MessageIcon icon) {
  // Error messages are counted even when they are kept rather than printed.
  if (icon == core::MessageIcon::kError) ++errors_;
  if (!keep_title_.empty() && title == keep_title_) {
    // Each kept message replaces the one before, so only the last message with that title remains
    // for kept().
    kept_ = title + ": " + text;
    return;
  }
  std::cerr << "qlm: " << title << ": " << text << '\n';
}

bool StderrPrompter::Ask(const std::string& title, const std::string& text) {
  // Nothing is read from input: the fixed answer is printed beside the question and returned.
  std::cerr << "qlm: " << title << ": " << text << (answer_ ? " (yes)\n" : " (no)\n");
  return answer_;
}

fs::path ProgramFolder(const std::string& option) {
  try {
    return workflow::ProgramFolder(option);
  } catch (const std::runtime_error& e) {
    // Rethrown as CommandError, so main prints the one-line reason and exits with status 3.
    throw CommandError(e.what());
  }
}

contest::ContestSetup ChooseContestByName(const fs::path& home, const std::string& name,
                                          const app::ProgramSettings& settings,
                                          core::Prompter& prompter) {
  try {
    auto entries = contest::ListContests(home);
    auto index = contest::FindContest(entries, name);
    // CommandError is not among the types caught below, so it leaves this function unchanged.
    if (!index) throw CommandError(name + ": no such contest in " + (home / "CONF").string());
    // The menu opens CONF/<Name_cfg_file before ".cfg">.conf; a container saved under
    // another name would silently give an empty contest, so say so instead.
    const std::string& hint = entries[*index].name_cfg_file;
    // The container name is the hint up to its first ".cfg": "Field.cfg" looks for
    // CONF/Field.conf. A hint without ".cfg" is used whole, because find returns npos and substr
    // then keeps everything.
    std::string base = hint.substr(0, hint.find(".cfg"));
    if (!core::FindNoCase(home / "CONF", base + ".conf")) {
      throw CommandError(name + ": Name_cfg_file is \"" + hint + "\" but CONF/" + base +
                         ".conf does not exist (name the container after it)");
    }
    // The settings file is found case-insensitively. remember_last false keeps LastContest from
    // being written, and the settings' folder layout is passed on as tree_folders.
    core::IniFile ini(core::ResolveNoCase(home, app::kSettingsFileName));
    contest::ChooseOptions options;
    options.remember_last = false;
    options.tree_folders = settings.folder_layout == app::FolderLayout::kTree;
    return contest::ChooseContest(home, hint, ini, prompter, options);
  } catch (const contest::ConfFormatError& e) {
    // Format errors carry the offending file's path in front of the reason.
    throw CommandError(e.path().string() + ": " + e.what());
  } catch (const core::FileError& e) {
    throw CommandError(e.what());
  } catch (const contest::DatesError& e) {
    throw CommandError(e.what());
  }
}

void OpenContestFolder(app::Session& session, const std::string& contest,
                       const std::string& reports) {
  // The contest is chosen into the session before the folder is checked, so an unknown contest is
  // reported even when the folder is also wrong.
  session.contest =
      ChooseContestByName(session.home(), contest, session.settings, session.prompter());
  std::error_code ec;
  // The error_code overload keeps an unreadable path from throwing; such a path simply counts as
  // no folder.
  if (!fs::is_directory(reports, ec)) throw CommandError(reports + ": no such report folder");
  switch (workflow::OpenAndRead(session, fs::absolute(reports))) {
    case intake::OpenStatus::kRead:
      break;
    case intake::OpenStatus::kTooFew:
      throw CommandError(reports + ": fewer than two reports of this contest's kind (*.cbr)");
    default:
      throw CommandError(reports + ": the report folder could not be read");
  }
  // A successful read is checked again: fewer than two participants loaded still stops the verb.
  if (session.participants.size() < 2) {
    throw CommandError(reports + ": fewer than two reports were loaded for " + contest);
  }
}

void JudgeContestFolder(app::Session& session, const std::string& contest,
                        const std::string& reports) {
  OpenContestFolder(session, contest, reports);
  // Any outcome other than kDone becomes a CommandError.
  if (workflow::JudgeAll(session) != workflow::RunOutcome::kDone) {
    throw CommandError("the reports of " + reports + " could not be judged");
  }
}

}  // namespace quillmar::cli
