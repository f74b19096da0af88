#pragma once
// A fresh program folder per test, and files put into it byte for byte.

#include <filesystem>
#include <string>
#include <string_view>

#include "contest/conf_source.h"
#include "core/temp_dir.h"

namespace quillmar::contest::test {

// A fresh program folder per test, removed afterwards.
using TempHome = core::test::TempDir;
using core::test::GetBytes;
using core::test::PutBytes;

inline std::filesystem::path Fixture(std::string_view name) {
  return std::filesystem::path(QLM_FIXTURES) / "contest" / name;
}

// A container from INI source text; warnings are not expected here.
inline std::string ConfFromIni(std::string_view ini) {
  return BuildContainer(ini, "test.ini").bytes;
}

}  // namespace quillmar::contest::test
