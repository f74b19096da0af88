/*
 * Checks ReadFileStamp, which reads a date and time from a file name by a mask, and the Text and
 * Seconds of the stamp it returns. In the mask, CALL covers the sender's part and yyyy, MM, dd,
 * hh, mm and ss the date and time fields.
 */
#include "convert/file_stamp.h"

#include <gtest/gtest.h>

namespace quillmar::convert {
namespace {

constexpr std::string_view kDefaultMask = "CALL_yyyy_MM_dd_hh_mm_ss";

// CALL may itself contain "_". A name gives no stamp when it has a layout other than the mask's, a
// separator other than the mask's, an impossible day, or hour 24.
TEST(FileStamp, ReadsTheNamesTheMaskDescribes) {
  struct Case {
    std::string_view name;
    std::string_view mask;
    std::string_view text;  // empty: no stamp
  };
  const Case cases[] = {
      {"A_2024_01_01_12_00_00.EDI", kDefaultMask, "01.01.2024 12:00:00"},
      {"ua1abc_2016_05_14_20_28_26.edi", kDefaultMask, "14.05.2016 20:28:26"},
      // A mail robot's layout, and a sender's name that holds "_" itself.
      {"adrian_20160514_202826.edi", "CALL_yyyyMMdd_hhmmss", "14.05.2016 20:28:26"},
      {"manuela_323_20160520_163727.edi", "CALL_yyyyMMdd_hhmmss", "20.05.2016 16:37:27"},
      {"adrian_20160514_202826.edi", kDefaultMask, ""},
      {"LZ1DAF_144.edi", kDefaultMask, ""},
      {"A_2024_02_30_12_00_00.EDI", kDefaultMask, ""},  // no such day
      {"A_2024_01_01_24_00_00.EDI", kDefaultMask, ""},
      {"A_2024-01-01_12_00_00.EDI", kDefaultMask, ""},  // separators must be as written
  };
  for (const Case& c : cases) {
    std::optional<FileStamp> stamp = ReadFileStamp(c.name, c.mask);
    EXPECT_EQ(stamp ? stamp->Text() : "", c.text) << c.name << " by " << c.mask;
  }
}

// Seconds count from 1970-01-01 00:00:00, so one day and one second is 86401, and stamps compare
// correctly across a year boundary.
TEST(FileStamp, SecondsOrderStampsAcrossDaysAndYears) {
  auto seconds = [](std::string_view name) { return ReadFileStamp(name, kDefaultMask)->Seconds(); };
  EXPECT_EQ(seconds("A_1970_01_02_00_00_01.EDI"), 86401);
  EXPECT_LT(seconds("A_2023_12_31_23_59_59.EDI"), seconds("A_2024_01_01_00_00_00.EDI"));
}

}  // namespace
}  // namespace quillmar::convert
