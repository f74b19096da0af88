/*
 * Writes UBN text reports. OptionsFor turns the session's settings and the chosen contest's values
 * into UbnOptions, ReportOf gathers one participant's call, file name, subgroups and report
 * pointer, and Lines builds the header, the QSO lines and the closing text that Bytes encodes for
 * WriteAs. WriteUbnFiles drives this over all reports: stems are handed out in load order by
 * UniqueUbnStem, each block of 64 files is written in parallel, and the outcomes are journalled
 * back in load order, rethrowing the first failure.
 */
#include "output/ubn_writer.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

#include "contest/schema.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "core/text.h"
#include "output/participants.h"
#include "refdata/locator.h"

namespace quillmar::output {

namespace {

namespace fs = std::filesystem;
using app::ReportCol;
using app::UnconfirmedCol;

// The header rule and the closing rule both span 84 characters; the static_assert keeps the
// closing text at that width.
constexpr std::size_t kRuleWidth = 84;
constexpr std::string_view kClosingRule =
    "--------------------------------- QLM by Zelkor ------------------------------------";
static_assert(kClosingRule.size() == kRuleWidth);

std::string Col(const core::Table& table, std::size_t row, ReportCol col) {
  return table.CellText(row, col);
}

// The widths of the line's fields: a shorter text is padded, a longer one stands whole.
constexpr std::size_t kCallWidth = 13;
constexpr int kNumberWidth = 4;
constexpr int kFrequencyWidth = 6;
constexpr int kQrbWidth = 4;

// A call left-aligned in kCallWidth characters.
std::string C13(std::string_view call) {
  std::string out(call);
  // Padding counts characters with core::CharLength, not bytes, so a call with multi-byte letters
  // still fills 13 visible places; a call of 13 or more is left as it is.
  for (std::size_t n = core::CharLength(call); n < kCallWidth; ++n) out.push_back(' ');
  return out;
}

std::string QsoNumber(std::string_view number) {
  // For number "7" this gives "QSO   7 : ".
  return "QSO" + refdata::PadLeft(kNumberWidth, number, ' ') + " : ";
}

std::string Frequency(const core::Table& source, std::size_t row) {
  return refdata::PadLeft(kFrequencyWidth, source.Cell(row, ReportCol::kBand), ' ');
}

}  // namespace

std::string UbnDate(int day, int month, int year) {
  // UbnDate(5, 3, 2011) gives "05-03-2011"; the year gets no padding.
  auto two = [](int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); };
  return two(day) + "-" + two(month) + "-" + std::to_string(year);
}

std::string UbnQrbField(std::string_view sent_locator, std::string_view received_locator) {
  std::string own(sent_locator);
  std::string other(received_locator);
  // Both are tested before either answer is used: the test also upper-cases its locator.
  bool own_ok = refdata::IsQthLocator(own);
  bool other_ok = refdata::IsQthLocator(other);
  // An invalid locator on either side yields four blanks, the same width as a valid distance.
  if (!own_ok || !other_ok) return std::string(kQrbWidth, ' ');
  std::int64_t km = refdata::RoundedKm(refdata::LocatorQrb(own, other).distance_km);
  return refdata::PadLeft(kQrbWidth, std::to_string(km), ' ');
}

UbnOptions UbnWriter::OptionsFor(const app::Session& session) {
  const contest::ContestSetup& setup = ChosenContest(session);
  UbnOptions options;
  options.russian = session.settings.ubn_language == app::Language::kRussian;
  options.all_qsos = session.settings.ubn_content == app::UbnContent::kAllQsos;
  options.with_qrb = session.settings.ubn_with_qrb;
  options.locator_exchange = setup.config.Bool(contest::ConfKey::kQTHLocDopolnKontrNumb);
  options.contest_cbr = setup.config.Text(contest::ConfKey::kContest_name_cbr);
  options.date = UbnDate(setup.dates.day1, setup.dates.month1, setup.dates.year1);
  // The closing lines follow the UBN language: the Russian or the English thanks text of the
  // judging settings.
  options.closing = options.russian ? setup.judging.thanks_ru : setup.judging.thanks_en;
  return options;
}

// at() throws std::out_of_range for an index past the loaded reports.
UbnReport UbnWriter::ReportOf(const app::Session& session, std::size_t index) {
  const app::Report& report = *session.reports.at(index);
  UbnReport out;
  // The participants list's call is used when it has an entry for this index; otherwise the
  // report's own call.
  out.call = index < session.participants.size() ? session.participants[index] : report.call;
  out.file_name = report.name;
  std::vector<std::string> subgroups = SubgroupsOf(session, index);
  for (std::size_t k = 0; k < subgroups.size(); ++k) {
    if (k > 0) out.category += ", ";
    out.category += subgroups[k];
  }
  out.listener = IsListenersReport(session, index);
  // Only a pointer is kept, so the UbnReport must not outlive the session that holds the report.
  out.report = &report;
  return out;
}

