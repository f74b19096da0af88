#pragma once
// Maidenhead QTH locators: validation, the angles of a locator and the great-circle
// distance (QRB) with the azimuth between two stations. Every distance-based rule of the
// program goes through these routines, so their arithmetic is kept exactly as the old
// program computed it (its constants, its earth radius of 6365 km, its arc-cosine built
// from an arc-tangent), not as a modern geodesy library would.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar::refdata {

// Upper-cases the ASCII letters of `locator` in place (all of them, even when an earlier
// character is already bad) and says whether it is a locator of 4 or 6 characters: field
// letters A..X, square digits, sub-square letters A..X. A text of any other length is left
// as it is.
bool IsQthLocator(std::string& locator);

// Latitude angle in radians, measured from the south pole (geographic latitude + 90°), of
// the south-west corner of the locator's sub-square.
double LocatorLatitude(std::string_view locator);
// Longitude angle in radians, measured eastward from 180° W, of the same corner.
double LocatorLongitude(std::string_view locator);

// A 4-character locator has no sub-square. Its sub-square is taken as "MM", whose
// south-west corner is the centre of the square: a 4-character locator stands for the
// middle of its square, and gives the same position as the 6-character one ending in MM.
inline constexpr char kSquareCentreSubsquare = 'M';

// The own station's position, as the two routines above give it.
struct LocatorPosition {
  double latitude = 0;   // radians from the south pole
  double longitude = 0;  // radians from 180° W
};
LocatorPosition LocatorPositionOf(std::string_view locator);

struct Qrb {
  double distance_km = 0;  // unrounded
  double azimuth_deg = 0;  // from the own station towards the correspondent, 0..360
};

// Distance and azimuth from the own position to the correspondent's locator. Callers
// validate both locators with IsQthLocator first.
Qrb LocatorQrb(const LocatorPosition& own, std::string_view correspondent);
// The same for two locators.
Qrb LocatorQrb(std::string_view own, std::string_view correspondent);

// A distance as it is scored and printed: whole kilometres, halves to the even neighbour
// (100.5 km -> 100, 101.5 km -> 102).
std::int64_t RoundedKm(double distance_km);

// `text` preceded by (width - length) copies of `fill`; a text already as long as `width`
// comes back unchanged. Lengths count characters, not bytes.
std::string PadLeft(int width, std::string_view text, char fill);

}  // namespace quillmar::refdata
