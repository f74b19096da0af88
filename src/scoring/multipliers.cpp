// Counting multipliers in one pass over a table. A row's key under a type is new when no
// earlier row of its segment that the filter left in has the same key (on the same band,
// mode, or both, when the contest counts separately). Instead of comparing each row with
// every earlier row, each segment keeps the keys seen so far in hash sets, one per type,
// the split (band, mode) written in front of the key.

#include "scoring/multipliers.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "app/band_plan.h"
#include "app/report.h"
#include "core/text.h"
#include "scoring/multipliers_table.h"
#include "scoring/points.h"

namespace quillmar::scoring {
namespace {

using app::ReportCol;
using contest::ConfKey;

struct Types {
  bool raport = false;      // 2
  bool call_table = false;  // 3
  bool exchange = false;    // 4
  bool call = false;        // 5
  bool prefix = false;      // 6
  bool area = false;        // 7
  bool foreign = false;     // 8
  bool country = false;     // 9
};

struct Setup {
  Types types;
  int prefix_length = 0;
  std::int64_t exchange_value = 1;  // MnRPTzn
  std::int64_t call_value = 1;      // MnCALLzn
  bool by_band = false;
  bool by_mode = false;
  bool by_tour = false;
  bool own = false;
};

Setup ReadSetup(const contest::ContestConfig& c) {
  Setup s;
  s.types = {c.Bool(ConfKey::kContestMnovitely2), c.Bool(ConfKey::kContestMnovitely3),
             c.Bool(ConfKey::kContestMnovitely4), c.Bool(ConfKey::kContestMnovitely5),
             c.Bool(ConfKey::kContestMnovitely6), c.Bool(ConfKey::kContestMnovitely7),
             c.Bool(ConfKey::kContestMnovitely8), c.Bool(ConfKey::kContestMnovitely9)};
  s.prefix_length = std::max(0, c.Int(ConfKey::kContestMnovitely6_KolSym));
  s.exchange_value = c.Int(ConfKey::kMnRPTzn);
  s.call_value = c.Int(ConfKey::kMnCALLzn);
  s.by_band = c.Bool(ConfKey::kContestMnovitelyBand);
  s.by_mode = c.Bool(ConfKey::kContestMnovitelyMode);
  s.by_tour = c.Bool(ConfKey::kContestMnovitelyTur);
  s.own = c.Bool(ConfKey::kContestMnovitelyMy);
  return s;
}

// The keys of one segment seen so far, each behind its split.
struct SeenKeys {
  std::unordered_set<std::string> raport, raport_groups, call_table, exchange, call, prefix, area,
      foreign, country;
  void Clear() { *this = SeenKeys(); }
};

class MultiplierPass {
 public:
  MultiplierPass(ScoringContext& ctx, core::Table& table, const VerdictOf& verdict_of, Pass pass)
      : ctx_(ctx),
        table_(table),
        verdict_of_(verdict_of),
        pass_(pass),
        setup_(ReadSetup(ctx.config())) {
    if (setup_.types.raport) raport_ = &ctx.RaportTable();
    if (setup_.types.call_table) call_table_ = &ctx.CallTable();
  }

  std::string Run() {
    std::string tour;
    bool in_segment = !setup_.by_tour;
    for (std::size_t row = 1; row < table_.RowCount(); ++row) {
      if (setup_.by_tour) {
        const std::string_view t = table_.Cell(row, ReportCol::kTour);
        if (!t.empty() && t != tour) {
          tour = std::string(t);
          seen_.Clear();
          in_segment = true;
        }
      }
      if (in_segment) CountRow(row);
    }
    if (pass_ == Pass::kConfirmed && setup_.own && !setup_.by_band && !setup_.by_mode) {
      total_ += OwnMultiplier();
    }
    return std::to_string(total_);
  }

 private:
  std::string_view Cell(std::size_t row, ReportCol col) const { return table_.Cell(row, col); }

