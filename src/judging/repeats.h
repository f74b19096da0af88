#pragma once
// Repeat QSOs inside one station's own report: a QSO that repeats an earlier QSO with the
// same correspondent under the contest's repeat rules (consecutive QSOs, within a tour,
// within so many minutes, on the same band or mode) gets the note "Duplicate [QSO:n]"
// ("Повтор [QSO:n]") naming the last earlier row it repeats.
//
// The check visits only the earlier rows with the same correspondent, from the latest
// back, which gives the note a scan over every earlier row gives; the tests build that
// scan from the same parts.

#include <cstddef>
#include <string>
#include <vector>

#include "app/session.h"
#include "core/table.h"
#include "judging/descriptions.h"
#include "judging/participant_facts.h"

namespace quillmar::judging {

enum class RepeatTiming {
  kBeforeJudging,  // every QSO may be repeated
  kAfterJudging,   // only confirmed QSOs ("++", "+") may be repeated
};

// For each row, the first row of its tour range: a row whose tour number is not empty and
// differs from the last one seen starts a range; rows before the first such row form a
// range of their own from row 1. Element 0 is unused.
std::vector<std::size_t> TourRangeStarts(const core::Table& report);

// The contest's repeat switches, which the listeners' repeat check reads too.
struct RepeatSwitches {
  bool razn_bands = false;   // RaznBands: a repeat only on the same band
  bool razn_mode = false;    // RaznMode: a repeat only in the same mode
  bool consecutive = false;  // QSODrQSO
  bool in_tour = false;      // DrTurs
  bool by_minutes = false;   // Cherez_min
  int minutes = 0;           // Cherez_min_zn
  bool ssb_fm = false;       // SSB_FM: PH and FM are one mode

  static RepeatSwitches Of(const contest::ContestConfig& config);
};

class RepeatCheck {
 public:
  // The session must have a chosen contest.
  RepeatCheck(app::Session& session, RepeatTiming timing);

  // The whole check, every report that is not a listeners' report, in load order.
  void Run();

  // --- the parts of the check ---------------------------------------------------------
  bool Examines(std::size_t report) const;
  void BeginReport(std::size_t report);
  // Whether row e may be the earlier QSO at all (after judging: only a confirmed one).
  bool MayBeEarlier(std::size_t report, std::size_t e) const;
  // The consecutive rule: row c repeats row c - 1 (QSODrQSO).
  bool ConsecutiveRepeat(std::size_t report, std::size_t c) const;
  // The first row c may be compared with (DrTurs: the start of its tour range).
  std::size_t FirstCandidate(std::size_t report, std::size_t c,
                             const std::vector<std::size_t>& range_starts) const;
  // Same correspondent (upper-cased), and a repeat under the time, band and mode rules.
  bool RepeatOf(std::size_t report, std::size_t c, std::size_t e) const;
  // Writes the note naming row n into row c (report table and mirror table).
  void MarkRepeat(std::size_t report, std::size_t c, std::size_t n);

 private:
  bool SameMode(std::string_view earlier, std::string_view current) const;
  // The look-up through one report; it reads and marks that report alone.
  void CheckReport(std::size_t p);
  const core::Table& Table(std::size_t report) const { return session_.reports[report]->table; }

  app::Session& session_;
  RepeatTiming timing_;
  RepeatSwitches rules_;
  Language language_;
  ParticipantFactsList facts_;
};

// Band changes: the changes of band counted through a report (restarting in every tour
// with RaznTurs); every QSO after more than KolwoPerehods changes gets
// "JumpBand [k>N]"; column 16 holds the count at each QSO.
void CheckBandChanges(app::Session& session);

}  // namespace quillmar::judging
