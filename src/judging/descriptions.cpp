/*
 * Builds the English or Russian texts that explain why an unconfirmed QSO failed, and decides
 * which single disagreement a pair of rows shows. AgreementFlags packs the per-field agreements of
 * S's row against Q's row into bits in a fixed order. LayoutOf and FlagCount say how many of those
 * bits the contest uses. DescriptionOf turns the disagreeing bits into at most one ErrorKind, and
 * DescriptionText writes that kind's head followed by the two differing cells. The heads in kHeads
 * are indexed by ErrorKind, so their order must follow the enum from kBand to kAdditional.
 */
#include "judging/descriptions.h"

#include <array>
#include <cstdlib>

#include "app/report.h"
#include "judging/marks.h"

namespace quillmar::judging {

using app::ReportCol;

namespace {

// One head in each language for a single error kind.
struct Heads {
  std::string_view english;
  std::string_view russian;
};

// Entry i is the head of ErrorKind i, from kBand through kAdditional; kRepeat and kNotInLog have
// no entry. In English the serial and additional kinds share their texts ("Partner error (",
// "Receive error ("), so once cut at "(" for the statistics they give one text.
constexpr std::array<Heads, 10> kHeads = {{
    {"Freq (", "Неверный диапазон ("},
    {"Mode (", "Неверная модуляция ("},
    {"Date (", "Неверная дата ("},
    {"Time (", "Ошибка во времени ("},
    {"Partner bad callsign (", "Корреспондентом неверно принят позывной ("},
    {"BadCallsign (", "Неверно принят позывной ("},
    {"Partner error (", "Корреспондентом неверно принят рапорт (KN) ("},
    {"Receive error (", "Неверно принят рапорт (KN) ("},
    {"Partner error (", "Корреспондентом неверно принят рапорт (DN) ("},
    {"Receive error (", "Неверно принят рапорт (DN) ("},
}};

// Indexed by LangIndex: 0 is English, 1 is Russian.
constexpr std::string_view kNotInLogHead[2] = {"NotInLog [",
                                               "Неизвестное QSO/Более 2 ошибок в логе ["};

std::size_t LangIndex(Language language) { return language == Language::kRussian ? 1 : 0; }

// The additional-exchange flags compare exact texts (normalised with RPRT_0_Zachet), as
// integers where both texts are integers in a contest with a mixed additional exchange.
bool AdditionalFlag(const ExchangeRules& rules, std::string_view a, std::string_view b) {
  // Under the mixed rule "007" and "7" both read as 7 and agree; when either text is not an
  // integer the comparison falls through to the text checks below.
  if (rules.MixedRule()) {
    auto x = IntegerOf(a);
    auto y = IntegerOf(b);
    if (x && y) return *x == *y;
  }
  if (rules.leading_zeros) return NormalizeLeadingZeros(a) == NormalizeLeadingZeros(b);
  // Unlike TextsAgree in exchange_rules.cpp there is no upper-casing here, so "ab" and "AB"
  // disagree.
  return a == b;
}

}  // namespace

std::string_view DescriptionHead(ErrorKind kind, Language language) {
  auto i = static_cast<std::size_t>(kind);
  // Kinds past the table (kRepeat, kNotInLog, kCount) get an empty head.
  if (i >= kHeads.size()) return {};
  return language == Language::kRussian ? kHeads[i].russian : kHeads[i].english;
}

std::string StatisticsKind(ErrorKind kind, Language language) {
  std::string_view text;
  if (kind == ErrorKind::kRepeat) {
    // The repeat note without the row it names: "Duplicate ", "Повтор ".
    const std::string note = MarkText(app::QsoVerdict::Repeat(0), language, core::Table(), 0);
    return note.substr(0, note.find('['));
  }
  if (kind == ErrorKind::kNotInLog) {
    text = kNotInLogHead[LangIndex(language)];
    return std::string(text.substr(0, text.find('[')));
  }
  text = DescriptionHead(kind, language);
  // For an empty head find gives npos, and the whole empty text is returned.
  return std::string(text.substr(0, text.find('(')));
}

std::string NoLogNote(std::string_view call, Language language) {
  return std::string(language == Language::kRussian ? "Нет отчета " : "NoLog ") + std::string(call);
}

std::string NotInLogNote(std::string_view call, Language language) {
  return std::string(kNotInLogHead[LangIndex(language)]) + std::string(call) + "]";
}

FlagLayout LayoutOf(const ExchangeRules& rules) {
  if (rules.serial) return rules.SecondPart() ? FlagLayout::kBoth : FlagLayout::kSerialOnly;
  return rules.SecondPart() ? FlagLayout::kAdditionalOnly : FlagLayout::kNeither;
}

// Six common flags plus two for each exchange part present: 6 + 2 + 2 = 10 with both parts, 8 with
// either one alone.
int FlagCount(FlagLayout layout) {
  switch (layout) {
    case FlagLayout::kBoth:
      return 10;
    case FlagLayout::kNeither:
      return 6;
    default:
      return 8;
  }
}

std::uint32_t AgreementFlags(const ExchangeRules& rules, const core::Table& st, std::size_t s,
                             const core::Table& qt, std::size_t p) {
  auto sc = [&](ReportCol c) { return st.Cell(s, c); };
  auto qc = [&](ReportCol c) { return qt.Cell(p, c); };
  // Both bands are read before both times, so a bad frequency throws ConversionError before any
  // time is looked at.
  const int band_s = BandIndexOf(sc(ReportCol::kBand));
  const int band_q = BandIndexOf(qc(ReportCol::kBand));
  const int time_s = MinuteOfDay(sc(ReportCol::kTime));
  const int time_q = MinuteOfDay(qc(ReportCol::kTime));

  std::uint32_t flags = 0;
  int next = 0;
  // Each put fills the next bit, so the call order fixes the flag numbers: band is bit 0 (flag 1),
  // mode bit 1, date bit 2, time bit 3, the two call checks bits 4 and 5, then the serial and
  // additional pairs.
  auto put = [&](bool agrees) { flags |= (agrees ? 1u : 0u) << next++; };
  put(band_s == band_q);
  std::string_view mode_s = sc(ReportCol::kMode), mode_q = qc(ReportCol::kMode);
  // With the mode switch off this flag always agrees.
  put(mode_s == mode_q || (rules.ssb_fm && IsPhoneOrFm(mode_s) && IsPhoneOrFm(mode_q)) ||
      !rules.compare_mode);
  put(sc(ReportCol::kDate) == qc(ReportCol::kDate));
  // Minutes of the day do not wrap: 2359 is 1439 and 0001 is 1, a difference of 1438, which fails
  // any smaller tolerance.
  put(std::abs(time_s - time_q) <= rules.tolerance);
  // Flag 5 checks S's own call as Q copied it; flag 6 checks Q's own call as S copied it.
  put(sc(ReportCol::kOwnCall) == qc(ReportCol::kCall));
  put(sc(ReportCol::kCall) == qc(ReportCol::kOwnCall));
  if (rules.serial) {
    auto s6 = IntegerOf(sc(ReportCol::kSentNr)), s10 = IntegerOf(sc(ReportCol::kRcvdNr));
    auto q6 = IntegerOf(qc(ReportCol::kSentNr)), q10 = IntegerOf(qc(ReportCol::kRcvdNr));
    // One text that is not an integer gives "00" for the pair.
    bool numbers = s6 && s10 && q6 && q10;
    put(numbers && *s6 == *q10);
    put(numbers && *s10 == *q6);
  }
  // Without a serial the additional pair takes flags 7 and 8, matching kAdditionalOnly.
  if (rules.SecondPart()) {
    put(AdditionalFlag(rules, sc(ReportCol::kSentExch), qc(ReportCol::kRcvdExch)));
    put(AdditionalFlag(rules, sc(ReportCol::kRcvdExch), qc(ReportCol::kSentExch)));
  }
  return flags;
}

std::optional<ErrorKind> DescriptionOf(FlagLayout layout, std::uint32_t flags, int pass) {
  if (layout == FlagLayout::kNeither) return std::nullopt;
  // Example: kSerialOnly has 8 flags, so all = 0xFF; flags = 0xBF gives zeros = 0x40 = 1 << (7 -
  // 1), so only(7) holds and the kind is kPartnerSerial. Two or more zero flags never match any
  // only().
  const std::uint32_t all = (1u << FlagCount(layout)) - 1;
  const std::uint32_t zeros = ~flags & all;
  auto only = [&](int flag) { return zeros == (1u << (flag - 1)); };
  if (only(1)) return ErrorKind::kBand;
  if (only(2)) return ErrorKind::kMode;
  if (only(3)) return ErrorKind::kDate;
  if (only(4)) return ErrorKind::kTime;
  // Flag 6 alone never yields a kind; flag 5 alone yields one only in pass 2 below.
  switch (layout) {
    case FlagLayout::kSerialOnly:
      if (only(7)) return ErrorKind::kPartnerSerial;
      if (only(8)) return ErrorKind::kSerial;
      break;
    case FlagLayout::kAdditionalOnly:
      if (only(7)) return ErrorKind::kPartnerAdditional;
      if (only(8)) return ErrorKind::kAdditional;
      break;
    default:
      if (only(7)) return ErrorKind::kPartnerSerial;
      if (only(8)) return ErrorKind::kSerial;
      if (only(9)) return ErrorKind::kPartnerAdditional;
      if (only(10)) return ErrorKind::kAdditional;
      break;
  }
  if (pass == 2) {
    // With both parts, bit 9 (flag 10) is dropped before the test, so flag 5 zero gives
    // kPartnerCall whether flag 10 is zero or not.
    std::uint32_t looked_at = layout == FlagLayout::kBoth ? zeros & ~(1u << 9) : zeros;
    if (looked_at == (1u << 4)) return ErrorKind::kPartnerCall;
  }
  return std::nullopt;
}

std::string DescriptionText(ErrorKind kind, Language language, const core::Table& st, std::size_t s,
                            const core::Table& qt, std::size_t p) {
  auto sc = [&](ReportCol c) { return st.Cell(s, c); };
  auto qc = [&](ReportCol c) { return qt.Cell(p, c); };
  std::string_view first, second;
  switch (kind) {
    case ErrorKind::kBand:
      first = sc(ReportCol::kBand), second = qc(ReportCol::kBand);
      break;
    case ErrorKind::kMode:
      first = sc(ReportCol::kMode), second = qc(ReportCol::kMode);
      break;
    case ErrorKind::kDate:
      first = sc(ReportCol::kDate), second = qc(ReportCol::kDate);
      break;
    case ErrorKind::kTime:
      first = sc(ReportCol::kTime), second = qc(ReportCol::kTime);
      break;
    case ErrorKind::kPartnerCall:
    case ErrorKind::kCall:
      // kCall and kPartnerCall share the cells: Q's copied call first, then S's own call.
      first = qc(ReportCol::kCall), second = sc(ReportCol::kOwnCall);
      break;
    case ErrorKind::kPartnerSerial:
      first = qc(ReportCol::kRcvdNr), second = sc(ReportCol::kSentNr);
      break;
    case ErrorKind::kSerial:
      first = sc(ReportCol::kRcvdNr), second = qc(ReportCol::kSentNr);
      break;
    case ErrorKind::kPartnerAdditional:
      first = qc(ReportCol::kRcvdExch), second = sc(ReportCol::kSentExch);
      break;
    case ErrorKind::kAdditional:
      first = sc(ReportCol::kRcvdExch), second = qc(ReportCol::kSentExch);
      break;
    default:
      // Repeats and NotInLog are not single-field descriptions and give an empty text.
      return {};
  }
  // The result is head + first + "/" + second + ")", for example "Date (" + the two dates + ")".
  std::string out(DescriptionHead(kind, language));
  out += first;
  out += '/';
  out += second;
  out += ')';
  return out;
}

}  // namespace quillmar::judging
