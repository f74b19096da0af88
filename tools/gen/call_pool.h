#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gen/random.h"
#include "gen/regions.h"

namespace quillmar::gen {

// Call signs to give to stations: real ones from a list when there is one, made-up ones
// when the list is missing or runs out. Hands out every call at most once.
class CallPool {
 public:
  // Reads a list such as MASTER.SCP: one call a line, "#" lines are comments. Calls with
  // "/" or odd characters are left out. A missing file gives an empty list.
  void LoadFile(const std::string& path);
  bool from_file() const { return from_file_; }

  // Shuffles the listed calls with rng so that every seed picks other stations.
  void Shuffle(Rng& rng);

  // A Russian call pointing to region, or any Russian call when region is null.
  std::string TakeRussian(const Region* region, Rng& rng);
  std::string TakeForeign(Rng& rng);

  // Marks a call as used without handing it out.
  void Reserve(const std::string& call) { used_.insert(call); }
  bool IsUsed(const std::string& call) const { return used_.contains(call); }

 private:
  std::string MadeUpRussian(const Region& region, Rng& rng);
  std::string MadeUpForeign(Rng& rng);
  std::string TakeListed(std::vector<std::string>& list);

  bool from_file_ = false;
  std::vector<std::string> russian_;
  std::vector<std::string> foreign_;
  std::vector<std::vector<std::string>> russian_by_region_;  // index as AllRegions()
  std::unordered_set<std::string> used_;
};

// The call with one character changed: a letter to another letter, a digit to another
// digit, as a mistyped or misheard call comes out.
std::string BustCall(std::string_view call, Rng& rng);

}  // namespace quillmar::gen
