/*
 * Supplies unique call signs to the generator. LoadFile reads a list of calls, upper-casing each
 * line and keeping only those that pass a shape check, then splits them into Russian and foreign
 * lists. Shuffle reorders both lists and groups the Russian calls by region. TakeRussian and
 * TakeForeign pop calls from those lists, and once a list is spent they make up new calls from the
 * prefix tables. Every taker shares used_, so no call is handed out twice. BustCall changes one
 * character of a call to give a near miss.
 */
#include "gen/call_pool.h"

#include <array>
#include <fstream>

namespace quillmar::gen {
namespace {

constexpr std::array<std::string_view, 10> kRussianPrefixes = {"RA", "RK", "RN", "RU", "RV",
                                                               "RW", "RX", "RZ", "UA", "R"};

constexpr std::array<std::string_view, 36> kForeignPrefixes = {
    "DL", "F",  "G",  "I",  "SP", "OK", "OM", "HA", "YO", "LZ", "UR", "EW",
    "ES", "YL", "LY", "OH", "SM", "LA", "OZ", "PA", "ON", "EA", "CT", "S5",
    "9A", "YU", "4X", "JA", "K",  "W",  "N",  "VE", "VK", "ZL", "LU", "PY"};

// Accepts 3 to 10 characters, only A-Z and 0-9, with at least one digit; for example, "UA1ABC"
// passes, "RA3X/P" fails on the slash, and "ABC" fails for want of a digit.
bool LooksLikeCall(std::string_view call) {
  if (call.size() < 3 || call.size() > 10) return false;
  bool digit = false;
  for (char c : call) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c < 'A' || c > 'Z')
      return false;
  }
  return digit;
}

char RandomLetter(Rng& rng) { return static_cast<char>('A' + rng.Below(26)); }

size_t RegionIndex(const Region& region) {
  // The index is the element's offset within the AllRegions() span, so region must refer to an
  // element of that span itself, not a copy.
  return static_cast<size_t>(&region - AllRegions().data());
}

}  // namespace

void CallPool::LoadFile(const std::string& path) {
  // The per-region lists are emptied here and refilled only by Shuffle, so a take by region gets
  // no listed call until Shuffle has run.
  russian_by_region_.assign(AllRegions().size(), {});
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    for (char& c : line) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!LooksLikeCall(line)) continue;
    if (IsRussianCall(line)) {
      russian_.push_back(line);
    } else {
      foreign_.push_back(line);
    }
  }
  from_file_ = !russian_.empty() || !foreign_.empty();
}

void CallPool::Shuffle(Rng& rng) {
  rng.Shuffle(std::span<std::string>(russian_));
  rng.Shuffle(std::span<std::string>(foreign_));
  russian_by_region_.assign(AllRegions().size(), {});
  for (const std::string& call : russian_) {
    russian_by_region_[RegionIndex(RegionOfCall(call))].push_back(call);
  }
}

std::string CallPool::TakeListed(std::vector<std::string>& list) {
  // Takes from the back; a call already in used_ is discarded and the next one tried, and an empty
  // string means the list is spent.
  while (!list.empty()) {
    std::string call = std::move(list.back());
    list.pop_back();
    if (used_.insert(call).second) return call;
  }
  return {};
}

std::string CallPool::TakeRussian(const Region* region, Rng& rng) {
  std::string call =
      TakeListed(region == nullptr ? russian_ : russian_by_region_[RegionIndex(*region)]);
  if (!call.empty()) return call;
  const std::span<const Region> regions = AllRegions();
  return MadeUpRussian(region != nullptr ? *region : regions[rng.Below(regions.size())], rng);
}

std::string CallPool::TakeForeign(Rng& rng) {
  std::string call = TakeListed(foreign_);
  return call.empty() ? MadeUpForeign(rng) : call;
}

std::string CallPool::MadeUpRussian(const Region& region, Rng& rng) {
  for (;;) {
    std::string call(kRussianPrefixes[rng.Below(kRussianPrefixes.size())]);
    call += region.district;
    call += region.letters[rng.Below(region.letters.size())];
    // When prefix, district and letter come to three characters or fewer, two letters follow;
    // otherwise one or two, retrying until the call is unused.
    const int more = call.size() <= 3 ? 2 : rng.Between(1, 2);
    for (int i = 0; i < more; ++i) call += RandomLetter(rng);
    if (used_.insert(call).second) return call;
  }
}

std::string CallPool::MadeUpForeign(Rng& rng) {
  for (;;) {
    std::string call(kForeignPrefixes[rng.Below(kForeignPrefixes.size())]);
    call += static_cast<char>('0' + rng.Below(10));
    const int letters = rng.Between(2, 3);
    for (int i = 0; i < letters; ++i) call += RandomLetter(rng);
    if (used_.insert(call).second) return call;
  }
}

std::string BustCall(std::string_view call, Rng& rng) {
  std::string busted(call);
  if (busted.empty()) return "X";
  const size_t at = rng.Below(busted.size());
  const char old = busted[at];
  // Digits shift by 1 to 9 modulo 10 and letters by 1 to 25 modulo 26, so the character always
  // changes; for example, '7' with Below giving 4 becomes (7+1+4)%10, which is '2'.
  if (old >= '0' && old <= '9') {
    busted[at] = static_cast<char>('0' + (old - '0' + 1 + rng.Below(9)) % 10);
  } else if (old >= 'A' && old <= 'Z') {
    busted[at] = static_cast<char>('A' + (old - 'A' + 1 + rng.Below(25)) % 26);
  } else {
    busted[at] = 'X';
  }
  return busted;
}

}  // namespace quillmar::gen
