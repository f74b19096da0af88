/*
 * Builds a prefix list from a small cty.dat and cty.csv written inline, loads its text into a
 * TCallParser and checks which country each call resolves to. The fixture parses, builds and loads
 * once per test in SetUp, so every test starts from the same list and report. Further tests check
 * that positions read from the country file are range-checked, and they test the text of character
 * classes and the region masks that a CallTrie yields for a prefix with an exact call below it.
 */
#include "refdata/prefix_builder.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "refdata/call_parser.h"
#include "refdata/country_files.h"
#include "refdata/prefix_regions.h"

namespace quillmar::refdata {
namespace {

// A few countries whose prefixes and exact calls cut into one another the way the real
// country files do.
constexpr const char* kCtyDat =
    R"(European Russia:          16:  29:  EU:   53.65:   -41.37:    -4.0:  UA:
    R,U,R9F(17)[30],UA9F(17)[30],=UA9XYZ,=R9ABC/P,=UA9KBF/4/N;
Asiatic Russia:           17:  30:  AS:   55.88:   -84.08:    -7.0:  UA9:
    R8,R9,UA9,R0(19)[22],UA0(19)[22],=UA3XYZ;
Kaliningrad:              15:  29:  EU:   54.72:   -20.52:    -3.0:  UA2:
    R2F,UA2,=UA2;
United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:
    K,N,W,
    K6(3)[6],N6(3)[6],W6(3)[6],=KH6XYZ(3)[6],=N6ABC,
    =K4AB;
Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:
    KH6,AH6,=K6ABC,=K6A1;
Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:
    IT9;
Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:
    I,=IT9ZZZ;
Antarctica:               13:  74:  SA:  -90.00:     0.00:     0.0:  CE9:
    CE9,KC4{AN},=VER20230502;
)";

// The third field is the ADIF number. Sicily and Italy share 248, which FileLayout relies on when
// looking up "ADIF248".
constexpr const char* kCtyCsv =
    "UA,European Russia,54,EU,16,29,53.65,-41.37,-4.0,R U;\n"
    "UA9,Asiatic Russia,15,AS,17,30,55.88,-84.08,-7.0,R8 R9;\n"
    "UA2,Kaliningrad,126,EU,15,29,54.72,-20.52,-3.0,R2F UA2;\n"
    "K,United States of America,291,NA,5,8,37.60,91.87,5.0,K N W;\n"
    "KH6,Hawaii,110,OC,31,61,21.12,157.48,10.0,KH6 AH6;\n"
    "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9;\n"
    "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I;\n"
    "CE9,Antarctica,13,SA,13,74,-90.00,0.00,0.0,CE9 KC4;\n";

class SmallBuild : public ::testing::Test {
 protected:
  // The empty third argument to BuildPrefixListText leaves that input out, and report_ is filled
  // during the build so the Report test can read it.
  void SetUp() override {
    countries_ = ParseCtyDat(kCtyDat);
    text_ = BuildPrefixListText(countries_, ParseCtyCsvAdif(kCtyCsv), {}, report_);
    parser_.LoadPrefixText(text_);
  }
  // When nothing matches, this returns a default-constructed entry rather than null, so a miss
  // shows up as empty fields in the comparisons.
  const TPrefixData& Hit(std::string_view call) {
    parser_.ParseCall(call);
    static const TPrefixData kNone{};
    return parser_.LastHit() ? *parser_.LastHit() : kNone;
  }

