/*
 * Places each participant into the subgroups defined in the settings file and lets the judge
 * correct placements. Distribute reloads the definitions and merges the participants into the
 * unassigned list. It then tests every participant against every definition in parallel with
 * SubgroupMatcher, and afterwards applies the outcomes one participant at a time to the
 * distribution table, the row editors, the journal and the progress gauge. SubgroupMatcher builds
 * a digit string from a report and compares it with one built from a definition; a report's mode
 * and band, when its header does not state them, come from DerivedMode and DerivedBand and are
 * worked out at most once per matcher. The later functions edit one row editor or find a report
 * file.
 */
#include "intake/distribution.h"

#include <array>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

#include "app/band_plan.h"
#include "contest/subgroups.h"
#include "core/files.h"
#include "core/ini.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "core/text.h"
#include "intake/read_reports.h"
#include "intake/report_files.h"

namespace quillmar::intake {

namespace {

using app::ReportCol;
using contest::SubgroupCol;

// Ordered by band index, which DerivedBandName uses directly as the position in this array.
constexpr std::array<std::string_view, app::kBandCount> kBandNames = {
    "160M", "80M",  "40M",  "30M", "20M", "17M", "15M", "12M",  "10M",  "2M",  "430",
    "1.2G", "2.4G", "5.6G", "10G", "24G", "47G", "76G", "122G", "134G", "241G"};

bool ContainsText(std::string_view text, std::string_view part) {
  // An empty part never counts as found, so an empty criterion cannot be met.
  return !part.empty() && text.find(part) != std::string_view::npos;
}

void WriteChoice(app::Session& session, std::size_t index) {
  session.distribution.SetCell(app::Session::DistributionRow(index),
                               app::DistributionCol::kSubgroup,
                               ChoiceText(session.subgroup_choices[index]));
}

}  // namespace

std::string_view DerivedBandName(int band_index) {
  if (band_index < 0 || band_index >= app::kBandCount) return {};
  return kBandNames[static_cast<std::size_t>(band_index)];
}

std::string DerivedMode(const core::Table& report) {
  bool cw = false, phone = false, digital = false;
  // Row 0 holds the headings, so QSO rows start at 1; a mode outside the three lists is ignored.
  for (std::size_t r = 1; r < report.RowCount(); ++r) {
    std::string_view m = report.Cell(r, ReportCol::kMode);
    if (m == "CW") {
      cw = true;
    } else if (m == "PH" || m == "AM" || m == "FM") {
      phone = true;
    } else if (m == "PS" || m == "PM" || m == "PO" || m == "MF" || m == "RY") {
      digital = true;
    }
  }
  // CW plus RY rows give 2 kinds and "MIXED"; a report with no recognised mode gives 0 kinds and
  // "MIXED" as well.
  int kinds = int{cw} + int{phone} + int{digital};
  if (kinds != 1) return "MIXED";
  return cw ? "CW" : phone ? "SSB" : "DIGI";
}

std::string DerivedBand(const core::Table& report, const contest::ContestConfig& config) {
  // The empty result matches no definition band, because Matches only looks at the derived band
  // when the definition's band is not empty.
  if (config.Int(contest::ConfKey::kWTochKratTelo) != 1) return {};
  std::array<bool, app::kBandCount> used{};
  for (std::size_t r = 1; r < report.RowCount(); ++r) {
    std::string_view field = report.Cell(r, ReportCol::kBand);
    // Read as the band plan reads a frequency: only "." separates decimals.
    auto value = field.find(',') == std::string_view::npos ? core::ParseDouble(field)
                                                            : std::nullopt;
    if (!value) throw app::BadFrequency("not a frequency: " + std::string(field));
    // Plan rows of bands the contest does not use are skipped; a frequency inside several used
    // rows marks each of those bands.
    for (const app::BandRow& row : app::kBandPlan) {
      if (config.UsesBand(row.band) && *value >= static_cast<double>(row.lower) &&
          *value <= static_cast<double>(row.upper)) {
        used[static_cast<std::size_t>(row.band)] = true;
      }
    }
  }
  int count = 0;
  std::string names;
  for (int b = 0; b < app::kBandCount; ++b) {
    if (!used[static_cast<std::size_t>(b)]) continue;
    ++count;
    if (!names.empty()) names += '/';
    names += DerivedBandName(b);
  }
  // With two contest bands both in use the result is "ALL"; with only 80M in use it is "80M".
  if (count == config.BandCount()) return "ALL";
  return names;
}

bool SubgroupMatcher::HasHeaderLine(std::string_view tag, std::string_view value) const {
  std::string line = std::string(tag) + ": " + std::string(value);
  std::string with_blank = line + " ";
  for (const std::string& l : report_.header_lines) {
    // Tag and value are compared without regard to case, and at most one trailing blank is
    // allowed: "category-mode: cw " matches CATEGORY-MODE and CW, but a line with two trailing
    // blanks does not.
    if (core::EqualsNoCase(l, line) || core::EqualsNoCase(l, with_blank)) return true;
  }
  return false;
}

const std::string& SubgroupMatcher::Mode() {
  // Derived on first use only, since most definitions may not need it; if DerivedBand throws,
  // band_ stays empty and the next call throws again.
  if (!mode_) mode_ = DerivedMode(report_.table);
  return *mode_;
}

const std::string& SubgroupMatcher::Band() {
  if (!band_) band_ = DerivedBand(report_.table, config_);
  return *band_;
}

bool SubgroupMatcher::Matches(const core::Table& defs, std::size_t row) {
  std::string pattern, result;
  // Pattern digit c lines up with the c-th result digit appended below, so a definition that fills
  // only columns 1 and 4 needs the result "100100".
  for (int c = 1; c <= 6; ++c) {
    std::string_view v = defs.Cell(row, static_cast<std::size_t>(c));
    pattern += v.empty() ? '0' : v.find('^') != std::string_view::npos ? '2' : '1';
  }
  auto digit = [](bool met) { return met ? '1' : '0'; };

  std::string_view call_part = defs.Cell(row, SubgroupCol::kCallPart);
  // Calls compare upper-cased: "ua" in a definition still finds UA1A, as "lz0dv" in a
  // report's CALLSIGN line is read as LZ0DV.
  result += digit(ContainsText(core::ToUpper(call_), core::ToUpper(call_part)));
  std::string_view op = defs.Cell(row, SubgroupCol::kOperator);
  result += digit(!op.empty() && HasHeaderLine("CATEGORY-OPERATOR", op));
  std::string_view band = defs.Cell(row, SubgroupCol::kBand);
  // The derived band is consulted only when no header line matches, so BadFrequency can only arise
  // then.
  result += digit(!band.empty() && (HasHeaderLine("CATEGORY-BAND", band) || Band() == band));
  std::string_view mode = defs.Cell(row, SubgroupCol::kMode);
  result += digit(!mode.empty() && (HasHeaderLine("CATEGORY-MODE", mode) || Mode() == mode));
  std::string_view power = defs.Cell(row, SubgroupCol::kPower);
  result += digit(!power.empty() && HasHeaderLine("CATEGORY-POWER", power));

  std::string_view sent = defs.Cell(row, SubgroupCol::kSentExchange);
  if (sent.empty()) {
    result += '0';
  } else {
    // An exclusion is a trailing '^'; when the text is absent it yields '2', matching the
    // pattern's '2', and when present it yields '0'. Only the first QSO row's sent exchange is
    // searched.
    bool exclusion = sent.ends_with('^');
    if (exclusion) sent.remove_suffix(1);
    bool found = ContainsText(core::ToUpper(report_.table.Cell(1, ReportCol::kSentExch)),
                              core::ToUpper(sent));
    result += exclusion ? (found ? '0' : '2') : digit(found);
  }
  return result == pattern;
}

std::string ChoiceText(const app::SubgroupChoice& choice) {
  std::string text;
  // names and chosen run in parallel, in offer order.
  for (std::size_t k = 0; k < choice.names.size(); ++k) {
    if (!choice.chosen[k]) continue;
    if (!text.empty()) text += '/';
    text += choice.names[k];
  }
  return text;
}

void Distribute(app::Session& session) {
  if (!session.HasContest()) return;
  core::Stopwatch phase;
  const std::string& cbr = session.contest->config.Text(contest::ConfKey::kContest_name_cbr);
  // The definitions are read again on each run, so edits to the settings file take effect; the
  // file is found in home without regard to case.
  session.contest->subgroups = contest::LoadSubgroups(
      core::IniFile(core::ResolveNoCase(session.home(), app::kSettingsFileName)), cbr);
  const core::Table& defs = session.contest->subgroups;
  session.journal.Separator();
  session.journal.Line("Распределение участников по подгруппам...");

  // Each call stands once in the unassigned list; a placed one is struck out at the end.
  std::unordered_map<std::string, std::size_t> unassigned_at;
  // For a duplicated name, emplace keeps the index of its first occurrence.
  for (std::size_t k = 0; k < session.unassigned.size(); ++k) {
    unassigned_at.emplace(session.unassigned[k], k);
  }
  for (const std::string& call : session.participants) {
    // Each call is added at most once, and a new one's index equals its position after push_back.
    if (unassigned_at.emplace(call, session.unassigned.size()).second) {
      session.unassigned.push_back(call);
    }
  }
  // This runs parallel to unassigned, including calls left from earlier runs.
  std::vector<bool> placed(session.unassigned.size(), false);

  const std::size_t n = session.participants.size();
  session.distribution.SetRowCount(1);
  session.distribution.SetRowCount(n + 1);
  app::SubgroupChoice offer;
  for (std::size_t r = 1; r < defs.RowCount(); ++r) {
    offer.names.emplace_back(defs.Cell(r, SubgroupCol::kName));
  }
  offer.chosen.assign(offer.names.size(), false);
  // Every participant starts from the same offer, with nothing chosen; offer entry k is definition
  // row k + 1.
  session.subgroup_choices.assign(n, offer);

  const bool several = session.settings.subgroup_entry == app::SubgroupEntry::kSeveral;
  core::Progress& progress = session.progress();
  progress.SetColour(core::GaugeColour::kAlternate);
  // Whether each definition matches reads the participant's report alone: worked out for
  // all participants side by side, then taken over in participant order.
  enum class Outcome : std::uint8_t { kNo, kMatches, kBadFrequency };
  const std::size_t rows = defs.RowCount();
  std::vector<Outcome> outcomes(n * rows, Outcome::kNo);
  // Worker i writes only its own slice outcomes[i*rows .. i*rows+rows), and slot 0 of each slice
  // stays unused; the journal, prompter, tables and progress gauge are touched only in the serial
  // loop below.
  core::ParallelFor(n, [&](std::size_t i) {
    SubgroupMatcher matcher(session.participants[i], *session.reports[i], session.contest->config);
    for (std::size_t r = 1; r < rows; ++r) {
      Outcome& outcome = outcomes[i * rows + r];
      try {
        if (matcher.Matches(defs, r)) outcome = Outcome::kMatches;
      } catch (const app::BadFrequency&) {
        outcome = Outcome::kBadFrequency;
      }
    }
  });
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& call = session.participants[i];
    session.distribution.SetCell(app::Session::DistributionRow(i), app::DistributionCol::kCall,
                                 call);
    app::SubgroupChoice& choice = session.subgroup_choices[i];
    for (std::size_t r = 1; r < rows; ++r) {
      const Outcome outcome = outcomes[i * rows + r];
      if (outcome == Outcome::kMatches) {
        session.journal.Line("Определение подгруппы для " + call);
        // With one subgroup per participant, each later match clears the earlier ones, so the last
        // matching row wins: if rows 2 and 5 match, only entry 4 stays chosen.
        if (!several) choice.chosen.assign(choice.chosen.size(), false);
        choice.chosen[r - 1] = true;
        WriteChoice(session, i);
        // The call is certain to be in the map, since every participant was inserted above.
        placed[unassigned_at[call]] = true;
      } else if (outcome == Outcome::kBadFrequency) {
        // The band rule of a definition needs the report's frequency as a number.
        session.prompter().Message("Ошибка определения подгруппы", "ERROR: отчет " + call,
                                   core::MessageIcon::kError);
      }
      progress.ProcessPending();
    }
    progress.SetPosition(i);
  }
  std::vector<std::string> still;
  for (std::size_t k = 0; k < session.unassigned.size(); ++k) {
    // Moving keeps the remaining calls in their order.
    if (!placed[k]) still.push_back(std::move(session.unassigned[k]));
  }
  session.unassigned = std::move(still);

