#pragma once
// The country files of the program folder (DAT/wl_cty.dat and the Prefix.lst built from
// it) come from the system's hamradio-files package, which the system's package manager
// keeps up to date. This tells the date of both copies and takes the system's in when it is
// newer.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace quillmar::refdata {

inline constexpr const char* kSystemCountryDir = "/usr/share/hamradio-files";
inline constexpr const char* kProgramCountryFile = "wl_cty.dat";  // in DAT/

// What the maintenance item shows.
inline constexpr const char* kCountryFilesNote =
    "Файлы стран (cty.dat) берутся из пакета hamradio-files и обновляются менеджером пакетов "
    "системы (apt upgrade hamradio-files).";

struct CountryFileDate {
  std::filesystem::path file;
  // The issue date the file names itself ("=VER20230502" among its calls), else the day the
  // file was last written. nullopt when there is no file.
  std::optional<std::chrono::year_month_day> date;
  bool from_version = false;  // the date is the file's own issue date
};

struct CountryFilesStatus {
  CountryFileDate system;   // <system dir>/cty.dat
  CountryFileDate program;  // <home>/DAT/wl_cty.dat
  // The system's copy is there and newer than the program folder's (or that one is missing).
  bool system_newer = false;
};

CountryFileDate DateOfCountryFile(const std::filesystem::path& file);
CountryFilesStatus CountryFiles(const std::filesystem::path& home,
                                const std::filesystem::path& system_dir = kSystemCountryDir);

// Copies the system's cty.dat into DAT/wl_cty.dat when it is newer and rebuilds Prefix.lst
// from it and cty.csv. Returns whether anything was copied. Throws core::FileError when a
// file cannot be written (the old copy then stays as it was), std::runtime_error naming the
// line when the system's files cannot be built into a prefix list (nothing is replaced).
bool UpdateCountryFiles(const std::filesystem::path& home,
                        const std::filesystem::path& system_dir = kSystemCountryDir);

// "dd.MM.yyyy", or "нет файла".
std::string FormatCountryDate(const CountryFileDate& date);

}  // namespace quillmar::refdata
