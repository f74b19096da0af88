/*
 * Turns a call sign into a look-up key and resolves that key against a prefix list into
 * per-country results. NormalizeCall cleans and splits the call, drops designators and picks which
 * part names the country. ParseCall either looks an ADIF-numbered key up directly or collects the
 * list's matches for BuildResults, which folds each match's parent chain into one result. Results,
 * matches and scratch flags are members reused from call to call, and NewResult clears and hands
 * out the next slot of the hit list.
 */
#include "refdata/call_parser.h"

#include <array>

#include "core/files.h"
#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::refdata {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCallChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || c == '/'; }
bool OneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// Portable and operating-condition designators that say nothing about the country.
bool DroppedPart(std::string_view part) {
  static constexpr std::array<std::string_view, 7> kDropped = {"AM", "MM",  "QRP", "A",
                                                               "B",  "BCN", "LH"};
  for (auto d : kDropped) {
    if (part == d) return true;
  }
  return false;
}

// Countries with a one-letter prefix; "F" alone is looked up as "F0".
constexpr std::string_view kSingleLetterPrefixes = "BFGIKMNRUW";
constexpr std::string_view kSingleLetterPortable = "FGIKNUW";

// Cuts a call to its call area when a "/digit" follows: UA3ABC/9 -> UA, K1ABC/4 -> K.
bool CutToCallArea(std::string& c) {
  // A call opening with I, K, N, R or W keeps only its letter when a digit follows it. Otherwise
  // the call is cut before a digit at place 2 or 3, and a call with no such digit is refused.
  if (c.size() >= 2 && IsDigit(c[1]) && OneOf(c[0], "IKNRW")) {
    c.resize(1);
  } else if (c.size() > 2 && IsDigit(c[2])) {
    c.resize(2);
  } else if (c.size() > 3 && IsDigit(c[3])) {
    c.resize(3);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool NormalizeCall(std::string_view s, std::string& key) {
  key.clear();
  std::string d;
  for (char c : core::Trim(s)) {
    if (c == ' ') continue;
    d.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  // The two tests on the call as it came, before any cleaning.
  if (s.ends_with("/MM")) return false;
  if (s.ends_with("/ANT")) {
    key = kAntarcticaKey;
    return true;
  }
  // A trailing slash is tolerated, a leading or doubled one refuses the call, and fewer than two
  // characters give no key.
  if (d.size() < 2 || d.front() == '/' || d.find("//") != std::string::npos) return false;
  if (d.back() == '/') d.pop_back();
  for (char c : d) {
    if (!IsCallChar(c)) return false;
  }

  // Parts after the first, from the last down; designators are dropped.
  std::string_view whole = d;
  std::size_t first_end = whole.find('/');
  std::array<std::string_view, 2> later{};  // kept parts after the first, last one first
  std::size_t kept = 0;
  if (first_end != std::string_view::npos) {
    std::size_t end = whole.size();
    for (;;) {
      std::size_t slash = whole.rfind('/', end - 1);
      std::string_view part = whole.substr(slash + 1, end - slash - 1);
      if (!DroppedPart(part)) {
        // The first part plus two kept parts is the most allowed, so a third kept part refuses the
        // call.
        if (kept == later.size()) return false;  // more than three parts remain
        later[kept++] = part;
      }
      if (slash == first_end) break;
      end = slash;
    }
  }
  std::string c(whole.substr(0, first_end));
  // x is the kept part nearest the call and y is the last part: "G3XYZ/P/M" gives x = "P" and y =
  // "M". y may hold at most one character.
  std::string x(kept >= 1 ? later[kept - 1] : std::string_view{});
  std::string_view y = kept == 2 ? later[0] : std::string_view{};
  if (y.size() > 1) return false;

  // These two forms keep the whole call plus its suffix as the key.
  if ((c.starts_with("HK") && x == "0M") || (c.starts_with("FR") && x == "G")) {
    key = c + "/" + x;
    return true;
  }

  // A lone digit moves the call to another call area: "UA3ABC/9" is cut to "UA" and becomes "UA9",
  // and "K1ABC/4" becomes "K4".
  if (x.size() == 1 && IsDigit(x[0])) {
    if (!y.empty() && IsDigit(y[0])) return false;
    if (!CutToCallArea(c)) return false;
    c += x;
    x.clear();
  }

  // One-letter prefixes are looked up with a 0 appended: "F/G3XYZ" leaves c = "F", which becomes
  // "F0".
  if (c.size() == 1 && OneOf(c[0], kSingleLetterPrefixes)) {
    c += '0';
  } else if (x.size() == 1 && y.size() == 1 && OneOf(c[0], kSingleLetterPrefixes)) {
    x += '0';
  } else if (x.size() == 1 && OneOf(x[0], kSingleLetterPortable)) {
    x += '0';
  }

  // A part longer than one character and shorter than the call wins: "W1ABC/KH6" gives "KH6".
  // Otherwise the call itself is the key.
  const std::string& q = (x.size() > 1 && x.size() < c.size()) ? x : c;
  if (q.size() < 2) return false;
  std::string_view t = y;
  // A one-character suffix stays on the key, so "DL1ABC/P" keys as "DL1ABC/P". If y is also set,
  // the call is refused.
  if (x.size() == 1) {
    if (!y.empty()) return false;
    t = x;
  }
  key = q;
  if (!t.empty()) {
    key += '/';
    key += t;
  }
  return true;
}

std::optional<std::string> NormalizeCall(std::string_view call) {
  std::string key;
  if (!NormalizeCall(call, key)) return std::nullopt;
  return key;
}

std::filesystem::path ResolveProgramFile(const std::filesystem::path& home, std::string_view name) {
  std::string text = core::ReplaceAll(std::string(name), "\\\\", "\\");
  for (char& ch : text) {
    if (ch == '\\') ch = '/';
  }
  std::filesystem::path p(text);
  if (p.is_absolute()) return p;
  return core::ResolveNoCase(home.empty() ? std::filesystem::path(".") : home, text);
}

TCallParser::TCallParser(std::filesystem::path home) : home_(std::move(home)) {}

void TCallParser::SetPrefixFile(std::string name) {
  prefix_file_ = std::move(name);
  prefix_file_read_ = list_.LoadFromFile(ResolveProgramFile(home_, prefix_file_));
}

TPrefixData& TCallParser::NewResult() {
  if (hit_count_ == hits_.size()) hits_.emplace_back();
  TPrefixData& r = hits_[hit_count_++];
  r.PointX = kNoPoint;
  r.PointY = kNoPoint;
  for (std::string* s : {&r.Name, &r.Text4, &r.Zone5, &r.Zone6, &r.Group7, &r.Text8, &r.Adif,
                         &r.Text10, &r.Provinces, &r.Place}) {
    s->clear();
  }
  r.SubNames.clear();
  return r;
}

void TCallParser::ParseCall(std::string_view call) {
  call_.assign(call);
  hit_count_ = 0;
  // hit_count_ is reset before normalising, so a rejected call leaves an empty hit list.
  if (!NormalizeCall(call_, key_)) {
    status_ = LookupStatus::kRejected;
    return;
  }
  status_ = LookupStatus::kFound;
  // A key such as kAntarcticaKey names an ADIF number directly ("ADIF013" gives 13). A zero or
  // unparsable number falls through to ordinary matching.
  if (key_.starts_with("ADIF")) {
    auto n = core::ParseInt(std::string_view(key_).substr(4));
    if (n && *n != 0) {
      LookUpAdif(*n);
      return;
    }
  }
  raw_.clear();
  list_.CollectMatches(key_, raw_);
  BuildResults();
}

void TCallParser::LookUpAdif(long long adif) {
  const TPrefixEntry* found = nullptr;
  try {
    found = list_.FindAdif(adif);
  } catch (const PrefixEntryError&) {
    status_ = LookupStatus::kError;
    return;
  }
  TPrefixData& r = NewResult();
  // When no entry has the number, the result stays blank but is still counted, so the hit list
  // holds one entry either way.
  if (found) static_cast<TPrefixData&>(r) = static_cast<const TPrefixData&>(*found);
}

void TCallParser::BuildResults() {
  const std::size_t n = raw_.size();
  if (n == 0) return;
  used_.assign(n, 0);
  set_aside_.assign(n, 0);
  if (sub_names_.size() < n) sub_names_.resize(n);
  for (std::size_t i = 0; i < n; ++i) sub_names_[i].clear();

  // Matches without a point only lend their names to their parents.
  for (std::size_t i = n; i-- > 0;) {
    const TPrefixEntry& e = list_.Entry(raw_[i].entry);
    if (e.HasPoint()) continue;
    set_aside_[i] = 1;
    if (raw_[i].parent >= 0) sub_names_[raw_[i].parent].push_back(e.Name);
  }

  // Each match not yet used starts a result, filled from the match up to its country, so
  // that the deepest region supplies its values before the entries above it.
  for (std::size_t i = n; i-- > 0;) {
    if (used_[i] || set_aside_[i]) continue;
    TPrefixData& r = NewResult();
    // The walk runs from the match up to its root. Fields filled only while empty keep the deepest
    // value, but Name and Place are overwritten at every fitting level, so the outermost one wins.
    for (int j = static_cast<int>(i); j >= 0; j = raw_[j].parent) {
      used_[j] = 1;
      const TPrefixEntry& e = list_.Entry(raw_[j].entry);
      if (e.type == 1 || e.type == 6) {
        r.Name = e.Name;
      } else if (e.type == 2) {
        // Each higher region goes in front, so an inner region below an outer one reads "Outer,
        // Inner".
        r.Provinces = r.Provinces.empty() ? e.Name : e.Name + ", " + r.Provinces;
      }
      if ((e.type == 3 && e.HasPoint()) || e.type == 9) r.Place = e.Name;
      if (r.PointX == kNoPoint) {
        r.PointX = e.PointX;
        r.PointY = e.PointY;
      }
      if (e.HasPoint()) {
        for (auto field :
             {&TPrefixData::Text4, &TPrefixData::Zone5, &TPrefixData::Zone6, &TPrefixData::Group7,
              &TPrefixData::Text8, &TPrefixData::Adif, &TPrefixData::Text10}) {
          if ((r.*field).empty()) r.*field = e.*field;
        }
      }
      const auto& names = sub_names_[j];
      r.SubNames.insert(r.SubNames.end(), names.begin(), names.end());
    }
  }
}

}  // namespace quillmar::refdata
