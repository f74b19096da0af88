#pragma once
// How two logs of one QSO are compared: the contest's exchange (serial number K, second
// exchange part D, mixed numeric/text additional exchange, PH = FM), the judge's comparison
// switches and tolerance, and the field readings every comparison shares (band of a
// frequency, minute of the day, integers, the leading-zero normalisation).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "contest/choose.h"

namespace quillmar::judging {

// A cell a rule must read as a number and cannot (a time that is not four digits, a
// frequency that is not a number). The comparison of that QSO stops there.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& message) : std::runtime_error(message) {}
  // The kind named in warnings and journal lines.
  static constexpr std::string_view kKind = "ConvertError";
};

// Band index 0..20 of a frequency cell, -1 outside the band plan; throws ConversionError
// when the cell is not a number.
int BandIndexOf(std::string_view frequency);
// The same without throwing: nullopt for a cell that is not a number.
std::optional<int> BandIndexOrNone(std::string_view frequency);

// hh·60 + mm of a time cell, hh and mm being characters 1–2 and 3–4 read as integers (no
// wrap at midnight). Throws ConversionError.
int MinuteOfDay(std::string_view time);
std::optional<int> MinuteOfDayOrNone(std::string_view time);

// A whole cell read as an integer (blanks around and a sign allowed), or nullopt.
std::optional<std::int64_t> IntegerOf(std::string_view text);

// Removes every "0" standing before the first digit 1–9 and keeps everything else:
// "W007" -> "W7", "007" -> "7", "000" -> "", "0A05" -> "A5".
std::string NormalizeLeadingZeros(std::string_view text);

// Modes PH and FM, which agree with each other when the contest counts them as one mode.
bool IsPhoneOrFm(std::string_view mode);

// Everything a comparison of two logs reads from the contest and the judging settings.
struct ExchangeRules {
  bool serial = false;             // ContestKontrNumb/KontrNumb: the exchange holds a serial (K)
  bool manual_number = false;      // ContestKontrNumb/RuchKontrNumb
  bool no_additional = false;      // ContestDopolnKontrNumb/NoDopolnKontrNumb
  bool mixed_additional = false;   // ContestDopolnKontrNumb/PeremeshDopolnKontrNumb
  bool ssb_fm = false;             // WMode/SSB_FM
  bool leading_zeros = false;      // RPRT_0_Zachet
  bool compare_serial = true;      // Srawn_Kolon1 (KN)
  bool compare_additional = true;  // Srawn_Kolon2 (DN)
  bool compare_mode = true;        // Srawn_Kolon3
  bool compare_rst = true;         // Srawn_Kolon4
  int tolerance = 2;               // Time_Rashov, minutes
  bool keep_one_sided = false;     // KorPodtQSO = 1

  static ExchangeRules Of(const contest::ContestSetup& setup);

  // D: the contest has a second exchange part to compare.
  bool SecondPart() const { return manual_number || !no_additional; }
  // The second part is compared as upper-cased texts.
  bool TextRule() const { return manual_number || (!no_additional && !mixed_additional); }
  // The second part is compared as integers where both texts are integers.
  bool MixedRule() const { return !no_additional && mixed_additional; }
  // The serial number alone (K set, no second part).
  bool SerialOnly() const { return serial && !SecondPart(); }

  // True when at least one confirmation rule can hold: otherwise the cross-check confirms
  // nothing whatever the logs say.
  bool AnyRuleApplies() const;
};

// The agreements of one comparison beyond call, band, mode, date and time.
struct ExchangeAgreement {
  bool rst = false;
  bool serial = false;      // forced true with the KN switch off when K is set
  bool additional = false;  // forced true with the DN switch off when D is set
};

// Rules A–H: whether the agreements confirm the QSO.
bool RulesConfirm(const ExchangeRules& rules, const ExchangeAgreement& agreement);

// Mode agreement of the cross-check: equal texts, PH/FM with SSB_FM, anything with the
// mode switch off.
bool ModesAgree(const ExchangeRules& rules, std::string_view a, std::string_view b);

// Second-part agreement of the cross-check over one or two (sent, received) pairs: under
// the text rule the upper-cased (normalised) texts of every pair must be equal; under the
// mixed rule each pair is compared as integers when both are integers; where both rules
// apply, either one agreeing is enough.
struct TextPair {
  std::string_view a;
  std::string_view b;
};
bool AdditionalAgrees(const ExchangeRules& rules, const TextPair* pairs, std::size_t count);

// Serial numbers as integers; a text that is not an integer disagrees.
bool SerialsAgree(std::string_view a, std::string_view b);

}  // namespace quillmar::judging
