#pragma once
// The event journal: the running log of everything the judging does. Lines are never
// edited; the journal is cleared by the reset at the start of every folder opening and
// otherwise only grows. It is saved to LogEvents/ when the program closes.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::core {

inline constexpr std::size_t kSeparatorWidth = 73;

// The line of 73 "*" that closes each stage's block.
const std::string& SeparatorLine();

// "*** Время операции - <operation>: ..." in the three forms: milliseconds under one
// second, whole seconds under one minute, then minutes and seconds. With
// allow_milliseconds false, a duration under one second is said as "0 сек.".
std::string DurationLine(std::string_view operation, std::chrono::milliseconds elapsed,
                         bool allow_milliseconds = true);

class Journal {
 public:
  using Listener = std::function<void(const std::string& line)>;

  void Line(std::string text);
  void Separator() { Line(SeparatorLine()); }
  void Duration(std::string_view operation, std::chrono::milliseconds elapsed,
                bool allow_milliseconds = true) {
    Line(DurationLine(operation, elapsed, allow_milliseconds));
  }
  void Clear();
  // Drops the lines after the first `count` (a stopped judging run takes its lines back).
  void Truncate(std::size_t count) {
    if (count < lines_.size()) lines_.resize(count);
  }

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Empty() const { return lines_.empty(); }
  std::string Text() const;  // all lines, each ending with "\n"

  // Called with every new line (the window shows it at once, qlm prints it).
  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  std::vector<std::string> lines_;
  Listener listener_;
};

// "2025_02_03-090507-RDXC.txt": local time at closing and the chosen contest's
// Contest_name_cbr (empty when none is chosen).
std::string JournalFileName(const std::tm& local_time, std::string_view contest_cbr);

// Creates <home>/LogEvents and, when the journal is not empty, writes it there (UTF-8,
// CR LF). Returns the file written, or an empty path. Errors are swallowed, as a judge
// closing the program must never be stopped by the journal.
std::filesystem::path SaveJournal(
    const Journal& journal, const std::filesystem::path& home, std::string_view contest_cbr,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// A stopwatch for the duration lines.
class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  void Restart() { start_ = std::chrono::steady_clock::now(); }
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start_);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace quillmar::core
