#pragma once
// Distribution of the participants into subgroups (flat report folder): every participant
// is placed into the subgroups whose criteria its report meets; the judge may correct any
// placement by hand. Participants placed nowhere stay in the unassigned list.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/report.h"
#include "app/session.h"
#include "contest/contest_config.h"
#include "core/table.h"

namespace quillmar::intake {

// The band names a derived band uses, by band index.
std::string_view DerivedBandName(int band_index);

// The mode of a report from its QSOs: "CW", "SSB" or "DIGI" when only that kind occurs,
// else (none, or several kinds) "MIXED".
std::string DerivedMode(const core::Table& report);

// The band of a report from its QSOs, over the bands the contest flags: "ALL" when every
// one of them is used, the band's name when exactly one is, and the used bands' names
// joined by "/" in band-plan order when several but not all are ("80M/40M"); empty when
// none is. Empty as well when the QSO lines do not follow the template (WTochKratTelo not
// 1). Throws app::BadFrequency for a band field that is not a number.
std::string DerivedBand(const core::Table& report, const contest::ContestConfig& config);

// Whether a participant meets definition `row` of the subgroup table: every criterion the
// definition fills gives "1" (met) or "0", an exclusion gives "2" when the text is absent,
// and the digits must equal the definition's own pattern ("0" empty, "1" filled, "2" "^").
// Throws for a failure that makes the pair an error (a band field that is not a number).
class SubgroupMatcher {
 public:
  SubgroupMatcher(std::string_view call, const app::Report& report,
                  const contest::ContestConfig& config)
      : call_(call), report_(report), config_(config) {}
  bool Matches(const core::Table& definitions, std::size_t row);

 private:
  bool HasHeaderLine(std::string_view tag, std::string_view value) const;
  const std::string& Mode();
  const std::string& Band();

  std::string_view call_;
  const app::Report& report_;
  const contest::ContestConfig& config_;
  std::optional<std::string> mode_;
  std::optional<std::string> band_;
};

// Distributes every participant (reloading the definitions from SOption.ini first), fills
// the distribution table, the row editors and the unassigned list, writes the journal and
// enables the run commands.
void Distribute(app::Session& session);

// The "Подгруппа" text of a row editor: the chosen names in offer order, joined by "/".
std::string ChoiceText(const app::SubgroupChoice& choice);

// Manual placement of participant `index` (its distribution row is index + 1): the chosen
// entries of the row's editor (with one subgroup per participant only the first counts).
// The unassigned list is left as it is.
void PlaceManually(app::Session& session, std::size_t index,
                   const std::vector<std::size_t>& chosen);

// Puts participant `index` into subgroup `name` alone, adding it to the row editor's
// choices when missing; every other choice is dropped, with several subgroups per
// participant too (how a disqualified participant leaves his subgroups).
void AddAndChooseSubgroup(app::Session& session, std::size_t index, std::string_view name);

// The report file behind a name of the unassigned list: flat folder, the file named like
// the call sign; folder tree, the report of the distribution row with that name in its
// sub-folder. nullopt when there is none.
std::optional<std::filesystem::path> UnassignedReportFile(const app::Session& session,
                                                          std::string_view name);

}  // namespace quillmar::intake
