// qlm call, qlm qrb, qlm prefix build: the reference data from the command line.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/callbook_cli.h"
#include "cli/commands.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/numbers.h"
#include "refdata/call_parser.h"
#include "refdata/locator.h"
#include "refdata/prefix_builder.h"

namespace quillmar::cli {

namespace {

using refdata::TPrefixData;

// The prefix list's file name; the parser resolves it against the program folder, as the error
// message built with ResolveProgramFile shows.
constexpr const char* kPrefixFileName = "Prefix.lst";

// --home, else $QUILLMAR_HOME, else ~/.local/share/quillmar.
std::filesystem::path ProgramFolder(const std::string& option) {
  // --home comes first; an empty $QUILLMAR_HOME or $HOME counts as unset, and with neither set the
  // current folder "." is used.
  if (!option.empty()) return option;
  if (const char* env = std::getenv("QUILLMAR_HOME"); env && *env) return env;
  if (const char* user = std::getenv("HOME"); user && *user) {
    return std::filesystem::path(user) / ".local/share/quillmar";
  }
  return ".";
}

// JSON text must be valid UTF-8: a call typed in another code page, or a prefix-list field,
// is cleaned as the judging document cleans its cells.
std::string Clean(std::string_view text) { return core::SanitizeUtf8(text); }

// Every text field is cleaned to UTF-8. PointX and PointY are always present, as numbers or as
// null when HasPoint is false, so every hit has the same keys in the same order.
nlohmann::ordered_json HitJson(const TPrefixData& h) {
  nlohmann::ordered_json subnames = nlohmann::ordered_json::array();
  for (const std::string& s : h.SubNames) subnames.push_back(Clean(s));
  nlohmann::ordered_json j = {
      {"Name", Clean(h.Name)},     {"Provinces", Clean(h.Provinces)}, {"Place", Clean(h.Place)},
      {"Text4", Clean(h.Text4)},   {"Zone5", Clean(h.Zone5)},         {"Zone6", Clean(h.Zone6)},
      {"Group7", Clean(h.Group7)}, {"Text8", Clean(h.Text8)},         {"Adif", Clean(h.Adif)},
      {"Text10", Clean(h.Text10)}, {"SubNames", std::move(subnames)}};
  j["PointX"] = h.HasPoint() ? nlohmann::ordered_json(h.PointX) : nlohmann::ordered_json(nullptr);
  j["PointY"] = h.HasPoint() ? nlohmann::ordered_json(h.PointY) : nlohmann::ordered_json(nullptr);
  return j;
}

// One hit on one line: the country, then every value that is set.
std::string HitLine(const TPrefixData& h) {
  // A missing name shows as "(no name)", and only non-empty values follow, each after two spaces,
  // e.g. "X  Adif=291"; every sub-name is added as its own SubName entry.
  std::string out = h.Name.empty() ? "(no name)" : h.Name;
  auto add = [&](const char* label, const std::string& value) {
    if (!value.empty()) out += std::string("  ") + label + "=" + value;
  };
  add("Provinces", h.Provinces);
  add("Place", h.Place);
  add("Adif", h.Adif);
  add("Zone5", h.Zone5);
  add("Zone6", h.Zone6);
  add("Group7", h.Group7);
  add("Text4", h.Text4);
  add("Text8", h.Text8);
  add("Text10", h.Text10);
  if (h.HasPoint()) out += "  Point=" + std::to_string(h.PointX) + "," + std::to_string(h.PointY);
  for (const auto& s : h.SubNames) add("SubName", s);
  return out;
}

// The empty string after the switch covers a value outside the three enumerators.
const char* StatusName(refdata::LookupStatus s) {
  switch (s) {
    case refdata::LookupStatus::kFound:
      return "found";
    case refdata::LookupStatus::kRejected:
      return "rejected";
    case refdata::LookupStatus::kError:
      return "error";
  }
  return "";
}

void AddCall(CLI::App& app, Context& ctx) {
  struct Options {
    std::string home;
    std::vector<std::string> calls;
    bool json = false;
    bool book = false;
    BookOptions book_options;
  };
  auto opt = std::make_shared<Options>();
  auto* cmd = app.add_subcommand(
      "call",
      "Print the look-up key and the hit list of each call (Prefix.lst of the program folder)");
  cmd->add_option("--home", opt->home, "Program folder (default $QUILLMAR_HOME)");
  cmd->add_option("CALL", opt->calls, "Call signs")->required();
  cmd->add_flag("--json", opt->json, "Print one JSON array for tools");
  cmd->add_flag("--book", opt->book, "Print each call's name from the call book (DAT/CBook.DB)");
  cmd->add_flag("--online", opt->book_options.online,
                "With --book: ask the online call book of SOption.ini instead");
  cmd->add_option("--password-env", opt->book_options.password_env,
                  "With --online: the environment variable holding the password")
      ->capture_default_str();
  cmd->callback([opt, &ctx] {
    // --book is answered from the call book and returns its status without reading the prefix
    // list.
    if (opt->book) {
      ctx.exit_code = PrintBookNames(ProgramFolder(opt->home), opt->calls, opt->book_options);
      return;
    }
    refdata::TCallParser parser(ProgramFolder(opt->home));
    parser.SetPrefixFile(kPrefixFileName);
    // Without a readable prefix list the command fails before any call is looked up.
    if (!parser.PrefixFileRead()) {
      throw CommandError(refdata::ResolveProgramFile(parser.Home(), kPrefixFileName).string() +
                         ": cannot read the prefix list");
    }
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& call : opt->calls) {
      // One parser serves every call; Status, Key and HitList read after each ParseCall describe
      // that call only.
      parser.ParseCall(call);
      auto hits = parser.HitList();
      if (opt->json) {
        nlohmann::ordered_json j = {{"call", Clean(call)},
                                    {"status", StatusName(parser.Status())}};
        // A rejected call has no key, so JSON gives null instead of a string.
        j["key"] = parser.Status() == refdata::LookupStatus::kRejected
                       ? nlohmann::ordered_json(nullptr)
                       : nlohmann::ordered_json(Clean(parser.Key()));
        j["hits"] = nlohmann::ordered_json::array();
        for (const auto& h : hits) j["hits"].push_back(HitJson(h));
        all.push_back(std::move(j));
        continue;
      }
      // In text mode a rejected call gets one line and no hit list.
      if (parser.Status() == refdata::LookupStatus::kRejected) {
        std::cout << call << ": rejected, no key\n";
        continue;
      }
      std::cout << call << ": key " << parser.Key() << ", " << hits.size()
                << (hits.size() == 1 ? " hit" : " hits")
                << (parser.Status() == refdata::LookupStatus::kError ? " (look-up error)" : "")
                << '\n';
      for (std::size_t i = 0; i < hits.size(); ++i) {
        std::cout << "  " << i + 1 << ". " << HitLine(hits[i])
                  << (i + 1 == hits.size() ? "  <- used" : "") << '\n';
      }
    }
    if (opt->json) std::cout << all.dump(2) << '\n';
    // The status is 0 even when some calls were rejected or hit a look-up error.
    ctx.exit_code = 0;
  });
}

void AddQrb(CLI::App& app, Context& ctx) {
  struct Options {
    std::string own;
    std::string other;
    bool json = false;
  };
  auto opt = std::make_shared<Options>();
  auto* cmd = app.add_subcommand("qrb", "Print the distance and azimuth between two locators");
  cmd->add_option("LOC1", opt->own, "Own locator")->required();
  cmd->add_option("LOC2", opt->other, "Correspondent's locator")->required();
  cmd->add_flag("--json", opt->json, "Print JSON");
  cmd->callback([opt, &ctx] {
    std::string a = opt->own;
    std::string b = opt->other;
    bool a_ok = refdata::IsQthLocator(a);
    bool b_ok = refdata::IsQthLocator(b);
    // When both locators are bad, only LOC1 is named; the status is 2 in either case.
    if (!a_ok || !b_ok) {
      std::cerr << "qlm: not a QTH locator: " << (a_ok ? opt->other : opt->own) << '\n';
      ctx.exit_code = 2;
      return;
    }
    // The JSON gives the exact distance, the rounded one and the azimuth; the text line prints the
    // distance with 3 decimals and the azimuth with 1.
    refdata::Qrb q = refdata::LocatorQrb(a, b);
    if (opt->json) {
      nlohmann::ordered_json j = {{"from", a},
                                  {"to", b},
                                  {"distance_km", q.distance_km},
                                  {"distance_km_rounded", refdata::RoundedKm(q.distance_km)},
                                  {"azimuth_deg", q.azimuth_deg}};
      std::cout << j.dump(2) << '\n';
    } else {
      std::cout << a << " -> " << b << ": " << core::FormatFixed(q.distance_km, 3) << " km, "
                << refdata::RoundedKm(q.distance_km) << " km rounded, azimuth "
                << core::FormatFixed(q.azimuth_deg, 1) << " deg\n";
    }
    ctx.exit_code = 0;
  });
}

void AddPrefix(CLI::App& app, Context& ctx) {
  auto* prefix = app.add_subcommand("prefix", "The prefix list");
  prefix->require_subcommand(1);
  struct Options {
    std::string cty;
    std::string csv;
    std::string out;
  };
  auto opt = std::make_shared<Options>();
  auto* build = prefix->add_subcommand(
      "build", "Write a prefix list from the CTY country files (cty.dat with cty.csv)");
  build->add_option("--cty", opt->cty, "cty.dat")->required();
  build->add_option("--csv", opt->csv, "cty.csv (ADIF entity numbers)")->required();
  build->add_option("-o,--output", opt->out, "Prefix list to write")->required();
  build->callback([opt, &ctx] {
    refdata::PrefixBuildReport r;
    try {
      // A FileError or a CtyFormatError from the build becomes CommandError, so the counts are
      // printed only for a list that was built.
      r = refdata::BuildPrefixFile(opt->cty, opt->csv, opt->out);
    } catch (const core::FileError& e) {
      throw CommandError(e.what());
    } catch (const refdata::CtyFormatError& e) {
      throw CommandError(e.what());
    }
    // Warnings go to standard error, ahead of the counts, and leave the status at 0.
    for (const auto& w : r.warnings) std::cerr << "qlm: " << w << '\n';
    std::cout << opt->out << ": " << r.countries << " countries, " << r.regions << " zone regions, "
              << r.masks << " masks\n"
              << "exact calls: " << r.exact_calls << " listed, " << r.exact_kept << " kept ("
              << r.exact_below_holder << " of them below the country holding their range), "
              << r.exact_not_a_key << " never looked up as written, " << r.exact_duplicate
              << " listed twice, " << r.exact_dropped << " left out\n"
              << "short keys that cannot all be ordered: " << r.short_keys_unordered << '\n';
    ctx.exit_code = 0;
  });
}

}  // namespace

void AddRefdataCommands(CLI::App& app, Context& ctx) {
  // Registers call, qrb and prefix, in that order, on the same application and context.
  AddCall(app, ctx);
  AddQrb(app, ctx);
  AddPrefix(app, ctx);
}

}  // namespace quillmar::cli
