#include "refdata/locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quillmar::refdata {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(Locator, ValidationUpperCasesInPlace) {
  std::string loc = "ko85ut";
  EXPECT_TRUE(IsQthLocator(loc));
  EXPECT_EQ(loc, "KO85UT");

  loc = "ko85uy";  // Y is beyond X, but every character is still upper-cased
  EXPECT_FALSE(IsQthLocator(loc));
  EXPECT_EQ(loc, "KO85UY");

  loc = "zo85";
  EXPECT_FALSE(IsQthLocator(loc));
  EXPECT_EQ(loc, "ZO85");

  for (std::string bad : {"ko8", "ko85u", "ko85utu", ""}) {
    std::string copy = bad;
    EXPECT_FALSE(IsQthLocator(copy)) << bad;
    EXPECT_EQ(copy, bad) << "a text of the wrong length stays as it is";
  }
  struct Case {
    std::string text;
    bool valid;
  };
  for (const Case& c : std::vector<Case>{{"KO85", true},
                                         {"AA00AA", true},
                                         {"XX99XX", true},
                                         {"KOA5UT", false},
                                         {"KO8AUT", false},
                                         {"K085UT", false},
                                         {"KO85U1", false},
                                         {"KO85UZ", false}}) {
    std::string copy = c.text;
    EXPECT_EQ(IsQthLocator(copy), c.valid) << c.text;
  }
}

// Geographic degrees of the south-west corner of a locator's sub-square, computed the
// usual way, independently of the program's constants.
struct Degrees {
  double lat;
  double lon;
};
Degrees SouthWestCorner(const std::string& loc) {
  double lon = (loc[0] - 'A') * 20.0 + (loc[2] - '0') * 2.0 + (loc[4] - 'A') / 12.0 - 180;
  double lat = (loc[1] - 'A') * 10.0 + (loc[3] - '0') * 1.0 + (loc[5] - 'A') / 24.0 - 90;
  return {lat, lon};
}

double HaversineKm(Degrees a, Degrees b, double radius) {
  auto rad = [](double d) { return d * kPi / 180; };
  double dlat = rad(b.lat - a.lat);
  double dlon = rad(b.lon - a.lon);
  double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
             std::cos(rad(a.lat)) * std::cos(rad(b.lat)) * std::sin(dlon / 2) * std::sin(dlon / 2);
  return 2 * radius * std::asin(std::sqrt(h));
}

TEST(Locator, AnglesAreTheSouthWestCornerFromTheSouthPoleAnd180West) {
  // The constants 700.70833 and 1401.4166 stop short of 700.708333... and 1401.416666...:
  // every angle is that much larger than the corner's.
  const double lat_shift = (650 + 48 + 65.0 / 24 - 700.70833) * kPi / 180;
  const double lon_shift = (1300 + 96 + 65.0 / 12 - 1401.4166) * kPi / 180;
  EXPECT_NEAR(lon_shift, 1.1636e-6, 1e-9);
  for (const char* loc : {"KO85UT", "AA00AA", "RR99XX", "JO31NK", "FN31PR"}) {
    Degrees d = SouthWestCorner(loc);
    EXPECT_NEAR(LocatorLatitude(loc), (d.lat + 90) * kPi / 180 + lat_shift, 1e-12) << loc;
    EXPECT_NEAR(LocatorLongitude(loc), (d.lon + 180) * kPi / 180 + lon_shift, 1e-12) << loc;
  }
}

TEST(Locator, DistancesAgreeWithAnIndependentGreatCircle) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"KO85UT", "JO31NK"},  // Moscow - Dortmund
      {"IO91WM", "JN18EU"},  // London - Paris
      {"FN31PR", "JO62QM"},  // Connecticut - Berlin
      {"KO85UT", "PM95VQ"},  // Moscow - Tokyo
      {"QF56OD", "RF80LQ"},  // Melbourne - Wellington, southern hemisphere
      {"KO85UT", "KO85UU"},  // neighbouring sub-squares
  };
  for (const auto& [a, b] : pairs) {
    double independent = HaversineKm(SouthWestCorner(a), SouthWestCorner(b), 6365);
    Qrb q = LocatorQrb(a, b);
    EXPECT_NEAR(q.distance_km, independent, 0.01) << a << " " << b;
    EXPECT_NEAR(LocatorQrb(b, a).distance_km, q.distance_km, 1e-6) << "symmetric";
  }
  // Published figures (centre to centre, earth radius 6371 km) agree within a few km.
  EXPECT_NEAR(LocatorQrb("IO91WM", "JN18EU").distance_km, 340, 8);
  EXPECT_NEAR(LocatorQrb("KO85UT", "PM95VQ").distance_km, 7480, 40);
}

