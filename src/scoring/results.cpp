/*
 * Builds a session's result tables by running one ResultBuilder through a fixed order. Prepare
 * loads the judging settings and the column map, and CreateTables makes one table per subgroup
 * definition plus the extra ones and works out who belongs where. ScoreAll scores each participant
 * in each of his subgroups, then the no-log rule, the extra tables, sorting and place numbering
 * follow. Scoring writes into a private Scored bundle that Commit copies into session_.results in
 * participant order, so the serial and threaded paths append rows alike. The column map is shared
 * by every helper: a column that is not displayed gets a negative index, and writes to it are
 * skipped.
 */
#include "scoring/results.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "app/band_plan.h"
#include "app/result_columns.h"
#include "contest/judging_settings.h"
#include "contest/subgroups.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "core/prompter.h"
#include "judging/marks.h"
#include "judging/participant_facts.h"
#include "scoring/extra_tables.h"
#include "scoring/multipliers.h"
#include "scoring/participation.h"
#include "scoring/points.h"
#include "scoring/results_filter.h"
#include "scoring/results_membership.h"
#include "scoring/results_names.h"
#include "scoring/sort.h"
#include "scoring/swl.h"

namespace quillmar::scoring {
namespace {

using app::ReportCol;
using app::ResultColumn;
using contest::ConfKey;

// Holds what one build shares across its steps. Each BuildResultTables call makes a fresh one and
// runs it once; ctx_ is the build's own context, and worker threads score with contexts forked
// from it.
class ResultBuilder {
 public:
  explicit ResultBuilder(ScoringContext& ctx)
      : ctx_(ctx), session_(ctx.session()), config_(ctx.config()) {}

  ResultBuild Run();

 private:
  // Col gives the column's place among the displayed columns, or a negative number when it is
  // hidden; Shown, Set and Get all rest on that test.
  int Col(ResultColumn column) const { return app::ResultColumnIndex(map_, column); }
  bool Shown(ResultColumn column) const { return Col(column) >= 0; }
  void Set(core::Table& table, std::size_t row, ResultColumn column, std::string_view text) {
    if (Shown(column)) table.SetCell(row, static_cast<std::size_t>(Col(column)), text);
  }
  // A hidden column reads as an empty string. Result and Multipliers check Shown before they parse
  // such a cell.
  std::string Get(const core::Table& table, std::size_t row, ResultColumn column) const {
    return Shown(column) ? table.CellText(row, static_cast<std::size_t>(Col(column))) : "";
  }

  // What scoring one participant gives, made on any thread and taken over in participant
  // order: his rows (one per subgroup) in a table of the result columns, the journal lines,
  // the messages, the QRB records and the filter counts, or the error that stopped it.
  struct Scored {
    // Rows are pushed in step with the appends to `table`, which starts with no heading row, so
    // rows[k] describes table row k.
    struct Row {
      std::size_t subgroup = 0;
      std::size_t removed = 0;  // rows the subgroup's filter took out
    };
    core::Table table;
    std::vector<Row> rows;
    core::Journal journal;
    core::RecordingPrompter messages;
    std::vector<QrbRecord> qrb;
    // Rows scored before the error still go into the session; Commit throws only after taking them
    // over.
    std::exception_ptr error;
  };

  void Prepare();
  void CreateTables();
  void ScoreAll();
  // Scores participant i in every subgroup he belongs to, with `ctx`; an error is kept in
  // what it gives, for Commit to throw after taking the rows over.
  Scored ScoreParticipant(std::size_t i, ScoringContext& ctx);
  // Takes over what scoring participant i gave: rows, journal, messages, records.
  void Commit(std::size_t i, Scored& out);
  // Scores participant i in subgroup s (`keep_marks`: a filter's marks stay in the report).
  void Score(std::size_t i, std::size_t s, ScoringContext& ctx, Scored& out, bool keep_marks);
  // Returns the confirmed points (empty when neither they nor the result are shown).
  std::string Points(std::size_t i, bool listener, ScoringContext& ctx, core::Table& table,
                     std::size_t row, core::Journal& journal);
  void Multipliers(std::size_t i, ScoringContext& ctx, core::Table& table, std::size_t row,
                   core::Journal& journal);
  void Result(core::Table& table, std::size_t row, const std::string& points);
  void Order();
  void ReportUnassigned();
  std::vector<std::string> MaxQrbLines() const;

