/*
 * This file builds the judging test fixture: a Session in a fresh temporary home, with a contest
 * configuration loaded from INI-style text, plus helpers that add reports, subgroups and a second
 * day and read marks and notes back. The four contest texts combine KontrNumb and
 * NoDopolnKontrNumb in different ways, each with KolwoTurs=2 and DlitelTur=60. AddReport turns
 * each space-separated line into report cells and calls EnableJudging after every report. Snapshot
 * writes the tables, credit lists, warnings and journal into one text.
 */
#include "judging/fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <stdexcept>

#include "contest/conf_source.h"
#include "contest/contest_config.h"
#include "contest/subgroups.h"
#include "core/text.h"
#include "judging/run.h"

namespace quillmar::judging::test {

const char* const kSerialContest = R"([ContestName]
Contest_name=Тестовые соревнования
Contest_name_cbr=QLM-TEST
Name_cfg_file=QLM_TEST.cfg
[ContestKontrNumb]
KontrNumb=1
[ContestDopolnKontrNumb]
NoDopolnKontrNumb=1
[ContestTurs]
KolwoTurs=2
DlitelTur=60
)";

const char* const kAdditionalContest = R"([ContestName]
Contest_name_cbr=QLM-DN
[ContestKontrNumb]
KontrNumb=0
[ContestDopolnKontrNumb]
NoDopolnKontrNumb=0
[ContestTurs]
KolwoTurs=2
DlitelTur=60
)";

const char* const kBothContest = R"([ContestName]
Contest_name_cbr=QLM-BOTH
[ContestKontrNumb]
KontrNumb=1
[ContestDopolnKontrNumb]
NoDopolnKontrNumb=0
[ContestTurs]
KolwoTurs=2
DlitelTur=60
)";

const char* const kNoExchangeContest = R"([ContestName]
Contest_name_cbr=QLM-RST
[ContestKontrNumb]
KontrNumb=0
[ContestDopolnKontrNumb]
NoDopolnKontrNumb=1
[ContestTurs]
KolwoTurs=2
DlitelTur=60
)";

