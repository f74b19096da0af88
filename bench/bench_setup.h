#pragma once
// What the bench judges: generated HF contests of the sizes asked for, and one program
// folder that holds the contest they belong to.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::bench {

// The generated contest: its CONTEST: name, start and length agree with the configuration
// source (two tours of an hour from the start of day 1).
inline constexpr std::string_view kContestName = "QLM-HF-CUP";
inline constexpr std::string_view kContestStart = "2024-03-16T12:00";
inline constexpr int kContestYear = 2024, kContestMonth = 3, kContestDay = 16;
inline constexpr int kContestHours = 2;

struct ContestSize {
  int reports = 0;
  int qsos = 0;               // average QSO lines per report
  std::string Label() const;  // "1000x1000"
};

// "100x500,1000x1000"; throws std::invalid_argument naming the bad item.
std::vector<ContestSize> ParseSizes(std::string_view text);

// Makes `home` a program folder for the generated contest, afresh each time: settings with
// one subgroup per category the generator writes, the container built from `conf_source`,
// the dates, the judging settings, the country files and Prefix.lst from `hamradio_dir`.
// Throws std::runtime_error (or the engine's errors) when something cannot be made.
void PrepareProgramFolder(const std::filesystem::path& home,
                          const std::filesystem::path& conf_source,
                          const std::filesystem::path& hamradio_dir);

// The report folder of one size under `work`, generated with `generator` unless a complete
// one is already there. Returns the folder and tells whether it was generated now.
struct ContestFolder {
  std::filesystem::path reports;
  bool generated = false;
  double generate_seconds = 0;
};
ContestFolder EnsureContest(const std::filesystem::path& work,
                            const std::filesystem::path& generator, const ContestSize& size,
                            int seed);

}  // namespace quillmar::bench
