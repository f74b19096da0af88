/*
 * Writes the masks of one label from a labelled CallTrie. Walker scans the nodes for the places
 * where a range of the label starts (its prefix label, none above it) and walks down from each. At
 * every node the children whose subtree holds another label, or several, are walked one by one;
 * all other children are covered by a single class mask. Exact calls of the label outside its own
 * ranges become "call." masks. Summarise must run before RegionMasks, since Interesting reads the
 * subtree labels.
 */
#include "refdata/prefix_regions.h"

#include "refdata/prefix_list.h"

namespace quillmar::refdata {

namespace {

// Bit i stands for kCallAlphabet[i]: bits 0-9 are the digits and bits 10-35 the letters.
constexpr std::uint64_t kAll = (std::uint64_t{1} << 36) - 1;
constexpr std::uint64_t kDigitBits = (std::uint64_t{1} << 10) - 1;
constexpr std::uint64_t kLetterBits = kAll & ~kDigitBits;

class Walker {
 public:
  Walker(const CallTrie& trie, int label, MaskLevel level, std::size_t max_length)
      : trie_(trie), label_(label), level_(level), max_length_(max_length) {}

  std::vector<std::string> Run() {
    // Starts at 1 to skip the root, whose text is empty.
    for (int n = 1; n < static_cast<int>(trie_.NodeCount()); ++n) {
      // A node whose ancestor already carries our label is reached by the walk from that ancestor,
      // so only the topmost node of a range starts a walk.
      if (trie_.PrefixLabel(n) == label_ && trie_.PrefixLabelAbove(n) != label_) {
        bool hole = IsHole(n);
        Walk(n, hole, hole && level_ == MaskLevel::kTopLevel);
      } else if (trie_.ExactLabel(n) == label_ && trie_.PrefixLabel(n) != label_ &&
                 trie_.DeepestPrefixLabel(trie_.Text(n)) != label_) {
        // An exact call of ours inside another label's range (or in no range).
        out_.push_back(trie_.Text(n) + ".");
      }
    }
    return std::move(out_);
  }

 private:
  bool IsHole(int n) const {
    int exact = trie_.ExactLabel(n);
    return exact != CallTrie::kNone && exact != label_;
  }
  // A subtree that holds only our label, or no label, needs no care of its own and falls into the
  // class mask of its parent.
  bool Interesting(int n) const {
    int sub = trie_.SubtreeLabel(n);
    return sub == CallTrie::kMany || (sub != CallTrie::kNone && sub != label_);
  }

  // Emits the masks of the calls from node `n` on that carry our label. `hole`: the call
  // that is exactly `n` belongs to another label. `fixed`: we are below a top-level hole,
  // where every mask must end with "." at a fixed length.
  void Walk(int n, bool hole, bool fixed) {
    const std::string& s = trie_.Text(n);
    std::uint64_t interesting = 0;
    for (int c = 0; c < 36; ++c) {
      int m = trie_.Child(n, c);
      if (m != CallTrie::kNone && Interesting(m)) interesting |= std::uint64_t{1} << c;
    }
    const std::uint64_t rest = kAll & ~interesting;
    // At this point a hole can only be below the top level, because a top-level hole sets `fixed`.
    // "K4AB" then gives "K4AB?", which a key ending inside it never matches.
    if (!fixed && interesting == 0) {
      out_.push_back(hole ? s + "?" : s);
      return;
    }
    // A key is never shorter than two characters, so a one-character exact end is useless.
    if (!hole && s.size() >= 2) out_.push_back(s + ".");
    if (rest != 0) {
      std::string head = s + ClassText(rest);
      if (!fixed) {
        out_.push_back(head);
      } else {
        for (std::size_t length = s.size() + 1; length <= max_length_; ++length) {
          out_.push_back(head + std::string(length - s.size() - 1, '?') + ".");
        }
      }
    }
    for (int c = 0; c < 36; ++c) {
      if (!(interesting >> c & 1)) continue;
      int m = trie_.Child(n, c);
      int prefix = trie_.PrefixLabel(m);
      // A child where another label's range starts is left to the walk of that label.
      if (prefix != CallTrie::kNone && prefix != label_) continue;  // another range starts
      bool m_hole = IsHole(m);
      Walk(m, m_hole, fixed || (m_hole && level_ == MaskLevel::kTopLevel));
    }
  }

