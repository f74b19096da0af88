/*
 * Tests for the event journal: naming saved files from local time and the contest, saving lines
 * with CR LF in a LogEvents folder, failing quietly, formatting operation durations and passing
 * each line to a listener. Times are built with LocalTime and turned into clock values with
 * mktime, so the expected names hold in any time zone.
 */
#include "core/journal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace quillmar::core {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::GetBytes;
using test::TempDir;

// tm_year counts from 1900 and tm_mon from 0. A tm_isdst of -1 lets mktime decide whether daylight
// saving applies.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return t;
}

// Fields are zero-padded in year_month_day-hhmmss order. An empty contest still leaves the dash
// before ".txt".
TEST(Journal, FileNameIsLocalTimeAndContest) {
  std::tm t = LocalTime(2025, 2, 3, 9, 5, 7);
  EXPECT_EQ(JournalFileName(t, "RDXC"), "2025_02_03-090507-RDXC.txt");
  EXPECT_EQ(JournalFileName(t, ""), "2025_02_03-090507-.txt");
  // The contest name comes from a configuration file and must stay one name.
  EXPECT_EQ(JournalFileName(LocalTime(2024, 12, 31, 23, 59, 59), "../RD/XC"),
            "2024_12_31-235959-.._RD_XC.txt");
}

// A separator line is 73 asterisks, and each line ends with CR LF.
TEST(Journal, SavesLinesUnderLogEvents) {
  TempDir home;
  Journal journal;
  journal.Line("Отчет UA3ABC загружен");
  journal.Separator();
  std::tm t = LocalTime(2025, 2, 3, 9, 5, 7);
  // mktime reads the fields as local time, so saving formats the same fields back into the name.
  auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
  fs::path file = SaveJournal(journal, home.path(), "RDXC", when);
  EXPECT_EQ(file, home / "LogEvents" / "2025_02_03-090507-RDXC.txt");
  EXPECT_EQ(GetBytes(file), "Отчет UA3ABC загружен\r\n" + std::string(73, '*') + "\r\n");
}

// An empty journal returns an empty path and writes no file, but the LogEvents folder is still
// made.
TEST(Journal, EmptyJournalWritesNoFileButCreatesTheFolder) {
  TempDir home;
  EXPECT_EQ(SaveJournal(Journal(), home.path(), "RDXC"), fs::path());
  ASSERT_TRUE(fs::is_directory(home / "LogEvents"));
  EXPECT_TRUE(fs::is_empty(home / "LogEvents"));
}

// A plain file where the folder should be makes saving fail, and the failure shows as an empty
// path instead of an exception.
TEST(Journal, SavingNeverThrows) {
  TempDir home;
  test::PutBytes(home / "LogEvents", "a file where the folder should be");
  Journal journal;
  journal.Line("x");
  EXPECT_EQ(SaveJournal(journal, home.path(), "RDXC"), fs::path());
}

TEST(Journal, DurationLinesInThreeForms) {
  struct Case {
    std::chrono::milliseconds elapsed;
    bool allow_milliseconds;
    const char* tail;
  };
  const std::vector<Case> cases = {
      {0ms, true, "0 мсек. ***"},
      {999ms, true, "999 мсек. ***"},
      {1000ms, true, "1 сек. ***"},
      {59999ms, true, "59 сек. ***"},
      {60000ms, true, "1 мин. 0 сек. ***"},
      {61000ms, true, "1 мин. 1 сек. ***"},
      {3725500ms, true, "62 мин. 5 сек. ***"},
      {500ms, false, "0 сек. ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed.count());
    EXPECT_EQ(DurationLine("Поиск повторов", c.elapsed, c.allow_milliseconds),
              std::string("*** Время операции - Поиск повторов: ") + c.tail);
  }
}

// The listener sees each line as it is added, and in the same order as Lines keeps them.
TEST(Journal, LinesReachTheListenerInOrder) {
  Journal journal;
  std::vector<std::string> seen;
  journal.SetListener([&](const std::string& line) { seen.push_back(line); });
  journal.Line("one");
  journal.Separator();
  journal.Duration("Итого", 2500ms);
  EXPECT_EQ(seen, journal.Lines());
  EXPECT_EQ(seen, (std::vector<std::string>{"one", std::string(73, '*'),
                                            "*** Время операции - Итого: 2 сек. ***"}));
  journal.Clear();
  EXPECT_TRUE(journal.Empty());
}

}  // namespace
}  // namespace quillmar::core