std::vector<std::string> UbnWriter::Lines(const UbnReport& report) const {
  const bool ru = options_.russian;
  std::vector<std::string> lines = {(ru ? "ПОЗЫВНОЙ: " : "CALLSIGN: ") + report.call,
                                    (ru ? "СОРЕВНОВАНИЯ: " : "CONTEST: ") + options_.contest_cbr,
                                    (ru ? "КАТЕГОРИЯ: " : "CATEGORY: ") + report.category,
                                    (ru ? "ДАТА: " : "DATE: ") + options_.date,
                                    std::string(kRuleWidth, '-'),
                                    "",
                                    options_.with_qrb ? "UBN reports (with QRB):" : "UBN reports:",
                                    ""};
  for (std::string& line : QsoLines(report)) lines.push_back(std::move(line));
  lines.emplace_back();
  lines.emplace_back(kClosingRule);
  lines.emplace_back();
  for (const std::string& line : options_.closing) lines.push_back(line);
  return lines;
}

std::vector<std::string> UbnWriter::QsoLines(const UbnReport& report) const {
  std::vector<std::string> lines;
  // A UbnReport without a report gets no QSO lines; Lines still writes the header and the closing
  // text.
  if (!report.report) return lines;
  const app::Report& source = *report.report;
  const core::Table& table = source.table;
  const core::Table& unconfirmed = source.unconfirmed;
  // Maps an unconfirmed row to the report row it cites, or 0 when UnconfirmedAt returns null.
  auto row_of = [&](std::size_t u) {
    const app::UnconfirmedRow* row = source.UnconfirmedAt(u);
    return row ? std::size_t{row->row} : std::size_t{0};
  };
  if (!options_.all_qsos) {
    // Errors-only layout: every unconfirmed row from 1 on, numbered by the report row it cites,
    // with an empty date and its note as the last field.
    for (std::size_t u = 1; u < unconfirmed.RowCount(); ++u) {
      lines.push_back(QsoLine(unconfirmed, u, std::to_string(row_of(u)), {},
                              unconfirmed.Cell(u, UnconfirmedCol::kNote), report.listener));
    }
    return lines;
  }
  // Report row -> the first unconfirmed row that cites it.
  std::unordered_map<std::size_t, std::size_t> cited;
  // emplace never overwrites, so when two unconfirmed rows cite one report row, the first one's
  // note is used.
  for (std::size_t u = 1; u < unconfirmed.RowCount(); ++u) cited.emplace(row_of(u), u);
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    std::string number = std::to_string(r);
    std::string_view date = table.Cell(r, ReportCol::kDate);
    // A confirmed QSO is printed from the report table with its mark; an unconfirmed one is
    // printed from its first citing unconfirmed row, and one that no row cites is left out. Either
    // way the number is the report row r.
    if (source.VerdictAt(r).Confirmed()) {
      lines.push_back(
          QsoLine(table, r, number, date, table.Cell(r, ReportCol::kMark), report.listener));
      continue;
    }
    auto it = cited.find(r);
    if (it == cited.end()) continue;
    lines.push_back(QsoLine(unconfirmed, it->second, number, date,
                            unconfirmed.Cell(it->second, UnconfirmedCol::kNote), report.listener));
  }
  return lines;
}

std::string UbnWriter::QsoLine(const core::Table& source, std::size_t row, std::string_view number,
                               std::string_view date, std::string_view last, bool listener) const {
  std::string line =
      QsoNumber(number) + Frequency(source, row) + "  " + Col(source, row, ReportCol::kMode) + "  ";
  // Listener layout: both calls padded to 13, single spaces between the exchange fields, no date
  // and no distance.
  if (listener) {
    line += Col(source, row, ReportCol::kTime) + "  " + C13(source.Cell(row, ReportCol::kOwnCall)) +
            " " + Col(source, row, ReportCol::kSentNr) + " " +
            Col(source, row, ReportCol::kSentExch) + " " + C13(source.Cell(row, ReportCol::kCall)) +
            " " + Col(source, row, ReportCol::kRcvdNr) + " " +
            Col(source, row, ReportCol::kRcvdExch);
  } else if (!options_.all_qsos) {
    // In the errors-only layout a line carries only the time and the worked call after the mode.
    line += Col(source, row, ReportCol::kTime) + "  " + Col(source, row, ReportCol::kCall);
  } else {
    line += std::string(date) + "  " + Col(source, row, ReportCol::kTime) + "  " +
            C13(source.Cell(row, ReportCol::kOwnCall)) + "  " +
            Col(source, row, ReportCol::kSentNr) + "  " + Col(source, row, ReportCol::kSentExch) +
            "  " + C13(source.Cell(row, ReportCol::kCall)) + "  " +
            Col(source, row, ReportCol::kRcvdNr) + "  " + Col(source, row, ReportCol::kRcvdExch);
    // The distance is added only when the judge asked for it and the contest's exchange holds
    // locators; the sent and received exchanges are taken as the two locators.
    if (options_.with_qrb && options_.locator_exchange) {
      line += " : " + UbnQrbField(source.Cell(row, ReportCol::kSentExch),
                                  source.Cell(row, ReportCol::kRcvdExch));
    }
  }
  // The last field is the note in an unconfirmed row or the mark in a confirmed one.
  line += " : ";
  line += last;
  return line;
}