  session.StopTiming();
  session.journal.Duration("Распределение участников по подгруппам", phase.Elapsed(), false);
  SetRunCommandsAfterReading(session);
}

void PlaceManually(app::Session& session, std::size_t index,
                   const std::vector<std::size_t>& chosen) {
  // An index outside the row editors is ignored.
  if (index >= session.subgroup_choices.size()) return;
  app::SubgroupChoice& choice = session.subgroup_choices[index];
  choice.chosen.assign(choice.names.size(), false);
  for (std::size_t k : chosen) {
    if (k < choice.names.size()) choice.chosen[k] = true;
    // In single mode the loop stops after the first entry whether or not it was in range, so an
    // out-of-range first index leaves nothing chosen.
    if (session.settings.subgroup_entry != app::SubgroupEntry::kSeveral) break;
  }
  WriteChoice(session, index);
}

void AddAndChooseSubgroup(app::Session& session, std::size_t index, std::string_view name) {
  if (index >= session.subgroup_choices.size()) return;
  app::SubgroupChoice& choice = session.subgroup_choices[index];
  std::size_t k = 0;
  while (k < choice.names.size() && choice.names[k] != name) ++k;
  if (k == choice.names.size()) {
    choice.names.emplace_back(name);
    choice.chosen.push_back(false);
  }
  // Even where several subgroups may be chosen, the other choices go: a participant moved
  // to the control subgroup must not stay ranked in the subgroups he entered.
  choice.chosen.assign(choice.names.size(), false);
  choice.chosen[k] = true;
  WriteChoice(session, index);
}

std::optional<std::filesystem::path> UnassignedReportFile(const app::Session& session,
                                                          std::string_view name) {
  // Flat layout: the file named SafeFileName(name) + ".cbr" is looked up in the report folder
  // without regard to case.
  if (session.settings.folder_layout != app::FolderLayout::kTree) {
    return core::FindNoCase(session.report_folder, core::SafeFileName(name) + ".cbr");
  }
  // Tree layout: the first distribution row with this call gives the sub-folder through its
  // subgroup cell.
  std::size_t row = session.distribution.FindInColumn(
      static_cast<std::size_t>(app::DistributionCol::kCall), name);
  if (row == core::Table::npos) return std::nullopt;
  return ReportFileIn(session, session.distribution.Cell(row, app::DistributionCol::kSubgroup),
                      name);
}

}  // namespace quillmar::intake
