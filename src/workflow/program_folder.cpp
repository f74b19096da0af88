#include "workflow/program_folder.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "core/files.h"
#include "refdata/prefix_builder.h"

namespace quillmar::workflow {

namespace fs = std::filesystem;

namespace {

// The installed defaults, or the ones in the source tree when qlm runs from a build folder.
fs::path DefaultsFolder() {
  std::error_code ec;
  for (const char* dir : {QUILLMAR_SHARE_DIR, QUILLMAR_SOURCE_SHARE_DIR}) {
    if (fs::is_directory(dir, ec)) return dir;
  }
  return {};
}

void FillFromDefaults(const fs::path& home) {
  fs::path defaults = DefaultsFolder();
  if (defaults.empty()) return;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(defaults, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Lexically: a link among the defaults must not point the copy outside the new folder.
    fs::path target = home / it->path().lexically_relative(defaults);
    if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
    } else if (!fs::exists(target, ec)) {
      fs::copy_file(it->path(), target, ec);
    }
  }
}

// The country files come from Debian's hamradio-files: the world file is copied under the
// name the statistics look for, and the prefix list is built from it.
void FillCountryFiles(const fs::path& home) {
  const fs::path cty_dat = "/usr/share/hamradio-files/cty.dat";
  const fs::path cty_csv = "/usr/share/hamradio-files/cty.csv";
  std::error_code ec;
  if (!fs::exists(cty_dat, ec)) return;
  fs::create_directories(home / "DAT", ec);
  if (!fs::exists(home / "DAT" / "wl_cty.dat", ec)) {
    fs::copy_file(cty_dat, home / "DAT" / "wl_cty.dat", ec);
  }
  if (fs::exists(cty_csv, ec) && !core::FindNoCase(home, "Prefix.lst")) {
    try {
      refdata::BuildPrefixFile(cty_dat, cty_csv, home / "Prefix.lst");
    } catch (const core::FileError& e) {
      std::cerr << "Prefix.lst: " << e.what() << '\n';
    } catch (const refdata::CtyFormatError& e) {
      std::cerr << "Prefix.lst: " << e.what() << '\n';
    }
  }
}

}  // namespace

fs::path ProgramFolder(const std::string& option) {
  fs::path home;
  if (!option.empty()) {
    home = option;
  } else if (const char* env = std::getenv("QUILLMAR_HOME"); env && *env) {
    home = env;
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    home = fs::path(user) / ".local/share/quillmar";
  }
  if (home.empty()) throw std::runtime_error("no program folder: give --home or set QUILLMAR_HOME");
  std::error_code ec;
  if (fs::exists(home, ec) && !fs::is_directory(home, ec)) {
    throw std::runtime_error(home.string() + ": not a folder");
  }
  if (!fs::exists(home, ec)) {
    fs::create_directories(home, ec);
    if (ec)
      throw std::runtime_error(home.string() +
                               ": cannot create the program folder: " + ec.message());
    FillFromDefaults(home);
    FillCountryFiles(home);
  }
  return home;
}

}  // namespace quillmar::workflow
