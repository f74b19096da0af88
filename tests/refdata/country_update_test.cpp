// The program folder's country file against the system's hamradio-files copy: dates from
// the files' own issue stamp, and the newer copy taken in with its prefix list.

#include "refdata/country_update.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "core/temp_dir.h"

namespace quillmar::refdata {
namespace {

namespace fs = std::filesystem;
using core::test::GetBytes;
using core::test::PutBytes;

std::string Cty(const std::string& version) {
  return "European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:\n"
         "    R,U,=UA9XYZ;\n"
         "Antarctica:               13:  74:  SA:  -90.00:     0.00:     0.0:  CE9:\n"
         "    CE9,=VER" + version + ";\n";
}
constexpr const char* kCsv =
    "UA,European Russia,54,EU,16,29,53.65,-41.37,-4.0,R U;\n"
    "CE9,Antarctica,13,SA,13,74,-90.00,0.00,0.0,CE9 KC4;\n";

TEST(CountryUpdateTest, NewerSystemFileIsTakenInWithItsPrefixList) {
  core::test::TempDir home, system;
  PutBytes(system / "cty.dat", Cty("20230502"));
  PutBytes(system / "cty.csv", kCsv);

  // No copy in the program folder yet.
  CountryFilesStatus s = CountryFiles(home.path(), system.path());
  EXPECT_TRUE(s.system.from_version);
  EXPECT_EQ(FormatCountryDate(s.system), "02.05.2023");
  EXPECT_EQ(FormatCountryDate(s.program), "нет файла");
  EXPECT_TRUE(s.system_newer);
  EXPECT_TRUE(UpdateCountryFiles(home.path(), system.path()));
  EXPECT_EQ(GetBytes(home / "DAT" / "wl_cty.dat"), Cty("20230502"));
  EXPECT_NE(GetBytes(home / "Prefix.lst").find("CE9"), std::string::npos);
  EXPECT_FALSE(fs::exists(home / "Prefix.lst.new"));

  // The same issue again: nothing to do, nothing touched.
  EXPECT_FALSE(CountryFiles(home.path(), system.path()).system_newer);
  EXPECT_FALSE(UpdateCountryFiles(home.path(), system.path()));

  // An older system file never replaces a newer copy.
  PutBytes(system / "cty.dat", Cty("20220101"));
  EXPECT_FALSE(UpdateCountryFiles(home.path(), system.path()));
  EXPECT_EQ(GetBytes(home / "DAT" / "wl_cty.dat"), Cty("20230502"));

  // A newer one does.
  PutBytes(system / "cty.dat", Cty("20241231"));
  EXPECT_TRUE(UpdateCountryFiles(home.path(), system.path()));
  EXPECT_EQ(FormatCountryDate(CountryFiles(home.path(), system.path()).program), "31.12.2024");
}

TEST(CountryUpdateTest, ABrokenSystemFileReplacesNothing) {
  core::test::TempDir home, system;
  PutBytes(home / "DAT" / "wl_cty.dat", Cty("20200101"));
  PutBytes(home / "Prefix.lst", "old list");
  PutBytes(system / "cty.dat", "Broken header without fields\n    =VER20250101;\n");
  PutBytes(system / "cty.csv", kCsv);
  EXPECT_ANY_THROW(UpdateCountryFiles(home.path(), system.path()));
  EXPECT_EQ(GetBytes(home / "DAT" / "wl_cty.dat"), Cty("20200101"));
  EXPECT_EQ(GetBytes(home / "Prefix.lst"), "old list");
  EXPECT_FALSE(fs::exists(home / "Prefix.lst.new"));

  // No system package at all: nothing is newer.
  core::test::TempDir none;
  CountryFilesStatus s = CountryFiles(home.path(), none.path());
  EXPECT_FALSE(s.system.date);
  EXPECT_FALSE(s.system_newer);
}

}  // namespace
}  // namespace quillmar::refdata
