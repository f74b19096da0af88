#pragma once
// Each group of qlm verbs lives in its own file and registers itself on the main app.
// A verb's callback sets `exit_code` (0 done, 2 usage, 3 configuration/folder/file error,
// 4 judged with warnings).

#include <CLI/CLI.hpp>

namespace quillmar::cli {

struct Context {
  int exit_code = 0;
};

// Thrown by a verb for a configuration, folder or file error: qlm prints the one-line
// reason to standard error and exits with status 3.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void AddTextCommands(CLI::App& app, Context& ctx);      // text detect
void AddRefdataCommands(CLI::App& app, Context& ctx);   // call, qrb, prefix build
void AddConfCommands(CLI::App& app, Context& ctx);      // conf build/dump, contest list/show
void AddEdiCommands(CLI::App& app, Context& ctx);       // edi convert
void AddJudgeCommands(CLI::App& app, Context& ctx);     // judge, claimed
void AddDiplomaCommands(CLI::App& app, Context& ctx);   // diplomas, diploma-blank
void AddAwardsCommands(CLI::App& app, Context& ctx);    // ranks, teams
void AddCommsCommands(CLI::App& app, Context& ctx);     // mail, fetch

}  // namespace quillmar::cli
