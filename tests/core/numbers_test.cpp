/*
 * Tests for the number helpers: rounding halves to even, rounding to tenths as the decimal text
 * reads, writing a number as short plain text, and strict parsing that gives nullopt for any text
 * that is not wholly a number.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quillmar::core {
namespace {

// Ties go to the even neighbour, other values to the nearest. 1e15 + 0.5 is stored exactly at that
// size, so it is a real tie and goes down to the even 1e15.
TEST(Numbers, RoundsHalvesToEven) {
  const std::vector<std::pair<double, double>> cases = {
      {100.5, 100}, {101.5, 102}, {0.5, 0},  {1.5, 2},  {2.5, 2}, {-2.5, -2},
      {-3.5, -4},   {2.49, 2},    {2.51, 3}, {-0.4, 0}, {7, 7},   {1e15 + 0.5, 1e15},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(RoundHalfEven(in), out);
    EXPECT_EQ(RoundToInt(in), static_cast<std::int64_t>(out));
  }
}

TEST(Numbers, RoundsTenthsHalfToEvenAsWritten) {
  const std::vector<std::pair<double, double>> cases = {
      {2.25, 2.2},
      {2.35, 2.4},
      {2.45, 2.4},
      {0.05, 0.0},
      {0.15, 0.2},
      {66.666, 66.7},
      {99.95, 100},
      {-2.35, -2.4},
      {12, 12},
      {2.26, 2.3},
      {100.0 / 3, 33.3},
      // In binary 1.6500000000000001 and 15.749999999999998; as a judge reads them, ties.
      {1.1 * 1.5, 1.6},
      {0.7 * 22.5, 15.8},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(RoundTenthsHalfEven(in), out);
  }
}

// At most 15 significant digits are written, with no exponent and no trailing zeros. 100/3 gives
// "33.3333333333333". 0.1 + 0.2 rounds to 0.300000000000000 and is cut to "0.3". Minus zero prints
// as "0".
TEST(Numbers, FormatsTheShortestText) {
  const std::vector<std::pair<double, const char*>> cases = {
      {12, "12"},
      {0.5, "0.5"},
      {-3.25, "-3.25"},
      {0, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {100.0 / 3, "33.3333333333333"},
      {1234567.5, "1234567.5"},
      {1e20, "100000000000000000000"},
      {1e-7, "0.0000001"},
      {RoundTenthsHalfEven(2.35), "2.4"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(out);
    EXPECT_EQ(FormatNumber(in), out);
  }
  EXPECT_EQ(FormatFixed(2.5, 2), "2.50");
}

// One optional sign and surrounding spaces are allowed; decimal digits only. 9223372036854775808
// is one past the int64 maximum, so it fails instead of wrapping.
TEST(Numbers, ParseIntTellsFailureApart) {
  const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
      {"42", 42},
      {" -7 ", -7},
      {"+5", 5},
      {"0", 0},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"12a", std::nullopt},
      {"1.0", std::nullopt},
      {"0x10", std::nullopt},
      {"9223372036854775808", std::nullopt},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(ParseInt(in), out);
  }
  // ParseInt32 keeps the same rules at the 32-bit limit.
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt32("2147483648"), std::nullopt);
  // ToIntDef gives the fallback where ParseInt would give nullopt.
  EXPECT_EQ(ToIntDef("abc", -1), -1);
}

// A comma works as the decimal mark too. "nan", "inf" and trailing text such as a unit are all
// rejected.
TEST(Numbers, ParseDoubleTakesPointOrComma) {
  const std::vector<std::pair<const char*, std::optional<double>>> cases = {
      {"1.5", 1.5},          {"1,5", 1.5},
      {" -0.25 ", -0.25},    {"+3", 3},
      {"", std::nullopt},    {"1.2.3", std::nullopt},
      {"+-1", std::nullopt}, {"nan", std::nullopt},
      {"inf", std::nullopt}, {"1.5 km", std::nullopt},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(ParseDouble(in), out);
  }
}

}  // namespace
}  // namespace quillmar::core