  std::vector<CtyCountry> countries_;
  PrefixBuildReport report_;
  std::string text_;
  TCallParser parser_;
};

TEST_F(SmallBuild, ReadsTheCountryFile) {
  // Countries keep the order of their header lines, which puts the United States at index 3.
  ASSERT_EQ(countries_.size(), 8u);
  const CtyCountry& us = countries_[3];
  EXPECT_EQ(us.name, "United States of America");
  EXPECT_EQ(us.cq_zone, 5);
  EXPECT_EQ(us.itu_zone, 8);
  EXPECT_EQ(us.continent, "NA");
  EXPECT_DOUBLE_EQ(us.longitude, 91.87);
  EXPECT_EQ(us.primary_prefix, "K");
  // The nine items are K, N, W, K6, N6, W6, =KH6XYZ, =N6ABC and =K4AB, so index 3 is K6 with its
  // (3)[6] zones and index 6 is the exact call without its "=".
  ASSERT_EQ(us.items.size(), 9u);  // items over several lines
  EXPECT_EQ(us.items[3].text, "K6");
  EXPECT_EQ(us.items[3].overrides.cq_zone, 3);
  EXPECT_EQ(us.items[3].overrides.itu_zone, 6);
  EXPECT_TRUE(us.items[6].exact);
  EXPECT_EQ(us.items[6].text, "KH6XYZ");
  // Sicily's header prefix "*IT9" marks the country as WAE-only, and the star is dropped from the
  // primary prefix.
  EXPECT_TRUE(countries_[5].wae_only);
  EXPECT_EQ(countries_[5].primary_prefix, "IT9");
  // Antarctica's item 1 is KC4{AN}: braces override the continent.
  EXPECT_EQ(countries_[7].items[1].overrides.continent, "AN");
}

TEST_F(SmallBuild, FileLayout) {
  std::vector<std::string> lines = core::SplitLines(text_);
  ASSERT_GT(lines.size(), 3u);
  // Lines end in CRLF. The first three lines are not entries, which is why counting and field
  // checks start at index 3, and each entry has 14 '|' fields.
  EXPECT_NE(text_.find("\r\n"), std::string::npos);
  for (std::size_t i = 3; i < lines.size(); ++i) {
    EXPECT_EQ(core::Split(lines[i], '|').size(), 14u) << lines[i];
  }
  EXPECT_EQ(parser_.List().Count(), lines.size() - 3);
  EXPECT_TRUE(parser_.List().Indexed());
  // The United States: position east-positive in 1/180 degree, UTC offset east-positive.
  auto us = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("|United States of America|") != std::string::npos;
  });
  ASSERT_NE(us, lines.end());
  // Worked numbers: longitude 91.87 is west-positive in cty.dat, and -91.87*180 = -16536.6 rounds
  // to -16537. Latitude 37.60*180 = 6768. The UTC offset 5.0 flips to -5, and 291 comes from
  // cty.csv.
  EXPECT_TRUE(us->starts_with("0100|-16537|6768|United States of America|K|5|8|NA|-5|291||||"))
      << *us;
  // Sicily is on the WAE list only: type 6, so that ADIF 248 finds Italy.
  EXPECT_NE(text_.find("0600|"), std::string::npos);
  // Because Sicily's entry is type 6, the ADIF key skips it and lands on Italy.
  EXPECT_EQ(Hit("ADIF248").Name, "Italy");
}

// Every call takes the country of its longest matching key. UA9F belongs to European Russia with
// zones 17/30, so UA9FAB beats UA9. R2F gives Kaliningrad, but R2AA falls back to R. Calls longer
// or shorter than the exact K6ABC fall back to the United States' K6.
TEST_F(SmallBuild, LongestPrefixWinsWhateverTheOrder) {
  EXPECT_EQ(Hit("UA3ABC").Adif, "54");
  EXPECT_EQ(Hit("UA9ABC").Adif, "15");
  EXPECT_EQ(Hit("UA9FAB").Adif, "54");  // back to European Russia below UA9
  EXPECT_EQ(Hit("UA9FAB").Zone5, "17");
  EXPECT_EQ(Hit("UA9FAB").Zone6, "30");
  // Overridden zones are also named in the Provinces text.
  EXPECT_EQ(Hit("UA9FAB").Provinces, "CQ zone 17, ITU zone 30");
  EXPECT_EQ(Hit("R9FA").Name, "European Russia");
  EXPECT_EQ(Hit("R2FAA").Name, "Kaliningrad");
  EXPECT_EQ(Hit("R2AA").Name, "European Russia");
  EXPECT_EQ(Hit("UA0ABC").Zone6, "22");
  EXPECT_EQ(Hit("UA0ABC").Group7, "AS");
  EXPECT_EQ(Hit("KH6ABC").Name, "Hawaii");
  EXPECT_EQ(Hit("K6ABC/P").Adif, "110");  // an exact call keeps its "/P"
  EXPECT_EQ(Hit("K6ABD").Name, "United States of America");
  EXPECT_EQ(Hit("K6ABD").Zone5, "3");
  EXPECT_EQ(Hit("K6ABCD").Name, "United States of America");  // longer than the exact call
  EXPECT_EQ(Hit("K6AB").Name, "United States of America");    // shorter
  EXPECT_EQ(Hit("IT9ABC").Name, "Sicily");
  EXPECT_EQ(Hit("IT9ABC").Adif, "248");
  EXPECT_EQ(Hit("KC4AAA").Group7, "AN");
}