  // The build's own context: it speaks to the judge directly, keeps the QRB records and receives
  // the forks' records.
  ScoringContext& ctx_;
  app::Session& session_;
  const contest::ContestConfig& config_;
  // Filled in Prepare; every Col call made before that reads an empty map.
  std::vector<int> map_;
  // The number of subgroup tables, so also the index in session_.results where the extra tables
  // begin. Order and ApplyNoLogRule use it to tell the two kinds apart.
  std::size_t subgroup_tables_ = 0;
  // The width of every per-participant scratch table, equal to the number of displayed columns.
  std::size_t columns_ = 0;
  // Membership and the listener flag per participant, worked out only once the subgroup list is
  // final.
  judging::ParticipantFactsList facts_;
  // Indexed by subgroup definition row. Row 0 (the heading) and subgroups without a filter hold
  // nullopt.
  std::vector<std::optional<SubgroupFilter>> subgroup_filters_;
};

// Order comes after the no-log rule and the extra tables, so it sorts and numbers the final rows.
// The QRB records are turned into lines before they are cleared, and the next build starts with
// none.
ResultBuild ResultBuilder::Run() {
  Prepare();
  CreateTables();
  ScoreAll();
  ApplyNoLogRule(session_, subgroup_tables_);
  // The extra tables are filled only when their definition has data rows; otherwise the journal
  // gets no such line.
  if (session_.contest->judging.extra_tables.DataRowCount() > 0) {
    session_.journal.Separator();
    session_.journal.Line("Заполнение дополнительных подгрупп...");
    FillExtraTables(session_, subgroup_tables_);
  }
  Order();
  session_.journal.Separator();
  ReportUnassigned();
  ResultBuild build;
  build.max_qrb_lines = MaxQrbLines();
  ctx_.qrb_records().Clear();
  return build;
}

void ResultBuilder::ScoreAll() {
  core::Progress& progress = session_.progress();
  // The maximum is the last participant index. An empty list gives 0, where size() - 1 would wrap
  // around.
  progress.SetMaximum(session_.participants.empty() ? 0 : session_.participants.size() - 1);
  // Participants beyond the end of the reports list are never scored, and neither is anyone whose
  // report entry is null.
  const std::size_t n = std::min(session_.participants.size(), session_.reports.size());
  // A filter whose marks stay in the report changes what the participants after him read
  // of it (their correspondents' confirmed QSOs): then they are scored one after the other.
  bool marks_kept = false;
  // Marks are kept only with filter_messages on, so without it the filters alone do not force
  // serial scoring.
  if (session_.settings.filter_messages) {
    for (const auto& filter : subgroup_filters_) marks_kept |= filter.has_value();
  }
  const std::size_t threads = core::WorkerThreads();
  // One worker thread, or fewer than two participants, also takes the serial path. It scores with
  // ctx_ itself, so messages and records go straight to the build.
  if (marks_kept || threads <= 1 || n < 2) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!session_.reports[i]) continue;
      Scored out = ScoreParticipant(i, ctx_);
      Commit(i, out);
    }
    return;
  }
  // Otherwise every participant reads only the verdicts, which stay as they are: a block
  // of participants is scored on every thread, each with a context of its own, and taken
  // over in participant order.
  const contest::JudgingSettings& judging = ctx_.judging();
  // Runs on ctx_ before the contexts are forked from it, and only when report points or report
  // multipliers are judged.
  if (judging.report_points || judging.report_mults) ctx_.CountAllConfirmedCorrespondents();
  std::vector<std::unique_ptr<ScoringContext>> contexts;
  // One context per worker, picked by the worker number ParallelFor hands in, so no two running
  // tasks share a context.
  for (std::size_t t = 0; t < threads; ++t) contexts.push_back(ctx_.Fork());
  // Blocks limit how many Scored bundles are held at once. For example, 70 participants give
  // blocks of 32, 32 and 6, each committed before the next block is scored.
  constexpr std::size_t kBlock = 32;
  // The slots are reused across blocks. A slot whose participant has no report keeps older
  // contents, but Commit is skipped for it too.
  std::vector<Scored> block(kBlock);
  for (std::size_t first = 0; first < n; first += kBlock) {
    const std::size_t count = std::min(kBlock, n - first);
    core::ParallelFor(count, [&](std::size_t k, std::size_t worker) {
      if (session_.reports[first + k]) block[k] = ScoreParticipant(first + k, *contexts[worker]);
    });
    // Commits run on this thread in index order, so journal lines, messages and QRB records arrive
    // in serial order. A rethrown error stops the remaining blocks.
    for (std::size_t k = 0; k < count; ++k) {
      if (session_.reports[first + k]) Commit(first + k, block[k]);
    }
  }
}

