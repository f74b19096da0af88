/*
 * Writes one Cabrillo report per submitting station, plus _truth.csv (every fault put into a line)
 * and _stations.csv (every station). Run takes stations in id order. For each submitting one it
 * seeds an Rng from the run seed, kStreamWrite and the id, and ChooseStyle picks a logger, person
 * and file name. WriteReport then builds the header and QSO lines in text_, applies each line's
 * fault and records it in truth_, then encodes and writes the file. text_, eol_ and line_no_ are
 * reset for each report, while truth_ and summary_ grow across the whole run.
 */
#include "gen/report_writer.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "gen/call_pool.h"
#include "gen/people.h"
#include "gen/random.h"
#include "gen/text_encoding.h"

namespace quillmar::gen {
namespace {

// Passed to MixSeed with the run seed and the station id, so each report gets its own Rng instead
// of sharing one.
constexpr uint64_t kStreamWrite = 6;
// Column widths for the columns and glued layouts. AppendColumn pads a field to its width plus one
// space, and a longer field gets just one space.
constexpr size_t kCallWidth = 13;
constexpr size_t kReportWidth = 3;
constexpr size_t kSerialWidth = 5;
constexpr size_t kExchWidth = 6;
// How many by_station entries ahead WriteReport prefetches the QSO and its faults.
constexpr uint32_t kLookAhead = 16;  // a station's QSOs lie all over the QSO array

// The per-report choices. A non-submitting station keeps these defaults, and so do all reports
// under o_.plain: UTF-8, CRLF, columns and no kHz on VHF.
struct FileStyle {
  const Logger* logger = nullptr;
  FileEncoding encoding = FileEncoding::kUtf8;
  bool crlf = true;
  FieldLayout layout = FieldLayout::kColumns;
  bool vhf_in_khz = false;
  std::string path;  // relative to the output folder
  PersonName person;
};

// One QSO line as written, after any fault was applied.
struct LineFields {
  std::string freq;
  Mode mode = Mode::kCw;
  int minute = 0;
  std::string_view sent_rst;
  uint32_t sent_serial = 0;
  std::string_view sent_exch;
  std::string call;
  std::string rst;
  uint8_t rst_index = 0;  // the report the correspondent really sent
  uint32_t serial = 0;
  std::string exch;
};

// The largest uint64_t has 20 digits, so 24 bytes always hold it.
std::string Number(uint64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

// Left-pads with zeros up to width and never cuts: 7 at width 3 gives "007", 1234 at width 3 stays
// "1234".
std::string Serial(uint32_t value, int width) {
  std::string text = Number(value);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  }
  return text;
}

// "UA3A" at width 13 gets 10 spaces, so the next field starts 14 characters later.
void AppendColumn(std::string& out, std::string_view value, size_t width) {
  out += value;
  out.append(value.size() < width ? width - value.size() + 1 : 1, ' ');
}

// Made-up operator calls for a multi-op station, looking like the station's own country.
std::string OperatorCall(const Station& s, Rng& rng) {
  const size_t digit = s.call.find_first_of("0123456789");
  std::string call = s.call.substr(0, digit == std::string::npos ? 2 : digit + 1);
  for (int i = 0; i < 3; ++i) call += static_cast<char>('A' + rng.Below(26));
  return call;
}

// Holds references to the caller's inputs, so it must not outlive them. WriteReports builds and
// runs it within one call.
class Writer {
 public:
  Writer(const GenOptions& o, const std::vector<Station>& stations, const QsoPlan& plan,
         const std::vector<Fault>& faults)
      : o_(o),
        stations_(stations),
        plan_(plan),
        faults_(faults),
        bands_(ContestBands(o.kind)),
        start_(ToEpochMinutes(o.start)) {
    // Used only so that a busted call never equals a station that really exists.
    for (const Station& s : stations) station_calls_.insert(s.call);
    // The clock shift goes to the lowest-id submitting station. If there is none, clock_station_
    // keeps UINT32_MAX, which no id matches.
    if (o.clock_shift != 0) {
      for (uint32_t id = 0; id < stations.size(); ++id) {
        if (!stations[id].submits) continue;
        clock_station_ = id;
        break;
      }
    }
  }

