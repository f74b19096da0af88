#pragma once
// Finding a correspondent's report: a QSO's correspondent call looked up in the participant
// list, whole text, letter case ignored, the first equal entry winning.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmar::judging {

class ParticipantIndex {
 public:
  explicit ParticipantIndex(const std::vector<std::string>& participants);
  // Index of the first participant whose call equals `call` ignoring case, or -1.
  int Find(std::string_view call) const;

  // The key two calls share when they are equal ignoring case.
  static std::string Key(std::string_view call);

 private:
  // Keys are upper case; an ASCII call is looked up without making its key first.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(std::string_view key, std::string_view text) const;
  };
  std::unordered_map<std::string, int, Hash, Equal> first_;
};

}  // namespace quillmar::judging
