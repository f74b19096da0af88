/*
 * Tests ParseOptions. Each bad command line must be refused with a message containing a given
 * phrase, and --kind vhf must set its own defaults while explicit options override them. --help
 * must succeed even without the otherwise required --out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen/options.h"

namespace quillmar::gen {
namespace {

struct BadCase {
  std::vector<std::string> args;
  std::string error_part;
};

TEST(GenOptions, RejectsBadOptionsWithAReason) {
  // Most cases fail on one option's value. The last is refused only because its two shares
  // together are too large, although each share alone is accepted.
  const std::vector<BadCase> cases = {
      {{"--out", "d", "--frobnicate"}, "unknown option --frobnicate"},
      {{"--out"}, "--out needs a value"},
      {{"--out", "d", "--reports", "1"}, "--reports expects a whole number from 2"},
      {{"--out", "d", "--qsos", "12x"}, "--qsos expects a whole number"},
      {{"--out", "d", "--kind", "uhf"}, "--kind expects hf or vhf"},
      {{"--out", "d", "--start", "2024-02-30T10:00"}, "--start expects a date"},
      {{"--out", "d", "--modes", "cw,fm"}, "fm exists on VHF only"},
      {{"--out", "d", "--modes", "cw,rtty"}, "--modes expects modes"},
      {{"--out", "d", "--busted-call", "0.7"}, "--busted-call expects a share"},
      {{"--out", "d", "--nolog-share", "-0.1"}, "--nolog-share expects a share"},
      {{"--out", "d", "--center", "55.7"}, "--center expects latitude,longitude"},
      {{"--out", "d", "--dx-exch", "A B"}, "--dx-exch expects one word"},
      {{"--out", "d", "--tree=yes"}, "--tree takes no value"},
      {{"--reports", "5"}, "--out DIR is required"},
      {{"--out", "d", "--wrong-serial", "0.5", "--busted-call", "0.5"}, "add up to more"},
  };
  for (const BadCase& c : cases) {
    const ParseResult r = ParseOptions(c.args);
    // Only a fragment of the message is matched, so the wording around it may change.
    EXPECT_FALSE(r.options.has_value()) << c.error_part;
    EXPECT_NE(r.error.find(c.error_part), std::string::npos)
        << "got \"" << r.error << "\", want \"" << c.error_part << "\"";
  }
}

TEST(GenOptions, KindChoosesItsDefaultsAndOptionsOverrideThem) {
  const ParseResult vhf = ParseOptions({"--out", "d", "--kind", "vhf"});
  ASSERT_TRUE(vhf.options.has_value()) << vhf.error;
  // With vhf, the defaults are 240 minutes, three modes, uniqueness per band and the VHF contest
  // name.
  EXPECT_EQ(vhf.options->minutes, 240);
  EXPECT_EQ(vhf.options->modes.size(), 3u);
  EXPECT_EQ(vhf.options->unique, Uniqueness::kBand);
  EXPECT_EQ(vhf.options->contest, "QLM-VHF-CONTEST");

  const ParseResult hf = ParseOptions(
      {"--out=d", "--hours", "1.5", "--unique", "band", "--contest", "RDX", "--no-faults"});
  ASSERT_TRUE(hf.options.has_value()) << hf.error;
  // 1.5 hours gives 90 minutes, and the "--out=d" form is accepted too.
  EXPECT_EQ(hf.options->minutes, 90);
  EXPECT_EQ(hf.options->unique, Uniqueness::kBand);
  EXPECT_EQ(hf.options->contest, "RDX");
  // --no-faults sets the fault rates to zero, dupes included.
  EXPECT_EQ(hf.options->rates.busted_call, 0);
  EXPECT_EQ(hf.options->rates.dupe, 0);
}

TEST(GenOptions, HelpWinsOverMissingOptions) {
  // No --out is given, yet help still wins.
  const ParseResult r = ParseOptions({"--help"});
  EXPECT_TRUE(r.help);
  EXPECT_NE(HelpText().find("--nolog-share"), std::string::npos);
}

}  // namespace
}  // namespace quillmar::gen