  // _stations.csv gets a row for every station. A non-submitting one has a default style and 0
  // lines. Both CSVs are written after all reports.
  WriteSummary Run() {
    std::string stations_csv =
        "call,file,submits,category,operator,band,mode,power,exch,locator,lat,lon,"
        "target_qsos,qso_lines,logger,encoding,line_end\n";
    truth_ = "file,line,row,kind,call,detail\n";
    for (uint32_t id = 0; id < stations_.size(); ++id) {
      const Station& s = stations_[id];
      FileStyle style;
      size_t lines = 0;
      if (s.submits) {
        // This one Rng feeds ChooseStyle, AppendHeader and every fault in the report. Adding or
        // reordering a draw changes every later choice in this report, but not other reports.
        Rng rng(MixSeed(o_.seed, kStreamWrite, id));
        style = ChooseStyle(s, rng);
        lines = WriteReport(id, style, rng);
        ++summary_.files;
      }
      AppendStationRow(s, style, lines, stations_csv);
    }
    WriteFile("_truth.csv", truth_);
    WriteFile("_stations.csv", stations_csv);
    return summary_;
  }

 private:
  // Picks the logger by weight, using the Russian or the other weight. vhf_in_khz needs both the
  // logger's habit and o_.vhf_khz. The name roll gives a lowercased name for x < 0.12, ".CBR" for
  // 0.12 to 0.2, and otherwise ".cbr". With o_.tree a multi-op file goes to "MO/".
  FileStyle ChooseStyle(const Station& s, Rng& rng) const {
    FileStyle style;
    const std::span<const Logger> loggers = AllLoggers();
    std::vector<double> weights;
    for (const Logger& l : loggers)
      weights.push_back(s.russian ? l.russian_weight : l.other_weight);
    style.logger = &loggers[rng.Weighted(weights)];
    style.person = RandomPerson(s.russian, rng);
    if (!o_.plain) {
      style.encoding = style.logger->encoding;
      style.crlf = style.logger->crlf;
      style.layout = style.logger->layout;
      style.vhf_in_khz = style.logger->vhf_in_khz && o_.vhf_khz;
    }
    std::string name = s.call;
    const double x = rng.Unit();
    std::string ext = ".cbr";
    if (x < 0.12) {
      // Lowers only ASCII A–Z, so digits and other characters stay as they are.
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (x < 0.2) {
      ext = ".CBR";
    }
    style.path = (o_.tree ? CategoryFolder(s) + "/" : std::string()) + name + ext;
    return style;
  }

  // line_no_ counts every line, which lets WriteReport learn how many header lines came first.
  void AddLine(std::string_view line) {
    text_ += line;
    text_ += eol_;
    ++line_no_;
  }

  // native means Cyrillic names and towns, and only non-plain Russian stations get them.
  // CREATED-BY comes either right after START-OF-LOG or as the last header line, as the logger
  // does it, and is left out when the logger's name is empty. GRID-LOCATOR is written only on VHF,
  // where the exchange is the locator.
  void AppendHeader(const Station& s, const FileStyle& style, Rng& rng) {
    const bool native = s.russian && !o_.plain;
    const std::string_view created_by = style.logger->name;
    AddLine("START-OF-LOG: 3.0");
    if (!created_by.empty() && style.logger->created_by_first) {
      AddLine("CREATED-BY: " + std::string(created_by));
    }
    AddLine("CONTEST: " + o_.contest);
    AddLine("CALLSIGN: " + s.call);
    AddLine("CATEGORY-OPERATOR: " + std::string(OperatorField(s)));
    AddLine("CATEGORY-BAND: " + std::string(BandField(s)));
    AddLine("CATEGORY-MODE: " + std::string(ModeCategoryField(s)));
    AddLine("CATEGORY-POWER: " + std::string(PowerField(s)));
    AddLine("CATEGORY-TRANSMITTER: ONE");
    if (o_.kind == ContestKind::kVhf) AddLine("GRID-LOCATOR: " + s.exch);
    // A single-op lists its own call. A multi-op gets rng.Between(2, 4) made-up calls instead.
    std::string operators = s.call;
    // A multi-op with a region is named as that town's radio club. A multi-op without a region,
    // such as a foreign one, uses the person's name.
    if (s.op == OperatorClass::kMulti && s.region != nullptr) {
      const std::string town(native ? s.region->town : s.region->town_latin);
      AddLine("NAME: " + std::string(native ? "Радиоклуб " : "Radio club ") + town);
    } else {
      AddLine("NAME: " + (native ? style.person.native : style.person.latin));
    }
    if (s.op == OperatorClass::kMulti) {
      operators.clear();
      const int count = rng.Between(2, 4);
      for (int i = 0; i < count; ++i) {
        operators += (i > 0 ? " " : "") + OperatorCall(s, rng);
      }
    }
    if (s.region != nullptr) {
      AddLine("ADDRESS-CITY: " + std::string(native ? s.region->town : s.region->town_latin));
    }
    AddLine("OPERATORS: " + operators);
    // This draw comes whether or not an e-mail line is written, so it always uses up one value of
    // the report's stream.
    if (rng.Chance(0.5)) {
      std::string mail = s.call + "@example.net";
      for (char& c : mail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      AddLine("EMAIL: " + mail);
    }
    if (!created_by.empty() && !style.logger->created_by_first) {
      AddLine("CREATED-BY: " + std::string(created_by));
    }
  }

  // A VHF band appears as its band field unless the style writes kHz; HF is always the kHz number.
  std::string FreqText(Band band, uint32_t khz, const FileStyle& style) const {
    if (IsVhf(band) && !style.vhf_in_khz) return std::string(InfoOf(band).vhf_field);
    return Number(khz);
  }

  // Applies the line's fault and tells what changed; an empty detail means the fault
  // could not be applied and the line stays clean.
  std::string ApplyFault(Fault fault, const Qso& q, const Station& corr, LineFields& f,
                         const FileStyle& style, Rng& rng) const {
    switch (fault) {
      // Retries up to 10 more times while the bust hits a real station's call. If every try
      // collides, the fault is dropped.
      case Fault::kBustedCall: {
        std::string busted = BustCall(corr.call, rng);
        for (int t = 0; t < 10 && station_calls_.contains(busted); ++t) {
          busted = BustCall(corr.call, rng);
        }
        if (station_calls_.contains(busted)) return {};
        f.call = busted;
        return corr.call + ">" + busted;
      }
      case Fault::kWrongSerial: {
        const uint32_t truth = f.serial;
        // The step is 1 or 2 with chance 0.6, otherwise 1 to 90. The code subtracts only when that
        // stays above zero: with truth 3 and delta 5 the serial becomes 8.
        const uint32_t delta = 1 + static_cast<uint32_t>(rng.Below(rng.Chance(0.6) ? 2 : 90));
        f.serial = rng.Chance(0.5) || truth <= delta ? truth + delta : truth - delta;
        return Number(truth) + ">" + Number(f.serial);
      }
      case Fault::kWrongExch: {
        const std::string before = f.exch;
        f.exch = WrongExchange(f.exch, rng);
        return before + ">" + f.exch;
      }
      case Fault::kWrongRst: {
        const uint8_t truth = f.rst_index;
        // Adding 1 plus at most kReportVariants−2 and wrapping never lands back on truth. With 4
        // variants and truth 2, the result is 3, 0 or 1.
        const auto other =
            static_cast<uint8_t>((truth + 1 + rng.Below(kReportVariants - 1)) % kReportVariants);
        f.rst = std::string(ReportText(q.mode, other));
        return std::string(ReportText(q.mode, truth)) + ">" + f.rst;
      }
      case Fault::kTimeShift: {
        // Moves 1 to 13 minutes past the tolerance, in either direction. If that leaves the
        // contest, the sign flips. With tolerance 2, minute 5 and delta −6, the line goes to
        // minute 11. If both directions leave the contest, the fault is dropped.
        int delta = o_.tolerance + 1 + static_cast<int>(rng.Below(13));
        if (rng.Chance(0.5)) delta = -delta;
        if (f.minute + delta < 0 || f.minute + delta >= o_.minutes) delta = -delta;
        if (f.minute + delta < 0 || f.minute + delta >= o_.minutes) return {};
        f.minute += delta;
        return (delta > 0 ? "+" : "") + std::to_string(delta);
      }
      case Fault::kWrongBand: {
        // Keeps the offset from the mode's low edge and clamps to the new band's high edge. With
        // low edges 7000 and 14000, 7025 becomes 14025.
        const Band band = OtherBand(q.band, rng);
        const FreqRange from = InfoOf(q.band).ranges[static_cast<size_t>(q.mode)];
        const FreqRange to = InfoOf(band).ranges[static_cast<size_t>(q.mode)];
        const uint32_t khz = std::min<uint32_t>(
            static_cast<uint32_t>(to.high_khz),
            static_cast<uint32_t>(to.low_khz) + (q.freq_khz - static_cast<uint32_t>(from.low_khz)));
        const std::string before = f.freq;
        f.freq = FreqText(band, khz, style);
        return before + ">" + f.freq;
      }
      // Other faults change no field here. WriteReport fills in the detail for dupes and
      // out-of-period lines.
      default:
        return {};
    }
  }

  // Needs band in bands_ and at least two bands. With chance 0.7 it takes a neighbour in
  // ContestBands order: the next band from the lowest, the previous from the highest, and either
  // from the middle. Otherwise it takes any other band, never the same one.
  Band OtherBand(Band band, Rng& rng) const {
    size_t at = 0;
    while (bands_[at] != band) ++at;
    if (rng.Chance(0.7)) {
      if (at == 0) return bands_[1];
      if (at + 1 == bands_.size() || rng.Chance(0.5)) return bands_[at - 1];
      return bands_[at + 1];
    }
    const size_t other = (at + 1 + rng.Below(bands_.size() - 1)) % bands_.size();
    return bands_[other];
  }

  std::string WrongExchange(const std::string& truth, Rng& rng) const {
    // Changes one of positions 2–5. Digits turn by 1–9 modulo 10 and letters by 1–23 modulo 24, so
    // the character always changes: "KO85AB" at position 2 with a step of 3 becomes "KO15AB".
    if (o_.kind == ContestKind::kVhf && truth.size() == 6) {
      std::string loc = truth;
      const size_t at = 2 + rng.Below(4);
      if (at < 4) {
        loc[at] = static_cast<char>('0' + (loc[at] - '0' + 1 + rng.Below(9)) % 10);
      } else {
        loc[at] = static_cast<char>('A' + (loc[at] - 'A' + 1 + rng.Below(23)) % 24);
      }
      return loc;
    }
    const std::span<const Region> regions = AllRegions();
    // Draws region codes until one differs. A DX exchange usually differs on the first draw.
    for (;;) {
      const std::string code(regions[rng.Below(regions.size())].code);
      if (code != truth) return code;
    }
  }

  // Walks this station's slice of by_station, which runs from offsets[id] to offsets[id+1].
  // faults_ holds two entries per QSO, 2k for side a and 2k+1 for side b. An omitted line gets no
  // row number.
  size_t WriteReport(uint32_t id, const FileStyle& style, Rng& rng) {
    const Station& me = stations_[id];
    text_.clear();
    line_no_ = 0;
    eol_ = style.crlf ? "\r\n" : "\n";
    AppendHeader(me, style, rng);
    const int header_lines = line_no_;
    const int clock_shift = id == clock_station_ ? o_.clock_shift : 0;
    if (clock_shift != 0) {
      // A clock shift is recorded once per report, with line and row 0.
      AppendTruth(style.path, 0, 0, Fault::kClockShift, me.call,
                  (clock_shift > 0 ? "+" : "") + std::to_string(clock_shift));
    }
    const int width = style.logger->serial_width;
    std::unordered_map<uint32_t, int> repeated_rows;
    std::string line;
    size_t rows = 0;
    for (uint32_t at = plan_.offsets[id]; at < plan_.offsets[id + 1]; ++at) {
      const uint32_t k = plan_.by_station[at];
      if (at + kLookAhead < plan_.offsets[id + 1]) {
        const uint32_t ahead = plan_.by_station[at + kLookAhead];
        __builtin_prefetch(&plan_.qsos[ahead]);
        __builtin_prefetch(&faults_[2 * static_cast<size_t>(ahead)]);
      }
      const Qso& q = plan_.qsos[k];
      const bool side_a = q.a == id;
      const Fault fault = faults_[2 * static_cast<size_t>(k) + (side_a ? 0 : 1)];
      if (fault == Fault::kOmitted) continue;
      const Station& corr = stations_[side_a ? q.b : q.a];
      LineFields f;
      f.freq = FreqText(q.band, q.freq_khz, style);
      f.mode = q.mode;
      f.minute = q.minute;
      f.sent_rst = ReportText(q.mode, side_a ? q.rst_a : q.rst_b);
      f.sent_serial = side_a ? q.serial_a : q.serial_b;
      f.sent_exch = me.exch;
      f.call = corr.call;
      f.rst_index = side_a ? q.rst_b : q.rst_a;
      f.rst = std::string(ReportText(q.mode, f.rst_index));
      f.serial = side_a ? q.serial_b : q.serial_a;
      f.exch = corr.exch;
      std::string detail = ApplyFault(fault, q, corr, f, style, rng);
      ++rows;
      // Remembers where each repeated QSO landed so that a later dupe can name its row. If
      // q.earlier was never written, operator[] inserts 0 and the detail reads "first=0".
      if (q.kind == QsoKind::kRepeated) repeated_rows[k] = static_cast<int>(rows);
      if (fault == Fault::kDupe) detail = "first=" + std::to_string(repeated_rows[q.earlier]);
      if (fault == Fault::kOutOfPeriod) {
        // A line before the start shows its negative minute. A line after the end counts from one
        // past it: with 240 minutes, minute 241 gives "+2".
        detail = q.minute < 0 ? std::to_string(q.minute)
                              : "+" + std::to_string(q.minute - o_.minutes + 1);
      }
      // A not-in-log line carries no detail but is still recorded. A fault that ApplyFault could
      // not apply leaves a correct line and no truth row.
      const bool recorded = !detail.empty() || fault == Fault::kNotInLog;
      if (fault != Fault::kNone && recorded) {
        AppendTruth(style.path, header_lines + static_cast<int>(rows), rows, fault, corr.call,
                    detail);
      }
      // Added after the truth row is written, so truth times stay in contest minutes while every
      // line of the report shows the shifted clock.
      f.minute += clock_shift;
      FormatLine(me, f, style, width, line);
      AddLine(line);
    }
    AddLine("END-OF-LOG:");
    const std::string bytes = EncodeText(text_, style.encoding);
    WriteFile(style.path, bytes);
    summary_.qso_lines += rows;
    return rows;
  }

  // FormatDateTime fills 15 characters: the first 10 are the date and the 4 after one separator
  // are the time. The tab layout skips empty fields, so an empty exchange leaves no doubled tab.
  void FormatLine(const Station& me, const LineFields& f, const FileStyle& style, int width,
                  std::string& out) const {
    char when[15];
    FormatDateTime(start_ + f.minute, when);
    const std::string_view date(when, 10);
    const std::string_view time(when + 11, 4);
    const std::string sent_serial = Serial(f.sent_serial, width);
    const std::string serial = Serial(f.serial, width);
    out.clear();
    if (style.layout == FieldLayout::kTabs) {
      out = "QSO:";
      for (std::string_view field :
           {std::string_view(f.freq), ModeField(f.mode), date, time, std::string_view(me.call),
            f.sent_rst, std::string_view(sent_serial), f.sent_exch, std::string_view(f.call),
            std::string_view(f.rst), std::string_view(serial), std::string_view(f.exch)}) {
        if (field.empty()) continue;
        out += '\t';
        out += field;
      }
      return;
    }
    if (style.layout == FieldLayout::kGlued) {
      out = "QSO:" + f.freq + " ";
    } else {
      out = "QSO: ";
      // Right-aligns the frequency to five characters in the columns layout.
      if (f.freq.size() < 5) out.append(5 - f.freq.size(), ' ');
      out += f.freq;
      out += ' ';
    }
    out += ModeField(f.mode);
    out += ' ';
    out += date;
    out += ' ';
    out += time;
    out += ' ';
    AppendColumn(out, me.call, kCallWidth);
    AppendColumn(out, f.sent_rst, kReportWidth);
    AppendColumn(out, sent_serial, kSerialWidth);
    AppendColumn(out, f.sent_exch, kExchWidth);
    AppendColumn(out, f.call, kCallWidth);
    AppendColumn(out, f.rst, kReportWidth);
    AppendColumn(out, serial, kSerialWidth);
    out += f.exch;
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }

  // Fields are not quoted. Each row also counts its fault kind in summary_.faults, clock shifts
  // included.
  void AppendTruth(const std::string& file, int line, size_t row, Fault fault,
                   const std::string& call, const std::string& detail) {
    truth_ += file;
    truth_ += ',';
    truth_ += std::to_string(line);
    truth_ += ',';
    truth_ += std::to_string(row);
    truth_ += ',';
    truth_ += FaultName(fault);
    truth_ += ',';
    truth_ += call;
    truth_ += ',';
    truth_ += detail;
    truth_ += '\n';
    ++summary_.faults[static_cast<size_t>(fault)];
  }

  void AppendStationRow(const Station& s, const FileStyle& style, size_t lines,
                        std::string& csv) const {
    const bool submits = s.submits;
    std::string lat;
    std::string lon;
    // A station without a position leaves its locator, lat and lon cells empty.
    if (s.position) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.4f", s.position->lat);
      lat = buf;
      std::snprintf(buf, sizeof buf, "%.4f", s.position->lon);
      lon = buf;
    }
    const std::string cells[] = {
        s.call,
        submits ? style.path : "",
        submits ? "1" : "0",
        CategoryFolder(s),
        std::string(OperatorField(s)),
        std::string(BandField(s)),
        std::string(ModeCategoryField(s)),
        std::string(PowerField(s)),
        s.exch,
        s.position ? MakeLocator(*s.position) : "",
        lat,
        lon,
        std::to_string(s.target_qsos),
        std::to_string(lines),
        submits ? std::string(style.logger->name) : "",
        submits ? std::string(EncodingName(style.encoding)) : "",
        submits ? (style.crlf ? "crlf" : "lf") : "",
    };
    for (size_t i = 0; i < std::size(cells); ++i) {
      if (i > 0) csv += ',';
      csv += cells[i];
    }
    csv += '\n';
  }

  // The create_directories error is ignored; if the folder is still missing, fopen fails and
  // throws. Binary mode keeps the chosen line ends exactly, and only bytes that were written in
  // full are counted.
  void WriteFile(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(o_.out_dir) / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !ok) throw std::runtime_error("cannot write " + path.string());
    summary_.bytes += bytes.size();
  }

  const GenOptions& o_;
  const std::vector<Station>& stations_;
  const QsoPlan& plan_;
  const std::vector<Fault>& faults_;
  const std::vector<Band> bands_;
  const int64_t start_;
  std::unordered_set<std::string> station_calls_;
  uint32_t clock_station_ = UINT32_MAX;  // the report written with --clock-shift
  // text_, eol_ and line_no_ are scratch for the report being written; truth_ collects rows from
  // every report.
  std::string text_;
  std::string eol_;
  int line_no_ = 0;
  std::string truth_;
  WriteSummary summary_;
};

}  // namespace

WriteSummary WriteReports(const GenOptions& options, const std::vector<Station>& stations,
                          const QsoPlan& plan, const std::vector<Fault>& faults) {
  return Writer(options, stations, plan, faults).Run();
}

}  // namespace quillmar::gen
