#include "refdata/prefix_builder.h"

#include <algorithm>
#include <memory>
#include <queue>
#include <stdexcept>
#include <tuple>

#include "core/files.h"
#include "core/numbers.h"
#include "core/text.h"
#include "refdata/call_parser.h"
#include "refdata/prefix_regions.h"

namespace quillmar::refdata {

namespace {

constexpr int kNone = CallTrie::kNone;
constexpr std::size_t kWarningExamples = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "Country u must come before country v in the file", closed transitively, so that a new
// requirement that would close a circle is seen at once.
class OrderGraph {
 public:
  explicit OrderGraph(int n)
      : n_(n), words_((n + 63) / 64), reach_(static_cast<std::size_t>(n * words_), 0) {}

  bool Before(int u, int v) const { return Row(u)[v / 64] >> (v % 64) & 1; }
  bool TryAdd(int u, int v) {
    if (u == v || Before(u, v)) return true;
    if (Before(v, u)) return false;
    for (int w = 0; w < n_; ++w) {
      if (w != u && !Before(w, u)) continue;
      std::uint64_t* row = Row(w);
      const std::uint64_t* add = Row(v);
      for (int k = 0; k < words_; ++k) row[k] |= add[k];
      row[v / 64] |= std::uint64_t{1} << (v % 64);
    }
    return true;
  }
  // Adds all or nothing.
  bool TryAddAll(const std::vector<std::pair<int, int>>& needs) {
    auto met = [&](const auto& n) { return Before(n.first, n.second); };
    if (std::all_of(needs.begin(), needs.end(), met)) return true;
    std::vector<std::uint64_t> snapshot = reach_;
    auto add = [&](const auto& n) { return TryAdd(n.first, n.second); };
    if (std::all_of(needs.begin(), needs.end(), add)) return true;
    reach_ = std::move(snapshot);
    return false;
  }

  // The file order: every requirement met, ties kept in the country files' order.
  std::vector<int> Order() const {
    std::vector<int> pending(static_cast<std::size_t>(n_), 0);
    for (int u = 0; u < n_; ++u) {
      for (int v = 0; v < n_; ++v) pending[v] += Before(u, v) ? 1 : 0;
    }
    std::priority_queue<int, std::vector<int>, std::greater<>> ready;
    for (int v = 0; v < n_; ++v) {
      if (pending[v] == 0) ready.push(v);
    }
    std::vector<int> order;
    while (!ready.empty()) {
      int u = ready.top();
      ready.pop();
      order.push_back(u);
      for (int v = 0; v < n_; ++v) {
        if (Before(u, v) && --pending[v] == 0) ready.push(v);
      }
    }
    return order;
  }

 private:
  std::uint64_t* Row(int u) { return &reach_[static_cast<std::size_t>(u * words_)]; }
  const std::uint64_t* Row(int u) const { return &reach_[static_cast<std::size_t>(u * words_)]; }

  int n_;
  int words_;
  std::vector<std::uint64_t> reach_;  // bit v of row u: u comes before v
};

struct Country {
  const CtyCountry* cty;
  int adif;
};

// Where an exact call ends up in the list.
enum class Placement {
  kDropped,
  kOwnRange,     // the country's own range covers it (a zone region may still name it)
  kCountryMask,  // an exact mask of its country, cut out of the holder's range
  kBelowHolder,  // a region below the country whose range holds it, with the owner's values
};

struct Exact {
  std::string base;    // the call without its suffix
  std::string suffix;  // "" or "/P", "/J", ...
  int owner;
  const CtyOverride* zones;
  int holder = kNone;
  Placement placement = Placement::kDropped;
};

// A region line below a country: zones of the country, or an exception carrying another
// country's values (`owner`).
struct Region {
  const CtyOverride* zones;
  int owner = kNone;
  std::vector<std::string> masks;
};

// Everything the build works on, in the order of the steps.
class Builder {
 public:
  Builder(const std::vector<CtyCountry>& countries,
          const std::unordered_map<std::string, int>& adif, const PrefixBuildOptions& options,
          PrefixBuildReport& report)
      : options_(options), report_(report) {
    for (const auto& c : countries) {
      auto it = adif.find((c.wae_only ? "*" : "") + c.primary_prefix);
      if (it == adif.end()) {
        report_.warnings.push_back("no ADIF number for " + c.name + " in cty.csv: left out");
        continue;
      }
      countries_.push_back({&c, it->second});
    }
  }

