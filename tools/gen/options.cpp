/*
 * Parses command-line arguments into GenOptions through one table of option definitions. Each
 * definition pairs a name, a value hint and help text with a handler closure that writes into
 * captured references. ParseOptions looks each argument up, feeds it its value and notes in Seen
 * which kind-dependent options were given. Only after all arguments are read does
 * ApplyKindDefaults fill the rest, because --kind may come last; CheckCombination then checks
 * rules that span several options. HelpText builds the same table over throwaway targets only to
 * print names and help.
 */
#include "gen/options.h"

#include <charconv>
#include <functional>
#include <string_view>

namespace quillmar::gen {
namespace {

// An option's handler returns an error text, empty when the value was taken.
using Apply = std::function<std::string(std::string_view)>;

// apply holds references into the GenOptions, Seen and hours given to Definitions, so a row can
// only be used while those live.
struct OptionDef {
  std::string_view name;
  std::string_view value;  // empty for a switch
  std::string_view help;
  Apply apply;
};

// Succeeds only when the whole text is used up, so "0.5x" and "" fail. from_chars also reads forms
// such as nan or inf, which the callers' range checks reject.
bool ParseDouble(std::string_view text, double& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseInteger(std::string_view text, int64_t& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Parses into int64_t so that a value beyond int is compared with the range instead of wrapping. A
// value too large even for int64_t makes from_chars fail.
Apply IntIn(int& target, int lo, int hi) {
  return [&target, lo, hi](std::string_view text) -> std::string {
    int64_t v = 0;
    if (!ParseInteger(text, v) || v < lo || v > hi) {
      return "expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    }
    target = static_cast<int>(v);
    return {};
  };
}

Apply RealIn(double& target, double lo, double hi, std::string_view what) {
  return [&target, lo, hi, what](std::string_view text) -> std::string {
    double v = 0;
    // The range test is negated so that NaN, which fails every comparison, is rejected too.
    if (!ParseDouble(text, v) || !(v >= lo && v <= hi))
      return std::string("expects ") + std::string(what);
    target = v;
    return {};
  };
}

// Caps each single rate at 0.5; the cap on their sum is checked in CheckCombination.
Apply Rate(double& target) { return RealIn(target, 0, 0.5, "a share from 0 to 0.5"); }

Apply Text(std::string& target) {
  return [&target](std::string_view text) -> std::string {
    target = std::string(text);
    return {};
  };
}

Apply Switch(bool& target) {
  // Ignores its text. ParseOptions passes an empty value because switches have an empty value
  // hint.
  return [&target](std::string_view) -> std::string {
    target = true;
    return {};
  };
}

// Marks options given on the command line so that ApplyKindDefaults leaves them alone. help ends
// parsing only after every argument has been checked.
struct Seen {
  bool contest = false;
  bool start = false;
  bool hours = false;
  bool modes = false;
  bool unique = false;
  bool help = false;
};

// hours stays outside GenOptions and becomes o.minutes later, once the kind's default is known.
std::vector<OptionDef> Definitions(GenOptions& o, Seen& seen, double& hours) {
  FaultRates& r = o.rates;
  return {
      {"--seed", "N", "seed of the random sequence (default 1)",
       [&o](std::string_view t) -> std::string {
         // Parses straight into the unsigned seed, so a leading minus sign or a value past 64 bits
         // is rejected.
         const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), o.seed);
         return ec == std::errc() && end == t.data() + t.size() ? "" : "expects a whole number";
       }},
      {"--reports", "R", "number of report files (default 20)", IntIn(o.reports, 2, 200000)},
      {"--qsos", "Q", "average QSO lines per report (default 50)", IntIn(o.qsos, 1, 20000)},
      {"--out", "DIR", "folder to write into (required; created when missing)", Text(o.out_dir)},
      {"--kind", "hf|vhf", "HF contest with regions, or VHF contest with locators (default hf)",
       [&o](std::string_view t) -> std::string {
         if (t == "hf")
           o.kind = ContestKind::kHf;
         else if (t == "vhf")
           o.kind = ContestKind::kVhf;
         else
           return "expects hf or vhf";
         return {};
       }},
      {"--contest", "NAME", "the CONTEST: value (default QLM-HF-CONTEST / QLM-VHF-CONTEST)",
       [&o, &seen](std::string_view t) -> std::string {
         if (t.empty()) return "expects a name";
         o.contest = std::string(t);
         seen.contest = true;
         return {};
       }},
      {"--start", "YYYY-MM-DDTHH:MM",
       "contest start in UTC (default 2024-03-16T12:00 / 2024-06-01T14:00)",
       [&o, &seen](std::string_view t) -> std::string {
         const auto start = ParseDateTime(t);
         if (!start) return "expects a date and time like 2024-03-16T12:00";
         o.start = *start;
         seen.start = true;
         return {};
       }},
      {"--hours", "H", "contest length in hours (default 24 / 4)",
       [&hours, &seen](std::string_view t) -> std::string {
         if (!ParseDouble(t, hours) || !(hours >= 0.5 && hours <= 336)) {
           return "expects hours from 0.5 to 336";
         }
         seen.hours = true;
         return {};
       }},
      {"--modes", "LIST", "modes in use, from cw,ph,fm (default cw,ph / cw,ph,fm)",
       [&o, &seen](std::string_view t) -> std::string {
         // Clears first, so a repeated --modes replaces the list. A trailing comma ends the loop
         // with no empty piece, so "cw," is cw alone. "cw,,ph" hands an empty name to ModeFromName
         // and fails, and "cw,cw" is kept twice.
         o.modes.clear();
         while (!t.empty()) {
           const size_t comma = t.find(',');
           const auto mode = ModeFromName(t.substr(0, comma));
           if (!mode) return "expects modes from cw, ph, fm joined by commas";
           o.modes.push_back(*mode);
           t = comma == std::string_view::npos ? std::string_view() : t.substr(comma + 1);
         }
         if (o.modes.empty()) return "expects at least one mode";
         seen.modes = true;
         return {};
       }},
      {"--unique", "band|band-mode",
       "what a repeat ignores: a station may be worked once per band, or once per band and "
       "mode (default band-mode / band)",
       [&o, &seen](std::string_view t) -> std::string {
         if (t == "band")
           o.unique = Uniqueness::kBand;
         else if (t == "band-mode")
           o.unique = Uniqueness::kBandMode;
         else
           return "expects band or band-mode";
         seen.unique = true;
         return {};
       }},
      {"--calls", "FILE",
       "call-sign list, one a line (default /usr/share/hamradio-files/MASTER.SCP; made-up "
       "calls when it is missing)",
       Text(o.calls_path)},
      {"--nolog-share", "F", "share of stations that send no report (default 0.1)",
       RealIn(o.nolog_share, 0, 0.9, "a share from 0 to 0.9")},
      {"--ru-share", "F", "HF: share of Russian stations, which send a region (default 0.5)",
       RealIn(o.ru_share, 0, 1, "a share from 0 to 1")},
      {"--center", "LAT,LON", "VHF: centre of the contest area (default 55.75,37.62)",
       [&o](std::string_view t) -> std::string {
         const size_t comma = t.find(',');
         double lat = 0;
         double lon = 0;
         // Latitude must lie strictly inside ±80 degrees, while longitude may reach ±180.
         if (comma == std::string_view::npos || !ParseDouble(t.substr(0, comma), lat) ||
             !ParseDouble(t.substr(comma + 1), lon) || !(lat > -80 && lat < 80) ||
             !(lon >= -180 && lon <= 180)) {
           return "expects latitude,longitude in degrees";
         }
         o.center_lat = lat;
         o.center_lon = lon;
         return {};
       }},
      {"--radius", "KM", "VHF: radius of the contest area (default 300)",
       RealIn(o.radius_km, 10, 1500, "kilometres from 10 to 1500")},
      {"--dx-exch", "TEXT",
       "HF: exchange sent by non-Russian stations (default none: the column stays blank)",
       [&o](std::string_view t) -> std::string {
         // An empty value is allowed and leaves the exchange blank.
         if (t.find_first_of(" \t,\"") != std::string_view::npos) {
           return "expects one word without blanks, commas or quotes";
         }
         o.dx_exch = std::string(t);
         return {};
       }},
      {"--tolerance", "MIN", "time tolerance of the judging; time faults exceed it (default 2)",
       IntIn(o.tolerance, 0, 30)},
      {"--clock-shift", "MIN",
       "every time of one report (the first that is sent) off by MIN minutes (default 0)",
       IntIn(o.clock_shift, -720, 720)},
      {"--busted-call", "F", "one character of the correspondent's call changed (0.02)",
       Rate(r.busted_call)},
      {"--wrong-serial", "F", "received serial number wrong (0.02)", Rate(r.wrong_serial)},
      {"--wrong-exch", "F", "received region or locator wrong (0.01)", Rate(r.wrong_exch)},
      {"--wrong-rst", "F", "received report wrong (0.01)", Rate(r.wrong_rst)},
      {"--time-shift", "F", "time shifted beyond the tolerance (0.01)", Rate(r.time_shift)},
      {"--wrong-band", "F", "frequency on another band (0.01)", Rate(r.wrong_band)},
      {"--not-in-log", "F", "QSO missing from the correspondent's report (0.02)",
       Rate(r.not_in_log)},
      {"--dupe", "F", "QSO repeated later on the same band, by both sides (0.01)", Rate(r.dupe)},
      {"--out-of-period", "F", "QSO made before the start or after the end (0.005)",
       Rate(r.out_of_period)},
      {"--no-faults", "", "set every fault rate to 0",
       [&r](std::string_view) -> std::string {
         // Clears only the rates set so far; a rate option that comes after --no-faults sets its
         // rate again.
         r = FaultRates{0, 0, 0, 0, 0, 0, 0, 0, 0};
         return {};
       }},
      {"--tree", "", "write the reports into one sub-folder per category", Switch(o.tree)},
      {"--plain", "", "ASCII, CR LF, fixed columns only: no encodings, tabs or glued fields",
       Switch(o.plain)},
      {"--vhf-khz", "",
       "VHF: one of the made-up loggers writes the frequency in kHz (144050) instead of 144",
       Switch(o.vhf_khz)},
      {"--force", "", "write into a folder that is not empty (same names are overwritten)",
       Switch(o.force)},
      {"--quiet", "", "print nothing when all went well", Switch(o.quiet)},
      {"--help", "", "show this text", Switch(seen.help)},
  };
}

void ApplyKindDefaults(GenOptions& o, const Seen& seen, double hours) {
  const bool hf = o.kind == ContestKind::kHf;
  if (!seen.contest) o.contest = hf ? "QLM-HF-CONTEST" : "QLM-VHF-CONTEST";
  if (!seen.start) o.start = hf ? DateTime{2024, 3, 16, 12, 0} : DateTime{2024, 6, 1, 14, 0};
  if (!seen.hours) hours = hf ? 24 : 4;
  o.minutes = static_cast<int>(hours * 60 + 0.5);
  if (!seen.modes) {
    o.modes = hf ? std::vector<Mode>{Mode::kCw, Mode::kPh}
                 : std::vector<Mode>{Mode::kCw, Mode::kPh, Mode::kFm};
  }
  if (!seen.unique) o.unique = hf ? Uniqueness::kBandMode : Uniqueness::kBand;
}

std::string CheckCombination(const GenOptions& o) {
  if (o.out_dir.empty()) return "--out DIR is required";
  if (o.kind == ContestKind::kHf) {
    for (Mode m : o.modes) {
      if (m == Mode::kFm) return "--modes: fm exists on VHF only";
    }
  }
  const FaultRates& r = o.rates;
  // Adds up the rates AssignFaults draws for a single line, not-in-log included; dupe and
  // out-of-period are left out.
  const double one_sided = r.busted_call + r.wrong_serial + r.wrong_exch + r.wrong_rst +
                           r.time_shift + r.wrong_band + r.not_in_log;
  if (one_sided > 0.9) return "the fault rates add up to more than 0.9";
  // The contest must outlast the tolerance by more than a minute. With --tolerance 30, a half-hour
  // contest fails, since 31 >= 30.
  if (o.tolerance + 1 >= o.minutes) return "--tolerance is not shorter than the contest";
  return {};
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  GenOptions o;
  // Report and QSO defaults are set here because GenOptions starts them at 0.
  o.reports = 20;
  o.qsos = 50;
  Seen seen;
  double hours = 0;
  const std::vector<OptionDef> defs = Definitions(o, seen, hours);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string inline_value;
    bool has_inline = false;
    // Splits --name=value at the first '=', so the value may itself hold '='. An argument that
    // does not start with -- is looked up whole and ends as an unknown option.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inline_value = std::string(arg.substr(eq + 1));
      arg = arg.substr(0, eq);
      has_inline = true;
    }
    const OptionDef* def = nullptr;
    // Scans the whole table; the names are distinct, so at most one row matches.
    for (const OptionDef& s : defs) {
      if (s.name == arg) def = &s;
    }
    if (def == nullptr) {
      result.error = "unknown option " + std::string(arg);
      return result;
    }
    std::string value;
    if (!def->value.empty()) {
      if (has_inline) {
        value = inline_value;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        result.error = std::string(arg) + " needs a value (" + std::string(def->value) + ")";
        return result;
      }
    } else if (has_inline) {
      result.error = std::string(arg) + " takes no value";
      return result;
    }
    // Handlers run in argument order, so the last value of a repeated option wins. The first bad
    // value stops parsing, and the message names the option, the reason and the value.
    if (std::string error = def->apply(value); !error.empty()) {
      result.error = std::string(arg) + " " + error + ", not \"" + value + "\"";
      return result;
    }
  }
  // Checked after the loop, so a bad option beside --help is still an error, and before the
  // defaults and checks, so --help needs no --out.
  if (seen.help) {
    result.help = true;
    return result;
  }
  ApplyKindDefaults(o, seen, hours);
  if (std::string error = CheckCombination(o); !error.empty()) {
    result.error = error;
    return result;
  }
  result.options = o;
  return result;
}

std::string HelpText() {
  GenOptions o;
  Seen seen;
  double hours = 0;
  std::string text =
      "Usage: qlm-gen --out DIR [--seed N] [--reports R] [--qsos Q] [--kind hf|vhf] [options]\n"
      "\n"
      "Writes a made-up contest: one Cabrillo report per submitting station, made from one\n"
      "set of QSOs seen from both sides, with faults injected at the given rates. The same\n"
      "seed and options give the same bytes. Beside the reports: _truth.csv (every injected\n"
      "fault: file, line, QSO row, kind) and _stations.csv (every station, with or without\n"
      "a report).\n"
      "\n"
      "Options (fault rates are shares of QSO lines):\n";
  // Names and hints fill a 26-column field and help wraps at 92 columns. A name with its hint of
  // 26 characters or more gets a line of its own, and its help starts indented below it.
  constexpr size_t kIndent = 26;
  constexpr size_t kWidth = 92;
  for (const OptionDef& s : Definitions(o, seen, hours)) {
    std::string line = "  " + std::string(s.name);
    if (!s.value.empty()) line += " " + std::string(s.value);
    if (line.size() < kIndent) {
      line.resize(kIndent, ' ');
    } else {
      text += line + "\n";
      line = std::string(kIndent, ' ');
    }
    std::string_view help = s.help;
    while (!help.empty()) {
      size_t take = help.size();
      if (line.size() + take > kWidth) {
        // Cuts at the last blank at or before the room left. With the line at 26 characters, that
        // is a blank at position 66 or earlier, so the line ends by column 92. Without a usable
        // blank, the rest goes out whole even if too long.
        take = help.rfind(' ', kWidth - line.size());
        if (take == std::string_view::npos || take == 0) take = help.size();
      }
      text += line + std::string(help.substr(0, take)) + "\n";
      // Skips the blank at the cut.
      help = take < help.size() ? help.substr(take + 1) : std::string_view();
      line = std::string(kIndent, ' ');
    }
  }
  text += "\nExit status: 0 written, 2 bad options, 3 a file could not be read or written.\n";
  return text;
}

}  // namespace quillmar::gen
