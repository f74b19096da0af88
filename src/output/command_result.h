#pragma once
// What one publication command did: the files it wrote and the whole seconds its timed part
// took, which the caller adds to the total run time.

#include <filesystem>
#include <vector>

namespace quillmar::output {

struct CommandResult {
  std::vector<std::filesystem::path> files;
  long long seconds = 0;
};

}  // namespace quillmar::output
