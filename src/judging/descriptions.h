#pragma once
// The error descriptions of unconfirmed QSOs: which single field of a QSO disagrees with
// the correspondent's unconfirmed row (band, mode, date, time, a call sign, a serial
// number or an additional exchange copied wrongly), in English or Russian.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "core/table.h"
#include "judging/exchange_rules.h"

namespace quillmar::judging {

using Language = app::Language;

// The error kinds, in the order the error statistics look for them.
enum class ErrorKind {
  kBand,
  kMode,
  kDate,
  kTime,
  kPartnerCall,        // the correspondent copied the station's call wrongly
  kCall,               // the station copied the correspondent's call wrongly
  kPartnerSerial,      // the correspondent copied the serial number wrongly
  kSerial,             // the station copied the serial number wrongly
  kPartnerAdditional,  // the correspondent copied the additional exchange wrongly
  kAdditional,         // the station copied the additional exchange wrongly
  kRepeat,
  kNotInLog,
  kCount
};
inline constexpr std::size_t kErrorKindCount = static_cast<std::size_t>(ErrorKind::kCount);

// The opening of a single-field description up to and including "(" ("Freq (",
// "Неверный диапазон (").
std::string_view DescriptionHead(ErrorKind kind, Language language);
// The kind's text in the error statistics: the description cut before its first "(" (or
// "[" for repeats and NotInLog): "Freq ", "Duplicate ", "NotInLog ".
std::string StatisticsKind(ErrorKind kind, Language language);

// "NoLog " + call / "Нет отчета " + call.
std::string NoLogNote(std::string_view call, Language language);
// "NotInLog [" + call + "]" / "Неизвестное QSO/Более 2 ошибок в логе [" + call + "]".
std::string NotInLogNote(std::string_view call, Language language);

// Which exchange flags follow the six common ones.
enum class FlagLayout {
  kSerialOnly,      // flags 7, 8: serial numbers
  kAdditionalOnly,  // flags 7, 8: additional exchange
  kBoth,            // flags 7, 8 serial numbers, 9, 10 additional exchange
  kNeither,         // six flags, no description
};
FlagLayout LayoutOf(const ExchangeRules& rules);
int FlagCount(FlagLayout layout);

// The agreement flags of unconfirmed row s of table S against unconfirmed row p of table
// Q: bit k - 1 set when flag k agrees. Throws ConversionError for a frequency or a time
// that cannot be read (frequencies first, then times, S before Q).
std::uint32_t AgreementFlags(const ExchangeRules& rules, const core::Table& s_table, std::size_t s,
                             const core::Table& q_table, std::size_t p);

// The description the flags give in this pass, if any: exactly one named flag "0"; the
// wrongly copied call (flag 5) only in pass 2, and with both exchange parts flag 10 is then
// not looked at.
std::optional<ErrorKind> DescriptionOf(FlagLayout layout, std::uint32_t flags, int pass);

// The description text without its reference prefix, for S's row s against Q's row p;
// kCall is the text written on Q's row ("BadCallsign (Q.8/S.4)").
std::string DescriptionText(ErrorKind kind, Language language, const core::Table& s_table,
                            std::size_t s, const core::Table& q_table, std::size_t p);

}  // namespace quillmar::judging
