/*
 * Dates the program folder's country file and the system's cty.dat, and when the system's copy is
 * newer, copies it in and rebuilds Prefix.lst from it. A file's date comes from its "=VER" exact
 * call when that holds a valid date, else from the day it was last written. UpdateCountryFiles
 * builds the new prefix list under a ".new" name before touching anything, then writes the country
 * file, then renames the list into place.
 */
#include "refdata/country_update.h"

#include <cstdio>
#include <fstream>

#include "core/files.h"
#include "refdata/prefix_builder.h"

namespace quillmar::refdata {

namespace fs = std::filesystem;

namespace {

// The issue date cty.dat names among its exact calls: "=VER" and eight digits yyyymmdd.
std::optional<std::chrono::year_month_day> VersionDate(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Every "=VER" on each line is tried. An occurrence with fewer than eight following
    // characters, or a non-digit among them, is skipped.
    for (auto pos = line.find("=VER"); pos != std::string::npos; pos = line.find("=VER", pos + 1)) {
      std::string digits = line.substr(pos + 4, 8);
      if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      std::chrono::year_month_day date{std::chrono::year{std::stoi(digits.substr(0, 4))},
                                       std::chrono::month{static_cast<unsigned>(std::stoi(digits.substr(4, 2)))},
                                       std::chrono::day{static_cast<unsigned>(std::stoi(digits.substr(6, 2)))}};
      // ok() refuses impossible dates, such as month 13 or day 31 of a 30-day month. The first
      // valid date in the file is returned.
      if (date.ok()) return date;
    }
  }
  return std::nullopt;
}

}  // namespace

CountryFileDate DateOfCountryFile(const fs::path& file) {
  CountryFileDate out;
  out.file = file;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return out;
  if (auto version = VersionDate(file)) {
    out.date = version;
    out.from_version = true;
    return out;
  }
  auto written = fs::last_write_time(file, ec);
  if (ec) return out;
  // The write time is turned into a system-clock time and floored to whole days since the epoch,
  // so the day is taken in UTC.
  auto since_epoch = std::chrono::file_clock::to_sys(written);
  out.date = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(since_epoch)};
  return out;
}

CountryFilesStatus CountryFiles(const fs::path& home, const fs::path& system_dir) {
  CountryFilesStatus status;
  status.system = DateOfCountryFile(system_dir / "cty.dat");
  fs::path dat = core::ResolveNoCase(home, "DAT");
  status.program = DateOfCountryFile(core::ResolveNoCase(dat, kProgramCountryFile));
  // Equal dates count as not newer, so an update happens only when the system copy is strictly
  // later.
  status.system_newer = status.system.date &&
                        (!status.program.date || *status.program.date < *status.system.date);
  return status;
}

bool UpdateCountryFiles(const fs::path& home, const fs::path& system_dir) {
  CountryFilesStatus status = CountryFiles(home, system_dir);
  if (!status.system_newer) return false;
  std::string bytes = core::ReadFileBytes(status.system.file);
  // The prefix list is built beside its place first: a country file the builder refuses
  // replaces nothing.
  const fs::path csv = system_dir / "cty.csv";
  const fs::path prefix = core::ResolveNoCase(home, "Prefix.lst");
  fs::path prefix_new = prefix;
  prefix_new += ".new";
  std::error_code ec;
  // Without cty.csv, only the country file is copied and Prefix.lst is left as it is.
  const bool with_prefix = fs::is_regular_file(csv, ec);
  if (with_prefix) {
    try {
      BuildPrefixFile(status.system.file, csv, prefix_new);
    } catch (...) {
      fs::remove(prefix_new, ec);
      throw;
    }
  }
  fs::create_directories(status.program.file.parent_path(), ec);
  core::WriteFileAtomic(status.program.file, bytes);
  if (with_prefix) {
    fs::rename(prefix_new, prefix, ec);
    if (ec) {
      std::string reason = ec.message();
      fs::remove(prefix_new, ec);
      throw core::FileError(prefix, "cannot replace the file: " + reason);
    }
  }
  return true;
}

std::string FormatCountryDate(const CountryFileDate& date) {
  if (!date.date) return "нет файла";
  char text[16];
  // Day 7 of month 3 prints as "07.03." followed by the four-digit year, ten characters in all,
  // which fit the 16-byte buffer.
  std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.date->day()),
                static_cast<unsigned>(date.date->month()), static_cast<int>(date.date->year()));
  return text;
}

}  // namespace quillmar::refdata