ResultBuilder::Scored ResultBuilder::ScoreParticipant(std::size_t i, ScoringContext& ctx) {
  // The build's own context keeps its records and the filters' marks and speaks to the
  // judge at once; another thread's collects its messages, hands its records over (the
  // build keeps the first of each call, correspondent and band in participant order) and
  // leaves the marks alone.
  const bool own = &ctx == &ctx_;
  Scored out;
  // No heading row: each subgroup scored appends one row, copied out later by Commit.
  out.table = core::Table(0, columns_);
  if (!own) ctx.SetPrompter(&out.messages);
  try {
    const std::size_t subgroups = session_.contest->subgroups.RowCount();
    // s starts at 1 because row 0 of the definitions is the heading. Subgroup s's table is
    // results[s - 1].
    for (std::size_t s = 1; s < subgroups; ++s) {
      if (facts_.IsMember(i, s)) Score(i, s, ctx, out, own);
    }
  } catch (...) {
    // Given on when the participants before him are taken over, as one thread would.
    out.error = std::current_exception();
  }
  // The fork's prompter is reset and its records are taken and cleared, so the same worker starts
  // its next participant clean.
  if (!own) {
    ctx.SetPrompter(nullptr);
    out.qrb = ctx.qrb_records().Records();
    ctx.qrb_records().Clear();
  }
  return out;
}

void ResultBuilder::Commit(std::size_t i, Scored& out) {
  core::Progress& progress = session_.progress();
  for (const std::string& line : out.journal.Lines()) session_.journal.Line(line);
  for (const auto& m : out.messages.entries()) session_.prompter().Message(m.title, m.text, m.icon);
  for (QrbRecord& record : out.qrb) ctx_.qrb_records().Add(std::move(record));
  for (std::size_t k = 0; k < out.rows.size(); ++k) {
    const Scored::Row& row = out.rows[k];
    // results[0] belongs to definition row 1, hence the minus one.
    core::Table& table = session_.results[row.subgroup - 1].table;
    table.CopyRowFrom(table.AppendRow(), out.table, k);
    // The filter count is added to the participant's distribution row. An empty cell becomes
    // "Снято QSO: 3"; a second filtered subgroup that took out 5 then makes it "Снято QSO: 3;
    // фильтр: 5".
    if (row.removed > 0) {
      std::size_t drow = DistributionRowOf(session_, i);
      if (drow != core::Table::npos) {
        std::string cell = session_.distribution.CellText(drow, app::DistributionCol::kFilter);
        cell = cell.empty() ? "Снято QSO: " + std::to_string(row.removed)
                            : cell + "; фильтр: " + std::to_string(row.removed);
        session_.distribution.SetCell(drow, app::DistributionCol::kFilter, cell);
      }
    }
    // The gauge moves once per committed row, to the participant's index.
    progress.ProcessPending();
    progress.SetColour(core::GaugeColour::kAlternate);
    progress.SetPosition(i);
  }
  // Rethrown only after the rows and lines scored before the error are in the session, which
  // leaves what a single thread would.
  if (out.error) std::rethrow_exception(out.error);
}