TEST_F(SmallBuild, ExactCallsResolveToTheirCountry) {
  EXPECT_EQ(Hit("UA9XYZ").Adif, "54");
  EXPECT_EQ(Hit("UA3XYZ").Adif, "15");
  EXPECT_EQ(Hit("UA3XYZ/P").Adif, "15");
  EXPECT_EQ(Hit("KH6XYZ").Adif, "291");
  EXPECT_EQ(Hit("KH6XYZ").Zone5, "3");
  EXPECT_EQ(Hit("KH6XYZ").Zone6, "6");
  EXPECT_EQ(Hit("K4AB").Adif, "291");
  EXPECT_EQ(Hit("IT9ZZZ").Adif, "248");
  EXPECT_EQ(Hit("R9ABC/P").Adif, "54");
  EXPECT_EQ(Hit("R9ABC").Adif, "15");  // without the suffix: Asiatic Russia
  // An exact call that looks like a call area stays with its country's range.
  EXPECT_EQ(Hit("UA2").Adif, "126");
  // An exact call ending in a digit cannot be cut out of the United States' range: a
  // region of the United States gives Hawaii's values.
  const TPrefixData& k6a1 = Hit("K6A1");
  EXPECT_EQ(k6a1.Name, "United States of America");
  EXPECT_EQ(k6a1.Provinces, "Hawaii");
  EXPECT_EQ(k6a1.Adif, "110");
  EXPECT_EQ(k6a1.Zone5, "31");
  EXPECT_EQ(k6a1.Group7, "OC");
  // K6A2 differs from the exact call only in its last digit and gets the United States' own ADIF
  // 291.
  EXPECT_EQ(Hit("K6A2").Adif, "291");
}

TEST_F(SmallBuild, CallAreaKeysResolveToTheAreasCountry) {
  // A single-digit suffix replaces the call area: UA3ABC/9 is looked up as UA9, UA3ABC/2 as UA2,
  // and K1ABC/6 as K6 with K6's zone 3. W1ABC/KH6 takes its country from KH6.
  EXPECT_EQ(Hit("UA3ABC/9").Name, "Asiatic Russia");
  EXPECT_EQ(Hit("R3ABC/9").Name, "Asiatic Russia");
  EXPECT_EQ(Hit("UA9ABC/3").Name, "European Russia");
  EXPECT_EQ(Hit("UA3ABC/2").Name, "Kaliningrad");
  EXPECT_EQ(Hit("K1ABC/4").Name, "United States of America");
  EXPECT_EQ(Hit("K1ABC/6").Name, "United States of America");
  EXPECT_EQ(Hit("K1ABC/6").Zone5, "3");
  EXPECT_EQ(Hit("W1ABC/KH6").Name, "Hawaii");
  EXPECT_EQ(Hit("I1ABC/9").Name, "Italy");  // "I9": no country has that area
}

TEST_F(SmallBuild, Report) {
  EXPECT_EQ(report_.countries, 8u);
  // Counting the "=" items gives twelve: three under European Russia, one under Asiatic Russia,
  // one under Kaliningrad, three under the United States, two under Hawaii, one under Italy and
  // =VER20230502 under Antarctica.
  EXPECT_EQ(report_.exact_calls, 12u);
  EXPECT_EQ(report_.exact_not_a_key, 1u);  // UA9KBF/4/N is looked up as UA4
  // The four outcome counts split the exact calls with no overlap and no remainder.
  EXPECT_EQ(report_.exact_kept + report_.exact_duplicate + report_.exact_dropped +
                report_.exact_not_a_key,
            report_.exact_calls);
  EXPECT_GE(report_.exact_below_holder, 2u);  // K6A1, and one of each mutual pair
  EXPECT_GT(report_.regions, 0u);
}

TEST(CountryFiles, PositionsOffTheEarthAreRefused) {
  // Positions become integers of 1/180 degree in the list: one off the earth would not fit.
  struct Case {
    const char* latitude;
    const char* longitude;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"90", "180", true},    {"-90", "-180", true}, {"90.01", "0", false},
      {"-1e300", "0", false}, {"0", "180.5", false}, {"0", "1e308", false},
  };
  // Each case is a one-country cty.dat. The limits are 90*180 = 16200 and 180*180 = 32400, and
  // anything beyond them must throw CtyFormatError.
  for (const Case& c : cases) {
    std::string dat = std::string("Somewhere: 5: 8: NA: ") + c.latitude + ": " + c.longitude +
                      ": 5.0: K:\n    K;\n";
    if (c.accepted) {
      EXPECT_NO_THROW(ParseCtyDat(dat)) << c.latitude << "/" << c.longitude;
    } else {
      EXPECT_THROW(ParseCtyDat(dat), CtyFormatError) << c.latitude << "/" << c.longitude;
    }
  }
}