  std::string Run() {
    CollectItems();
    order_ = std::make_unique<OrderGraph>(static_cast<int>(countries_.size()));
    CollectShortKeys();
    OrderShortKeys(area_keys_);
    DecideExactCalls();
    OrderShortKeys(letter_keys_);
    return Write();
  }

 private:
  void CollectItems();
  // (tier: 0 call area, 1 listed prefix, 2 other; country that must come first, country
  // after it, the key)
  using ShortKey = std::tuple<int, int, int, std::string>;
  void CollectShortKeys();
  void OrderShortKeys(const std::vector<ShortKey>& keys);
  void DecideExactCalls();
  int OwnerOfKey(std::string_view key) const;
  std::vector<std::pair<int, int>> OrderNeeds(const Exact& e, int holder) const;
  std::string Write();
  std::vector<std::string> TopMasks(int country) const;
  std::vector<Region> ExceptionsBelow(int holder) const;
  std::vector<Region> ZoneRegions(int country) const;
  void Warn(std::string text, std::size_t& shown) {
    if (shown++ < kWarningExamples) report_.warnings.push_back(std::move(text));
  }

  const PrefixBuildOptions& options_;
  PrefixBuildReport& report_;
  std::vector<Country> countries_;
  CallTrie top_;
  std::vector<std::vector<std::pair<std::string, const CtyOverride*>>> prefixes_;
  std::vector<Exact> exacts_;
  std::unordered_map<std::string, int> exact_at_;  // unsuffixed call -> index in exacts_
  std::unique_ptr<OrderGraph> order_;
  std::vector<ShortKey> area_keys_;
  std::vector<ShortKey> letter_keys_;
  std::size_t shown_keys_ = 0;
};

void Builder::CollectItems() {
  prefixes_.resize(countries_.size());
  std::unordered_map<std::string, int> seen_exact;
  std::size_t shown = 0;
  for (int i = 0; i < static_cast<int>(countries_.size()); ++i) {
    for (const CtyItem& item : countries_[i].cty->items) {
      if (!item.exact) {
        int node = top_.Insert(item.text);
        if (node == kNone || node == 0) {
          Warn("prefix \"" + item.text + "\" of " + countries_[i].cty->name + " left out", shown);
        } else if (top_.PrefixLabel(node) == kNone) {
          top_.SetPrefixLabel(node, i);
          prefixes_[i].emplace_back(item.text, &item.overrides);
        } else if (top_.PrefixLabel(node) != i) {
          Warn("prefix \"" + item.text + "\" is listed twice; " +
                   countries_[top_.PrefixLabel(node)].cty->name + " keeps it",
               shown);
        }
        continue;
      }
      ++report_.exact_calls;
      std::string key;
      if (!NormalizeCall(item.text, key) || key != item.text) {
        ++report_.exact_not_a_key;
        continue;
      }
      if (!seen_exact.emplace(item.text, i).second) {
        ++report_.exact_duplicate;
        continue;
      }
      std::size_t slash = item.text.find('/');
      Exact e{item.text.substr(0, slash),
              slash == std::string::npos ? std::string() : item.text.substr(slash), i,
              &item.overrides};
      if (e.suffix.empty()) exact_at_.emplace(e.base, static_cast<int>(exacts_.size()));
      exacts_.push_back(std::move(e));
    }
  }
}

// Country of a key as the country files read it: its exact call, else its longest prefix.
int Builder::OwnerOfKey(std::string_view key) const {
  auto it = exact_at_.find(std::string(key));
  if (it != exact_at_.end()) return exacts_[it->second].owner;
  return top_.DeepestPrefixLabel(key);
}

// A key that is the beginning of a prefix ("UA9" of "UA9F", from UA3ABC/9) matches that
// prefix's country too; the country the key itself belongs to must come first. Call-area
// keys (ending in a digit, from "/9" and "/KH6") and listed prefixes ("/TI") are common and
// come before the exact calls; other keys ending in a letter ("KH" of "KH6") come after.
void Builder::CollectShortKeys() {
  for (int n = 1; n < static_cast<int>(top_.NodeCount()); ++n) {
    int label = top_.PrefixLabel(n);
    if (label == kNone || top_.PrefixLabelAbove(n) == label) continue;
    const std::string& p = top_.Text(n);
    for (std::size_t j = 2; j < p.size(); ++j) {
      int owner = top_.DeepestPrefixLabel(std::string_view(p).substr(0, j));
      if (owner == kNone || owner == label) continue;
      // A key that is itself a listed prefix ("TI" from N5NU/TI) is as common.
      std::string key = p.substr(0, j);
      if (IsDigit(key.back())) {
        area_keys_.emplace_back(0, owner, label, std::move(key));
      } else if (top_.PrefixLabel(top_.Find(key)) != kNone) {
        area_keys_.emplace_back(1, owner, label, std::move(key));
      } else {
        letter_keys_.emplace_back(2, owner, label, std::move(key));
      }
    }
  }
  for (auto* keys : {&area_keys_, &letter_keys_}) {
    std::sort(keys->begin(), keys->end());
    keys->erase(std::unique(keys->begin(), keys->end()), keys->end());
  }
}

void Builder::OrderShortKeys(const std::vector<ShortKey>& keys) {
  for (const auto& [tier, before, after, key] : keys) {
    if (order_->TryAdd(before, after)) continue;
    ++report_.short_keys_unordered;
    Warn("key \"" + key + "\" matches " + countries_[after].cty->name + " before " +
             countries_[before].cty->name,
         shown_keys_);
  }
}

// What the file order must meet for the exact mask of `e` to give its country.
std::vector<std::pair<int, int>> Builder::OrderNeeds(const Exact& e, int holder) const {
  std::vector<std::pair<int, int>> needs;  // (before, after)
  // "/P" and "/M" keys match masks without a suffix: the holder of the plain call takes
  // them unless this country comes first.
  if (!e.suffix.empty() && holder != kNone && holder != e.owner) {
    needs.emplace_back(e.owner, holder);
  }
  // The exact mask also takes every beginning of the call that ends in a digit.
  for (std::size_t j = 2; j < e.base.size(); ++j) {
    if (!IsDigit(e.base[j - 1])) continue;
    int owner = OwnerOfKey(std::string_view(e.base).substr(0, j));
    if (owner != kNone && owner != e.owner) needs.emplace_back(owner, e.owner);
  }
  return needs;
}

void Builder::DecideExactCalls() {
  std::size_t shown = 0;
  for (Exact& e : exacts_) {
    // The country whose range holds the call as the look-up meets it.
    int holder = e.suffix.empty() ? top_.DeepestPrefixLabel(e.base) : OwnerOfKey(e.base);
    bool portable = e.suffix.empty() || e.suffix == "/P" || e.suffix == "/M";
    if (holder == e.owner && portable) {
      e.placement = Placement::kOwnRange;
    } else if (e.suffix.empty() && holder != kNone && IsDigit(e.base.back())) {
      // No mask can keep a call ending in a digit out of the holder's range.
      e.placement = Placement::kBelowHolder;
    } else if (order_->TryAddAll(OrderNeeds(e, holder))) {
      e.placement = Placement::kCountryMask;
      if (e.suffix.empty()) top_.SetExactLabel(top_.Insert(e.base), e.owner);
    } else if (holder != kNone && holder != e.owner) {
      e.placement = Placement::kBelowHolder;
    } else {
      if (e.suffix.empty()) exact_at_.erase(e.base);
      Warn("exact call " + e.base + e.suffix + " of " + countries_[e.owner].cty->name +
               " left out: its mask would take a call-area key",
           shown);
    }
    e.holder = holder;
    report_.exact_kept += e.placement != Placement::kDropped;
    report_.exact_below_holder += e.placement == Placement::kBelowHolder;
    report_.exact_dropped += e.placement == Placement::kDropped;
  }
  top_.Summarise();
}

std::vector<std::string> Builder::TopMasks(int country) const {
  std::vector<std::string> masks =
      RegionMasks(top_, country, MaskLevel::kTopLevel, options_.max_call_length);
  for (const Exact& e : exacts_) {
    if (e.owner == country && e.placement == Placement::kCountryMask && !e.suffix.empty()) {
      masks.push_back(e.base + "." + e.suffix);
    }
  }
  return masks;
}

// The country's zone overrides as regions: one per distinct override, each covering its
// prefixes and calls without what a more specific item with other zones takes.
std::vector<Region> Builder::ZoneRegions(int country) const {
  std::vector<const CtyOverride*> kinds;  // label 0: no override
  auto label_of = [&](const CtyOverride* o) {
    if (!o->Any()) return 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (*kinds[k] == *o) return static_cast<int>(k) + 1;
    }
    kinds.push_back(o);
    return static_cast<int>(kinds.size());
  };
  CallTrie trie;
  for (const auto& [text, o] : prefixes_[country]) {
    trie.SetPrefixLabel(trie.Insert(text), label_of(o));
  }
  std::vector<std::pair<int, std::string>> suffixed;
  for (const Exact& e : exacts_) {
    if (e.owner != country ||
        (e.placement != Placement::kOwnRange && e.placement != Placement::kCountryMask)) {
      continue;
    }
    int label = label_of(e.zones);
    if (e.suffix.empty()) {
      trie.SetExactLabel(trie.Insert(e.base), label);
    } else if (label != 0) {
      suffixed.emplace_back(label, e.base + "." + e.suffix);
    }
  }
  std::vector<Region> regions;
  if (kinds.empty()) return regions;
  trie.Summarise();
  for (int k = 1; k <= static_cast<int>(kinds.size()); ++k) {
    std::vector<std::string> masks =
        RegionMasks(trie, k, MaskLevel::kLower, options_.max_call_length);
    bool has_suffixed = false;
    for (const auto& [label, mask] : suffixed) {
      if (label != k) continue;
      masks.push_back(mask);
      has_suffixed = true;
    }
    if (masks.empty()) continue;
    // Where two regions match, the first of the file gives the values: a suffixed call
    // ("DL1ABC./P") must beat the range of its plain call.
    auto at = has_suffixed ? regions.begin() : regions.end();
    regions.insert(at, Region{kinds[k - 1], kNone, std::move(masks)});
  }
  return regions;
}

std::string FormatDegrees(double v) {
  if (v == 0) v = 0;  // no "-0"
  return core::FormatNumber(v);
}

std::string Point(double degrees) { return std::to_string(core::RoundToInt(degrees * 180)); }

std::string JoinMasks(const std::vector<std::string>& masks) {
  std::string out;
  for (const auto& m : masks) {
    if (!out.empty()) out += ',';
    out += m;
  }
  return out;
}

std::string ZoneName(const CtyOverride& o) {
  std::vector<std::string> parts;
  if (o.cq_zone) parts.push_back("CQ zone " + std::to_string(*o.cq_zone));
  if (o.itu_zone) parts.push_back("ITU zone " + std::to_string(*o.itu_zone));
  if (!o.continent.empty()) parts.push_back("continent " + o.continent);
  if (o.utc_offset) parts.push_back("UTC " + FormatDegrees(-*o.utc_offset));
  if (o.latitude && o.longitude) {
    parts.push_back("position " + FormatDegrees(*o.latitude) + "/" + FormatDegrees(-*o.longitude));
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// Fields 1 to 9 of a country, or of an exception region carrying its values.
std::string CountryFields(const CtyCountry& c, const CtyOverride& o, int adif) {
  bool moved = o.latitude && o.longitude;
  return Point(moved ? -*o.longitude : -c.longitude) + "|" +
         Point(moved ? *o.latitude : c.latitude) + "|" + c.name + "|" + c.primary_prefix + "|" +
         std::to_string(o.cq_zone.value_or(c.cq_zone)) + "|" +
         std::to_string(o.itu_zone.value_or(c.itu_zone)) + "|" +
         (o.continent.empty() ? c.continent : o.continent) + "|" +
         FormatDegrees(-o.utc_offset.value_or(c.utc_offset)) + "|" + std::to_string(adif);
}

// Fields 1 to 9 of a zone region: only what it overrides; the rest comes from the country.
std::string ZoneFields(const CtyCountry& c, const CtyOverride& o) {
  bool moved = o.latitude && o.longitude;
  return Point(moved ? -*o.longitude : -c.longitude) + "|" +
         Point(moved ? *o.latitude : c.latitude) + "|" + ZoneName(o) + "||" +
         (o.cq_zone ? std::to_string(*o.cq_zone) : "") + "|" +
         (o.itu_zone ? std::to_string(*o.itu_zone) : "") + "|" + o.continent + "|" +
         (o.utc_offset ? FormatDegrees(-*o.utc_offset) : "") + "|";
}

std::string Builder::Write() {
  std::vector<std::string> lines = {
      "Quillmar prefix list, built by qlm prefix build from the CTY country files",
      "code|PointX lon E 1/180 deg|PointY lat N 1/180 deg|Name|Text4 prefix|Zone5 CQ|"
      "Zone6 ITU|Group7 continent|Text8 UTC offset h|Adif|Text10|||masks",
      options_.source_note};
  auto add_line = [&](std::string_view code, const std::string& fields,
                      const std::vector<std::string>& masks) {
    report_.masks += masks.size();
    lines.push_back(std::string(code) + "|" + fields + "||||" + JoinMasks(masks));
  };
  std::size_t shown = 0;
  for (int i : order_->Order()) {
    const CtyCountry& c = *countries_[i].cty;
    std::vector<std::string> masks = TopMasks(i);
    if (masks.empty()) {
      Warn(c.name + " has no call left: left out", shown);
      continue;
    }
    ++report_.countries;
    add_line(c.wae_only ? "0600" : "0100", CountryFields(c, CtyOverride{}, countries_[i].adif),
             masks);
    // Calls of other countries inside this one's range come first, so that their values
    // beat this country's zone regions.
    std::vector<Region> regions = ExceptionsBelow(i);
    for (Region& r : ZoneRegions(i)) regions.push_back(std::move(r));
    for (const Region& r : regions) {
      ++report_.regions;
      const Country* owner = r.owner == kNone ? nullptr : &countries_[r.owner];
      add_line("0201",
               owner ? CountryFields(*owner->cty, *r.zones, owner->adif) : ZoneFields(c, *r.zones),
               r.masks);
    }
  }
  return core::JoinCrLf(lines);
}

// Exact calls kept below `holder`, grouped by owner and zones, in file order.
std::vector<Region> Builder::ExceptionsBelow(int holder) const {
  std::vector<Region> groups;
  for (const Exact& e : exacts_) {
    if (e.placement != Placement::kBelowHolder || e.holder != holder) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Region& g) {
      return g.owner == e.owner && *g.zones == *e.zones;
    });
    if (it == groups.end()) it = groups.insert(groups.end(), Region{e.zones, e.owner, {}});
    it->masks.push_back(e.base + "." + e.suffix);
  }
  return groups;
}

}  // namespace

