#pragma once
// The date and time a report's file name carries, read by the file-name mask of the
// newest-file selection ("CALL_yyyy_MM_dd_hh_mm_ss": reports saved by a mail robot as the
// sender's name and the arrival time).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar::convert {

struct FileStamp {
  int year = 0;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // Seconds since 1970-01-01 00:00:00, for comparing two stamps.
  std::int64_t Seconds() const;
  // "dd.MM.yyyy hh:mm:ss", as the converter table shows it.
  std::string Text() const;
};

// Reads the stamp of a file name by the mask: the layout is the mask after its first "_"
// ("yyyy", "MM", "dd", "hh", "mm", "ss" stand for year, month, day, hour, minute and
// second; any other character must be there as written). The date-time part is the end of
// the name before its four-character extension, so a sender's name may hold "_" itself.
// nullopt when the name does not fit the layout or gives no real date and time.
std::optional<FileStamp> ReadFileStamp(std::string_view file_name, std::string_view mask);

}  // namespace quillmar::convert