std::string UbnWriter::Bytes(const UbnReport& report) const {
  // The lines are joined with CR LF first and the whole text is then converted from UTF-8 to
  // Windows-1251.
  return core::Utf8ToCp1251(core::JoinCrLf(Lines(report)));
}

std::string UbnWriter::FileStem(const UbnReport& report) {
  // A call holding '/' or '\', such as a portable call, would name a subfolder, so the report
  // file's name is used instead; either passes through core::SafeFileName.
  bool separator = report.call.find_first_of("/\\") != std::string::npos;
  return core::SafeFileName(separator ? report.file_name : report.call);
}

fs::path UbnWriter::Write(const fs::path& folder, const UbnReport& report) const {
  return WriteAs(folder, FileStem(report), report);
}

fs::path UbnWriter::WriteAs(const fs::path& folder, const std::string& stem,
                            const UbnReport& report) const {
  fs::path file = folder / (stem + ".UBN");
  // Written through core::WriteFileAtomic, replacing a file of the same name.
  core::WriteFileAtomic(file, Bytes(report));
  return file;
}

std::string UniqueUbnStem(const UbnReport& report, std::unordered_set<std::string>& used) {
  // Names are compared upper-cased: on a folder shared with a case-blind system "ua1a.UBN"
  // and "UA1A.UBN" are one file.
  auto take = [&](const std::string& stem) { return used.insert(core::ToUpper(stem)).second; };
  // Tries the stem from FileStem, then the report file's name, then that name with "_2", "_3" and
  // so on; with no file name the base is the stem itself, so a clash goes straight to the numbered
  // names.
  std::string stem = UbnWriter::FileStem(report);
  if (take(stem)) return stem;
  const std::string base =
      report.file_name.empty() ? stem : core::SafeFileName(report.file_name);
  if (take(base)) return base;
  // The loop always ends, since `used` is finite and each n gives a new name.
  for (int n = 2;; ++n) {
    std::string numbered = base + "_" + std::to_string(n);
    if (take(numbered)) return numbered;
  }
}

CommandResult WriteUbnFiles(const app::Session& session, const fs::path& folder,
                            core::Journal& journal, core::Progress* progress) {
  core::Stopwatch watch;
  UbnWriter writer(UbnWriter::OptionsFor(session));
  CommandResult result;
  auto end_block = [&] {
    auto elapsed = watch.Elapsed();
    result.seconds = elapsed.count() / 1000;
    journal.Separator();
    journal.Duration("Передача UBN в TXT файлы", elapsed);
    journal.Separator();
  };
  std::unordered_set<std::string> used;
  if (progress) {
    progress->SetStage("UBN");
    // Positions run from 0 to the last report's index; no reports gives a maximum of 0.
    progress->SetMaximum(session.reports.empty() ? 0 : session.reports.size() - 1);
  }
  // The names are given out in load order; the files of a block of reports are made and
  // written on every thread; the journal follows the load order again.
  constexpr std::size_t kBlock = 64;
  struct Item {
    UbnReport report;
    std::string wanted;
    std::string stem;
    fs::path file;
    std::exception_ptr error;
  };
  // The 64 items are reused for every block, so each field a block relies on is set again for
  // every item below.
  std::vector<Item> items(kBlock);
  try {
    const std::size_t n = session.reports.size();
    for (std::size_t first = 0; first < n; first += kBlock) {
      const std::size_t count = std::min(kBlock, n - first);
      // Stems are chosen here on one thread, before the parallel step, so `used` is never touched
      // concurrently and the names follow load order.
      for (std::size_t k = 0; k < count; ++k) {
        Item& item = items[k];
        item.report = UbnWriter::ReportOf(session, first + k);
        item.wanted = UbnWriter::FileStem(item.report);
        item.stem = UniqueUbnStem(item.report, used);
        // The error is cleared so that a failure stored by an earlier block is not rethrown for
        // this one.
        item.error = nullptr;
      }
      core::ParallelFor(count, [&](std::size_t k) {
        Item& item = items[k];
        try {
          item.file = writer.WriteAs(folder, item.stem, item.report);
        } catch (...) {
          // Each failure is stored with its item so the whole block finishes and the first failure
          // in load order is rethrown below.
          item.error = std::current_exception();
        }
      });
      for (std::size_t k = 0; k < count; ++k) {
        const Item& item = items[k];
        if (progress) {
          progress->ProcessPending();
          progress->SetPosition(first + k);
        }
        // The rename notice comes before a possible rethrow, so even a file that then fails to
        // write has its new name journalled.
        if (item.stem != item.wanted) {
          journal.Line("Файл " + item.wanted + ".UBN уже сохранён для другого отчета: UBN отчета " +
                       item.report.file_name + " сохраняется как " + item.stem + ".UBN");
        }
        if (item.error) std::rethrow_exception(item.error);
        result.files.push_back(item.file);
        journal.Line("Файл " + item.stem + ".UBN" + " успешно сохранён!");
      }
    }
  } catch (...) {
    // The duration lines are journalled before the exception is passed on, so a failed run still
    // ends its block.
    end_block();
    throw;
  }
  end_block();
  return result;
}

}  // namespace quillmar::output
