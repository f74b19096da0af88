/*
 * Each test makes a TempDir and fills it with PutBytes or with CopyFiles from a Fixture path. It
 * then runs the converter and reads results back with GetBytes. PutBytes and GetBytes use binary
 * streams, so CRLF endings and byte-order marks pass through unchanged. VhfConfig builds a small
 * configuration in code, while FieldDayConfig loads the stored ini fixture.
 */
#pragma once
// Temporary folders, fixture copies and VHF contest configurations for the converter tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "contest/conf_source.h"
#include "contest/contest_config.h"
#include "contest/data_file.h"

namespace quillmar::convert::test {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::path(::testing::TempDir()) / "qlm-convert-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards the pattern holds the created folder's
    // path; failure throws, so no test runs against a missing folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
  }
  // Copying is deleted because both copies would remove the same folder.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline void PutBytes(const fs::path& file, std::string_view bytes) {
  // Creating the parent folders first lets a test write straight into a source folder that does
  // not exist yet.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string GetBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty string, since the iterators then read nothing.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline fs::path Fixture(std::string_view name) {
  // QLM_FIXTURES names the fixture root; converter fixtures sit in its convert folder.
  return fs::path(QLM_FIXTURES) / "convert" / name;
}

// Copies every file of a folder (not its sub-folders) into `to`.
inline void CopyFiles(const fs::path& from, const fs::path& to) {
  // copy_file with default options throws when the target already holds a file of that name, so
  // each target folder must start without it.
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
  }
}

// A VHF contest whose QSO lines follow `tmpl`, the additional exchange a QTH locator.
inline contest::ContestConfig VhfConfig(
    std::string_view tmpl = "QSO: *****f MD YEAR-MO-DA TIME myC* mRS mNu mD CAL RST Num Dp",
    bool locator_exchange = true) {
  // The template and the locator flag are the only settings callers choose; every other value is
  // the same for all of them.
  contest::ContestConfig config;
  config.SetText(contest::ConfKey::kContest_name_cbr, "QLM-VHF-FD");
  config.SetInt(contest::ConfKey::kWTochKratTelo, 1);
  config.SetText(contest::ConfKey::kTeloString, std::string(tmpl));
  config.SetBool(contest::ConfKey::kQTHLocDopolnKontrNumb, locator_exchange);
  config.SetBool(contest::ConfKey::kB2, true);
  config.SetBool(contest::ConfKey::kB070, true);
  config.SetBool(contest::ConfKey::kB023, true);
  return config;
}

// The project's VHF field-day configuration, loaded as a chosen contest loads it.
inline contest::ContestConfig FieldDayConfig(const fs::path& home) {
  // Reads the ini as bytes, wraps it with BuildContainer into data-file bytes, and loads those
  // through LoadContestConfig with home as the contest's folder.
  std::ifstream in(fs::path(QLM_FIXTURES) / "contest" / "vhf_field_day.ini", std::ios::binary);
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  contest::TDataFile file =
      contest::TDataFile::FromBytes(contest::BuildContainer(source, "vhf_field_day.ini").bytes);
  return contest::LoadContestConfig(file, home);
}

}  // namespace quillmar::convert::test
