// The prefix list built from Debian's hamradio-files, checked against the calls of its
// MASTER.SCP: each call must resolve to the country the country files give for it.
// Skipped when the package is not installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <unordered_map>

#include "core/files.h"
#include "core/numbers.h"
#include "core/text.h"
#include "refdata/call_parser.h"
#include "refdata/prefix_builder.h"

namespace quillmar::refdata {
namespace {

namespace fs = std::filesystem;

fs::path CountryFilesFolder() {
  const char* env = std::getenv("QLM_HAMRADIO_FILES");
  return env && *env ? fs::path(env) : fs::path("/usr/share/hamradio-files");
}

// The country of a call as a logging program reads the country files, written without the
// prefix list: the exact call first, else the longest prefix; of a portable call, the prefix
// of the shorter part, or the home call with its call area changed ("4X5KE/2" -> "4X2").
class CtyReference {
 public:
  // From cty.csv alone: its last field lists the prefixes and exact calls.
  static CtyReference FromCsv(std::string_view csv) {
    CtyReference r;
    for (const std::string& line : core::SplitLines(csv)) {
      std::vector<std::string> f = core::Split(line, ',');
      if (f.size() < 10) continue;
      for (const std::string& token : core::SplitWords(f[9])) r.Add(token, std::stoi(f[2]));
    }
    return r;
  }
  // From cty.dat's lists, with the ADIF numbers of cty.csv by primary prefix.
  static CtyReference FromDat(std::string_view dat, std::string_view csv) {
    std::unordered_map<std::string, int> adif;
    for (const std::string& line : core::SplitLines(csv)) {
      std::vector<std::string> f = core::Split(line, ',');
      if (f.size() >= 3) adif[f[0]] = std::stoi(f[2]);
    }
    CtyReference r;
    int current = -1;
    for (const std::string& line : core::SplitLines(dat)) {
      if (line.empty()) continue;
      if (line[0] != ' ') {
        std::vector<std::string> f = core::Split(line, ':');
        current = f.size() > 7 ? adif.at(std::string(core::Trim(f[7]))) : -1;
        continue;
      }
      for (const std::string& token : core::Split(line, ',')) r.Add(token, current);
    }
    return r;
  }

  std::optional<int> Resolve(const std::string& call) const {
    if (auto it = exact_.find(call); it != exact_.end()) return it->second;
    std::vector<std::string> parts = core::Split(call, '/');
    static const std::vector<std::string> kDesignators = {"P", "M", "MM",  "AM", "QRP",
                                                          "A", "B", "BCN", "LH"};
    while (parts.size() > 1 && std::find(kDesignators.begin(), kDesignators.end(), parts.back()) !=
                                   kDesignators.end()) {
      parts.pop_back();
    }
    const std::string& home = parts[0];
    if (parts.size() == 1) {
      if (auto it = exact_.find(home); it != exact_.end()) return it->second;
      return Longest(home);
    }
    const std::string& other = parts[1];
    if (other.size() == 1 && std::isdigit(static_cast<unsigned char>(other[0]))) {
      std::size_t last_digit = home.find_last_of("0123456789");
      if (last_digit == std::string::npos) return Longest(home);
      return Longest(home.substr(0, last_digit) + other);
    }
    if (other.size() == 1) return Longest(home);
    return Longest(home.size() <= other.size() ? home : other);
  }

 private:
  void Add(std::string_view token, int adif) {
    token = core::Trim(token);
    while (!token.empty() && token.back() == ';') token.remove_suffix(1);
    bool exact = !token.empty() && token[0] == '=';
    if (exact) token.remove_prefix(1);
    token = token.substr(0, token.find_first_of("([<{~"));
    if (!token.empty()) (exact ? exact_ : prefix_).emplace(token, adif);
  }
  std::optional<int> Longest(const std::string& text) const {
    for (std::size_t n = text.size(); n > 0; --n) {
      if (auto it = prefix_.find(text.substr(0, n)); it != prefix_.end()) return it->second;
    }
    return std::nullopt;
  }

  std::unordered_map<std::string, int> exact_;
  std::unordered_map<std::string, int> prefix_;
};

TEST(CountryFilesData, MasterScpCallsResolveToTheirCountry) {
  const fs::path dir = CountryFilesFolder();
  for (const char* name : {"cty.dat", "cty.csv", "MASTER.SCP"}) {
    if (!fs::exists(dir / name)) GTEST_SKIP() << (dir / name) << " is not installed";
  }
  const fs::path home = fs::temp_directory_path() / "qlm_refdata_master_scp";
  fs::create_directories(home);
  PrefixBuildReport report = BuildPrefixFile(dir / "cty.dat", dir / "cty.csv", home / "Prefix.lst");
  EXPECT_GT(report.countries, 300u);

  TCallParser parser(home);
  parser.SetPrefixFile("Prefix.lst");
  ASSERT_TRUE(parser.PrefixFileRead());
  const std::string dat = core::ReadFileBytes(dir / "cty.dat");
  const std::string csv = core::ReadFileBytes(dir / "cty.csv");
  // cty.dat is what the list is built from; cty.csv lists fewer exact calls, so it is
  // counted too, as a second opinion.
  const CtyReference reference = CtyReference::FromDat(dat, csv);
  const CtyReference csv_only = CtyReference::FromCsv(csv);
  std::size_t csv_agrees = 0;

  std::vector<std::string> calls;
  for (const std::string& line : core::SplitLines(core::ReadFileBytes(dir / "MASTER.SCP"))) {
    std::string_view call = core::Trim(line);
    if (!call.empty() && call[0] != '#') calls.emplace_back(call);
  }
  ASSERT_GT(calls.size(), 1000u);

  std::size_t resolved = 0, plain = 0, plain_resolved = 0;
  std::map<std::string, std::vector<std::string>> misses;  // kind -> calls
  for (const std::string& call : calls) {
    std::optional<int> expected = reference.Resolve(call);
    parser.ParseCall(call);
    const TPrefixData* hit = parser.LastHit();
    std::optional<long long> got;
    if (hit) got = core::ParseInt(hit->Adif);
    bool ok = expected && got && *got == *expected;
    std::optional<int> csv_expected = csv_only.Resolve(call);
    csv_agrees += csv_expected && got && *got == *csv_expected;
    bool has_slash = call.find('/') != std::string::npos;
    resolved += ok;
    if (!has_slash) {
      ++plain;
      plain_resolved += ok;
    }
    if (ok) continue;
    std::string kind = !expected ? "no country in the country files"
                       : !hit    ? "no hit"
                                 : "another country";
    misses[kind + (has_slash ? ", portable form" : ", plain call")].push_back(
        call + (hit ? " -> " + hit->Name + " (" + hit->Adif + ")" : "") +
        (expected ? " expected " + std::to_string(*expected) : ""));
  }
  const double share = 100.0 * static_cast<double>(resolved) / static_cast<double>(calls.size());
  std::cout << "MASTER.SCP: " << resolved << " of " << calls.size() << " calls ("
            << core::FormatFixed(share, 2) << " %) resolve to the country of the country files; "
            << "plain calls " << plain_resolved << " of " << plain << "; by cty.csv alone "
            << csv_agrees << "\n";
  for (const auto& [kind, list] : misses) {
    std::cout << "  " << kind << ": " << list.size() << ", e.g.";
    for (std::size_t i = 0; i < list.size() && i < 8; ++i) std::cout << "  " << list[i];
    std::cout << "\n";
  }
  EXPECT_GE(share, 95.0);

  fs::remove_all(home);
}

}  // namespace
}  // namespace quillmar::refdata
