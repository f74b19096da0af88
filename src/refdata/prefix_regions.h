#pragma once
// Turning "longest prefix wins, an exact call wins over any prefix" into prefix-list masks.
//
// The look-up of the prefix list does not pick the longest prefix: every country whose
// mask matches gives a result and the first matching country of the file wins. So the
// builder describes each country's share of the call space exactly, leaving out what a
// longer prefix or an exact call of another country takes: for "R" of European Russia
// with "R9" of Asiatic Russia below it, European Russia gets "R[0-8A-Z]"-like masks and
// "R9" goes to Asiatic Russia, whose "R9F" hole goes back to European Russia. Then a full
// call matches one country only, whatever the order of the file.
//
// Two details of the mask grading shape the masks:
// - At the top level a key that ends inside a mask ("UA9" against "UA9F") matches. So a
//   country that keeps an exact call out of another's range must not cover the longer
//   calls with open masks ("K4AB?" would take "K4AB" itself): below an exact call the
//   masks have a fixed length and end with "." ("K4AB?.", "K4AB??.", ...), which a key
//   ending in a letter cannot end inside. (A key ending in a digit can, so an exact call
//   ending in a digit cannot be cut out of another country's range.)
// - Below the top level a key ending inside a mask never matches, so the zone regions of
//   a country can use open masks around their holes.
//
// CallTrie holds the strings (prefixes and exact calls) with a label each (a country, or a
// set of zone overrides); RegionMasks writes the masks of one label.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::refdata {

class CallTrie {
 public:
  static constexpr int kNone = -1;
  static constexpr int kMany = -2;

  CallTrie();
  // The node of `text` (created when missing). Characters outside A..Z, 0..9 are refused:
  // returns kNone.
  int Insert(std::string_view text);
  int Find(std::string_view text) const;
  int Child(int node, int char_index) const { return nodes_[node].next[char_index]; }
  int Parent(int node) const { return nodes_[node].parent; }
  const std::string& Text(int node) const { return nodes_[node].text; }
  std::size_t NodeCount() const { return nodes_.size(); }

  // Label of a prefix ending at the node, or of an exact call that is exactly the node.
  int PrefixLabel(int node) const { return nodes_[node].prefix_label; }
  int ExactLabel(int node) const { return nodes_[node].exact_label; }
  void SetPrefixLabel(int node, int label) { nodes_[node].prefix_label = label; }
  void SetExactLabel(int node, int label) { nodes_[node].exact_label = label; }

  // Label of the deepest prefix on the way to `text` (`text` itself included), or kNone.
  int DeepestPrefixLabel(std::string_view text) const;
  // Label of the nearest prefix strictly above the node, or kNone.
  int PrefixLabelAbove(int node) const;

  // Computes, for every node, the one label found in its subtree (kNone, or kMany). Call
  // after the last label was set.
  void Summarise();
  int SubtreeLabel(int node) const { return nodes_[node].subtree_label; }

 private:
  struct Node {
    std::array<int, 36> next;
    int parent = kNone;
    int prefix_label = kNone;
    int exact_label = kNone;
    int subtree_label = kNone;
    std::string text;
  };
  std::vector<Node> nodes_;
};

enum class MaskLevel {
  kTopLevel,  // country entries: holes are cut out with fixed-length masks
  kLower,     // region entries below a country
};

// Masks covering the calls whose label is `label`: the ranges of its prefixes (without
// what longer prefixes and exact calls of other labels take) and its exact calls that lie
// in ranges of other labels. Fixed-length masks reach up to `max_length` characters.
std::vector<std::string> RegionMasks(const CallTrie& trie, int label, MaskLevel level,
                                     std::size_t max_length);

// The mask text of a set of call characters (bit i = kCallAlphabet[i]): "?", "#", "@",
// one character, or a bracket list with ranges.
std::string ClassText(std::uint64_t bits);

}  // namespace quillmar::refdata