TEST(CountryFiles, AnOverrideOffTheEarthKeepsTheCountrysPosition) {
  struct Case {
    const char* item;
    bool has_position;
  };
  const std::vector<Case> cases = {
      {"=K1ABC<40.5/75.25>", true}, {"=K1ABC<-90/-180>", true}, {"=K1ABC<1e300/5>", false},
      {"=K1ABC<40/-1e308>", false}, {"=K1ABC<91/0>", false},    {"=K1ABC<40/x>", false},
  };
  for (const Case& c : cases) {
    // "<lat/lon>" on an item overrides the position. Values off the earth or not numeric leave
    // both unset, so the item keeps its country's position.
    std::string dat = std::string("Somewhere: 5: 8: NA: 40: 75: 5.0: K:\n    K,") + c.item + ";\n";
    std::vector<CtyCountry> countries = ParseCtyDat(dat);
    ASSERT_EQ(countries.size(), 1u);
    ASSERT_EQ(countries[0].items.size(), 2u);
    const CtyOverride& o = countries[0].items[1].overrides;
    EXPECT_EQ(o.latitude.has_value(), c.has_position) << c.item;
    EXPECT_EQ(o.longitude.has_value(), c.has_position) << c.item;
    // The built list carries in-range 1/180-degree integers whatever the item says.
    PrefixBuildReport report;
    std::string text = BuildPrefixListText(countries, {{"K", 291}}, {}, report);
    TPrefixList list;
    list.LoadFromText(text);
    for (const auto& e : list.Entries()) {
      // These are the same bounds as above in 1/180 degree: 32400 for longitude and 16200 for
      // latitude.
      EXPECT_LE(std::abs(static_cast<long long>(e.PointX)), 180 * 180) << c.item;
      EXPECT_LE(std::abs(static_cast<long long>(e.PointY)), 90 * 180) << c.item;
    }
  }
}

TEST(PrefixRegions, ClassText) {
  // Builds the 64-bit character set that ClassText reads, one bit per CallCharIndex.
  auto bits = [](std::string_view chars) {
    std::uint64_t b = 0;
    for (char c : chars) b |= std::uint64_t{1} << CallCharIndex(c);
    return b;
  };
  // All 36 characters print as "?", the ten digits as "#" and the 26 letters as "@". Other sets
  // are bracketed, and a run such as 3 to 7 or C to E becomes a range.
  EXPECT_EQ(ClassText(bits("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")), "?");
  EXPECT_EQ(ClassText(bits("0123456789")), "#");
  EXPECT_EQ(ClassText(bits("ABCDEFGHIJKLMNOPQRSTUVWXYZ")), "@");
  EXPECT_EQ(ClassText(bits("K")), "K");
  EXPECT_EQ(ClassText(bits("0123456789ABCDEFGHIJKLMNOPQRSTUVWXZ")), "[0-9A-XZ]");
  EXPECT_EQ(ClassText(bits("89AB")), "[89AB]");
  EXPECT_EQ(ClassText(bits("0134567ACDE")), "[013-7AC-E]");
}

// K carries label 0 and the exact call K4AB carries label 1. Summarise runs before RegionMasks.
// With length 6 at top level, label 0 gets fixed-length masks that go around K4AB at each step and
// cover K4AB followed by one or two more characters.
TEST(PrefixRegions, ExactCallBelowAnotherCountryUsesFixedLengthMasks) {
  CallTrie trie;
  trie.SetPrefixLabel(trie.Insert("K"), 0);
  trie.SetExactLabel(trie.Insert("K4AB"), 1);
  trie.Summarise();
  EXPECT_EQ(RegionMasks(trie, 0, MaskLevel::kTopLevel, 6),
            (std::vector<std::string>{"K[0-35-9A-Z]", "K4.", "K4[0-9B-Z]", "K4A.", "K4A[0-9AC-Z]",
                                      "K4AB?.", "K4AB??."}));
  EXPECT_EQ(RegionMasks(trie, 1, MaskLevel::kTopLevel, 6), (std::vector<std::string>{"K4AB."}));
  // Below a country, a key ending inside a mask never matches: open masks do.
  EXPECT_EQ(RegionMasks(trie, 0, MaskLevel::kLower, 6),
            (std::vector<std::string>{"K[0-35-9A-Z]", "K4.", "K4[0-9B-Z]", "K4A.", "K4A[0-9AC-Z]",
                                      "K4AB?"}));
}

}  // namespace
}  // namespace quillmar::refdata