// mkdtemp replaces the XXXXXX suffix in place, which is why the pattern string is passed through
// data(). A null result throws, so no fixture exists without its folder.
Fixture::Fixture(std::string_view conf_source) {
  std::string pattern =
      (std::filesystem::path(::testing::TempDir()) / "qlm-judging-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
  home_ = pattern;
  session_ = std::make_unique<app::Session>(home_, prompter_, progress_);
  session_->report_folder = home_ / "reports";

  contest::ContestSetup setup;
  // The configuration text is wrapped into an in-memory container named test.ini and loaded from
  // those bytes.
  auto file = contest::TDataFile::FromBytes(contest::BuildContainer(conf_source, "test.ini").bytes);
  setup.config = contest::LoadContestConfig(file, home_);
  // The contest starts on 2021-03-05 at 12:00. The derived values are computed from these dates
  // and must be recomputed whenever they change, as SetSecondDay does.
  setup.dates.day1 = 5;
  setup.dates.month1 = 3;
  setup.dates.year1 = 2021;
  setup.dates.hour1 = 12;
  setup.derived = contest::Derive(setup.dates);
  setup.subgroups = contest::EmptySubgroupTable();
  session_->contest = std::move(setup);
}

// The session is destroyed before its home is removed. remove_all takes an error_code so that a
// failed cleanup does not throw from the destructor.
Fixture::~Fixture() {
  session_.reset();
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
}

// A "~" word becomes an empty cell, words after the thirteenth are ignored, and columns not
// reached stay empty. For example, the twelve words "14010 CW 2021-03-05 1200 UA1A 599 1 ~ UA2B
// 599 7 ~" fill columns 0 to 11, with 7 and 11 left empty.
std::vector<std::string> RowCells(std::string_view line) {
  std::vector<std::string> words = core::SplitWords(line);
  std::vector<std::string> cells(app::kReportColumns);
  for (std::size_t i = 0; i < words.size() && i < 13; ++i) {
    // Word 13 is the tour number (column 15); column 12, the mark, starts empty.
    std::size_t col = i < 12 ? i : static_cast<std::size_t>(app::ReportCol::kTour);
    cells[col] = words[i] == "~" ? "" : words[i];
  }
  return cells;
}

std::size_t Fixture::AddReport(const std::string& call, const std::vector<std::string>& rows,
                               const std::string& subgroup) {
  auto report = std::make_unique<app::Report>();
  report->name = call;
  report->call = call;
  // The subfolder is set only for the tree layout, while the distribution row always records the
  // subgroup.
  if (session_->settings.folder_layout == app::FolderLayout::kTree) report->subfolder = subgroup;
  app::SetReportHeading(report->table);
  for (const std::string& line : rows) report->table.AppendRow(RowCells(line));
  session_->reports.push_back(std::move(report));
  session_->participants.push_back(call);
  session_->distribution.AppendRow({call, subgroup, ""});
  EnableJudging(*session_);
  // The returned index matches the report's index in reports as long as both lists grow only
  // through this method.
  return session_->participants.size() - 1;
}

void Fixture::AddSubgroup(const std::string& name, const std::string& band_changes,
                          const std::string& swl) {
  core::Table& t = setup().subgroups;
  std::size_t row = t.AppendRow();
  t.SetCell(row, contest::SubgroupCol::kName, name);
  t.SetCell(row, contest::SubgroupCol::kBandChanges, band_changes);
  t.SetCell(row, contest::SubgroupCol::kSwl, swl);
}

// start counts minutes after midnight, so 600 gives hour2 10 and minute2 0 on 2021-03-06. The
// derived values are then recomputed from the changed dates.
void Fixture::SetSecondDay(int start) {
  setup().dates.second_day = true;
  setup().dates.day2 = 6;
  setup().dates.month2 = 3;
  setup().dates.year2 = 2021;
  setup().dates.hour2 = start / 60;
  setup().dates.minute2 = start % 60;
  setup().derived = contest::Derive(setup().dates);
}

std::string Fixture::Mark(std::size_t i, std::size_t row) const {
  return session_->reports[i]->table.CellText(row, app::ReportCol::kMark);
}

// The mirror is read through Cell and converted to a string, while the report table is read
// through CellText.
std::string Fixture::MirrorMark(std::size_t i, std::size_t row) const {
  return std::string(session_->reports[i]->mirror.Cell(row, app::ReportCol::kMark));
}

std::string Fixture::Note(std::size_t i, std::size_t row) const {
  return session_->reports[i]->unconfirmed.CellText(row, app::UnconfirmedCol::kNote);
}

// Row 0 is the heading, so the list holds QSO rows only, and element 0 is row 1.
std::vector<std::string> Fixture::Marks(std::size_t i) const {
  std::vector<std::string> out;
  for (std::size_t r = 1; r < session_->reports[i]->table.RowCount(); ++r)
    out.push_back(Mark(i, r));
  return out;
}

std::vector<std::string> Fixture::Notes(std::size_t i) const {
  std::vector<std::string> out;
  const core::Table& u = session_->reports[i]->unconfirmed;
  for (std::size_t r = 1; r < u.RowCount(); ++r) out.push_back(Note(i, r));
  return out;
}

bool Fixture::JournalHas(std::string_view line) const {
  const auto& lines = session_->journal.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

namespace {

// Each cell is followed by "|", one output line per row, under a "== name" header.
void Dump(std::string& out, const std::string& name, const core::Table& t) {
  out += "== " + name + "\n";
  for (std::size_t r = 0; r < t.RowCount(); ++r) {
    for (std::size_t c = 0; c < t.ColCount(); ++c) {
      out += t.Cell(r, c);
      out += '|';
    }
    out += '\n';
  }
}

}  // namespace

std::string Snapshot(const app::Session& s) {
  std::string out;
  for (std::size_t i = 0; i < s.reports.size(); ++i) {
    const app::Report& r = *s.reports[i];
    Dump(out, "table " + std::to_string(i), r.table);
    out += "== mirror " + std::to_string(i) + "\n";
    for (std::size_t row = 0; row < r.mirror.RowCount(); ++row) {
      // Only mirror columns from 12 onward are written, starting at the mark column.
      for (std::size_t c = 12; c < app::kReportColumns; ++c) {
        out += r.mirror.Cell(row, c);
        out += '|';
      }
      out += '\n';
    }
    Dump(out, "unconfirmed " + std::to_string(i), r.unconfirmed);
    Dump(out, "scratch " + std::to_string(i), r.scratch);
  }
  Dump(out, "distribution", s.distribution);
  Dump(out, "missing", s.missing_reports);
  Dump(out, "errors", s.error_stats);
  out += "== credit\n";
  for (const auto& c : s.points_credit) out += c + ",";
  out += "\n";
  for (const auto& c : s.mults_credit) out += c + ",";
  out += "\n== warnings\n" + s.warnings + "\n== journal\n" + s.journal.Text();
  return out;
}

}  // namespace quillmar::judging::test
