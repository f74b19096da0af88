// The points passes: the points rule, then the additional-points rules, each visiting the
// report's rows in order and adding every scored QSO to the pass total.

#include "scoring/points.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/band_plan.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "refdata/locator.h"

namespace quillmar::scoring {
namespace {

using app::ReportCol;
using contest::ConfKey;

enum class PointsRule {
  kNone = -1,
  kFixed = 0,
  kDistance = 1,
  kExchangeDifference = 2,
  kExchangeValue = 3,
  kTwoBandDistance = 4,
  kZones = 5,
  kCountryTable = 6,
  kDistanceTable = 7,
  kBandModeTable = 8,
  kCallLists = 9,
};

// A cell a rule must read as a number and cannot.
class NotANumber : public std::runtime_error {
 public:
  NotANumber() : std::runtime_error("not a number") {}
};

std::int64_t IntegerCell(std::string_view text) {
  auto value = core::ParseInt(text);
  if (!value) throw NotANumber();
  return *value;
}

int BandOf(std::string_view frequency) { return app::BandOfFrequency(frequency); }

class PointsPass {
 public:
  // The member order matters here: report_ is declared before call_, so report_.call is already
  // bound when call_ falls back to it for a report index beyond the participant list.
  PointsPass(ScoringContext& ctx, std::size_t index, Pass pass)
      : ctx_(ctx),
        config_(ctx.config()),
        report_(*ctx.session().reports.at(index)),
        index_(index),
        call_(index < ctx.session().participants.size() ? ctx.session().participants[index]
                                                        : report_.call),
        pass_(pass) {}

  // Each PointsPass is built for one call of Run, so total_ starts at 0. The hard-wired contest
  // never runs the configured rule or the additional-points rules, and scores nothing at all when
  // the QSO lines do not follow the template.
  std::string Run() {
    // The exchanges exist only when the QSO lines follow the contest's template; without
    // them the rules that read them have nothing to score.
    exchanges_ = config_.Int(ConfKey::kWTochKratTelo) == 1;
    if (config_.Text(ConfKey::kContest_name_cbr) == kHardWiredContest) {
      if (exchanges_) HardWired();
    } else {
      RunRule();
      AdditionalRules();
    }
    return core::FormatNumber(static_cast<double>(total_));
  }

 private:
  const core::Table& table() const { return report_.table; }
  std::string_view Cell(std::size_t row, ReportCol col) const { return table().Cell(row, col); }
  // Row 0 is counted here but never scored: EachRow starts at 1.
  std::size_t Rows() const { return table().RowCount(); }

  // The kind is always kPoints, so in the confirmed pass a correspondent is measured against the
  // points minimum (report_points_min), never the multiplier one.
  bool TakesPart(std::size_t row) {
    return RowTakesPart(ctx_, CreditKind::kPoints, pass_, ctx_.Verdict(index_, row),
                        Cell(row, ReportCol::kCall));
  }

  // The claimed pass touches only the report table; the counted passes also write the mirror, so
  // the mirror ends up holding the last counted pass's points.
  void Write(std::size_t row, std::string_view text) {
    report_.table.SetCell(row, ReportCol::kPoints, text);
    if (pass_ != Pass::kClaimed) report_.mirror.SetCell(row, ReportCol::kPoints, text);
  }

  // total_ is long double so that the fractional points of the distance table add to the integral
  // points of the other rules without being cut to whole numbers.
  void Add(std::size_t row, long double points, std::string_view text) {
    total_ += points;
    Write(row, text);
  }

  // The row in the message is the table row index, counted from 1 as in EachRow; `additional` only
  // switches the wording to the additional-points case.
  void Fail(std::size_t row, bool additional) {
    std::string text = "Ошибка (в отчете \"" + call_ + "\", QSO: " + std::to_string(row) +
                       (additional ? ") при пересчете допол. очков." : ") при пересчете очков.") +
                       " Возможно отчет не соответствует выбранным соревнованиям!";
    ctx_.prompter().Message(std::string(kPointsErrorCaption), text,
                                      core::MessageIcon::kError);
  }

