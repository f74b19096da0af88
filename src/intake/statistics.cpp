/*
 * Counts the participants by country and by region from two prefix files in the home folder.
 * ReadCtyLines and ReadCtyEntries turn a file into entries, each made of a name line and the
 * indented prefix lines below it. A Tally indexes the prefix tokens and credits each call to the
 * rows whose token the call begins with. BuildStatistics then writes the counted rows, the region
 * prefixes and the team-region table into the session. The finished tables keep, for each row, the
 * calls counted there; FindCallArea and CallAreaFinder search those lists, so they give answers
 * only after BuildStatistics has filled the tables.
 */
#include "intake/statistics.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::intake {

namespace {

constexpr std::string_view kPrefixIndent = "    ";

// Trims only the ends of the text: trailing blanks, then trailing semicolons, then leading blanks
// and "=" signs. Blanks before a final semicolon survive, so "A B ; " ends as "A B ", which is
// harmless because Tokens treats blanks as separators.
void CleanPrefixList(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.back() == ';') text.pop_back();
  std::size_t lead = 0;
  while (lead < text.size() && text[lead] == ' ') ++lead;
  while (lead < text.size() && text[lead] == '=') ++lead;
  text.erase(0, lead);
}

// Splits on commas, blanks and tabs; runs of separators yield no empty tokens, so "UA, ,UB" gives
// UA and UB.
std::vector<std::string> Tokens(std::string_view list) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ',' || list[i] == ' ' || list[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < list.size() && list[i] != ',' && list[i] != ' ' && list[i] != '\t') ++i;
    if (i > start) out.emplace_back(list.substr(start, i - start));
  }
  return out;
}

void ResetStatTable(core::Table& table, std::string_view name_heading) {
  table.Clear();
  table.Resize(1, static_cast<std::size_t>(StatCol::kColumns));
  table.SetRow(0, {"№", name_heading, "Кол-во", "Позывные"});
}

bool IsListSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// Whole calls only: RN3A in a region's list must not place N3A there.
bool Contains(std::string_view list, std::string_view call) {
  if (call.empty()) return false;
  // The search resumes one past each rejected hit, so in "RN3A, N3A" the second, whole N3A is
  // still found.
  for (std::size_t at = list.find(call); at != std::string_view::npos;
       at = list.find(call, at + 1)) {
    std::size_t end = at + call.size();
    if ((at == 0 || IsListSeparator(list[at - 1])) &&
        (end == list.size() || IsListSeparator(list[end]))) {
      return true;
    }
  }
  return false;
}

// Matched as substrings, so any name holding either word counts.
bool IsRussian(std::string_view name) {
  return name.find("Russia") != std::string_view::npos ||
         name.find("Kaliningrad") != std::string_view::npos;
}

// One statistics table while it is built: names, counts and call lists, written into the
// table once at the end.
struct Tally {
  std::vector<CtyStatEntry> entries;
  std::vector<int> counts;
  std::vector<std::string> calls;
  // Rows by prefix token: all tokens, and those of two characters or more.
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> any_length;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> long_tokens;
  // No token is longer, so no longer beginning of a call can match one.
  std::size_t longest_token = 0;

  // The index keys view the token strings held in entries, so entries must not change while the
  // Tally is in use. AddRow stores a row only once per token, even when an entry lists the same
  // token twice.
  explicit Tally(std::vector<CtyStatEntry> e) : entries(std::move(e)) {
    counts.assign(entries.size(), 0);
    calls.resize(entries.size());
    for (std::uint32_t r = 0; r < entries.size(); ++r) {
      for (const std::string& t : entries[r].tokens) {
        AddRow(any_length[t], r);
        longest_token = std::max(longest_token, t.size());
        // This length is counted by core::CharLength, while longest_token is in bytes.
        if (core::CharLength(t) >= 2) AddRow(long_tokens[t], r);
      }
    }
  }

