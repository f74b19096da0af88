#pragma once
// What one child process measures. Each writes its records (measure.h) to standard output
// and returns the exit status for the parent.

#include <filesystem>

namespace quillmar::bench {

struct ChildOptions {
  std::filesystem::path home;     // the program folder
  std::filesystem::path reports;  // the report folder
  std::filesystem::path publish;  // with a folder: the publication is measured into it
  std::filesystem::path document; // with a file: the judging document is measured into it
  int threads = 0;                // threads independent work may use; 0: the machine's
};

// The floor: every report file read with the participants' reader and split into lines,
// nothing else.
int RunFloorChild(const ChildOptions& options);

// The judging stage by stage, in the run's order, each timed on its own.
int RunStagedChild(const ChildOptions& options);

// The same judging through the workflow the programs use (open and read, then the whole
// run), timed as one; its digest must equal the staged one.
int RunWorkflowChild(const ChildOptions& options);

}  // namespace quillmar::bench
