/*
 * Tests the call and location helpers. These make six-character locators from coordinates, map
 * Russian calls to their region and district, and bust a call by changing exactly one character.
 * The last test checks that a CallPool without a list file still hands out unique, region-true
 * calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "gen/call_pool.h"
#include "gen/random.h"
#include "gen/regions.h"

namespace quillmar::gen {
namespace {

TEST(Locator, MatchesKnownSquares) {
  struct Case {
    GeoPoint point;
    std::string locator;
  };
  // The cases cover both signs of latitude and longitude.
  const std::vector<Case> cases = {
      {{55.75, 37.62}, "KO85TS"},                              // Moscow
      {{0.01, 0.01}, "JJ00AA"},    {{-33.9, 18.4}, "JF96EC"},  // south and west of the zero lines
      {{59.94, 30.31}, "KO59DW"},                              // Saint Petersburg
      {{40.71, -74.01}, "FN20XR"},                             // west of Greenwich
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeLocator(c.point), c.locator) << c.point.lat << "," << c.point.lon;
  }
}

TEST(RussianCalls, PointToTheirRegion) {
  struct Case {
    std::string call;
    bool russian;
    std::string region;  // empty: not Russian
  };
  // The last three calls are not Russian, so only their russian flag is checked.
  const std::vector<Case> cases = {
      {"UA3AAA", true, "MA"}, {"RA1QA", true, "VO"}, {"R9WA", true, "BA"}, {"UA2FZ", true, "KA"},
      {"RU0LL", true, "PK"},  {"UI8A", true, "CB"},  {"RZ7N", true, "RO"}, {"DL1ABC", false, ""},
      {"UR5AA", false, ""},   {"UJ8AA", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRussianCall(c.call), c.russian) << c.call;
    if (c.russian) {
      EXPECT_EQ(RegionOfCall(c.call).code, c.region) << c.call;
    }
  }
}

TEST(RussianCalls, UnknownLettersStillGiveARegionOfTheDistrict) {
  // Letters after the digit that match no known region still give a region of the district named
  // by the digit.
  const Region& region = RegionOfCall("RK6KL");
  EXPECT_EQ(region.district, '6');
  // Asking twice returns the same object, so a stored Region pointer stays valid.
  EXPECT_EQ(&RegionOfCall("RK6KL"), &region);
}

TEST(BustCall, ChangesExactlyOneCharacterWithinItsKind) {
  Rng rng(5);
  // The list includes a call that starts with a digit and a short one, and each is busted 200
  // times with a fixed seed.
  for (const std::string call : {"UA3AAA", "R9W", "DL1ABC", "4X6TT"}) {
    for (int k = 0; k < 200; ++k) {
      const std::string busted = BustCall(call, rng);
      ASSERT_EQ(busted.size(), call.size());
      int changed = 0;
      for (size_t i = 0; i < call.size(); ++i) {
        if (busted[i] == call[i]) continue;
        ++changed;
        // A changed character must stay a digit or stay a non-digit.
        EXPECT_EQ(std::isdigit(static_cast<unsigned char>(busted[i])) != 0,
                  std::isdigit(static_cast<unsigned char>(call[i])) != 0)
            << call << " -> " << busted;
      }
      EXPECT_EQ(changed, 1) << call << " -> " << busted;
    }
  }
}

TEST(CallPool, MadeUpCallsAreUniqueAndFitTheRegion) {
  CallPool pool;
  // The path cannot exist, so the pool has to make up its calls.
  pool.LoadFile("/nonexistent/MASTER.SCP");
  EXPECT_FALSE(pool.from_file());
  Rng rng(11);
  const Region& tver = RegionOfCall("UA3IA");
  std::vector<std::string> seen;
  for (int k = 0; k < 300; ++k) {
    const std::string call = pool.TakeRussian(&tver, rng);
    EXPECT_EQ(RegionOfCall(call).code, "TV") << call;
    seen.push_back(call);
  }
  // After sorting, adjacent_find finds any repeat among the 300 calls.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

}  // namespace
}  // namespace quillmar::gen