  bool TakesPart(std::size_t row) {
    return RowTakesPart(ctx_, CreditKind::kMultipliers, pass_, verdict_of_(row),
                        Cell(row, ReportCol::kCall));
  }

  bool NeedsBand() const {
    return setup_.by_band || setup_.types.raport || setup_.types.call_table;
  }

  // The split a row's keys are counted in: its band, its mode, or both.
  std::string Split(int band, std::string_view mode) const {
    std::string split;
    if (setup_.by_band) split = std::to_string(band);
    if (setup_.by_mode) {
      split += '\x1e';
      split += mode;
    }
    split += '\x1f';
    return split;
  }

  std::string Prefix(std::string_view exchange) const {
    return core::CharLeft(exchange, static_cast<std::size_t>(setup_.prefix_length));
  }

  void CountRow(std::size_t row) {
    const app::QsoVerdict verdict = verdict_of_(row);
    if (TakesPart(row)) {
      // A row whose band or weight cannot be read is left out, silently.
      try {
        const std::int64_t share = Share(row);
        table_.SetCell(row, ReportCol::kMult, std::to_string(share));
        total_ += share;
      } catch (const app::BadFrequency&) {
      } catch (const MultiplierCellError&) {
      }
    } else if (pass_ == Pass::kClaimed) {
      table_.SetCell(row, ReportCol::kMult, "0");
    }
    if (!verdict.FilteredOut()) Remember(row, verdict.Confirmed());
  }

  std::int64_t Share(std::size_t row) {
    const int band = NeedsBand() ? app::BandOfFrequency(Cell(row, ReportCol::kBand)) : -1;
    const std::string_view mode = Cell(row, ReportCol::kMode);
    const std::string split = Split(band, mode);
    const std::string_view exchange = Cell(row, ReportCol::kRcvdExch);
    const std::string_view call = Cell(row, ReportCol::kCall);
    const auto unseen = [&split](const std::unordered_set<std::string>& seen,
                                 std::string_view key) {
      return !seen.contains(split + std::string(key));
    };
    const Types& t = setup_.types;
    std::int64_t share = 0;
    if (t.raport) {
      const TableWeight w = raport_->Weight(exchange, band, mode);
      if (w.weight != 0) {
        bool is_new = unseen(seen_.raport, exchange);
        if (w.grouped) {
          is_new = true;
          for (std::uint32_t pattern : raport_->Occurrences(exchange)) {
            if (!unseen(seen_.raport_groups, std::to_string(pattern))) is_new = false;
          }
        }
        if (is_new) share += w.weight;
      }
    }
    if (t.call_table) {
      const TableWeight w = call_table_->Weight(call, band, mode);
      if (w.weight != 0 && unseen(seen_.call_table, call)) share += w.weight;
    }
    if (t.exchange && unseen(seen_.exchange, exchange)) share += setup_.exchange_value;
    if (t.call && unseen(seen_.call, call)) share += setup_.call_value;
    if (t.prefix && unseen(seen_.prefix, Prefix(exchange))) share += setup_.exchange_value;
    if (t.area && unseen(seen_.area, ctx_.Area(AreaMode::kRegionElseCountry, call))) {
      share += setup_.call_value;
    }
    if (t.foreign) {
      const std::string& area = ctx_.Area(AreaMode::kForeignCountry, call);
      if (!area.empty() && unseen(seen_.foreign, area)) share += setup_.call_value;
    }
    if (t.country) {
      const std::string& area = ctx_.Area(AreaMode::kCountryRussiaOne, call);
      if (!area.empty() && unseen(seen_.country, area)) share += setup_.call_value;
    }
    return share;
  }

