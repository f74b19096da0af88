/*
 * Builds what the bench judges: a program folder in `home` and generated report folders under a
 * work directory. PrepareProgramFolder writes INI text through IniText: settings with one subgroup
 * row per entry of kSubgroups, user info, dates and judging settings. It builds the container from
 * the configuration source, whose Name_cfg_file value (read by NameCfgFile) sets the base name of
 * every CONF file, then copies the country files and builds Prefix.lst. EnsureContest runs the
 * generator once per seed and size and leaves a .done mark so later calls reuse the folder;
 * ParseSizes turns a size list into ContestSize values.
 */
#include "bench_setup.h"

#include <array>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "contest/conf_source.h"
#include "core/files.h"
#include "process.h"
#include "refdata/prefix_builder.h"

namespace quillmar::bench {

namespace fs = std::filesystem;

namespace {

// Cells of one subgroup definition: name, call part, CATEGORY-OPERATOR, -BAND, -MODE,
// -POWER, sent-exchange text, QSO filter bands and modes, band changes, SWL, check log.
using SubgroupRow = std::array<std::string_view, 12>;

// Flag strings copied unchanged into the QSO filter cells of the rows below; the single-band rows
// differ from these only in which position holds the 1.
constexpr std::string_view kAllBands = "1000000000000000000000";
constexpr std::string_view kAllModes = "100000000000";

// The categories the generator writes: single operators on all bands (mixed, CW, SSB) or
// on one band, and multi-operator stations.
constexpr std::array<SubgroupRow, 10> kSubgroups = {{
    {"SO-AB", "", "SINGLE-OP", "ALL", "MIXED", "", "", kAllBands, kAllModes, "1", "", ""},
    {"SO-AB-CW", "", "SINGLE-OP", "ALL", "CW", "", "", kAllBands, "001000000000", "1", "", ""},
    {"SO-AB-SSB", "", "SINGLE-OP", "ALL", "SSB", "", "", kAllBands, "000010000000", "1", "", ""},
    {"SO-SB-160M", "", "SINGLE-OP", "160M", "", "", "", "0100000000000000000000", kAllModes, "1",
     "", ""},
    {"SO-SB-80M", "", "SINGLE-OP", "80M", "", "", "", "0010000000000000000000", kAllModes, "1", "",
     ""},
    {"SO-SB-40M", "", "SINGLE-OP", "40M", "", "", "", "0001000000000000000000", kAllModes, "1", "",
     ""},
    {"SO-SB-20M", "", "SINGLE-OP", "20M", "", "", "", "0000010000000000000000", kAllModes, "1", "",
     ""},
    {"SO-SB-15M", "", "SINGLE-OP", "15M", "", "", "", "0000000100000000000000", kAllModes, "1", "",
     ""},
    {"SO-SB-10M", "", "SINGLE-OP", "10M", "", "", "", "0000000001000000000000", kAllModes, "1", "",
     ""},
    {"MO", "", "MULTI-OP", "", "", "", "", kAllBands, kAllModes, "1", "", ""},
}};

// The program keeps its INI files in Windows-1251 with CR LF; these are plain ASCII.
class IniText {
 public:
  // Each line ends in CR LF; no character conversion is done, so every section name, key and value
  // given here must stay ASCII.
  void Section(std::string_view name) { text_ += "[" + std::string(name) + "]\r\n"; }
  void Key(std::string_view key, std::string_view value) {
    text_ += std::string(key) + "=" + std::string(value) + "\r\n";
  }
  // Integer values are written in decimal through std::to_string, so 0 becomes "0".
  void Key(std::string_view key, int value) { Key(key, std::to_string(value)); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Text of SOption.ini. The subgroup section is named after kContestName, and each cell becomes a
// key <row>Par<column>, with the row counted from 1 and the column from 0; for example, the
// SO-AB-SSB row's CATEGORY-MODE cell is written as 3Par4=SSB.
std::string ProgramSettings() {
  IniText ini;
  ini.Section("Nastr_Ob");
  ini.Key("UBN_ALLorError", 0);
  ini.Key("Variant_UBN_L", 0);
  ini.Key("UBN_ALLorErrorQRB", 0);
  ini.Key("Message_Filtr", 0);
  ini.Key("Metod_Open_Otchet", 0);
  ini.Key("Whod_CALL_PodGroup", 0);
  ini.Key("Dr_options1", 0);
  ini.Key("Dr_options2", 0);
  ini.Key("QRB_max_korr", 1);
  ini.Key("DubleLoad", 1);
  ini.Key("Tip_otchetow", 0);
  ini.Key("AutoEDIConvert", 0);
  ini.Key("KolwoWhodNoLog", 0);
  ini.Key("Obnowlenie_prog", 0);
  ini.Section("Podgroup_Contest_" + std::string(kContestName));
  // Ob_k must equal the number of rows written below, so it is taken from the array's size.
  ini.Key("Ob_k", static_cast<int>(kSubgroups.size()));
  for (std::size_t r = 0; r < kSubgroups.size(); ++r) {
    for (std::size_t c = 0; c < kSubgroups[r].size(); ++c) {
      ini.Key(std::to_string(r + 1) + "Par" + std::to_string(c), kSubgroups[r][c]);
    }
  }
  return ini.text();
}

std::string UserInfo() {
  IniText ini;
  ini.Section("Polzowatel");
  ini.Key("CALL", "RZ3AQL");
  ini.Key("Name", "Bench");
  ini.Key("QTH", "Bench");
  return ini.text();
}

// Day 1 is the generator's start; the tour table is built from it.
std::string Dates(std::string_view base) {
  IniText ini;
  ini.Section(std::string(base) + "_1");
  ini.Key("Day1", kContestDay);
  ini.Key("Month1", kContestMonth);
  ini.Key("Year1", kContestYear);
  // kContestStart has fixed positions: characters 11 and 12 hold the hour and 14 and 15 the
  // minute, so "2024-03-16T12:00" gives Hour1=12 and Minute1=0.
  ini.Key("Hour1", std::stoi(std::string(kContestStart.substr(11, 2))));
  ini.Key("Minute1", std::stoi(std::string(kContestStart.substr(14, 2))));
  ini.Section("OdnoStage");
  ini.Key("OdnoStage", 0);
  ini.Section("DaysSendLog");
  ini.Key("Kolwo", 14);
  ini.Section("TableTimeTur");
  ini.Key("EnTimeTur", 1);
  return ini.text();
}

// The generator's time faults exceed its two-minute tolerance; the judge allows the same.
std::string JudgingSettings() {
  IniText ini;
  ini.Section("Nastr_Ob");
  ini.Key("Time_Rashov", 2);
  ini.Key("KorPodtQSO", 0);
  ini.Key("RPRT_0_Zachet", 0);
  ini.Key("PowtorQSOPosleSud", 0);
  return ini.text();
}

// Name_cfg_file of the built container: the dates file's name, and the base of the others.
std::string NameCfgFile(const fs::path& conf_source) {
  // Takes the first Name_cfg_file= in the raw bytes; the value runs to the next CR or LF, or to
  // the end of the text when none follows, because substr clamps the overlong count that npos
  // produces.
  std::string text = core::ReadFileBytes(conf_source);
  const std::string key = "Name_cfg_file=";
  std::size_t at = text.find(key);
  if (at == std::string::npos) {
    throw std::runtime_error(conf_source.string() + ": no Name_cfg_file");
  }
  std::size_t end = text.find_first_of("\r\n", at);
  return text.substr(at + key.size(), end - at - key.size());
}

void CopyCountryFiles(const fs::path& home, const fs::path& hamradio_dir) {
  fs::path dat = home / "DAT";
  fs::create_directories(dat);
  fs::path defaults = QUILLMAR_SOURCE_SHARE_DIR;
  std::error_code ec;
  // With the error_code overload a missing defaults folder yields no entries instead of an
  // exception; only regular files are copied, and existing ones are overwritten.
  for (const auto& entry : fs::directory_iterator(defaults / "DAT", ec)) {
    if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), dat / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
  // Copied after the defaults, so it replaces any wl_cty.dat among them; without an error_code a
  // missing cty.dat throws.
  fs::copy_file(hamradio_dir / "cty.dat", dat / "wl_cty.dat", fs::copy_options::overwrite_existing);
}

}  // namespace

std::string ContestSize::Label() const {
  // {1000, 1000} gives "1000x1000"; EnsureContest uses this in folder names.
  return std::to_string(reports) + "x" + std::to_string(qsos);
}

// "100x500,1000x1000": the first comma is at 7, so the item is "100x500" and start becomes 8; the
// next search finds no comma, so the item is "1000x1000" and start becomes 18, which ends the
// loop.
std::vector<ContestSize> ParseSizes(std::string_view text) {
  std::vector<ContestSize> sizes;
  std::size_t start = 0;
  // The <= makes an empty text or a trailing comma yield one empty item, which has no x and throws
  // below.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string_view item = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Past the end after the last item, so the loop stops.
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    std::size_t x = item.find('x');
    ContestSize size;
    bool ok = x != std::string_view::npos;
    if (ok) {
      auto r = std::from_chars(item.data(), item.data() + x, size.reports);
      auto q = std::from_chars(item.data() + x + 1, item.data() + item.size(), size.qsos);
      // Each number must fill its side of the x exactly: "10x5a" leaves q.ptr short of the end,
      // and "1x5" has fewer than two reports.
      ok = r.ec == std::errc() && r.ptr == item.data() + x && q.ec == std::errc() &&
           q.ptr == item.data() + item.size() && size.reports >= 2 && size.qsos >= 1;
    }
    if (!ok) {
      throw std::invalid_argument("bad size \"" + std::string(item) +
                                  "\" (REPORTSxQSOS, at least 2 reports)");
    }
    sizes.push_back(size);
  }
  return sizes;
}

void PrepareProgramFolder(const fs::path& home, const fs::path& conf_source,
                          const fs::path& hamradio_dir) {
  fs::create_directories(home / "CONF");
  fs::create_directories(home / "LogEvents");
  core::WriteFileAtomic(home / "SOption.ini", ProgramSettings());
  core::WriteFileAtomic(home / "pol.ini", UserInfo());

  // For "abc.cfg" the base is "abc"; a name with no .cfg comes back whole and one starting with
  // .cfg gives an empty base, and both are rejected.
  const std::string name_cfg = NameCfgFile(conf_source);
  const std::string base = name_cfg.substr(0, name_cfg.find(".cfg"));
  if (base.empty() || base == name_cfg) {
    throw std::runtime_error(conf_source.string() + ": Name_cfg_file \"" + name_cfg +
                             "\" does not end in .cfg");
  }
  // The container, the dates file (under name_cfg itself) and the judging file all share the base,
  // which is how they belong to one contest.
  contest::BuildContainerFile(conf_source, home / "CONF" / (base + ".conf"));
  core::WriteFileAtomic(home / "CONF" / name_cfg, Dates(base));
  core::WriteFileAtomic(home / "CONF" / (base + ".sud"), JudgingSettings());
  // A tour table of an earlier folder would win over the dates.
  fs::remove(home / "CONF" / (base + ".TTT"));

  CopyCountryFiles(home, hamradio_dir);
  // The prefix list is built from the hamradio_dir files, not from the copies in DAT.
  refdata::BuildPrefixFile(hamradio_dir / "cty.dat", hamradio_dir / "cty.csv", home / "Prefix.lst");
}

ContestFolder EnsureContest(const fs::path& work, const fs::path& generator,
                            const ContestSize& size, int seed) {
  // Seed 1 with size 100x500 gives "hf-s1-100x500", and the mark "hf-s1-100x500.done" sits beside
  // that folder.
  const std::string name = "hf-s" + std::to_string(seed) + "-" + size.Label();
  ContestFolder folder;
  folder.reports = work / "contests" / name;
  // The mark is written once the generator has finished, so an interrupted generation is
  // never judged as a contest.
  const fs::path done = work / "contests" / (name + ".done");
  // A reused folder returns with generated false and generate_seconds 0.
  if (fs::exists(done) && fs::is_directory(folder.reports)) return folder;

  // Clears whatever an interrupted run left, so the generator starts from an empty folder.
  fs::remove_all(folder.reports);
  fs::create_directories(folder.reports);
  auto start = std::chrono::steady_clock::now();
  ChildOutcome gen =
      RunChild({generator.string(), "--seed", std::to_string(seed), "--reports",
                std::to_string(size.reports), "--qsos", std::to_string(size.qsos), "--out",
                folder.reports.string(), "--contest", std::string(kContestName), "--start",
                std::string(kContestStart), "--hours", std::to_string(kContestHours),
                // Foreign stations send a fixed text, so that every QSO line
                // has the exchange field the configuration reads.
                "--dx-exch", "DX", "--force", "--quiet"},
               false);
  // Throwing here leaves no mark, so the next call generates again.
  if (gen.exit_code != 0) {
    throw std::runtime_error(generator.string() + " failed for " + size.Label() + " (exit " +
                             std::to_string(gen.exit_code) + ")");
  }
  folder.generated = true;
  folder.generate_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The empty mark is written last, only after a zero exit.
  core::WriteFileAtomic(done, "");
  return folder;
}

}  // namespace quillmar::bench