  // Runs `score` for every data row, each QSO's failure caught on its own: a cell the rule
  // reads as a number that is none, a frequency outside any reading.
  template <typename F>
  void EachRow(bool additional, F score) {
    for (std::size_t row = 1; row < Rows(); ++row) {
      try {
        score(row);
      } catch (const NotANumber&) {
        // After the message the loop goes on with the next row; nothing was added for this one
        // because every rule throws before calling Add.
        Fail(row, additional);
      } catch (const app::BadFrequency&) {
        Fail(row, additional);
      }
    }
  }

  // The two locators of a QSO, upper-cased, when both are valid.
  bool Locators(std::size_t row, std::string& own, std::string& their) const {
    // The sent exchange is read as the station's own locator and the received one as the
    // correspondent's; both strings are filled even when the result is false.
    own = std::string(Cell(row, ReportCol::kSentExch));
    their = std::string(Cell(row, ReportCol::kRcvdExch));
    const bool own_valid = refdata::IsQthLocator(own);
    const bool their_valid = refdata::IsQthLocator(their);
    return own_valid && their_valid;
  }

  void Record(std::size_t row, const std::string& own, const std::string& their, std::int64_t km,
              int band) {
    // Only a counted pass with collection switched on records, so a claimed pass run first never
    // leaves records behind. km is the rounded distance even when EqualLocatorPoints replaced the
    // points.
    if (pass_ == Pass::kClaimed || !ctx_.collect_qrb()) return;
    ctx_.qrb_records().Add({std::string(Cell(row, ReportCol::kOwnCall)),
                            std::string(Cell(row, ReportCol::kCall)), own, their, km, band});
  }

  void RunRule() {
    // The distance and exchange rules also need the template exchanges and their own switch; the
    // zone and table rules run without them. A setting outside the listed values matches no case
    // and scores nothing.
    switch (static_cast<PointsRule>(config_.Int(ConfKey::kContestPodsOchki))) {
      case PointsRule::kFixed:
        return Fixed();
      case PointsRule::kDistance:
        if (exchanges_ && config_.Bool(ConfKey::kQTHLocDopolnKontrNumb)) Distance();
        return;
      case PointsRule::kExchangeDifference:
        if (exchanges_ && config_.Int(ConfKey::kZnachDopolnKontrNumb) == 1) ExchangeDifference();
        return;
      case PointsRule::kExchangeValue:
        if (exchanges_ && config_.Int(ConfKey::kZnachDopolnKontrNumb) == 1) ExchangeValue();
        return;
      case PointsRule::kTwoBandDistance:
        if (exchanges_) TwoBandDistance();
        return;
      case PointsRule::kZones:
        return Zones();
      case PointsRule::kCountryTable:
        return CountryTable();
      case PointsRule::kDistanceTable:
        return DistanceTable();
      case PointsRule::kBandModeTable:
        return BandModeTable();
      case PointsRule::kCallLists:
        return CallLists();
      case PointsRule::kNone:
        return;
    }
  }

  // Every taking-part row gets the same value: with a value of 2 and 150 such rows the total is
  // 300.
  void Fixed() {
    const int value = config_.Int(ConfKey::kContestPodsOchki_KolwoQSO);
    const std::string text = std::to_string(value);
    EachRow(false, [&](std::size_t row) {
      if (TakesPart(row)) Add(row, value, text);
    });
  }

  // Points for a QSO between two equal locators, when the contest grants them.
  std::optional<std::int64_t> EqualLocatorPoints(const std::string& own,
                                                 const std::string& their) const {
    // The switch and the equality both must hold; the configured value then replaces whatever the
    // rule computed, including zero.
    if (config_.Bool(ConfKey::kContestPodsOchki_Dopoln_QRBw) && own == their) {
      return config_.Int(ConfKey::kContestPodsOchki_Dopoln_QRBwZn);
    }
    return std::nullopt;
  }

  void Distance() {
    EachRow(false, [&](std::size_t row) {
      std::string own, their;
      // The locators are checked before the row's part in the pass.
      if (!Locators(row, own, their)) return Write(row, "0");
      if (!TakesPart(row)) return;
      const std::int64_t km = refdata::RoundedKm(refdata::LocatorQrb(own, their).distance_km);
      // Points are the whole kilometres: two locators 500 km apart add 500.
      const std::int64_t p = EqualLocatorPoints(own, their).value_or(km);
      Add(row, p, std::to_string(p));
      // The OrNone form means an unreadable band does not throw here; this rule needs no band to
      // score.
      Record(row, own, their, km, app::BandOfFrequencyOrNone(Cell(row, ReportCol::kBand)));
    });
  }

