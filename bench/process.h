#pragma once
// Starting the generator and the bench's own child runs: an argument vector, no shell, so a
// folder name never becomes a command.

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillmar::bench {

struct ChildOutcome {
  int exit_code = -1;  // -1 when the child did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string output;  // its standard output, when captured
};

// Runs `args[0]` with `args` and waits for it. Standard error stays the caller's; standard
// output is captured with `capture`, else shared.
ChildOutcome RunChild(const std::vector<std::string>& args, bool capture);

// This program's own file, to start it again as a child.
std::filesystem::path SelfPath();

}  // namespace quillmar::bench