  // Adds a row the filter left in to the keys later rows are compared with.
  void Remember(std::size_t row, bool confirmed) {
    int band = -1;
    if (setup_.by_band) {
      // A row whose band cannot be read is on no band: it never matches a later row.
      auto read = app::BandOfFrequencyOrNone(Cell(row, ReportCol::kBand));
      if (IsUnreadableBand(row, read)) return;
      band = read;
    }
    const std::string split = Split(band, Cell(row, ReportCol::kMode));
    const auto put = [&split](std::unordered_set<std::string>& seen, std::string_view key) {
      seen.insert(split + std::string(key));
    };
    const std::string_view exchange = Cell(row, ReportCol::kRcvdExch);
    const std::string_view call = Cell(row, ReportCol::kCall);
    const Types& t = setup_.types;
    if (t.raport) {
      put(seen_.raport, exchange);
      const bool groups = pass_ == Pass::kClaimed || (pass_ == Pass::kConfirmed && confirmed);
      if (groups) {
        for (std::uint32_t pattern : raport_->Occurrences(exchange)) {
          put(seen_.raport_groups, std::to_string(pattern));
        }
      }
    }
    if (t.call_table) put(seen_.call_table, call);
    if (t.exchange) put(seen_.exchange, exchange);
    if (t.call) put(seen_.call, call);
    if (t.prefix) put(seen_.prefix, Prefix(exchange));
    if (t.area) put(seen_.area, ctx_.Area(AreaMode::kRegionElseCountry, call));
    if (t.foreign) put(seen_.foreign, ctx_.Area(AreaMode::kForeignCountry, call));
    if (t.country) put(seen_.country, ctx_.Area(AreaMode::kCountryRussiaOne, call));
  }

  // BandOfFrequencyOrNone says -1 both outside the band plan and for a text that is no
  // number; only the second is unreadable.
  bool IsUnreadableBand(std::size_t row, int band) const {
    if (band != -1) return false;
    try {
      app::BandOfFrequency(Cell(row, ReportCol::kBand));
      return false;
    } catch (const app::BadFrequency&) {
      return true;
    }
  }

  // The own multiplier: the sent exchange of the table's first row counts as one more
  // multiplier when no counted QSO already holds it.
  std::int64_t OwnMultiplier() {
    const Types& t = setup_.types;
    if (!t.raport && !t.exchange && !t.prefix) return 0;
    const std::string own(Cell(1, ReportCol::kSentExch));
    const bool own_confirmed = verdict_of_(1).Confirmed();
    std::int64_t last_weight = 0;
    for (std::size_t row = 1; row < table_.RowCount(); ++row) {
      if (!TakesPart(row)) continue;
      const std::string_view exchange = Cell(row, ReportCol::kRcvdExch);
      try {
        if (t.raport) {
          const TableWeight w =
              raport_->Weight(exchange, app::BandOfFrequency(Cell(row, ReportCol::kBand)),
                              Cell(row, ReportCol::kMode));
          last_weight = w.weight;
          if (w.weight != 0 &&
              (w.grouped ? SameMultiplierGroup(own, exchange, *raport_, pass_, own_confirmed)
                         : exchange == own)) {
            return 0;
          }
        }
      } catch (const app::BadFrequency&) {
        continue;
      } catch (const MultiplierCellError&) {
        continue;
      }
      if (t.exchange && exchange == own) return 0;
      if (t.prefix && core::EqualsNoCase(Prefix(exchange), Prefix(own))) return 0;
    }
    return (t.raport ? last_weight : 0) + (t.exchange ? 1 : 0) + (t.prefix ? 1 : 0);
  }

  ScoringContext& ctx_;
  core::Table& table_;
  const VerdictOf& verdict_of_;
  Pass pass_;
  Setup setup_;
  const MultiplierTable* raport_ = nullptr;
  const MultiplierTable* call_table_ = nullptr;
  SeenKeys seen_;
  std::int64_t total_ = 0;
};

}  // namespace

std::string CountMultipliers(ScoringContext& ctx, core::Table& table, const VerdictOf& verdict_of,
                             Pass pass) {
  if (ctx.config().Bool(ConfKey::kContestMnovitely) || table.RowCount() < 2) return "0";
  return MultiplierPass(ctx, table, verdict_of, pass).Run();
}

}  // namespace quillmar::scoring