  void ExchangeDifference() {
    EachRow(false, [&](std::size_t row) {
      std::int64_t sent = 0, received = 0;
      // The counted passes read both exchanges before the row's part in the pass, so a bad
      // exchange is reported there even for a QSO that takes no part.
      const bool read_first = pass_ != Pass::kClaimed;
      if (read_first) {
        sent = IntegerCell(Cell(row, ReportCol::kSentExch));
        received = IntegerCell(Cell(row, ReportCol::kRcvdExch));
      }
      if (!TakesPart(row)) return;
      if (!read_first) {
        sent = IntegerCell(Cell(row, ReportCol::kSentExch));
        received = IntegerCell(Cell(row, ReportCol::kRcvdExch));
      }
      // An absolute difference without std::abs: sent 12 and received 5 give 7, and so do sent 5
      // and received 12.
      const std::int64_t p = received > sent ? received - sent : sent - received;
      Add(row, p, std::to_string(p));
    });
  }

  void ExchangeValue() {
    EachRow(false, [&](std::size_t row) {
      if (!TakesPart(row)) return;
      const std::string_view exchange = Cell(row, ReportCol::kRcvdExch);
      const std::int64_t p = IntegerCell(exchange);
      // The cell gets the exchange text unchanged, not the number re-formatted.
      Add(row, p, std::string(exchange));
    });
  }

  // A band that is neither configured band still scores 0 points, and that 0 is written, added and
  // recorded. If both bands are equal, the second factor wins.
  void TwoBandDistance() {
    const int band1 = config_.Int(ConfKey::kContestPodsOchki_QRB2_1Band);
    const int band2 = config_.Int(ConfKey::kContestPodsOchki_QRB2_2Band);
    const std::int64_t per_km1 = config_.Int(ConfKey::kContestPodsOchki_QRB2_1);
    const std::int64_t per_km2 = config_.Int(ConfKey::kContestPodsOchki_QRB2_2);
    EachRow(false, [&](std::size_t row) {
      std::string own, their;
      if (!Locators(row, own, their)) return Write(row, "0");
      if (!TakesPart(row)) return;
      const int band = BandOf(Cell(row, ReportCol::kBand));
      const std::int64_t km = refdata::RoundedKm(refdata::LocatorQrb(own, their).distance_km);
      std::int64_t p = 0;
      // With per_km1 = 2, a 300 km QSO on band1 scores 600.
      if (band == band1) p = km * per_km1;
      if (band == band2) p = km * per_km2;
      // The equal-locator value applies after the band factor, so it also replaces the 0 of an
      // unlisted band.
      p = EqualLocatorPoints(own, their).value_or(p);
      Add(row, p, std::to_string(p));
      Record(row, own, their, km, band);
    });
  }

  // The three rules are tied to their position in kRules: the first needs the same group and zone,
  // the second the same group and a different zone, the third a different group and zone. A
  // different group with the same zone matches none of them. The points of every enabled rule that
  // matches are summed; a row that matches none is neither written nor added.
  void Zones() {
    struct ZoneRule {
      ConfKey on, type, value;
    };
    static constexpr ZoneRule kRules[] = {
        {ConfKey::kRMOC1, ConfKey::kTip_zonyO1, ConfKey::kRMOzn1},
        {ConfKey::kRMOC2, ConfKey::kTip_zonyO2, ConfKey::kRMOzn2},
        {ConfKey::kRMOC3, ConfKey::kTip_zonyO3, ConfKey::kRMOzn3},
    };
    EachRow(false, [&](std::size_t row) {
      if (!TakesPart(row)) return;
      std::int64_t p = 0;
      bool matched = false;
      for (std::size_t k = 0; k < 3; ++k) {
        const ZoneRule& rule = kRules[k];
        if (!config_.Bool(rule.on)) continue;
        // Both calls' facts are fetched through the context on every enabled rule, with the same
        // arguments each time.
        const CallFacts& own = ctx_.Facts(Cell(row, ReportCol::kOwnCall));
        const CallFacts& their = ctx_.Facts(Cell(row, ReportCol::kCall));
        // Zone type 1 reads Zone5; every other value reads Zone6, as type 0 does.
        const bool zone5 = config_.Int(rule.type) == 1;
        const bool same_zone = zone5 ? own.zone5 == their.zone5 : own.zone6 == their.zone6;
        const bool same_group = own.group7 == their.group7;
        const bool match = k == 0   ? same_group && same_zone
                           : k == 1 ? same_group && !same_zone
                                    : !same_group && !same_zone;
        if (!match) continue;
        p += config_.Int(rule.value);
        matched = true;
      }
      // Column 13 holds the QSO's points, also when two zone rules both match.
      if (matched) Add(row, p, std::to_string(p));
    });
  }

