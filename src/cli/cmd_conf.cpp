#include "cli/commands.h"

namespace quillmar::cli {

void AddConfCommands(CLI::App& /*app*/, Context& /*ctx*/) {}

}  // namespace quillmar::cli