void ResultBuilder::Prepare() {
  // Under the flat arrangement the subgroup definitions are reloaded; the folder arrangement keeps
  // them as they are.
  if (!FolderArrangement(session_)) ReloadSubgroups(session_);
  session_.journal.Separator();
  session_.journal.Line("Формирование таблиц результатов...");
  contest::ContestSetup& setup = *session_.contest;
  // The settings are read from files only when no displayed columns are set yet, so settings
  // already in the session stand.
  if (setup.judging.displayed_columns.empty()) {
    contest::LoadJudgingSettings(
        contest::JudgingFilesOf(session_.home(), config_.Text(ConfKey::kName_cfg_file),
                                config_.Text(ConfKey::kContest_name_cbr)),
        setup.judging);
  }
  map_ = app::BuildResultColumnMap(setup.judging.displayed_columns);
  session_.result_columns = map_;
  // Clears records left by an earlier build in this session.
  ctx_.qrb_records().Clear();
}

void ResultBuilder::CreateTables() {
  // The tables of an earlier build in this session are replaced, never added to.
  session_.results.clear();
  const auto& displayed = session_.contest->judging.displayed_columns;
  columns_ = displayed.size();
  core::Table heading(1, columns_);
  for (std::size_t c = 0; c < displayed.size(); ++c) {
    std::string_view text = displayed[c];
    // A displayed name that matches a known result column gets that column's heading; any other
    // name is shown as it stands.
    for (std::size_t k = 0; k < app::kResultColumnCount; ++k) {
      if (contest::kResultColumnNames[k] == displayed[c]) text = app::kResultColumnHeadings[k];
    }
    heading.SetCell(0, c, text);
  }
  // A "CHECKLOG" row is appended when no subgroup names the control subgroup, and takes
  // part in the participant loop like any subgroup.
  EnsureControlSubgroup(session_);
  const core::Table& defs = session_.contest->subgroups;
  // Sized to the definition row count so subgroup_filters_[s] lines up with definition row s.
  subgroup_filters_.assign(defs.RowCount(), std::nullopt);
  for (std::size_t s = 1; s < defs.RowCount(); ++s) {
    session_.results.push_back({defs.CellText(s, contest::SubgroupCol::kName), heading});
    subgroup_filters_[s] = SubgroupFilterOf(session_, s);
  }
  // Counted before AddExtraTables appends, so it marks where the extra tables begin.
  subgroup_tables_ = session_.results.size();
  AddExtraTables(session_);
  // The subgroup list is final from here: reloaded, with its control subgroup.
  facts_ = judging::WorkOutParticipantFacts(session_);
}