  void CountryTable() {
    EachRow(false, [&](std::size_t row) {
      // Every taking-part row is added and written, including one the table scores 0.
      if (!TakesPart(row)) return;
      const int p = DxccPoints(ctx_, Cell(row, ReportCol::kOwnCall), Cell(row, ReportCol::kCall));
      Add(row, p, std::to_string(p));
    });
  }

  void DistanceTable() {
    EachRow(false, [&](std::size_t row) {
      if (!TakesPart(row)) return;
      // BandOf runs before the look-up, so a bad frequency stops the row before any points are
      // added.
      const int band = BandOf(Cell(row, ReportCol::kBand));
      const double p =
          QrbTablePoints(ctx_, Cell(row, ReportCol::kSentExch), Cell(row, ReportCol::kRcvdExch),
                         band, Cell(row, ReportCol::kMode));
      Add(row, p, core::FormatNumber(p));
      std::string own, their;
      // Recording needs valid locators, but the points do not: the table gives 0 for a bad locator
      // and the row is still written.
      if (Locators(row, own, their)) {
        Record(row, own, their, refdata::RoundedKm(refdata::LocatorQrb(own, their).distance_km),
               band);
      }
    });
  }

  void BandModeTable() {
    EachRow(false, [&](std::size_t row) {
      if (!TakesPart(row)) return;
      // The band is read first, so a bad frequency is reported; a bad table cell only gives 0.
      const int p =
          BandModePoints(ctx_, BandOf(Cell(row, ReportCol::kBand)), Cell(row, ReportCol::kMode));
      Add(row, p, std::to_string(p));
    });
  }

  void CallLists() {
    EachRow(false, [&](std::size_t row) {
      if (!TakesPart(row)) return;
      const int p = CallListPoints(ctx_, Cell(row, ReportCol::kCall));
      Add(row, p, std::to_string(p));
    });
  }

  // Each enabled rule with a non-empty text is its own pass over the rows, reporting failures with
  // the additional-points wording. The match is a plain substring of the received exchange. Rules
  // stack: a row matched by two rules gains both values.
  void AdditionalRules() {
    struct Additional {
      ConfKey on, text, value;
    };
    static constexpr Additional kRules[] = {
        {ConfKey::kContestPodsOchki_Dopoln_1, ConfKey::kContestPodsOchki_Dopoln_Str1,
         ConfKey::kContestPodsOchki_Dopoln_Zn1},
        {ConfKey::kContestPodsOchki_Dopoln_2, ConfKey::kContestPodsOchki_Dopoln_Str2,
         ConfKey::kContestPodsOchki_Dopoln_Zn2},
        {ConfKey::kContestPodsOchki_Dopoln_3, ConfKey::kContestPodsOchki_Dopoln_Str3,
         ConfKey::kContestPodsOchki_Dopoln_Zn3},
        {ConfKey::kContestPodsOchki_Dopoln_4, ConfKey::kContestPodsOchki_Dopoln_Str4,
         ConfKey::kContestPodsOchki_Dopoln_Zn4},
    };
    if (!exchanges_) return;
    for (const Additional& rule : kRules) {
      const std::string& text = config_.Text(rule.text);
      if (!config_.Bool(rule.on) || text.empty()) continue;
      const int value = config_.Int(rule.value);
      EachRow(true, [&](std::size_t row) {
        if (!TakesPart(row)) return;
        if (Cell(row, ReportCol::kRcvdExch).find(text) == std::string_view::npos) return;
        // The value counts towards the total even when the points cell cannot be read; the cell is
        // then left unchanged. With a cell of "10" and a value of 5 the cell becomes "15" and the
        // total grows by 5.
        total_ += value;
        if (auto previous = core::ParseDouble(Cell(row, ReportCol::kPoints))) {
          Write(row, core::FormatNumber(*previous + value));
        }
      });
    }
  }

