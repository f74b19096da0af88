#pragma once
// A judging session built by hand: a program folder of its own, a contest from a readable
// configuration source, and reports whose QSO rows are written as one line each
// ("14010 CW 2021-03-05 1000 UA1A 599 1 MO UA2B 599 5 SP"; "~" stands for an empty cell,
// a 13th word is the tour number).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "core/progress.h"
#include "core/prompter.h"

namespace quillmar::judging::test {

// Day 1 is 2021-03-05 from 12:00 (S1 = 720); two tours of 60 minutes unless changed.
inline constexpr std::string_view kDay1 = "2021-03-05";
inline constexpr std::string_view kDay2 = "2021-03-06";

// Contests with serial numbers only (K set, no additional exchange), an additional
// exchange only, both, and neither.
extern const char* const kSerialContest;
extern const char* const kAdditionalContest;
extern const char* const kBothContest;
extern const char* const kNoExchangeContest;

class Fixture {
 public:
  explicit Fixture(std::string_view conf_source = kSerialContest);
  ~Fixture();
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  app::Session& session() { return *session_; }
  contest::ContestSetup& setup() { return *session_->contest; }
  contest::ContestConfig& config() { return session_->contest->config; }
  contest::JudgingSettings& judging() { return session_->contest->judging; }
  core::RecordingPrompter& prompter() { return prompter_; }
  const std::filesystem::path& home() const { return home_; }

  // Adds a participant and its report; returns its index. `subgroup` goes into the
  // distribution table (and, with folders, is the report's sub-folder).
  std::size_t AddReport(const std::string& call, const std::vector<std::string>& rows,
                        const std::string& subgroup = "");
  // A subgroup definition row: name, band-change switch "1"/"0", listeners "V"/"".
  void AddSubgroup(const std::string& name, const std::string& band_changes,
                   const std::string& swl);
  // Day 2 on 2021-03-06 from `start` minutes.
  void SetSecondDay(int start);

  app::Report& report(std::size_t i) { return *session_->reports[i]; }
  std::string Mark(std::size_t i, std::size_t row) const;
  std::string MirrorMark(std::size_t i, std::size_t row) const;
  std::string Note(std::size_t i, std::size_t row) const;  // unconfirmed table
  std::vector<std::string> Marks(std::size_t i) const;
  std::vector<std::string> Notes(std::size_t i) const;
  bool JournalHas(std::string_view line) const;

 private:
  std::filesystem::path home_;
  core::RecordingPrompter prompter_;
  core::Progress progress_;
  std::unique_ptr<app::Session> session_;
};

// One report row's 17 cells from a line of words.
std::vector<std::string> RowCells(std::string_view line);

// Every table a judging run writes, as text, for comparing two runs.
std::string Snapshot(const app::Session& session);

}  // namespace quillmar::judging::test