TEST(Locator, EqualLocatorsAreZeroKilometresApart) {
  for (const char* loc : {"KO85UT", "JO31NK", "AA00AA", "RR99XX", "KO85"}) {
    EXPECT_EQ(LocatorQrb(loc, loc).distance_km, 0.0) << loc;
  }
}

TEST(Locator, AzimuthEastIsBelowNinetyAndNorthIsZero) {
  Qrb east = LocatorQrb("KO85UT", "LO85UT");  // same latitude row, 20° further east
  EXPECT_GT(east.azimuth_deg, 0);
  EXPECT_LT(east.azimuth_deg, 90);
  Qrb north = LocatorQrb("KO85UT", "KP85UT");
  EXPECT_NEAR(north.azimuth_deg, 0, 1e-9);
  Qrb south = LocatorQrb("KO85UT", "KN85UT");
  EXPECT_NEAR(south.azimuth_deg, 180, 1e-9);
  Qrb west = LocatorQrb("KO85UT", "JO85UT");
  EXPECT_GT(west.azimuth_deg, 270);
  EXPECT_LT(west.azimuth_deg, 360);
  // Not symmetric: the way back is not the reverse heading on a sphere.
  EXPECT_NE(LocatorQrb("LO85UT", "KO85UT").azimuth_deg, east.azimuth_deg);
  for (const char* b : {"JO31NK", "PM95VQ", "FN31PR", "QF56OD"}) {
    double az = LocatorQrb("KO85UT", b).azimuth_deg;
    EXPECT_GE(az, 0) << b;
    EXPECT_LE(az, 360) << b;
  }
}

TEST(Locator, FourCharacterLocatorIsTheCentreOfItsSquare) {
  EXPECT_EQ(LocatorLatitude("KO85"), LocatorLatitude("KO85MM"));
  EXPECT_EQ(LocatorLongitude("KO85"), LocatorLongitude("KO85MM"));
  Degrees corner = SouthWestCorner("KO85AA");
  EXPECT_NEAR(LocatorLatitude("KO85") * 180 / kPi - 90, corner.lat + 0.5, 1e-4);
  EXPECT_NEAR(LocatorLongitude("KO85") * 180 / kPi - 180, corner.lon + 1.0, 1e-4);
  // The position lies inside the square: sub-squares AA and XX are on either side.
  EXPECT_GT(LocatorLatitude("KO85"), LocatorLatitude("KO85AA"));
  EXPECT_LT(LocatorLatitude("KO85"), LocatorLatitude("KO85XX"));
  EXPECT_GT(LocatorQrb("KO85", "KO95").distance_km, 0);
}

TEST(Locator, DistancesRoundHalfToEven) {
  EXPECT_EQ(RoundedKm(100.5), 100);
  EXPECT_EQ(RoundedKm(101.5), 102);
  EXPECT_EQ(RoundedKm(100.49), 100);
  EXPECT_EQ(RoundedKm(100.51), 101);
  EXPECT_EQ(RoundedKm(0), 0);
}

TEST(Locator, PadLeft) {
  EXPECT_EQ(PadLeft(6, "599", ' '), "   599");
  EXPECT_EQ(PadLeft(4, "1234", ' '), "1234");
  EXPECT_EQ(PadLeft(4, "123456", ' '), "123456");
  EXPECT_EQ(PadLeft(4, "", '0'), "0000");
  EXPECT_EQ(PadLeft(4, "Ёж", '.'), "..Ёж");  // characters, not bytes
}

}  // namespace
}  // namespace quillmar::refdata
