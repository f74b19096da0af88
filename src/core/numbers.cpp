/*
 * Rounds half to even, turns doubles into locale-free decimal text, and parses integers and
 * decimals that must fill the whole text, using std::from_chars. RoundTenthsHalfEven works on
 * FormatNumber's text and rebuilds its result through FormatFixed, so the tie that shows in the
 * digits decides the rounding.
 */
#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/text.h"

namespace quillmar::core {

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  // Only an exact .5 reaches here, and fmod keeps the sign: for -2.5 the floor is -3, fmod gives
  // -1, and the result is -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::int64_t RoundToInt(double value) { return static_cast<std::int64_t>(RoundHalfEven(value)); }

double RoundTenthsHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  // Work on the shortest decimal text so that 2.25 is a tie, as a judge reads it.
  std::string text = FormatNumber(value);
  auto dot = text.find('.');
  if (dot == std::string::npos || text.size() - dot - 1 <= 1) return value;
  // Cuts the text at one decimal: 2.35 gives head 2.3 and rest 5, a tie that the odd 3 sends up to
  // 2.4; 2.25 keeps 2.2.
  std::string head = text.substr(0, dot + 2);
  std::string rest = text.substr(dot + 2);
  double base = std::strtod(head.c_str(), nullptr);
  bool negative = value < 0;
  int first = rest[0] - '0';
  // Digits after the first one break a tie: 2.251 has rest 51, so it goes up to 2.3.
  bool tail_nonzero = rest.find_first_not_of('0', 1) != std::string::npos;
  bool up;
  if (first > 5 || (first == 5 && tail_nonzero)) {
    up = true;
  } else if (first < 5) {
    up = false;
  } else {
    int last_digit = head.back() - '0';
    up = last_digit % 2 == 1;
  }
  if (!up) return base;
  // The cut head lies nearer zero, so a negative value steps away from zero: -2.35 gives -2.4.
  double step = negative ? -0.1 : 0.1;
  // Going through one-decimal text drops the sum's binary error, so 2.3 + 0.1 returns 2.4 and not
  // 2.4000000000000004.
  return std::strtod(FormatFixed(base + step, 1).c_str(), nullptr);
}

std::string FormatNumber(double value) {
  if (value == 0) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // At most fifteen significant digits, as the program always printed its numbers, so that
  // a sum of tenths reads "0.3" and not "0.30000000000000004".
  char buf[400];
  // Scientific form with 14 digits after the point gives fifteen significant digits; reading it
  // back yields the rounded double, so 0.1 + 0.2 becomes 0.3.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  double rounded = value;
  std::from_chars(buf, res.ptr, rounded);
  // Fixed form with no precision gives the shortest text that reads back exactly; past 24
  // characters, the shortest form of any kind is used, exponent allowed.
  res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
  if (res.ec == std::errc() && res.ptr - buf <= 24) return std::string(buf, res.ptr);
  res = std::to_chars(buf, buf + sizeof buf, rounded);
  return std::string(buf, res.ptr);
}

std::string FormatFixed(double value, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
  }
  return std::string(buf, res.ptr);
}

std::optional<std::int64_t> ParseInt(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // from_chars takes no leading plus, so it is stripped here, and a lone "+" or "+-5" is refused.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  std::int64_t v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // Trailing text such as "12ab" and values beyond 64 bits both fail here.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<int> ParseInt32(std::string_view text) {
  auto v = ParseInt(text);
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*v);
}

int ToIntDef(std::string_view text, int fallback) {
  auto v = ParseInt32(text);
  return v ? *v : fallback;
}

std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  std::string copy(text);
  for (char& c : copy) {
    if (c == ',') c = '.';
  }
  std::string_view v = copy;
  if (v.front() == '+') {
    v.remove_prefix(1);
    if (v.empty() || v.front() == '-') return std::nullopt;
  }
  double out = 0;
  auto res = std::from_chars(v.data(), v.data() + v.size(), out);
  if (res.ec != std::errc() || res.ptr != v.data() + v.size()) return std::nullopt;
  // "inf" and "nan" are no numbers a judge or a configuration writes.
  if (!std::isfinite(out)) return std::nullopt;
  return out;
}

}  // namespace quillmar::core
