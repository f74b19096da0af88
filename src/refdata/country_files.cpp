/*
 * Parses cty.dat text into countries with their prefix items, and cty.csv text into a map from
 * primary prefix to ADIF number. ParseCtyDat gathers a country's continuation lines into one
 * buffer and passes it to AddItems only when the next header or the end of text arrives. AddItems
 * splits on "," and ";", and ParseItem strips the "=" and the bracketed overrides. Errors carry
 * the file name and a 1-based line number.
 */
#include "refdata/country_files.h"

#include <cmath>
#include <stdexcept>

#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::refdata {

namespace {

CtyFormatError LineError(std::string_view file, std::size_t line, std::string_view what) {
  return CtyFormatError(std::string(file) + " line " + std::to_string(line) + ": " +
                        std::string(what));
}

bool OnEarth(double latitude, double longitude) {
  return std::abs(latitude) <= 90 && std::abs(longitude) <= 180;
}

// Reads the text between `open` and `close` starting at `pos` (which holds `open`).
std::string_view Enclosed(std::string_view item, std::size_t& pos, char close) {
  // A missing closing mark takes the rest of the item. Either way `pos` ends past the close, so
  // the caller's loop continues after it or stops.
  std::size_t end = item.find(close, pos + 1);
  if (end == std::string_view::npos) end = item.size();
  std::string_view inside = item.substr(pos + 1, end - pos - 1);
  pos = end + 1;
  return inside;
}

CtyItem ParseItem(std::string_view item) {
  CtyItem out;
  if (!item.empty() && item.front() == '=') {
    out.exact = true;
    item.remove_prefix(1);
  }
  // Everything before the first opening mark is the prefix: "=K1ABC(5)[8]" gives exact, text
  // "K1ABC", CQ zone 5 and ITU zone 8.
  std::size_t decor = item.find_first_of("([<{~");
  out.text = core::AsciiUpper(item.substr(0, decor));
  std::size_t pos = decor;
  while (pos < item.size()) {
    char open = item[pos];
    switch (open) {
      case '(':
        // An unparsable number leaves the override unset.
        out.overrides.cq_zone = core::ParseInt32(Enclosed(item, pos, ')'));
        break;
      case '[':
        out.overrides.itu_zone = core::ParseInt32(Enclosed(item, pos, ']'));
        break;
      case '<': {
        std::string_view ll = Enclosed(item, pos, '>');
        std::size_t slash = ll.find('/');
        if (slash != std::string_view::npos) {
          auto lat = core::ParseDouble(ll.substr(0, slash));
          auto lon = core::ParseDouble(ll.substr(slash + 1));
          // A position off the earth would overflow the list's 1/180-degree integers; the
          // item keeps its country's position instead.
          if (lat && lon && OnEarth(*lat, *lon)) {
            out.overrides.latitude = lat;
            out.overrides.longitude = lon;
          }
        }
        break;
      }
      case '{':
        out.overrides.continent = std::string(Enclosed(item, pos, '}'));
        break;
      case '~':
        // The same character opens and closes this group, so the search for the close starts one
        // past the opening one.
        out.overrides.utc_offset = core::ParseDouble(Enclosed(item, pos, '~'));
        break;
      default:
        // Characters between groups that open no group are skipped.
        ++pos;
        break;
    }
  }
  return out;
}

void AddItems(std::string_view list, CtyCountry& country) {
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find_first_of(",;", start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view token = core::Trim(list.substr(start, end - start));
    // Empty tokens, such as those between ",," or after the closing ";", add nothing.
    if (!token.empty()) country.items.push_back(ParseItem(token));
    start = end + 1;
  }
}

}  // namespace

std::vector<CtyCountry> ParseCtyDat(std::string_view text) {
  std::vector<CtyCountry> countries;
  std::string pending;  // prefix lines of the current country
  // flush runs before each new header is appended, so the pending lines go to the country they
  // followed.
  auto flush = [&] {
    if (!countries.empty()) AddItems(pending, countries.back());
    pending.clear();
  };
  std::vector<std::string> lines = core::SplitLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (core::Trim(line).empty()) continue;
    // A line starting with a blank or tab continues the current country. Its text is joined with a
    // space so that the last item of one line and the first of the next stay apart.
    if (line[0] == ' ' || line[0] == '\t') {
      if (countries.empty()) throw LineError("cty.dat", n + 1, "prefixes before a country");
      pending += line;
      pending += ' ';
      continue;
    }
    flush();
    std::vector<std::string> f = core::Split(line, ':');
    // Fields past the eighth are not read.
    if (f.size() < 8) throw LineError("cty.dat", n + 1, "a country line needs 8 fields");
    CtyCountry c;
    c.name = std::string(core::Trim(f[0]));
    auto cq = core::ParseInt32(f[1]);
    auto itu = core::ParseInt32(f[2]);
    auto lat = core::ParseDouble(f[4]);
    auto lon = core::ParseDouble(f[5]);
    auto utc = core::ParseDouble(f[6]);
    if (!cq || !itu || !lat || !lon || !utc) {
      throw LineError("cty.dat", n + 1, "zones, position and UTC offset must be numbers");
    }
    if (!OnEarth(*lat, *lon)) {
      throw LineError("cty.dat", n + 1,
                      "latitude and longitude must lie within 90 and 180 degrees");
    }
    c.cq_zone = *cq;
    c.itu_zone = *itu;
    c.continent = std::string(core::Trim(f[3]));
    c.latitude = *lat;
    c.longitude = *lon;
    c.utc_offset = *utc;
    std::string_view prefix = core::Trim(f[7]);
    if (!prefix.empty() && prefix.front() == '*') {
      c.wae_only = true;
      prefix.remove_prefix(1);
    }
    c.primary_prefix = std::string(prefix);
    countries.push_back(std::move(c));
  }
  flush();
  return countries;
}

std::unordered_map<std::string, int> ParseCtyCsvAdif(std::string_view text) {
  std::unordered_map<std::string, int> adif;
  std::vector<std::string> lines = core::SplitLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (core::Trim(lines[n]).empty()) continue;
    std::vector<std::string> f = core::Split(lines[n], ',');
    // A line with fewer than three fields fails the same way as one whose third field is not a
    // number.
    auto code = f.size() >= 3 ? core::ParseInt32(f[2]) : std::nullopt;
    if (!code) throw LineError("cty.csv", n + 1, "the third field must be an ADIF number");
    // emplace keeps the first number when a prefix appears twice.
    adif.emplace(std::string(core::Trim(f[0])), *code);
  }
  return adif;
}

}  // namespace quillmar::refdata