void ResultBuilder::Score(std::size_t i, std::size_t s, ScoringContext& ctx, Scored& out,
                          bool keep_marks) {
  app::Report& report = *session_.reports[i];
  const std::string& call = session_.participants[i];
  // The passes read the participant's verdicts through the subgroup's filter.
  RowFilter filter;
  if (subgroup_filters_[s]) filter = FilterRows(report, *subgroup_filters_[s]);
  const std::size_t removed = filter.count;
  // ctx keeps only the address of `filter`, so the passes below read the report through it until
  // it is taken off near the end of Score.
  ctx.SetRowFilter(i, &filter);

  core::Table& table = out.table;
  const std::size_t row = table.AppendRow();
  out.rows.push_back({s, removed});
  core::Journal& journal = out.journal;
  Set(table, row, ResultColumn::kCall, call);
  // Row 0 of the report is its heading. claimed counts the rows not filtered out and confirmed
  // counts the confirmed verdicts: 10 QSO rows with 2 filtered out give a claimed count of 8.
  std::size_t claimed = 0, confirmed = 0;
  for (std::size_t r = 1; r < report.table.RowCount(); ++r) {
    const app::QsoVerdict verdict = ctx.Verdict(i, r);
    if (!verdict.FilteredOut()) ++claimed;
    if (verdict.Confirmed()) ++confirmed;
  }
  Set(table, row, ResultColumn::kClaimedQso, std::to_string(claimed));
  Set(table, row, ResultColumn::kConfirmedQso, std::to_string(confirmed));
  journal.Line("Подсчет очков/множителей для " + call);

  const bool listener = facts_.IsListener(i);
  // Points runs before Multipliers. Result then reads the confirmed multipliers back from the
  // table, so it must come after both.
  const std::string points = Points(i, listener, ctx, table, row, journal);
  if (listener) {
    Set(table, row, ResultColumn::kClaimedMult, "0");
    Set(table, row, ResultColumn::kConfirmedMult, "0");
  } else {
    Multipliers(i, ctx, table, row, journal);
  }
  // Copies each row's multiplier cell into the mirror table after the multiplier passes.
  for (std::size_t r = 1; r < report.table.RowCount(); ++r) {
    report.mirror.SetCell(r, ReportCol::kMult, report.table.Cell(r, ReportCol::kMult));
  }
  Result(table, row, points);
  // The percentage is confirmed over claimed.
  Set(table, row, ResultColumn::kPercent, PercentText(confirmed, claimed));

  OperatorColumns operators{Col(ResultColumn::kNames), Col(ResultColumn::kBirthYears),
                            Col(ResultColumn::kRanksHeld)};
  FillOperatorColumns(report, call, operators,
                      config_.Text(ConfKey::kContest_name_cbr) == kHardWiredContest, table, row,
                      journal);
  if (Shown(ResultColumn::kRegion)) {
    Set(table, row, ResultColumn::kRegion, ctx.Area(AreaMode::kRegionElseCountry, call));
  }

  ctx.SetRowFilter(i, nullptr);
  // Only the build's own context writes marks into the report, and it then reports the change to
  // ctx.
  if (keep_marks && session_.settings.filter_messages && removed > 0) {
    KeepFilterMarks(report, filter, judging::MarkLanguage(session_));
    ctx.MarksChanged(i);
  }
}

std::string ResultBuilder::Points(std::size_t i, bool listener, ScoringContext& ctx,
                                  core::Table& table, std::size_t row, core::Journal& journal) {
  const std::string& call = session_.participants[i];
  // The result is built from the confirmed points whether their column is shown or not.
  const bool needed = Shown(ResultColumn::kConfirmedPoints) || Shown(ResultColumn::kResult);
  // Listeners get points from SwlPoints over their verdicts, with no no-log bonus.
  if (listener) {
    if (Shown(ResultColumn::kClaimedPoints)) {
      Set(table, row, ResultColumn::kClaimedPoints,
          SwlPoints(session_, i, Pass::kClaimed, ctx.VerdictsOf(i)));
    }
    if (!needed) return {};
    std::string confirmed = SwlPoints(session_, i, Pass::kConfirmed, ctx.VerdictsOf(i));
    Set(table, row, ResultColumn::kConfirmedPoints, confirmed);
    return confirmed;
  }
  if (Shown(ResultColumn::kClaimedPoints)) {
    Set(table, row, ResultColumn::kClaimedPoints, ClaimedPoints(ctx, i));
  }
  // When neither column is shown, the confirmed pass is skipped. The empty return is never read,
  // because Result also returns when its column is hidden.
  if (!needed) return {};
  std::string confirmed = CountedPoints(ctx, i, Pass::kConfirmed);
  const contest::JudgingSettings& judging = ctx.judging();
  // The no-log bonus is an integer share of the no-log points. 255 points at a share of 30 give
  // 255 * 30 / 100 = 76, truncated.
  if (judging.no_report_points) {
    auto no_log = core::ParseInt(CountedPoints(ctx, i, Pass::kNoLog));
    auto points = core::ParseDouble(confirmed);
    // A value that does not parse only adds an error line to the journal; the confirmed points
    // stay without the bonus.
    if (!no_log || !points) {
      journal.Line(call + " Очки за неприсланные отчеты: - ОШИБКА!");
    } else {
      const std::int64_t bonus = *no_log * judging.no_report_points_share / 100;
      confirmed = core::FormatNumber(*points + static_cast<double>(bonus));
      journal.Line(call + " Очки за неприсланные отчеты: +" + std::to_string(bonus));
    }
  }
  Set(table, row, ResultColumn::kConfirmedPoints, confirmed);
  return confirmed;
}

