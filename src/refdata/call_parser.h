#pragma once
// The call-sign parser: turns a call sign, portable forms included (UA3ABC/9, K1ABC/4,
// F/G3XYZ, DL1ABC/P, W1ABC/KH6), into a look-up key and collects the prefix-list entries
// that match it into the hit list: one result per matching country, each carrying the
// values of its deepest matching region first. Scoring keeps the values of the LAST hit.
//
// One parser serves a whole judging session; a look-up does no heap work once the hit
// list's texts have grown to size, so it can run for every QSO of the largest contests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/prefix_list.h"

namespace quillmar::refdata {

// The key every "/ANT" call is looked up by: the country whose ADIF number is 13.
inline constexpr std::string_view kAntarcticaKey = "ADIF013";

// The look-up key of a call sign, or nullopt when the call is rejected (maritime mobile,
// characters other than A..Z, 0..9 and "/", malformed portable forms).
std::optional<std::string> NormalizeCall(std::string_view call);
// The same into a caller's buffer; false when rejected.
bool NormalizeCall(std::string_view call, std::string& key);

// A program file name as the program opens it: a relative name is taken inside the
// program folder `home`; "\\" is reduced to "\" and, on this platform, a "\" is a folder
// separator. An existing file is found whatever the letter case of the name.
std::filesystem::path ResolveProgramFile(const std::filesystem::path& home, std::string_view name);

enum class LookupStatus {
  kFound,     // the key was looked up (the hit list may still be empty)
  kRejected,  // the call gave no key
  kError,     // the ADIF look-up met an entry without an ADIF number
};

class TCallParser {
 public:
  // `home` is the program folder that relative file names are resolved in.
  explicit TCallParser(std::filesystem::path home = {});

  // Setting the prefix file stores its name and loads the list from it. A missing or
  // unreadable file gives an empty list (every look-up finds nothing) and no message.
  void SetPrefixFile(std::string name);
  const std::string& PrefixFile() const { return prefix_file_; }
  // Whether the last SetPrefixFile could read its file.
  bool PrefixFileRead() const { return prefix_file_read_; }
  // The exceptions list. Stored only: no look-up uses it.
  void SetCallFile(std::string name) { call_file_ = std::move(name); }
  const std::string& CallFile() const { return call_file_; }

  const std::filesystem::path& Home() const { return home_; }
  const TPrefixList& List() const { return list_; }
  // For tests and tools: load from text instead of a file.
  void LoadPrefixText(std::string_view text) { list_.LoadFromText(text); }

  // Looks a call up: empties the hit list, normalises the call and, when that succeeds,
  // fills the hit list. An error in the look-up leaves the hit list empty.
  void ParseCall(std::string_view call);

  std::span<const TPrefixData> HitList() const { return {hits_.data(), hit_count_}; }
  // The last hit, whose values callers use, or nullptr when there is none.
  const TPrefixData* LastHit() const { return hit_count_ == 0 ? nullptr : &hits_[hit_count_ - 1]; }
  const std::string& Call() const { return call_; }
  // The key of the last call (empty when rejected).
  const std::string& Key() const { return key_; }
  LookupStatus Status() const { return status_; }

 private:
  TPrefixData& NewResult();
  void LookUpAdif(long long adif);
  void BuildResults();

  std::filesystem::path home_;
  std::string prefix_file_;
  bool prefix_file_read_ = false;
  std::string call_file_;
  TPrefixList list_;

  std::string call_;
  std::string key_;
  LookupStatus status_ = LookupStatus::kRejected;
  // Kept between look-ups so that their texts keep their storage.
  std::vector<TPrefixData> hits_;
  std::size_t hit_count_ = 0;
  std::vector<RawMatch> raw_;
  std::vector<std::uint8_t> used_;
  std::vector<std::uint8_t> set_aside_;
  std::vector<std::vector<std::string>> sub_names_;
};

}  // namespace quillmar::refdata
