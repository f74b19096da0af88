/*
 * Lists an FTP folder and downloads files through libcurl, turning the server's listing text into
 * FtpEntry values. List first asks for the machine listing (MLSD) and parses it with ParseMlsd.
 * When the server rejects that command, List records this in mlsd_ and from then on uses the plain
 * LIST, parsed by ParseList in its Unix and DOS forms. Both parsers build modification times
 * through Stamp, which refuses invalid dates and leaves the time unknown. Both parsers also drop
 * empty, "." and ".." names. Each request prepares the client's single curl handle again before it
 * runs.
 */
#include "comms/ftp_client.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "comms/mail_curl.h"
#include "core/text.h"

namespace quillmar::comms {

namespace {

// Cap on a file held in memory by Download: 512 << 20 bytes, that is 512 MiB.
constexpr std::size_t kMaxDownload = 512u << 20;

bool Skipped(std::string_view name) { return name.empty() || name == "." || name == ".."; }

std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12a" or "" give nullopt, so one damaged field makes the
  // whole time unknown.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> Stamp(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  // Seconds may reach 60 to admit a leap second; a field given as -1 by a failed parse fails here.
  if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 60) {
    return std::nullopt;
  }
  // Days since 1970 times 86400, plus the time of day: 1970-01-02 00:00:01 gives 86400 + 1 =
  // 86401.
  return sys_days(date).time_since_epoch().count() * 86400LL + hour * 3600 + minute * 60 + second;
}

int MonthOf(std::string_view name) {
  static const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
  for (int i = 0; i < 12; ++i) {
    // The abbreviation matches in any letter case: "Jan" gives 1, "DEC" gives 12.
    if (core::AsciiEqualsNoCase(name, kMonths[i])) return i + 1;
  }
  // An unknown month gives 0, which Stamp refuses, so the entry's time stays unknown.
  return 0;
}

size_t LimitedAppend(char* data, size_t size, size_t count, void* target) {
  auto* out = static_cast<std::string*>(target);
  // The check runs before appending, so the kept bytes never exceed kMaxDownload.
  if (out->size() + size * count > kMaxDownload) return 0;  // ends the transfer with an error
  out->append(data, size * count);
  return size * count;
}

}  // namespace

const char* KindText(FtpEntryKind kind) {
  return kind == FtpEntryKind::kDirectory ? "Directory" : "File";
}

std::string FormatFtpTime(std::optional<std::int64_t> seconds) {
  if (!seconds) return {};
  using namespace std::chrono;
  sys_seconds t{std::chrono::seconds(*seconds)};
  // Splits the time into the day and the time inside it: 86401 seconds gives "02/01/1970 00:00".
  auto days = floor<std::chrono::days>(t);
  year_month_day date{days};
  hh_mm_ss time{t - days};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d", unsigned(date.day()),
                unsigned(date.month()), int(date.year()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()));
  return buffer;
}

