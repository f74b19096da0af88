#include "judging/exchange_rules.h"

#include <gtest/gtest.h>

namespace quillmar::judging {
namespace {

TEST(ExchangeRulesTest, LeadingZeroNormalisation) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"W007", "W7"}, {"007", "7"}, {"000", ""},    {"0A05", "A5"}, {"100", "100"},
      {"", ""},       {"MO", "MO"}, {"0Ж01", "Ж1"}, {"A0B", "AB"},  {"05A0", "5A0"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeLeadingZeros(in), out) << in;
}

TEST(ExchangeRulesTest, MinuteOfDayReadsTwoPairsOfCharacters) {
  EXPECT_EQ(MinuteOfDay("1205"), 725);
  EXPECT_EQ(MinuteOfDay("0000"), 0);
  EXPECT_EQ(MinuteOfDay("930"), 93 * 60);  // "93" and "0", as the cells are cut
  for (const char* bad : {"", "12", "12a0", "ab05", "12:5"}) {
    EXPECT_THROW(MinuteOfDay(bad), ConversionError) << bad;
  }
}

// Which switch settings can confirm anything, for each kind of exchange.
TEST(ExchangeRulesTest, ConfigurationsThatConfirmNothing) {
  struct Case {
    bool serial, manual, no_additional;
    bool kn, dn;
    bool applies;
  };
  const std::vector<Case> cases = {
      {false, false, true, false, false, true},   // rules A/B
      {false, false, true, true, false, false},   // neither part, KN on
      {false, false, true, false, true, false},   // neither part, DN on
      {true, false, true, true, true, true},      // rules C/E
      {true, false, true, false, true, false},    // serial only, KN off, DN on
      {true, false, true, false, false, true},    // serial only, both off: A/B
      {false, false, false, true, false, false},  // additional only, DN off, KN on
      {false, true, true, false, true, true},     // manual number: F/G
      {true, false, false, false, false, true},   // both parts: H
  };
  for (const Case& c : cases) {
    ExchangeRules r;
    r.serial = c.serial;
    r.manual_number = c.manual;
    r.no_additional = c.no_additional;
    r.compare_serial = c.kn;
    r.compare_additional = c.dn;
    EXPECT_EQ(r.AnyRuleApplies(), c.applies)
        << c.serial << c.manual << c.no_additional << c.kn << c.dn;
  }
}

TEST(ExchangeRulesTest, RuleHNeedsBothPartsAndNotTheRst) {
  ExchangeRules r;
  r.serial = true;
  r.no_additional = false;
  EXPECT_TRUE(RulesConfirm(r, {false, true, true}));
  EXPECT_FALSE(RulesConfirm(r, {true, true, false}));
  EXPECT_FALSE(RulesConfirm(r, {true, false, true}));
}

}  // namespace
}  // namespace quillmar::judging
