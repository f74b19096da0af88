/*
 * Generates whole contests into a temporary folder and reads them back. _stations.csv gives each
 * report's file, encoding, line ending and exchange, and _truth.csv lists every fault by file and
 * line. Each report is decoded, split into header fields and QSO lines, and each faulted line is
 * checked for its place and then restored. After that, every line whose correspondent also
 * reported must find its mirrored twin exactly once, or not at all for not_in_log. A second test
 * checks that two runs with the same arguments write the same bytes.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "gen/generator.h"
#include "gen/options.h"

namespace quillmar::gen {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline drops a trailing empty part, so it is added back: "a,b," gives "a", "b" and "". Empty
  // text gives no parts.
  if (!text.empty() && text.back() == sep) parts.emplace_back();
  return parts;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// CSV rows as maps from the heading's names; the generator writes no quoted cells.
std::vector<std::map<std::string, std::string>> ReadCsv(const fs::path& path) {
  const std::vector<std::string> lines = Split(ReadBytes(path), '\n');
  std::vector<std::map<std::string, std::string>> rows;
  // lines.at(0) throws if the file is empty.
  const std::vector<std::string> names = Split(lines.at(0), ',');
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<std::string> cells = Split(lines[i], ',');
    std::map<std::string, std::string> row;
    // Missing cells become empty strings, so every row has every column.
    for (size_t c = 0; c < names.size(); ++c) row[names[c]] = c < cells.size() ? cells[c] : "";
    rows.push_back(row);
  }
  return rows;
}

std::string ToUtf8(const std::string& bytes, const std::string& encoding) {
  std::string from = "UTF-8";
  std::string body = bytes;
  if (encoding == "utf-8-bom" || encoding == "utf-16le-bom") {
    const std::string mark = encoding == "utf-8-bom" ? "\xEF\xBB\xBF" : "\xFF\xFE";
    EXPECT_EQ(body.substr(0, mark.size()), mark) << encoding;
    body = body.substr(mark.size());
    if (encoding == "utf-16le-bom") from = "UTF-16LE";
  } else if (encoding == "cp1251") {
    from = "CP1251";
  } else if (encoding == "cp866") {
    from = "CP866";
  }
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  // Three bytes per input byte is enough: a single-byte code page character or a UTF-16 unit takes
  // at most 3 UTF-8 bytes, which allows one iconv call with no growth loop.
  std::string out(body.size() * 3 + 4, '\0');
  char* in_ptr = body.data();
  size_t in_left = body.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  const size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  // A failed conversion is recorded, but the partial output is still returned.
  EXPECT_NE(done, static_cast<size_t>(-1)) << "not valid " << encoding;
  out.resize(out.size() - out_left);
  return out;
}

// Names are Latin or Cyrillic; anything else means a file was encoded twice or wrongly.
bool OnlyCyrillicBeyondAscii(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) continue;
    // Only two-byte sequences led by 0xD0 or 0xD1 pass, which covers U+0400 to U+047F. A lead byte
    // at the very end fails.
    if ((c != 0xD0 && c != 0xD1) || i + 1 >= utf8.size()) return false;
    const auto next = static_cast<unsigned char>(utf8[++i]);
    if (next < 0x80 || next > 0xBF) return false;
  }
  return true;
}

// One QSO line read back, with the station knowledge that tells a blank exchange apart.
struct Line {
  int number = 0;
  std::string band;
  std::string mode;
  int64_t minute = 0;
  std::string sent_rst, sent_nr, sent_exch, call, rst, nr, exch;
  bool not_in_log = false;  // the correspondent's report must lack it
};

std::string BandOf(const std::string& freq) {
  const double value = std::stod(freq);
  // Values of 1000 and up are read as kHz, so 14025 becomes 14.025 MHz and band "20". 144.3 stays
  // in MHz and maps to "2m".
  const double mhz = value >= 1000 ? value / 1000 : value;
  for (const auto& [low, high, name] :
       std::vector<std::tuple<double, double, std::string>>{{1.8, 2, "160"},
                                                            {3.5, 3.8, "80"},
                                                            {7, 7.2, "40"},
                                                            {14, 14.35, "20"},
                                                            {21, 21.45, "15"},
                                                            {28, 29.7, "10"},
                                                            {144, 146, "2m"},
                                                            {430, 440, "70cm"}}) {
    if (mhz >= low && mhz <= high) return name;
  }
  // An unmatched frequency fails the test and returns an empty band.
  ADD_FAILURE() << "no band for " << freq;
  return "";
}

int64_t MinuteOf(const std::string& date, const std::string& time) {
  // HHMM becomes HH:MM, so "0905" turns into "09:05".
  const auto t = ParseDateTime(date + "T" + time.substr(0, 2) + ":" + time.substr(2));
  EXPECT_TRUE(t.has_value()) << date << " " << time;
  return t ? ToEpochMinutes(*t) : 0;
}

struct Report {
  std::map<std::string, std::string> header;
  std::vector<Line> lines;
};

Report ReadReport(const fs::path& path, const std::map<std::string, std::string>& station) {
  const std::string text = ToUtf8(ReadBytes(path), station.at("encoding"));
  const std::string eol = station.at("line_end") == "crlf" ? "\r\n" : "\n";
  Report report;
  size_t at = 0;
  int number = 0;
  while (at < text.size()) {
    const size_t end = text.find(eol, at);
    // Each line, the last one included, must end with the station's line ending.
    EXPECT_NE(end, std::string::npos) << path << " does not end its last line";
    if (end == std::string::npos) break;
    std::string line = text.substr(at, end - at);
    at = end + eol.size();
    ++number;
    // A leftover '\r' means the file's line ending differs from the one in the station row.
    EXPECT_EQ(line.find('\r'), std::string::npos) << path << ":" << number;
    // Lines other than QSO lines become header fields when they contain ": ", and are skipped
    // otherwise.
    if (!line.starts_with("QSO:")) {
      const size_t colon = line.find(": ");
      if (colon != std::string::npos) report.header[line.substr(0, colon)] = line.substr(colon + 2);
      continue;
    }
    // Re-adding the space after "QSO:" keeps w[1] the frequency even when the file has no space
    // there.
    std::vector<std::string> w = Words("QSO: " + line.substr(4));
    Line q;
    q.number = number;
    q.band = BandOf(w.at(1));
    q.mode = w.at(2);
    q.minute = MinuteOf(w.at(3), w.at(4));
    EXPECT_EQ(w.at(5), station.at("call"));
    size_t k = 6;
    q.sent_rst = w.at(k++);
    // Parsing and reprinting makes "007" and "7" compare equal.
    q.sent_nr = std::to_string(std::stoi(w.at(k++)));  // loggers pad serials differently
    // The sent exchange appears only when the station's exch column is set; a received exchange is
    // optional.
    if (!station.at("exch").empty()) q.sent_exch = w.at(k++);
    q.call = w.at(k++);
    q.rst = w.at(k++);
    q.nr = std::to_string(std::stoi(w.at(k++)));
    if (k < w.size()) q.exch = w.at(k++);
    // No words may remain after the last field.
    EXPECT_EQ(k, w.size()) << path << ":" << number;
    report.lines.push_back(q);
  }
  return report;
}

// What one side's line says, turned round, must be what the other side logged.
std::string Twin(const std::string& me, const Line& q, bool mirrored) {
  // Mirroring swaps every own and other field. If A sends 5 and receives 7 from B, A's mirrored
  // key starts "B|A|7|5", which is how B's plain line about A starts. Band, mode and minute are
  // shared, so they are appended unchanged.
  std::ostringstream key;
  if (mirrored) {
    key << q.call << "|" << me << "|" << q.nr << "|" << q.sent_nr << "|" << q.exch << "|"
        << q.sent_exch << "|" << q.rst << "|" << q.sent_rst;
  } else {
    key << me << "|" << q.call << "|" << q.sent_nr << "|" << q.nr << "|" << q.sent_exch << "|"
        << q.exch << "|" << q.sent_rst << "|" << q.rst;
  }
  key << "|" << q.band << "|" << q.mode << "|" << q.minute;
  return key.str();
}

// Undoes a recorded fault, so that the line shows the QSO as it happened.
void Undo(const std::map<std::string, std::string>& fault, Line& q) {
  const std::string& kind = fault.at("kind");
  const std::string& detail = fault.at("detail");
  // The detail reads "before>after"; without a '>' the after part is empty.
  const size_t arrow = detail.find('>');
  const std::string before = detail.substr(0, arrow);
  const std::string after = arrow == std::string::npos ? "" : detail.substr(arrow + 1);
  if (kind == "busted_call") {
    EXPECT_EQ(q.call, after);
    q.call = before;
  } else if (kind == "wrong_serial") {
    EXPECT_EQ(q.nr, after);
    q.nr = before;
  } else if (kind == "wrong_exch") {
    EXPECT_EQ(q.exch, after);
    q.exch = before;
  } else if (kind == "wrong_rst") {
    EXPECT_EQ(q.rst, after);
    q.rst = before;
  } else if (kind == "time_shift") {
    // For time_shift the detail is a number of minutes, which is subtracted.
    q.minute -= std::stoi(detail);
  } else if (kind == "wrong_band") {
    // For wrong_band the detail holds frequencies, which are compared by their band.
    EXPECT_NE(BandOf(before), q.band);
    q.band = BandOf(before);
  }
}

// Faults that concern a line's place in the log or in time, not its fields.
void CheckPlace(const std::map<std::string, std::string>& fault, const std::vector<Line>& lines,
                const Line& q, int64_t start, int64_t end) {
  const std::string& kind = fault.at("kind");
  // The contest window is half-open: the start minute counts, the end minute does not.
  const bool inside = q.minute >= start && q.minute < end;
  if (kind == "out_of_period" || kind == "time_shift") {
    // An out_of_period line must fall outside the window, while a time-shifted line must stay
    // inside.
    EXPECT_EQ(inside, kind == "time_shift") << kind << " at line " << q.number;
  }
  if (kind == "dupe") {
    // The detail "first=N" names the earlier copy as the Nth QSO line, counted from 1.
    const size_t row = std::stoul(fault.at("detail").substr(std::string("first=").size()));
    ASSERT_GE(row, 1u);
    const Line& first = lines.at(row - 1);
    EXPECT_EQ(first.call, q.call) << "line " << q.number;
    EXPECT_EQ(first.band, q.band) << "line " << q.number;
    EXPECT_LT(first.minute, q.minute) << "line " << q.number;
  }
}

class GeneratedContest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  void SetUp() override {
    // The process id and the object address keep parallel runs and parameter cases in separate
    // folders, and remove_all clears any leftover from an earlier run.
    dir_ = fs::temp_directory_path() / ("qlm-gen-test-" + std::to_string(getpid()) + "-" +
                                        std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  GenOptions Options(const fs::path& out) const {
    std::vector<std::string> args = GetParam();
    // A call list that cannot exist makes both runs use made-up calls, whatever files the host
    // has.
    args.insert(args.end(), {"--out", out.string(), "--calls", "/nonexistent/MASTER.SCP"});
    const ParseResult parsed = ParseOptions(args);
    EXPECT_TRUE(parsed.options.has_value()) << parsed.error;
    // A failed parse is recorded, and default options are returned so the test can go on.
    return parsed.options.value_or(GenOptions{});
  }

  fs::path dir_;
};

TEST_P(GeneratedContest, BothSidesTellTheSameQsoOnceFaultsAreUndone) {
  const GenOptions options = Options(dir_);
  const GenerateResult result = Generate(options);
  ASSERT_EQ(result.written.files, static_cast<size_t>(options.reports));

  // The line part counts every line of the file, header lines included, the same way Line::number
  // does.
  std::map<std::string, std::map<std::string, std::string>> faults;  // by "file:line"
  for (const auto& row : ReadCsv(dir_ / "_truth.csv")) {
    faults[row.at("file") + ":" + row.at("line")] = row;
  }
  const int64_t start = ToEpochMinutes(options.start);
  std::map<std::string, Report> reports;  // by call
  for (const auto& station : ReadCsv(dir_ / "_stations.csv")) {
    if (station.at("submits") != "1") continue;
    Report report = ReadReport(dir_ / station.at("file"), station);
    EXPECT_EQ(report.header["CONTEST"], options.contest);
    EXPECT_EQ(report.header["CALLSIGN"], station.at("call"));
    EXPECT_TRUE(OnlyCyrillicBeyondAscii(report.header["NAME"])) << report.header["NAME"];
    EXPECT_EQ(report.lines.size(), std::stoul(station.at("qso_lines")));
    int previous = 0;
    for (Line& q : report.lines) {
      // Sent serials must rise strictly, starting above zero.
      EXPECT_GT(std::stoi(q.sent_nr), previous) << station.at("file") << ":" << q.number;
      previous = std::stoi(q.sent_nr);
      const auto fault = faults.find(station.at("file") + ":" + std::to_string(q.number));
      if (fault == faults.end()) continue;
      // CheckPlace runs before Undo because the time_shift check needs the shifted minute.
      CheckPlace(fault->second, report.lines, q, start, start + options.minutes);
      Undo(fault->second, q);
      // Once restored, the line must name the call that the ground truth records.
      EXPECT_EQ(q.call, fault->second.at("call"));
      q.not_in_log = fault->second.at("kind") == "not_in_log";
    }
    reports[station.at("call")] = report;
  }
  // A multiset keeps duplicate keys, so a twin logged twice shows up as a count of 2.
  std::multiset<std::string> logged;
  for (const auto& [call, report] : reports) {
    for (const Line& q : report.lines) logged.insert(Twin(call, q, false));
  }
  for (const auto& [call, report] : reports) {
    for (const Line& q : report.lines) {
      // Lines to stations that sent no report have no other side to check.
      if (!reports.contains(q.call)) continue;
      EXPECT_EQ(logged.count(Twin(call, q, true)), q.not_in_log ? 0u : 1u)
          << call << " line " << q.number << " against the report of " << q.call;
    }
  }
}

TEST_P(GeneratedContest, SameSeedGivesTheSameBytes) {
  const fs::path first = dir_ / "a";
  const fs::path second = dir_ / "b";
  // The same arguments, seed included, are used for both folders.
  Generate(Options(first));
  Generate(Options(second));
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(first)) {
    if (!entry.is_regular_file()) continue;
    const fs::path twin = second / fs::relative(entry.path(), first);
    EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(twin)) << twin;
    ++files;
  }
  // More than two files means reports were written besides the two CSV files.
  EXPECT_GT(files, 2u);
}

// The first set is HF with field faults; the second is VHF with a folder tree, dupes,
// out-of-period lines and kHz frequencies.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GeneratedContest,
    ::testing::Values(std::vector<std::string>{"--seed", "3", "--reports", "40", "--qsos", "60",
                                               "--busted-call", "0.05", "--wrong-band", "0.05",
                                               "--time-shift", "0.05", "--wrong-exch", "0.05"},
                      std::vector<std::string>{"--seed", "4", "--reports", "30", "--qsos", "30",
                                               "--kind", "vhf", "--tree", "--dupe", "0.05",
                                               "--out-of-period", "0.05", "--vhf-khz"}));

}  // namespace
}  // namespace quillmar::gen