std::vector<FtpEntry> ParseMlsd(std::string_view text) {
  std::vector<FtpEntry> entries;
  for (const std::string& line : core::SplitLines(text)) {
    // An MLSD line is facts, one blank, then the name, so the name keeps blanks of its own:
    // "type=file;size=12;modify=20240131101500; my log.cbr".
    std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    std::string_view facts = std::string_view(line).substr(0, blank);
    FtpEntry entry;
    entry.name = line.substr(blank + 1);
    bool skip = false;
    for (const std::string& fact : core::Split(facts, ';')) {
      std::size_t eq = fact.find('=');
      if (eq == std::string::npos) continue;
      std::string key = core::ToLower(fact.substr(0, eq));
      std::string_view value = std::string_view(fact).substr(eq + 1);
      if (key == "type") {
        // cdir and pdir (the listed folder and its parent) are dropped, a Unix symlink is kept as
        // a file, and any other unknown type is dropped.
        std::string type = core::ToLower(value);
        if (type == "dir")
          entry.kind = FtpEntryKind::kDirectory;
        else if (type == "cdir" || type == "pdir")
          skip = true;
        else if (type != "file")
          skip = !type.starts_with("os.unix=slink") && type != "os.unix=symlink";
      } else if (key == "size") {
        std::uint64_t size = 0;
        // A size that does not parse leaves 0.
        std::from_chars(value.data(), value.data() + value.size(), size);
        entry.size = size;
      } else if (key == "modify" && value.size() >= 14) {
        // Reads fixed-width digits of YYYYMMDDHHMMSS; anything past the 14th character, such as
        // fractions of a second, is ignored.
        auto n = [&](std::size_t at, std::size_t len) {
          return Number(value.substr(at, len)).value_or(-1);
        };
        // "20240131101500" gives 2024-01-31 10:15:00 UTC.
        entry.modified = Stamp(n(0, 4), n(4, 2), n(6, 2), n(8, 2), n(10, 2), n(12, 2));
      }
    }
    if (skip || Skipped(entry.name)) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<FtpEntry> ParseList(std::string_view text, int current_year) {
  std::vector<FtpEntry> entries;
  for (const std::string& raw : core::SplitLines(text)) {
    std::string_view line = core::TrimRight(raw);
    // The "total N" summary line of a Unix listing names no entry.
    if (line.empty() || line.starts_with("total")) continue;
    std::vector<std::string> words = core::SplitWords(line);
    FtpEntry entry;
    // A first word like "12-31-24", with dashes at positions 2 and 5, marks the DOS form; other
    // lines of nine words or more are read as Unix.
    if (words.size() >= 4 && words[0].size() >= 8 && words[0][2] == '-' && words[0][5] == '-') {
      // DOS: "12-31-24  10:15PM  <DIR>  name" or "... 1234 name"
      auto n = [&](const std::string& w, std::size_t at, std::size_t len) {
        return Number(std::string_view(w).substr(at, len)).value_or(-1);
      };
      int year = n(words[0], 6, words[0].size() - 6);
      // Two-digit years pivot at 70: 24 gives 2024, 95 gives 1995; a four-digit year passes
      // unchanged.
      if (year >= 0 && year < 100) year += year < 70 ? 2000 : 1900;
      int hour = n(words[1], 0, 2);
      int minute = n(words[1], 3, 2);
      // The time uses a 12-hour clock: "10:15PM" gives 22:15, "12:05AM" gives 00:05, and "12:05PM"
      // stays 12:05.
      if (words[1].ends_with("PM") && hour < 12) hour += 12;
      if (words[1].ends_with("AM") && hour == 12) hour = 0;
      entry.modified = Stamp(year, n(words[0], 0, 2), n(words[0], 3, 2), hour, minute, 0);
      if (words[2] == "<DIR>") {
        entry.kind = FtpEntryKind::kDirectory;
      } else {
        std::from_chars(words[2].data(), words[2].data() + words[2].size(), entry.size);
      }
      // The name is the rest of the line after the third field, blanks kept.
      std::size_t at = line.find(words[2], line.find(words[1]) + words[1].size()) + words[2].size();
      entry.name = std::string(core::TrimLeft(line.substr(at)));
    } else if (words.size() >= 9) {
      char type = words[0][0];
      // Only regular files, folders and links are listed; devices and other types are skipped.
      if (type != '-' && type != 'd' && type != 'l') continue;
      entry.kind = type == 'd' ? FtpEntryKind::kDirectory : FtpEntryKind::kFile;
      std::from_chars(words[4].data(), words[4].data() + words[4].size(), entry.size);
      int month = MonthOf(words[5]);
      int day = Number(words[6]).value_or(0);
      int year = current_year, hour = 0, minute = 0;
      // A recent file is listed with hh:mm and no year, so current_year is used; an older file
      // shows its year and gets midnight.
      if (words[7].find(':') != std::string::npos) {
        hour = Number(std::string_view(words[7]).substr(0, words[7].find(':'))).value_or(-1);
        minute = Number(std::string_view(words[7]).substr(words[7].find(':') + 1)).value_or(-1);
      } else {
        year = Number(words[7]).value_or(-1);
      }
      entry.modified = Stamp(year, month, day, hour, minute, 0);
      // The name: everything after the eighth field, blanks kept.
      std::size_t pos = 0;
      // Each pass skips the blanks before a field and then the field itself, so after eight passes
      // pos sits on the blank before the name.
      for (int field = 0; field < 8; ++field) {
        pos = line.find_first_not_of(' ', pos);
        pos = line.find(' ', pos);
      }
      entry.name = std::string(
          core::TrimLeft(line.substr(pos == std::string_view::npos ? line.size() : pos)));
      if (type == 'l') {
        // "link -> target" keeps only the link's own name.
        std::size_t arrow = entry.name.find(" -> ");
        if (arrow != std::string::npos) entry.name.resize(arrow);
      }
    } else {
      continue;
    }
    if (Skipped(entry.name)) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string JoinFtpPath(std::string_view folder, std::string_view name) {
  // An empty folder means the root, and a slash is added only when missing: "/pub" and "a" give
  // "/pub/a".
  std::string path(folder.empty() ? "/" : folder);
  if (path.back() != '/') path += '/';
  return path + std::string(name);
}

FtpClient::FtpClient(ServerConnection server)
    : server_(std::move(server)), curl_(std::make_unique<CurlHandle>()) {}

FtpClient::~FtpClient() = default;

std::vector<FtpEntry> FtpClient::List(const std::string& folder) {
  std::string path = EscapePath(folder);
  // The trailing slash makes libcurl treat the path as a folder to list rather than a file to
  // fetch.
  if (path.empty() || path.back() != '/') path += '/';
  std::string text;
  auto run = [&](const char* command) {
    // Cleared on every run so the LIST fallback does not append to the output of a failed MLSD.
    text.clear();
    curl_->Prepare(server_, Protocol::kFtp, path);
    curl_easy_setopt(curl_->get(), CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl_->get(), CURLOPT_WRITEDATA, &text);
    // Without a command, libcurl sends its default listing command for a folder path, LIST.
    if (command) curl_easy_setopt(curl_->get(), CURLOPT_CUSTOMREQUEST, command);
    curl_->Perform();
  };
  if (mlsd_) {
    try {
      run("MLSD");
      return ParseMlsd(text);
    } catch (const ConnectionError&) {
      long code = 0;
      curl_easy_getinfo(curl_->get(), CURLINFO_RESPONSE_CODE, &code);
      // 500/502: the server knows no MLSD; anything else is a real failure.
      if (code != 500 && code != 502) throw;
      // Stays cleared for the life of this client, so later listings go to LIST at once without
      // the failing request.
      mlsd_ = false;
    }
  }
  run(nullptr);
  using namespace std::chrono;
  // The year that a Unix listing leaves out for recent files, taken from the current UTC date.
  int year = int(year_month_day{floor<days>(system_clock::now())}.year());
  return ParseList(text, year);
}

std::string FtpClient::Download(const std::string& path, std::uint64_t offset) {
  std::string bytes;
  curl_->Prepare(server_, Protocol::kFtp, EscapePath(path));
  // LimitedAppend refuses growth past kMaxDownload, so an oversized file fails instead of filling
  // memory.
  curl_easy_setopt(curl_->get(), CURLOPT_WRITEFUNCTION, LimitedAppend);
  curl_easy_setopt(curl_->get(), CURLOPT_WRITEDATA, &bytes);
  if (offset > 0) {
    // Resumes at the byte offset; the returned string then holds only the rest of the file.
    curl_easy_setopt(curl_->get(), CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
  }
  curl_->Perform();
  return bytes;
}

}  // namespace quillmar::comms
