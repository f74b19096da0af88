#pragma once
// qlm call --book: the call-book names of calls, from the local table of the program folder
// or from the online service.

#include <filesystem>
#include <string>
#include <vector>

namespace quillmar::cli {

struct BookOptions {
  bool online = false;
  // The environment variable that holds the online password; qlm never takes a password
  // on its command line, where other users could read it.
  std::string password_env = "QUILLMAR_CALLBOOK_PASSWORD";
};

// Prints "CALL: name" or "CALL: not in the call book" for each call and returns the exit
// status; throws CommandError when the book cannot be used at all.
int PrintBookNames(const std::filesystem::path& home, const std::vector<std::string>& calls,
                   const BookOptions& options);

}  // namespace quillmar::cli
