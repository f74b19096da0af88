/*
 * Formats the journal's separator and duration lines, keeps the lines in order and passes each new
 * one to the listener, and writes the whole journal to a timestamped file under LogEvents when it
 * is saved.
 */
#include "core/journal.h"

#include <cstdio>

#include "core/files.h"
#include "core/text.h"

namespace quillmar::core {

const std::string& SeparatorLine() {
  // Built once on the first call and shared by every Separator() call.
  static const std::string line(kSeparatorWidth, '*');
  return line;
}

std::string DurationLine(std::string_view operation, std::chrono::milliseconds elapsed,
                         bool allow_milliseconds) {
  std::string out = "*** Время операции - ";
  out += operation;
  out += ": ";
  // Seconds are truncated, not rounded: 125400 ms gives s = 125, written as 2 minutes and 5
  // seconds, and 999 ms gives s = 0.
  long long ms = elapsed.count();
  long long s = ms / 1000;
  // With allow_milliseconds false, 750 ms skips this branch and reads as 0 seconds in the next
  // one.
  if (s == 0 && allow_milliseconds) {
    out += std::to_string(ms) + " мсек. ***";
  } else if (s < 60) {
    out += std::to_string(s) + " сек. ***";
  } else {
    out += std::to_string(s / 60) + " мин. " + std::to_string(s % 60) + " сек. ***";
  }
  return out;
}

void Journal::Line(std::string text) {
  lines_.push_back(std::move(text));
  // The listener gets the stored line after it has been appended.
  if (listener_) listener_(lines_.back());
}

void Journal::Clear() { lines_.clear(); }

std::string Journal::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += '\n';
  }
  return out;
}

std::string JournalFileName(const std::tm& t, std::string_view contest_cbr) {
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the adjustments.
  std::snprintf(buf, sizeof buf, "%04d_%02d_%02d-%02d%02d%02d-", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  // The contest name comes from a configuration file: it must stay one file-name component.
  std::string name = contest_cbr.empty() ? std::string() : SafeFileName(contest_cbr);
  // An empty contest name leaves the trailing dash, as in 2025_02_03-090507-.txt.
  return buf + name + ".txt";
}

std::filesystem::path SaveJournal(const Journal& journal, const std::filesystem::path& home,
                                  std::string_view contest_cbr,
                                  std::chrono::system_clock::time_point now) {
  try {
    std::filesystem::path dir = ResolveNoCase(home, "LogEvents");
    std::error_code ec;
    // The error_code form keeps a failing create from throwing, and the folder is made even when
    // the journal is empty.
    std::filesystem::create_directories(dir, ec);
    if (journal.Empty()) return {};
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    std::filesystem::path file = dir / JournalFileName(local, contest_cbr);
    WriteFileAtomic(file, JoinCrLf(journal.Lines()));
    return file;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace quillmar::core
