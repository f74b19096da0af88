/*
 * Maps calls to the index of their first participant with letter case ignored. An unordered map
 * with a transparent hash and equality lets a plain ASCII call be looked up without building an
 * upper-cased copy.
 */
#include "judging/participant_index.h"

#include <cstdint>

#include "core/text.h"

namespace quillmar::judging {

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string ParticipantIndex::Key(std::string_view call) {
  // ASCII calls take the cheap ASCII upper-casing; any other call goes through full upper-casing.
  return IsAscii(call) ? core::AsciiUpper(call) : core::ToUpper(call);
}

std::size_t ParticipantIndex::Hash::operator()(std::string_view text) const {
  // FNV-1a over the ASCII-upper-cased bytes: a key hashes as any call written like it.
  std::uint64_t h = 1469598103934665603ULL;
  for (char c : text) {
    // Only ASCII letters are folded, which matches the key Key gives an ASCII call.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  return static_cast<std::size_t>(h);
}

bool ParticipantIndex::Equal::operator()(std::string_view key, std::string_view text) const {
  return core::AsciiEqualsNoCase(key, text);
}

ParticipantIndex::ParticipantIndex(const std::vector<std::string>& participants) {
  first_.reserve(participants.size());
  for (std::size_t i = 0; i < participants.size(); ++i) {
    // try_emplace keeps the first index when two participants share a key.
    first_.try_emplace(Key(participants[i]), static_cast<int>(i));
  }
}

int ParticipantIndex::Find(std::string_view call) const {
  // A non-ASCII call is first turned into its key, because the hash folds only ASCII letters.
  auto it = IsAscii(call) ? first_.find(call) : first_.find(std::string_view(Key(call)));
  return it == first_.end() ? -1 : it->second;
}

}  // namespace quillmar::judging