void ResultBuilder::Multipliers(std::size_t i, ScoringContext& ctx, core::Table& table,
                                std::size_t row, core::Journal& journal) {
  app::Report& report = *session_.reports[i];
  const std::string& call = session_.participants[i];
  if (Shown(ResultColumn::kConfirmedMult)) {
    // The confirmed-QSO table: the confirmed rows of the report, below an empty heading,
    // with their verdicts.
    core::Table confirmed(1, report.table.ColCount());
    std::vector<app::QsoVerdict> verdicts(1);
    for (std::size_t r = 1; r < report.table.RowCount(); ++r) {
      const app::QsoVerdict verdict = ctx.Verdict(i, r);
      if (!verdict.Confirmed()) continue;
      confirmed.CopyRowFrom(confirmed.AppendRow(), report.table, r);
      verdicts.push_back(verdict);
    }
    // A row outside the list gets a default verdict.
    const VerdictOf confirmed_verdicts = [&verdicts](std::size_t r) {
      return r < verdicts.size() ? verdicts[r] : app::QsoVerdict{};
    };
    Set(table, row, ResultColumn::kConfirmedMult,
        CountMultipliers(ctx, confirmed, confirmed_verdicts, Pass::kConfirmed));
  }
  if (Shown(ResultColumn::kClaimedMult)) {
    Set(table, row, ResultColumn::kClaimedMult,
        CountMultipliers(ctx, report.table, ctx.VerdictsOf(i), Pass::kClaimed));
  }
  const contest::JudgingSettings& judging = ctx.judging();
  // The bonus is added to the confirmed cell read back from the table, so it needs that column to
  // be shown.
  if (!judging.no_report_mults || !Shown(ResultColumn::kConfirmedMult)) return;
  auto no_log =
      core::ParseInt(CountMultipliers(ctx, report.table, ctx.VerdictsOf(i), Pass::kNoLog));
  auto mults = core::ParseInt(Get(table, row, ResultColumn::kConfirmedMult));
  if (!no_log || !mults) {
    journal.Line(call + " Множители за неприсланные отчеты: - ОШИБКА!");
    return;
  }
  // 7 no-log multipliers at a share of 50 add 7 * 50 / 100 = 3.
  const std::int64_t bonus = *no_log * judging.no_report_mults_share / 100;
  Set(table, row, ResultColumn::kConfirmedMult, std::to_string(*mults + bonus));
  journal.Line(call + " Множители за неприсланные отчеты: +" + std::to_string(bonus));
}

void ResultBuilder::Result(core::Table& table, std::size_t row, const std::string& points) {
  if (!Shown(ResultColumn::kResult)) return;
  const std::string mults = Get(table, row, ResultColumn::kConfirmedMult);
  // The points stand alone when kContestMnovitely is set, when no confirmed multiplier is shown,
  // or when it is "0", so zero multipliers never zero the result.
  if (config_.Bool(ConfKey::kContestMnovitely) || !Shown(ResultColumn::kConfirmedMult) ||
      mults == "0") {
    Set(table, row, ResultColumn::kResult, points);
    return;
  }
  auto p = core::ParseDouble(points);
  auto m = core::ParseInt(mults);
  // A value that does not parse stops the build. The message takes its call from column 0 when the
  // call column is hidden.
  if (!p || !m) {
    throw NotANumberError(
        "Результат не вычислен: очки \"" + points + "\", множитель \"" + mults + "\" (" +
        table.CellText(row, static_cast<std::size_t>(std::max(0, Col(ResultColumn::kCall)))) + ")");
  }
  // kOchki_Mnov equal to 1 adds the two, anything else multiplies: 120 points and 5 multipliers
  // give 125 or 600.
  const double result = config_.Int(ConfKey::kOchki_Mnov) == 1 ? *p + static_cast<double>(*m)
                                                               : *p * static_cast<double>(*m);
  Set(table, row, ResultColumn::kResult, core::FormatNumber(result));
}