  // The category is read once from the report header before the rows are visited.
  void HardWired() {
    const std::string category = HardWiredCategory(report_);
    EachRow(false, [&](std::size_t row) {
      // The claimed pass of this contest scores every QSO, filtered ones included.
      if (pass_ != Pass::kClaimed && !TakesPart(row)) return;
      std::string own, their;
      if (!Locators(row, own, their)) return Write(row, "0");
      const std::int64_t km = refdata::RoundedKm(refdata::LocatorQrb(own, their).distance_km);
      // Two equal locators count as 1 km, so the QSO still earns its band factor.
      const std::int64_t d = own == their ? 1 : km;
      const int band = BandOf(Cell(row, ReportCol::kBand));
      std::int64_t factor = 0;
      // Points per kilometre: 2 m and 70 cm only, twice as many from the field.
      if (category == "HOME") factor = band == app::kBand2m ? 2 : band == app::kBand70cm ? 4 : 0;
      if (category == "FIELD") factor = band == app::kBand2m ? 3 : band == app::kBand70cm ? 6 : 0;
      const std::int64_t p = factor * d;
      Add(row, p, std::to_string(p));
      Record(row, own, their, km, band);
    });
  }

  ScoringContext& ctx_;
  const contest::ContestConfig& config_;
  app::Report& report_;
  std::size_t index_;
  std::string call_;
  Pass pass_;
  bool exchanges_ = false;
  long double total_ = 0;
};

}  // namespace

// The NoLog pass ignores the kind and accepts either credit list. In the confirmed pass, a call
// with no confirmed count from ConfirmedCorrespondents is never counted once the limit is on.
bool IsCountedCorrespondent(ScoringContext& ctx, CreditKind kind, std::string_view call,
                            Pass pass) {
  const contest::JudgingSettings& judging = ctx.judging();
  switch (pass) {
    case Pass::kClaimed:
      return true;
    case Pass::kNoLog:
      return (judging.no_report_points && ctx.InNoLogPointsList(call)) ||
             (judging.no_report_mults && ctx.InNoLogMultiplierList(call));
    case Pass::kConfirmed: {
      const bool limited =
          kind == CreditKind::kPoints ? judging.report_points : judging.report_mults;
      if (!limited) return true;
      const int minimum =
          kind == CreditKind::kPoints ? judging.report_points_min : judging.report_mults_min;
      const std::optional<int> confirmed = ctx.ConfirmedCorrespondents(call);
      return confirmed && *confirmed >= minimum;
    }
  }
  // Reached only for a Pass value outside its enumerators.
  return false;
}

std::string ClaimedPoints(ScoringContext& ctx, std::size_t report_index) {
  return PointsPass(ctx, report_index, Pass::kClaimed).Run();
}

// Called with Pass::kClaimed, this gives the same result as ClaimedPoints, since both build the
// same pass.
std::string CountedPoints(ScoringContext& ctx, std::size_t report_index, Pass pass) {
  return PointsPass(ctx, report_index, pass).Run();
}

// The claimed pass looks only at the filter and never at the correspondent; the other two passes
// check both the mark and the correspondent.
bool RowTakesPart(ScoringContext& ctx, CreditKind kind, Pass pass, app::QsoVerdict verdict,
                  std::string_view call) {
  switch (pass) {
    case Pass::kClaimed:
      return !verdict.FilteredOut();
    case Pass::kConfirmed:
      return verdict.Confirmed() && IsCountedCorrespondent(ctx, kind, call, Pass::kConfirmed);
    case Pass::kNoLog:
      // The NoLog pass takes only rows with no verdict at all.
      return verdict.Is(app::Verdict::kNone) &&
             IsCountedCorrespondent(ctx, kind, call, Pass::kNoLog);
  }
  return false;
}

}  // namespace quillmar::scoring
