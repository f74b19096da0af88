/*
 * Registers the "text detect" verb, which reads each named file through the core text reader and
 * prints either its detected encoding as a number and a name, or its text converted to UTF-8.
 */
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "core/encoding.h"
#include "core/files.h"

namespace quillmar::cli {

void AddTextCommands(CLI::App& app, Context& ctx) {
  auto* text = app.add_subcommand("text", "Text files of participants");
  text->require_subcommand(1);
  auto* detect = text->add_subcommand(
      "detect", "Print the detected encoding (code and name) of each file");
  struct Options {
    std::vector<std::string> files;
    bool to_utf8 = false;
  };
  // The options live on the heap and are shared with the callback, because CLI11 fills them and
  // runs the callback during parsing, after this function has returned.
  auto opt = std::make_shared<Options>();
  detect->add_option("FILE", opt->files, "Files to classify")->required();
  detect->add_flag("--to-utf8", opt->to_utf8, "Print each file's text decoded to UTF-8");
  detect->callback([opt, &ctx] {
    for (const auto& f : opt->files) {
      try {
        core::TextEncoding code;
        std::string text = core::ReadTextFile(f, &code);
        if (opt->to_utf8) {
          std::cout << text;
          // Adds a final newline when the text lacks one, so the next file starts on its own line;
          // empty text prints nothing.
          if (!text.empty() && text.back() != '\n') std::cout << '\n';
        } else {
          std::cout << f << ": " << static_cast<int>(code) << " " << core::EncodingName(code)
                    << '\n';
        }
      } catch (const core::FileError& e) {
        // An unreadable file makes the run end with status 3, but the remaining files are still
        // processed.
        std::cerr << "qlm: " << e.what() << '\n';
        ctx.exit_code = 3;
      }
    }
  });
}

}  // namespace quillmar::cli
