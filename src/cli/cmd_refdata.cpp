#include "cli/commands.h"

namespace quillmar::cli {

void AddRefdataCommands(CLI::App& /*app*/, Context& /*ctx*/) {}

}  // namespace quillmar::cli
