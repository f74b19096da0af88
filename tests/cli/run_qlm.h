/*
 * Runs the qlm binary through the shell and collects its exit code and output. Quote turns each
 * argument into one single-quoted shell word. RunQlm builds the command line, sends stdout and
 * stderr to two temporary files named for this call, and waits for the command to finish. It then
 * reads both files back with Slurp and deletes them.
 */
#pragma once
// Runs the qlm binary the way a script would and keeps what it printed.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmar::cli_test {

struct RunResult {
  // Stays -1 when the process did not end through a normal exit, for example when a signal killed
  // it.
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') {
      // A quote can't appear inside single quotes, so it closes the quoting, adds an escaped quote
      // and opens it again: it's becomes 'it'\''s'.
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

inline std::string Slurp(const std::filesystem::path& p) {
  std::string data;
  // A file that can't be opened yields an empty string, not an error.
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    std::fclose(f);
  }
  return data;
}

inline RunResult RunQlm(const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  // The process id plus this per-process counter give each call its own pair of output files.
  static int counter = 0;
  fs::path base = fs::temp_directory_path() /
                  ("qlm_cli_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::string cmd = Quote(QLM_QLM_BINARY);
  for (const auto& a : args) cmd += " " + Quote(a);
  // Standard input comes from /dev/null, so the binary can never wait for terminal input.
  cmd += " >" + Quote(base.string() + ".out") + " 2>" + Quote(base.string() + ".err") + " </dev/null";
  int raw = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(base.string() + ".out");
  r.err = Slurp(base.string() + ".err");
  fs::remove(base.string() + ".out");
  fs::remove(base.string() + ".err");
  return r;
}

}  // namespace quillmar::cli_test
