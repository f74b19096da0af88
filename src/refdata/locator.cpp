/*
 * Turns Maidenhead locator characters into angles by weighting their raw character codes, then
 * uses spherical trigonometry in long double to work out distance and azimuth between two
 * positions. Intermediate results are rounded to double at fixed steps, and those roundings are
 * part of the result. A 4-character locator reads its missing sub-square as the centre letter.
 * Validation and left padding are small helpers beside the arithmetic.
 */
#include "refdata/locator.h"

#include <cmath>
#include <numbers>

#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::refdata {

namespace {

using Extended = long double;

constexpr Extended kPi = std::numbers::pi_v<long double>;
// 10·'A' + '0' + 'A'/24 and 20·'A' + 2·'0' + 'A'/12, rounded as the old program wrote them;
// the missing decimals shift every position by a few millionths of a degree, and distances
// must not change by even that much.
constexpr Extended kLatitudeBase = 700.70833L;
constexpr Extended kLongitudeBase = 1401.4166L;
constexpr Extended kEarthRadiusKm = 6365;
constexpr Extended kDegreesPerRadianNegated = -57.295779513082320877L;

bool InRange(char c, char first, int count) {
  // The unsigned subtraction wraps characters below `first` to huge values, so one comparison
  // checks both bounds: 'Y' gives 24, which is not below 24, so it is rejected.
  return static_cast<unsigned>(static_cast<unsigned char>(c) - static_cast<unsigned char>(first)) <
         static_cast<unsigned>(count);
}

// Character code at 1-based position `pos`; the sub-square of a 4-character locator is
// the centre of the square.
Extended Code(std::string_view locator, std::size_t pos) {
  // `pos` is 1-based and must be at least 1; positions 5 and 6 of a 4-character locator both read
  // the centre letter.
  if (pos > locator.size()) return static_cast<unsigned char>(kSquareCentreSubsquare);
  return static_cast<unsigned char>(locator[pos - 1]);
}

// Narrows a long double value to double at each point where the arithmetic rounds.
double RoundToDouble(Extended v) { return static_cast<double>(v); }

}  // namespace

bool IsQthLocator(std::string& locator) {
  if (locator.size() != 4 && locator.size() != 6) return false;
  bool valid = true;
  for (std::size_t i = 0; i < locator.size(); ++i) {
    char& c = locator[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    bool letter_position = i < 2 || i >= 4;
    if (letter_position ? !InRange(c, 'A', 24) : !InRange(c, '0', 10)) valid = false;
  }
  return valid;
}

double LocatorLatitude(std::string_view locator) {
  // Example: "AA00AA" gives 10·65 + 48 + 65/24 − 700.70833 = 0, the south pole.
  Extended degrees =
      10 * Code(locator, 2) + Code(locator, 4) + Code(locator, 6) / 24 - kLatitudeBase;
  return RoundToDouble(degrees * kPi / 180);
}

double LocatorLongitude(std::string_view locator) {
  Extended degrees =
      20 * Code(locator, 1) + 2 * Code(locator, 3) + Code(locator, 5) / 12 - kLongitudeBase;
  return RoundToDouble(degrees * kPi / 180);
}

LocatorPosition LocatorPositionOf(std::string_view locator) {
  return {LocatorLatitude(locator), LocatorLongitude(locator)};
}

Qrb LocatorQrb(const LocatorPosition& own, std::string_view correspondent) {
  const Extended lat_o = own.latitude;
  const Extended lon_o = own.longitude;
  const Extended lat_c = LocatorLatitude(correspondent);
  const Extended lon_c = LocatorLongitude(correspondent);

  // Spherical law of cosines on angles measured from the pole: x is the cosine of the central
  // angle, rounded to double before the arc-cosine.
  const double x = RoundToDouble(std::cos(lat_c) * std::cos(lat_o) +
                                 std::sin(lat_o) * std::sin(lat_c) * std::cos(lon_c - lon_o));
  Extended angle;
  // With x = 0 the ratio below would divide by zero; the arc is then a quarter circle.
  if (x == 0) {
    angle = kPi / 2;
  } else {
    // The arc-cosine is taken as atan(√(1−x²)/x). Because atan lies in (−π/2, π/2), a negative x
    // needs π added: x = −0.5 gives atan(−1.732) = −π/3, plus π = 2π/3.
    Extended ratio = std::sqrt(1 - static_cast<Extended>(x) * x) / x;
    angle = std::atan(ratio);
    if (x < 0) angle += kPi;
  }
  Qrb result;
  result.distance_km = RoundToDouble(kEarthRadiusKm * angle);

  const double delta = RoundToDouble(lon_o - lon_c);
  // sin(a − π/2)/cos(a − π/2) is the tangent of the geographic latitude, since lat_c − π/2 is that
  // latitude.
  const double tan_c = RoundToDouble(std::sin(lat_c - kPi / 2) / std::cos(lat_c - kPi / 2));
  const double t = RoundToDouble(std::sin(lat_o) * static_cast<Extended>(tan_c) +
                                 std::cos(lat_o) * std::cos(static_cast<Extended>(delta)));
  Extended azimuth =
      std::atan(std::sin(static_cast<Extended>(delta)) / t) * kDegreesPerRadianNegated;
  // A negative denominator puts the bearing in the opposite half-plane from the one atan returns.
  if (t < 0) azimuth += 180;
  if (azimuth > 360) azimuth -= 360;
  if (azimuth < 0) azimuth += 360;
  result.azimuth_deg = RoundToDouble(azimuth);
  return result;
}

Qrb LocatorQrb(std::string_view own, std::string_view correspondent) {
  return LocatorQrb(LocatorPositionOf(own), correspondent);
}

// Rounding follows core::RoundToInt; distances are scored and printed from this value.
std::int64_t RoundedKm(double distance_km) { return core::RoundToInt(distance_km); }

std::string PadLeft(int width, std::string_view text, char fill) {
  // Measured in characters through core::CharLength; when `width` is not above that length, no
  // fill is added.
  const auto length = static_cast<long long>(core::CharLength(text));
  std::string out;
  if (width > length) out.assign(static_cast<std::size_t>(width - length), fill);
  out.append(text);
  return out;
}

}  // namespace quillmar::refdata
