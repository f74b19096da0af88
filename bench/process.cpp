/*
 * Starts a program directly by path with posix_spawn, optionally sending its standard output into
 * a pipe, then reads that output to the end and waits for the exit status. The read comes before
 * the wait, so a child that fills the pipe is never left blocked.
 */
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace quillmar::bench {

namespace {

class FileActions {
 public:
  // Owning the action list here releases it on every return and every throw below.
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

std::string ReadAll(int fd) {
  std::string out;
  char buffer[65536];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return out;
}

}  // namespace

ChildOutcome RunChild(const std::vector<std::string>& args, bool capture) {
  if (args.empty()) throw std::invalid_argument("RunChild: no program");
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  FileActions actions;
  if (capture) {
    // Close-on-exec keeps both pipe ends out of the child, except the copy made onto its standard
    // output.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
      throw std::system_error(errno, std::generic_category(), "pipe");
    }
    // dup2 clears close-on-exec on the child's standard output, and only there.
    posix_spawn_file_actions_adddup2(actions.get(), pipe_fds[1], STDOUT_FILENO);
  }
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
  // The parent must drop its write end, or the read below would never see end of file.
  if (capture) close(pipe_fds[1]);
  if (rc != 0) {
    if (capture) close(pipe_fds[0]);
    throw std::system_error(rc, std::generic_category(), "cannot start " + args[0]);
  }
  ChildOutcome outcome;
  if (capture) {
    outcome.output = ReadAll(pipe_fds[0]);
    close(pipe_fds[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "wait4");
  }
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

std::filesystem::path SelfPath() { return std::filesystem::read_symlink("/proc/self/exe"); }

}  // namespace quillmar::bench