void ResultBuilder::Order() {
  const int result = Col(ResultColumn::kResult);
  const int percent = Col(ResultColumn::kPercent);
  const auto value = static_cast<std::size_t>(ExtraResultCol::kValue);
  const auto extra_percent = static_cast<std::size_t>(ExtraResultCol::kPercent);
  for (std::size_t t = 0; t < session_.results.size(); ++t) {
    // Extra tables are always sorted by their value column. Subgroup tables are sorted only when
    // the result column is shown.
    if (t >= subgroup_tables_) {
      SortByColumn(session_.results[t].table, value);
    } else if (result >= 0) {
      SortByColumn(session_.results[t].table, static_cast<std::size_t>(result));
    }
  }
  session_.journal.Line("Коррекция результатов...");
  for (std::size_t t = 0; t < session_.results.size(); ++t) {
    app::ResultTable& rt = session_.results[t];
    if (t >= subgroup_tables_) {
      CorrectTies(rt.table, rt.name, value, extra_percent, session_.journal);
    } else if (result >= 0 && percent >= 0) {
      // Without a percentage column there is nothing to order equal results by.
      CorrectTies(rt.table, rt.name, static_cast<std::size_t>(result),
                  static_cast<std::size_t>(percent), session_.journal);
    }
  }
  const int place = Col(ResultColumn::kPlace);
  for (std::size_t t = 0; t < session_.results.size(); ++t) {
    core::Table& table = session_.results[t].table;
    // Extra tables take places in their column 0. Row r gets place r, because row 0 is the
    // heading.
    const int column = t >= subgroup_tables_ ? 0 : place;
    if (column < 0) continue;
    for (std::size_t r = 1; r < table.RowCount(); ++r) {
      table.SetCell(r, static_cast<std::size_t>(column), std::to_string(r));
    }
  }
}

void ResultBuilder::ReportUnassigned() {
  if (session_.unassigned.empty()) return;
  session_.prompter().Message("Нераспределенные участники",
                              "Имеются " + std::to_string(session_.unassigned.size()) +
                                  " нераспределенных участников.\r\n"
                                  "Проверьте настройки подгрупп и/или отчеты.",
                              core::MessageIcon::kInformation);
}

std::vector<std::string> ResultBuilder::MaxQrbLines() const {
  std::vector<std::string> lines;
  const int rule = config_.Int(ConfKey::kContestPodsOchki);
  // QRB lines come only for rule 4, rule 7, or rule 1 with kQTHLocDopolnKontrNumb set, and only
  // when the setting to show them is on.
  const bool distance_rule =
      (rule == 1 && config_.Bool(ConfKey::kQTHLocDopolnKontrNumb)) || rule == 4 || rule == 7;
  if (!session_.settings.show_max_correspondent_qrb || !distance_rule) return lines;
  // Each band with a record gives a line and a dash separator. The band is named by its lower edge
  // in MHz from the band plan.
  for (int band = 0; band < app::kBandCount; ++band) {
    auto best = ctx_.qrb_records().Longest(band);
    if (!best) continue;
    lines.push_back("Max QRB (расстояние): QSO провели: " + best->own_call + " - " + best->call +
                    ", (QTH локаторы: " + best->own_locator + "/" + best->locator +
                    " соответственно) = " + std::to_string(best->km) + " км, на диапазоне " +
                    std::to_string(app::kBandPlan[static_cast<std::size_t>(band)].lower) + " МГц.");
    lines.push_back("-------------------------------------------------");
  }
  return lines;
}

}  // namespace

// Each call scores with a new builder over the caller's context.
ResultBuild BuildResultTables(ScoringContext& ctx) { return ResultBuilder(ctx).Run(); }

ResultBuild BuildResultTables(app::Session& session) {
  // Without a contest, no table is touched and the build has no lines.
  if (!session.HasContest()) return {};
  ScoringContext ctx(session);
  // Scoring without the countries would give a plainly wrong ranking: the stage stops.
  if (auto fault = SayPrefixListFault(session, PrefixListFault(session, ctx.parser()))) {
    throw PrefixListError(*fault);
  }
  return BuildResultTables(ctx);
}

}  // namespace quillmar::scoring