  const CallTrie& trie_;
  int label_;
  MaskLevel level_;
  std::size_t max_length_;
  std::vector<std::string> out_;
};

}  // namespace

CallTrie::CallTrie() {
  nodes_.emplace_back();
  nodes_.back().next.fill(kNone);
}

// Nodes are only appended, so a child's index is always above its parent's. A refused character
// returns kNone, but the nodes already made for the characters before it stay in the trie.
int CallTrie::Insert(std::string_view text) {
  int node = 0;
  for (char ch : text) {
    int c = CallCharIndex(ch);
    if (c < 0) return kNone;
    int next = nodes_[node].next[c];
    if (next == kNone) {
      next = static_cast<int>(nodes_.size());
      Node fresh;
      fresh.next.fill(kNone);
      fresh.parent = node;
      fresh.text = nodes_[node].text + ch;
      nodes_.push_back(std::move(fresh));
      nodes_[node].next[c] = next;
    }
    node = next;
  }
  return node;
}

int CallTrie::Find(std::string_view text) const {
  int node = 0;
  for (char ch : text) {
    int c = CallCharIndex(ch);
    if (c < 0) return kNone;
    node = nodes_[node].next[c];
    if (node == kNone) return kNone;
  }
  return node;
}

// Stops at the first character that is refused or has no node, and returns the deepest label seen
// up to there.
int CallTrie::DeepestPrefixLabel(std::string_view text) const {
  int label = kNone;
  int node = 0;
  for (char ch : text) {
    int c = CallCharIndex(ch);
    if (c < 0) break;
    node = nodes_[node].next[c];
    if (node == kNone) break;
    if (nodes_[node].prefix_label != kNone) label = nodes_[node].prefix_label;
  }
  return label;
}

int CallTrie::PrefixLabelAbove(int node) const {
  // The loop stops before the root, so a label on the root is never returned.
  for (int n = nodes_[node].parent; n > 0; n = nodes_[n].parent) {
    if (nodes_[n].prefix_label != kNone) return nodes_[n].prefix_label;
  }
  return kNone;
}

void CallTrie::Summarise() {
  auto merge = [](int a, int b) {
    if (a == kNone) return b;
    if (b == kNone || a == b) return a;
    return kMany;
  };
  // Children always come after their parents, so one backward pass sees every subtree.
  for (auto& n : nodes_) n.subtree_label = merge(n.prefix_label, n.exact_label);
  // Runs from the last node down to 1, so each subtree is complete before it is merged into its
  // parent. The root is never merged as a child.
  for (std::size_t i = nodes_.size(); i-- > 1;) {
    Node& n = nodes_[i];
    Node& p = nodes_[n.parent];
    p.subtree_label = merge(p.subtree_label, n.subtree_label);
  }
}

std::vector<std::string> RegionMasks(const CallTrie& trie, int label, MaskLevel level,
                                     std::size_t max_length) {
  return Walker(trie, label, level, max_length).Run();
}

std::string ClassText(std::uint64_t bits) {
  bits &= kAll;
  if (bits == kAll) return "?";
  if (bits == kDigitBits) return "#";
  if (bits == kLetterBits) return "@";
  // A set with exactly one bit is written as that character; for example 0b100 gives "2".
  if ((bits & (bits - 1)) == 0) {
    for (int i = 0; i < 36; ++i) {
      if (bits >> i & 1) return std::string(1, kCallAlphabet[i]);
    }
  }
  std::string out = "[";
  // Runs never cross from "9" to "A": the characters between them are not in the alphabet.
  auto run = [&](int from, int to) {
    for (int i = from; i < to;) {
      if (!(bits >> i & 1)) {
        ++i;
        continue;
      }
      int j = i;
      while (j + 1 < to && (bits >> (j + 1) & 1)) ++j;
      // Three or more characters in a row become a range, and shorter runs are listed. For
      // example, {A,B,C,E} gives "[A-CE]".
      if (j - i >= 2) {
        out += kCallAlphabet[i];
        out += '-';
        out += kCallAlphabet[j];
      } else {
        for (int k = i; k <= j; ++k) out += kCallAlphabet[k];
      }
      i = j + 1;
    }
  };
  run(0, 10);
  run(10, 36);
  out += ']';
  return out;
}

}  // namespace quillmar::refdata
