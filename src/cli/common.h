#pragma once
// What several qlm verbs share: the program folder, messages on standard error, and
// choosing a contest by name the way the contest menu does.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/session.h"
#include "contest/choose.h"
#include "core/ini.h"
#include "core/journal.h"
#include "core/progress.h"
#include "core/prompter.h"

namespace quillmar::cli {

// Messages go to standard error prefixed with "qlm: "; questions are answered with a fixed
// answer (qlm's --yes). The last message of `keep_title` is kept instead of printed, so a
// verb can give it as its one-line reason when it stops.
class StderrPrompter : public core::Prompter {
 public:
  explicit StderrPrompter(bool answer = false, std::string_view keep_title = {})
      : answer_(answer), keep_title_(keep_title) {}
  void Message(const std::string& title, const std::string& text, core::MessageIcon icon) override;
  bool Ask(const std::string& title, const std::string& text) override;
  const std::string& kept() const { return kept_; }
  int errors() const { return errors_; }

 private:
  bool answer_;
  std::string keep_title_;
  std::string kept_;
  int errors_ = 0;
};

// One line on standard error while long work goes on: the stage, how far it is, and the
// time since the work began. Only on a terminal, and not when unwanted (--quiet); redrawn at
// most ten times a second, so that a stage of millions of steps does not wait on the
// terminal. Whoever prints to the terminal meanwhile clears the line first (Finish).
class TerminalProgress : public core::Progress {
 public:
  explicit TerminalProgress(bool wanted);
  ~TerminalProgress() override { Finish(); }
  void SetStage(std::string_view name) override;
  void SetMaximum(std::size_t maximum) override { maximum_ = maximum; }
  void SetPosition(std::size_t position) override;
  // Clears the line, so that what is printed next starts on a clean one.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(bool now);

  bool on_;
  std::string stage_;
  std::size_t maximum_ = 0;
  std::size_t position_ = 0;
  std::size_t drawn_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_{};
};

// Prints each journal line on standard output as it is written (unless quiet), clearing
// the progress line first.
void PrintJournalLines(core::Journal& journal, bool quiet, TerminalProgress& progress);

// The program folder: --home, else $QUILLMAR_HOME, else ~/.local/share/quillmar. A folder
// that does not exist yet is created and filled from the installed defaults (nothing that
// is already there is overwritten). Throws CommandError when it cannot be had.
std::filesystem::path ProgramFolder(const std::string& option);

// Chooses the contest whose Contest_name_cbr (or .conf file name) is `name`, as the contest
// menu does, and returns it. LastContest is not written back. Throws CommandError with a
// one-line reason for an unknown name, a missing or damaged container or bad dates.
contest::ContestSetup ChooseContestByName(const std::filesystem::path& home,
                                          const std::string& name,
                                          const app::ProgramSettings& settings,
                                          core::Prompter& prompter);

// What the verbs that work on a report folder do first: choose the contest named `contest`
// into the session and open and read `reports` as the folder button does. Throws
// CommandError when the folder is missing or fewer than two reports of the contest load.
void OpenContestFolder(app::Session& session, const std::string& contest,
                       const std::string& reports);
// The same, then the whole judging run.
void JudgeContestFolder(app::Session& session, const std::string& contest,
                        const std::string& reports);

}  // namespace quillmar::cli