std::string BuildPrefixListText(const std::vector<CtyCountry>& countries,
                                const std::unordered_map<std::string, int>& adif,
                                const PrefixBuildOptions& options, PrefixBuildReport& report) {
  return Builder(countries, adif, options, report).Run();
}

PrefixBuildReport BuildPrefixFile(const std::filesystem::path& cty_dat,
                                  const std::filesystem::path& cty_csv,
                                  const std::filesystem::path& output, PrefixBuildOptions options) {
  std::vector<CtyCountry> countries = ParseCtyDat(core::Cp1251ToUtf8(core::ReadFileBytes(cty_dat)));
  auto adif = ParseCtyCsvAdif(core::Cp1251ToUtf8(core::ReadFileBytes(cty_csv)));
  if (options.source_note.empty()) {
    std::string release;
    for (const auto& c : countries) {
      for (const auto& item : c.items) {
        if (item.exact && item.text.size() > 3 && item.text.starts_with("VER") &&
            std::all_of(item.text.begin() + 3, item.text.end(), IsDigit)) {
          release = item.text.substr(3);
        }
      }
    }
    options.source_note = "Source: " + cty_dat.filename().string() + " and " +
                          cty_csv.filename().string() +
                          (release.empty() ? "" : ", release " + release);
  }
  PrefixBuildReport report;
  std::string text = BuildPrefixListText(countries, adif, options, report);
  core::WriteFileAtomic(output, core::Utf8ToCp1251(text));
  return report;
}

}  // namespace quillmar::refdata