  static void AddRow(std::vector<std::uint32_t>& rows, std::uint32_t r) {
    if (rows.empty() || rows.back() != r) rows.push_back(r);
  }

  // The rows with a token that the call begins with, in row order.
  std::vector<std::uint32_t> RowsFor(
      const std::unordered_map<std::string_view, std::vector<std::uint32_t>>& index,
      std::string_view call) const {
    std::vector<std::uint32_t> rows;
    // Every beginning of the call up to the longest token is looked up, and all hits are kept.
    // With "UA" in row 5 and "UA3" in row 7, "UA3ABC" yields rows 5 and 7, and Count credits both.
    const std::size_t longest = std::min(call.size(), longest_token);
    for (std::size_t len = 1; len <= longest; ++len) {
      auto it = index.find(call.substr(0, len));
      if (it != index.end()) rows.insert(rows.end(), it->second.begin(), it->second.end());
    }
    // Sorting and dropping repeats returns each row once, in entry order, whichever lengths
    // matched it.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
  }

  void Count(const std::vector<std::uint32_t>& rows, std::string_view call) {
    for (std::uint32_t r : rows) {
      ++counts[r];
      // Calls are joined with ", ", the separators that Contains later relies on to find whole
      // calls.
      if (!calls[r].empty()) calls[r] += ", ";
      calls[r] += call;
    }
  }

  // Writes the rows with a count into the table, numbered from 1.
  void WriteTo(core::Table& table) const {
    for (std::size_t r = 0; r < entries.size(); ++r) {
      if (counts[r] == 0) continue;
      // The number is the row count before the append. After a reset only the heading is there, so
      // the first row written gets "1".
      table.AppendRow(
          {std::to_string(table.RowCount()), entries[r].name, std::to_string(counts[r]), calls[r]});
    }
  }
};

// Mode 0..2 over any pair of name and call-list sources.
template <typename Rows>
std::string AreaOf(const Rows& regions, const Rows& countries, int mode, std::string_view call) {
  // The first region whose call list holds the call decides the region.
  std::string region;
  for (std::size_t r = 0; r < regions.Size(); ++r) {
    if (Contains(regions.Calls(r), call)) {
      region = regions.Name(r);
      break;
    }
  }
  switch (mode) {
    // Mode 0 gives the region if there is one, else the first country holding the call.
    case 0:
      if (!region.empty()) return region;
      for (std::size_t r = 0; r < countries.Size(); ++r) {
        if (Contains(countries.Calls(r), call)) return std::string(countries.Name(r));
      }
      return {};
    // Mode 1 gives nothing for a call found in a region; otherwise it gives the first non-Russian
    // country holding the call, so a call listed only under a Russian country gives empty.
    case 1:
      if (!region.empty()) return {};
      for (std::size_t r = 0; r < countries.Size(); ++r) {
        if (Contains(countries.Calls(r), call) && !IsRussian(countries.Name(r))) {
          return std::string(countries.Name(r));
        }
      }
      return {};
    // In mode 2 only the first country holding the call decides. It gives that country's name when
    // the country is not Russian and no region holds the call, otherwise "Russia"; so a call in a
    // region gives "Russia" even when a foreign country lists it first.
    case 2:
      for (std::size_t r = 0; r < countries.Size(); ++r) {
        if (!Contains(countries.Calls(r), call)) continue;
        if (!IsRussian(countries.Name(r)) && region.empty()) return std::string(countries.Name(r));
        return "Russia";
      }
      return {};
    default:
      return {};
  }
}

struct TableRows {
  const core::Table& table;
  std::size_t Size() const { return table.DataRowCount(); }
  // Row r + 1 skips the heading row.
  std::string_view Name(std::size_t r) const { return table.Cell(r + 1, StatCol::kName); }
  std::string_view Calls(std::size_t r) const { return table.Cell(r + 1, StatCol::kCalls); }
};

