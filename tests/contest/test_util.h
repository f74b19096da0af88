#pragma once
// A fresh program folder per test, and files put into it byte for byte.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "contest/conf_source.h"

namespace quillmar::contest::test {

class TempHome {
 public:
  TempHome() {
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / "qlm-contest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  ~TempHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void PutBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string GetBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::filesystem::path Fixture(std::string_view name) {
  return std::filesystem::path(QLM_FIXTURES) / "contest" / name;
}

// A container from INI source text; warnings are not expected here.
inline std::string ConfFromIni(std::string_view ini) {
  return BuildContainer(ini, "test.ini").bytes;
}

}  // namespace quillmar::contest::test
