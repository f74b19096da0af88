/*
 * Reads QSO fields as numbers, gathers the contest and judging switches into ExchangeRules, and
 * answers the agreement questions a cross-check asks. Of fills the rules from a ContestSetup.
 * ConditionsOf then derives which of rules A–H can apply, and RulesConfirm combines those
 * conditions with the agreements found. ModesAgree, AdditionalAgrees and SerialsAgree supply those
 * agreements. The throwing readers wrap the nullopt ones and turn a failed reading into
 * ConversionError.
 */
#include "judging/exchange_rules.h"

#include <charconv>
#include <cmath>

#include "app/band_plan.h"
#include "contest/contest_config.h"
#include "core/numbers.h"
#include "core/text.h"

namespace quillmar::judging {

using contest::ConfKey;

std::optional<int> BandIndexOrNone(std::string_view frequency) {
  // The band plan's reading of a frequency ("." only, blanks around allowed), without the
  // copy a general number reader makes: every QSO of a contest passes here several times.
  std::string_view text = core::Trim(frequency);
  // from_chars rejects a leading '+', so one is stripped here; "+-5" is refused rather than read
  // as negative.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be consumed ("14.0x" fails), and isfinite turns away the "inf" and
  // "nan" that from_chars accepts. The decimal point is '.' whatever the locale.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return app::BandOfValue(value);
}

int BandIndexOf(std::string_view frequency) {
  auto band = BandIndexOrNone(frequency);
  if (!band) {
    throw ConversionError("'" + std::string(frequency) + "' is not a valid floating point value");
  }
  return *band;
}

std::optional<int> MinuteOfDayOrNone(std::string_view time) {
  // Characters, not bytes: a time cell holding anything but ASCII digits fails either way,
  // and for ASCII the two agree.
  auto hh = core::ParseInt32(time.substr(0, 2));
  // Example: "1405" gives 14 * 60 + 5 = 845. Characters past the fourth are ignored.
  auto mm = core::ParseInt32(time.size() > 2 ? time.substr(2, 2) : std::string_view());
  if (!hh || !mm) return std::nullopt;
  return *hh * 60 + *mm;
}

int MinuteOfDay(std::string_view time) {
  auto minute = MinuteOfDayOrNone(time);
  if (!minute) throw ConversionError("'" + std::string(time) + "' is not a valid time");
  return *minute;
}

std::optional<std::int64_t> IntegerOf(std::string_view text) { return core::ParseInt(text); }

std::string NormalizeLeadingZeros(std::string_view text) {
  std::size_t first = text.find_first_of("123456789");
  // With no digit 1–9, every "0" is dropped and other characters stay: "A0B" becomes "AB".
  if (first == std::string_view::npos) first = text.size();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < first; ++i) {
    if (text[i] != '0') out += text[i];
  }
  out.append(text.substr(first));
  return out;
}

bool IsPhoneOrFm(std::string_view mode) { return mode == "PH" || mode == "FM"; }

ExchangeRules ExchangeRules::Of(const contest::ContestSetup& setup) {
  const contest::ContestConfig& c = setup.config;
  const contest::JudgingSettings& j = setup.judging;
  ExchangeRules r;
  r.serial = c.Bool(ConfKey::kKontrNumb);
  r.manual_number = c.Bool(ConfKey::kRuchKontrNumb);
  r.no_additional = c.Bool(ConfKey::kNoDopolnKontrNumb);
  r.mixed_additional = c.Bool(ConfKey::kPeremeshDopolnKontrNumb);
  r.ssb_fm = c.Bool(ConfKey::kSSB_FM);
  r.leading_zeros = j.ignore_leading_zeros;
  r.compare_serial = j.compare.serial;
  r.compare_additional = j.compare.additional;
  r.compare_mode = j.compare.mode;
  r.compare_rst = j.compare.rst;
  r.tolerance = j.time_tolerance_minutes;
  // Set only for the erring-station loss setting.
  r.keep_one_sided = j.unconfirmed_loss == contest::UnconfirmedLoss::kErringStation;
  return r;
}

namespace {

// The conditions of rules A–H, without the agreements they require.
struct RuleConditions {
  bool a, b, c, e, f, g, h;
};

RuleConditions ConditionsOf(const ExchangeRules& r) {
  const bool k = r.serial;
  const bool d = r.SecondPart();
  const bool kn = r.compare_serial;
  const bool dn = r.compare_additional;
  const bool rst = r.compare_rst;
  // Same as SerialOnly(): K set and the second part absent.
  const bool serial_only = k && !r.manual_number && r.no_additional;
  // Condition a needs every comparison switch off, and then RulesConfirm is true for any
  // agreements; h needs K and D and ignores the RST switch.
  return {!kn && !dn && !rst,
          !kn && !dn && rst,
          kn && !rst && serial_only,
          kn && rst && serial_only,
          dn && !rst && !k && d,
          dn && rst && !k && d,
          k && d};
}

}  // namespace

bool ExchangeRules::AnyRuleApplies() const {
  RuleConditions c = ConditionsOf(*this);
  return c.a || c.b || c.c || c.e || c.f || c.g || c.h;
}

bool RulesConfirm(const ExchangeRules& rules, const ExchangeAgreement& ag) {
  RuleConditions c = ConditionsOf(rules);
  // Example: with K set, D absent, and KN and RST on, only e holds, so both ag.rst and ag.serial
  // must be true.
  return c.a || (c.b && ag.rst) || (c.c && ag.serial) || (c.e && ag.rst && ag.serial) ||
         (c.f && ag.additional) || (c.g && ag.rst && ag.additional) ||
         (c.h && ag.serial && ag.additional);
}

bool ModesAgree(const ExchangeRules& rules, std::string_view a, std::string_view b) {
  if (!rules.compare_mode) return true;
  if (a == b) return true;
  return rules.ssb_fm && IsPhoneOrFm(a) && IsPhoneOrFm(b);
}

namespace {

std::string ComparableText(const ExchangeRules& rules, std::string_view text) {
  std::string up = core::ToUpper(text);
  return rules.leading_zeros ? NormalizeLeadingZeros(up) : up;
}

bool TextsAgree(const ExchangeRules& rules, const TextPair& pair) {
  // Both texts are upper-cased, then normalised when leading_zeros is set, so "w007" and "W7"
  // agree.
  return ComparableText(rules, pair.a) == ComparableText(rules, pair.b);
}

bool MixedAgree(const ExchangeRules& rules, const TextPair& pair) {
  auto x = IntegerOf(pair.a);
  auto y = IntegerOf(pair.b);
  if (x && y) return *x == *y;
  // A pair that is not two integers falls back to the text comparison.
  return TextsAgree(rules, pair);
}

}  // namespace

bool AdditionalAgrees(const ExchangeRules& rules, const TextPair* pairs, std::size_t count) {
  auto all = [&](bool (*agree)(const ExchangeRules&, const TextPair&)) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!agree(rules, pairs[i])) return false;
    }
    return true;
  };
  bool text_rule = rules.TextRule();
  bool mixed_rule = rules.MixedRule();
  // With count 0 both loops pass, so the result only says whether a rule applies. When
  // no_additional is set without a manual number, neither rule holds and the result is false.
  return (text_rule && all(TextsAgree)) || (mixed_rule && all(MixedAgree));
}

bool SerialsAgree(std::string_view a, std::string_view b) {
  auto x = IntegerOf(a);
  auto y = IntegerOf(b);
  return x && y && *x == *y;
}

}  // namespace quillmar::judging