// The statistics while they are built: every entry, counted or not.
struct TallyRows {
  const Tally& tally;
  std::size_t Size() const { return tally.entries.size(); }
  std::string_view Name(std::size_t r) const { return tally.entries[r].name; }
  // An entry that was never counted has an empty call list, so it can never match.
  std::string_view Calls(std::size_t r) const { return tally.calls[r]; }
};

// Fills a table with every entry at count 0: what the judge sees when the next file fails.
void ShowUncounted(const std::vector<CtyStatEntry>& entries, core::Table& table) {
  // The number column stays empty and the count is "0". BuildStatistics resets the tables again
  // before it writes the real counts.
  for (const CtyStatEntry& e : entries) table.AppendRow({"", e.name, "0", ""});
}

}  // namespace

std::vector<CtyStatEntry> ReadCtyEntries(const std::vector<std::string>& lines) {
  std::vector<CtyStatEntry> out;
  std::string main_name;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Indented lines are read by the inner loop as the prefixes of the entry above them; an
    // indented line before the first entry is dropped.
    if (line.starts_with(kPrefixIndent)) continue;
    CtyStatEntry e;
    e.line = i;
    // The name is the text before the first ": ". A line without it, a blank line included, gives
    // an entry with an empty name and also clears main_name.
    std::size_t colon = line.find(": ");
    std::string own = colon == std::string::npos ? std::string() : line.substr(0, colon);
    // A name without "#" starts a new main entry. A name beginning with "#" is named after the
    // latest main entry, e.g. "Alpha" then "#2" gives "Alpha [#2]". A "#" further inside leaves
    // the name as written and main_name untouched.
    if (own.find('#') == std::string::npos) {
      main_name = own;
      e.name = own;
    } else if (own.front() == '#') {
      e.name = main_name + " [" + own + "]";
    } else {
      e.name = own;
    }
    // Each line is appended as it stands and the ends are cleaned after each one: "    UA,UB,"
    // then "    UC;" give "UA,UB,    UC", whose tokens are UA, UB and UC.
    for (std::size_t j = i + 1; j < lines.size() && lines[j].starts_with(kPrefixIndent); ++j) {
      e.prefixes += lines[j];
      CleanPrefixList(e.prefixes);
    }
    e.tokens = Tokens(e.prefixes);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<std::string> ReadCtyLines(const std::filesystem::path& file) {
  std::string bytes = core::ReadFileBytes(file);
  // Text that is not valid UTF-8 is taken to be Windows-1251 and converted.
  if (!core::IsValidUtf8(bytes)) bytes = core::Cp1251ToUtf8(bytes);
  return core::SplitLines(bytes);
}

bool BuildStatistics(app::Session& session) {
  session.journal.Line("Формирование статистики...");
  ResetStatTable(session.stat_countries, "Страна");
  ResetStatTable(session.stat_regions, "Область");
  session.region_prefixes.clear();
  core::Table& team = session.team_regions;
  team.Clear();
  team.Resize(1, 3);
  team.SetRow(0, {"Место", "Наименование субъекта РФ", "Условное обозначение"});

  std::vector<CtyStatEntry> files[2];
  const std::string_view names[2] = {kCountryFile, kRegionFile};
  core::Table* tables[2] = {&session.stat_countries, &session.stat_regions};
  for (int f = 0; f < 2; ++f) {
    try {
      files[f] = ReadCtyEntries(ReadCtyLines(core::ResolveNoCase(session.home(), names[f])));
    } catch (const core::FileError& e) {
      session.prompter().Message("Ошибка", e.what(), core::MessageIcon::kError);
      return false;
    }
    ShowUncounted(files[f], *tables[f]);
  }
  // region_prefixes gets one element per region entry, its first token or empty, in entry order,
  // so it runs parallel to regions.entries until it is filtered below.
  for (const CtyStatEntry& e : files[1]) {
    session.region_prefixes.push_back(e.tokens.empty() ? std::string() : e.tokens.front());
  }

  Tally countries(std::move(files[0]));
  Tally regions(std::move(files[1]));
  for (const std::string& call : session.participants) {
    // A call holding "-" is neither counted nor mentioned in the journal.
    if (call.find('-') != std::string::npos) continue;
    // Tokens of two characters or more are tried first; one-character tokens count a call only
    // when no longer token matches. With tokens "K" and "KH6", "KH6XX" goes to the KH6 row only
    // and "K1ABC" to the K row.
    std::vector<std::uint32_t> rows = countries.RowsFor(countries.long_tokens, call);
    if (rows.empty()) rows = countries.RowsFor(countries.any_length, call);
    countries.Count(rows, call);
    if (rows.empty()) session.journal.Line("Страна для " + call + " не определена!");
    std::vector<std::uint32_t> region_rows = regions.RowsFor(regions.any_length, call);
    regions.Count(region_rows, call);
    // With no region row, AreaOf mode 0 finds no region and returns the first country whose list
    // holds the call. Only a country name containing "Russia" is journaled as a missing region.
    if (region_rows.empty()) {
      std::string area = AreaOf(TallyRows{regions}, TallyRows{countries}, 0, call);
      if (area.find("Russia") != std::string::npos) {
        session.journal.Line("*Область [RUS] для " + call + " не определена!");
      }
    }
    session.progress().ProcessPending();
  }

  // The tables are reset again to drop the uncounted rows; they then receive only rows with a
  // count.
  ResetStatTable(session.stat_countries, "Страна");
  ResetStatTable(session.stat_regions, "Область");
  countries.WriteTo(session.stat_countries);
  regions.WriteTo(session.stat_regions);
  // kept follows the same order and filter as WriteTo, so region_prefixes[k] belongs to row k + 1
  // of stat_regions.
  std::vector<std::string> kept;
  for (std::size_t r = 0; r < regions.entries.size(); ++r) {
    if (regions.counts[r] > 0) kept.push_back(session.region_prefixes[r]);
  }
  session.region_prefixes = std::move(kept);

  // The team table gets one row per counted region; only its name and prefix columns are filled
  // here.
  team.SetRowCount(session.stat_regions.RowCount());
  for (std::size_t r = 1; r < team.RowCount(); ++r) {
    team.SetCell(r, TeamRegionCol::kName, session.stat_regions.Cell(r, StatCol::kName));
    team.SetCell(r, TeamRegionCol::kPrefix, session.region_prefixes[r - 1]);
  }
  session.journal.Line("Статистика сформирована.");
  return true;
}

std::string FindCallArea(const core::Table& regions, const core::Table& countries, int mode,
                         std::string_view call) {
  // The call lists hold the participants' calls upper-cased, as the reports are read.
  return AreaOf(TableRows{regions}, TableRows{countries}, mode, core::AsciiUpper(call));
}

std::string FindCallArea(const app::Session& session, int mode, std::string_view call) {
  return FindCallArea(session.stat_regions, session.stat_countries, mode, call);
}

CallAreaFinder::CallAreaFinder(const core::Table& regions, const core::Table& countries)
    : regions_(regions), countries_(countries) {}

// A mode outside 0..2 gives a shared empty string. Answers are cached per mode under the call as
// given, so "ua3abc" and "UA3ABC" are separate keys with one answer. A cached answer is never
// recomputed, so later changes to the tables are not seen by this finder.
const std::string& CallAreaFinder::Find(int mode, std::string_view call) {
  static const std::string kNone;
  if (mode < 0 || mode > 2) return kNone;
  auto& memo = memo_[mode];
  auto it = memo.find(std::string(call));
  if (it == memo.end()) {
    it = memo.emplace(std::string(call), FindCallArea(regions_, countries_, mode, call)).first;
  }
  return it->second;
}

}  // namespace quillmar::intake
