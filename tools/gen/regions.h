#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillmar::gen {

// A Russian region as contest exchanges name it, with the call-sign letters that point to
// it and a town near its middle.
struct Region {
  std::string_view code;
  char district;             // the digit of the call
  std::string_view letters;  // first letters of the suffix
  double lat;
  double lon;
  std::string_view town;  // in Cyrillic, UTF-8
  std::string_view town_latin;
};

std::span<const Region> AllRegions();

// R and UA to UI are Russian prefixes.
bool IsRussianCall(std::string_view call);

// The region a Russian call points to; a call whose letters the table does not know gets a
// region of its district, chosen from the call itself so it is always the same.
const Region& RegionOfCall(std::string_view call);

struct GeoPoint {
  double lat = 0;
  double lon = 0;
};

// Six-character Maidenhead locator of a point.
std::string MakeLocator(GeoPoint p);

// Kilometres between two points, flat-earth approximation; good enough within a country.
double ApproxDistanceKm(GeoPoint a, GeoPoint b);

// Moves a point by dx_km east and dy_km north.
GeoPoint Offset(GeoPoint p, double dx_km, double dy_km);

// Cosine of an angle in degrees from a fixed series, so that positions do not depend on
// the maths library's last bit.
double CosDegrees(double degrees);

}  // namespace quillmar::gen
