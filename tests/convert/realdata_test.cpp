// Real EDI submissions of two VHF contests of one weekend, converted as a folder scan
// converts them and read back by the Cabrillo reader with the project's VHF configuration.
// The folders are copied first: conversion writes into the folder it converts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <regex>

#include "convert/edi_converter.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/text.h"
#include "intake/cabrillo_reader.h"
#include "test_util.h"

namespace quillmar::convert {
namespace {

// by_mask and mask go into the session's EDI settings: the first folder converts only the newest
// file per station, as read by the mail robot's name layout, and the second converts every file.
struct RealFolder {
  std::string_view name;
  bool by_mask;
  std::string_view mask;
  std::size_t min_reports;  // stations the folder holds at least
  // Reports the reader refuses: the participant's own file leaves out fields, so the QSO
  // lines are too short for the template.
  std::vector<std::string> not_loaded;
};

class RealEdiTest : public ::testing::TestWithParam<RealFolder> {};

// Converts a copy of the folder through AutoConvertFolder and reads each .cbr back with the
// Cabrillo reader. Every loaded row must have an expected band, a date from 6 to 12 May 2016, a
// four-digit time and the report's own call. Per-report counts are printed for inspection.
TEST_P(RealEdiTest, EveryStationConvertsAndEveryQsoLineIsRead) {
  const RealFolder& param = GetParam();
  fs::path source = fs::path(QLM_REALDATA) / "edi" / param.name;
  // QLM_REALDATA may lack this folder, in which case the test is skipped rather than failed.
  if (!fs::is_directory(source)) GTEST_SKIP() << source << " is not there";

  test::TempDir home;
  core::RecordingPrompter prompter;
  core::Progress progress;
  app::Session session(home.path(), prompter, progress);
  contest::ContestSetup setup;
  setup.config = test::FieldDayConfig(home.path());
  session.contest = std::move(setup);
  session.settings.edi_choose_by_mask = param.by_mask;
  // The session takes the field-day configuration as its chosen contest and the EDI choice from
  // the parameter.
  session.settings.edi_name_mask = std::string(param.mask);

  fs::path folder = home / "reports";
  test::CopyFiles(source, folder);
  AutoConvertFolder(session, folder);

  intake::CabrilloReader reader(session.contest->config, session.contest->judging);
  const std::regex date("2016-05-(0[6-9]|1[0-2])");
  const std::regex time("[0-2][0-9][0-5][0-9]");
  const std::regex locator("[A-R]{2}[0-9]{2}[A-X]{2}");
  // Only reports produced by conversion are looked at, since the copied folder held EDI files
  // alone.
  std::vector<fs::path> reports = core::ListFiles(folder, "*.cbr");
  EXPECT_GE(reports.size(), param.min_reports);
  std::size_t total = 0;
  std::vector<std::string> not_loaded;
  std::cout << param.name << ": " << core::ListFiles(folder, "*.edi").size() << " EDI files, "
            << reports.size() << " reports\n";
  for (const fs::path& file : reports) {
    std::size_t lines = 0;
    for (const std::string& line : core::SplitLines(core::ReadTextFile(file))) {
      if (line.starts_with("QSO:")) ++lines;
    }
    intake::ReportReading r = reader.ReadFile(file);
    std::string name = file.filename().string();
    if (r.status != intake::ReportStatus::kLoaded) {
      not_loaded.push_back(name);
      std::cout << "  " << std::left << std::setw(14) << name << std::right << std::setw(5)
                << lines << " QSO lines, not loaded\n";
      continue;
    }
    const core::Table& table = r.report->table;
    // Every "QSO:" line of the file must become exactly one table row.
    EXPECT_EQ(table.DataRowCount(), lines) << file;
    std::size_t odd = 0;  // rows whose fields the participant's own file left out
    for (std::size_t row = 1; row < table.RowCount(); ++row) {
      EXPECT_THAT(table.CellText(row, app::ReportCol::kBand),
                  ::testing::AnyOf("144", "145", "432", "430", "435", "1260"))
          << file << " row " << row;
      EXPECT_TRUE(std::regex_match(table.CellText(row, app::ReportCol::kDate), date)) << file;
      EXPECT_TRUE(std::regex_match(table.CellText(row, app::ReportCol::kTime), time)) << file;
      EXPECT_EQ(table.Cell(row, app::ReportCol::kOwnCall), core::ToUpper(*r.callsign)) << file;
      // A received exchange that is not a six-character locator is only counted and printed, not
      // failed, since participants' own files may leave it out.
      if (!std::regex_match(table.CellText(row, app::ReportCol::kRcvdExch), locator)) ++odd;
    }
    total += lines;
    std::cout << "  " << std::left << std::setw(14) << name << std::right
              << std::setw(5) << table.DataRowCount() << " QSOs read"
              << (odd ? ", " + std::to_string(odd) + " without a received locator" : "") << '\n';
  }
  std::cout << "  total " << total << " QSOs\n";
  for (const std::string& line : session.journal.Lines()) {
    if (line.starts_with("!*")) std::cout << "  journal: " << line << '\n';
  }
  EXPECT_GT(total, 0u);
  // The exact list of refused reports is pinned, so a new refusal or a newly accepted report both
  // fail the test.
  EXPECT_EQ(not_loaded, param.not_loaded);
}

INSTANTIATE_TEST_SUITE_P(
    TwoVhfContests, RealEdiTest,
    ::testing::Values(RealFolder{"logxchecker-logs", true, "CALL_yyyyMMdd_hhmmss", 30, {"YO5QCD.cbr"}},
                      RealFolder{"logxchecker-checklogs", false, "", 50, {}}),
    [](const ::testing::TestParamInfo<RealFolder>& info) {
      // Names the two instances by their by_mask flag, giving readable test names.
      return info.param.by_mask ? std::string("NewestByMask") : std::string("AllFiles");
    });

}  // namespace
}  // namespace quillmar::convert
