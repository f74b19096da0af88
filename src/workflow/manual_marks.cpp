/*
 * Keeps a judge's manual QSO marks ("++", "+" or none). Each mark is applied to a report through
 * judging::SetVerdict, logged in the journal and kept in session.manual_marks. Those marks are
 * saved to a marks file under MARKS, named after the contest and the report folder.
 * TakeScoringBaseline stores what a build made in a snapshot; Rescore puts that snapshot back,
 * replays the marks made since it, and runs the scoring stages again. Rescore and OfferStoredMarks
 * do nothing until a baseline has been taken. Marks files are parsed into MarkLine values;
 * ApplyMarkLines checks every line before applying any, while OfferStoredMarks skips the lines
 * that no longer fit.
 */
#include "workflow/manual_marks.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include "app/settings.h"
#include "core/files.h"
#include "core/text.h"
#include "judging/marks.h"
#include "workflow/run.h"

namespace quillmar::app {

// The filter marks kept with Message_Filtr, the distribution's "Фильтр" notes, the rule
// 4.6.8.2 moves into the control subgroup (with the report files in the sub-folder
// arrangement) and the lines of "Дополнительная информация" are made by every build; kept
// here as they were before it, they are made once per build and never pile up.
struct ScoringBaseline {
  // The verdicts of one report table, and of its mirror table where that differs.
  struct Marks {
    // Indexed by report-table row. Its size is at least 1 even for an empty table, so index 0
    // always exists.
    std::vector<QsoVerdict> table;  // by row (row 0 unused)
    // Only the rows whose mirror verdict differs from the table verdict, kept as (row, verdict)
    // pairs.
    std::vector<std::pair<std::size_t, QsoVerdict>> mirror;
    // The mirror's points: a build writes them only for the QSOs that count, so a QSO that
    // stopped counting would keep its old points. Before the first build there are none.
    std::vector<std::pair<std::size_t, std::string>> mirror_points;
  };
  // Indexed like session.reports; a null report leaves an empty Marks.
  std::vector<Marks> marks;  // per report
  std::vector<std::string> report_subfolders;
  core::Table distribution;
  std::vector<SubgroupChoice> subgroup_choices;
  core::Table subgroups;  // the contest's subgroup definitions
  std::vector<ReportSource> report_sources;
  std::string extra_info;
  // The length of session.manual_marks when the snapshot was taken. RestoreBaseline replays the
  // marks from this index on.
  std::size_t decisions = 0;  // manual marks already in the marks above
};

}  // namespace quillmar::app

namespace quillmar::workflow {

namespace {

namespace fs = std::filesystem;
using app::ReportCol;

// How a mark is written in a marks file: "-" stands for no mark, so that every line has
// three words.
std::string MarkToken(std::string_view mark) { return mark.empty() ? "-" : std::string(mark); }

// These are the two mark texts that ParseMarks, ManualVerdict and MarkFromSwitches accept or
// produce.
constexpr std::string_view kMarkBoth = "++";
constexpr std::string_view kMarkOne = "+";

// The verdict a judge's mark sets: "++", "+" or none; nullopt for any other text.
std::optional<app::QsoVerdict> ManualVerdict(std::string_view mark) {
  // An empty mark maps to a default QsoVerdict, which clears the QSO's mark.
  if (mark.empty()) return app::QsoVerdict{};
  if (mark == kMarkOne) return app::QsoVerdict{app::Verdict::kConfirmedOne};
  if (mark == kMarkBoth) return app::QsoVerdict{app::Verdict::kConfirmedBoth};
  return std::nullopt;
}

// Formats UTC time to the second in the pattern YYYY-MM-DDTHH:MM:SSZ. That is 20 characters plus
// the terminator, well inside the 32-byte buffer.
std::string NowUtc() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// A record's texts stand on one line of the marks file.
std::string OneLine(std::string_view text) {
  // Carriage returns, line feeds and tabs become spaces. Otherwise a judge name could split a
  // record across lines, or add a tab that ParseMarks would treat as a comment start.
  std::string out(text);
  for (char& ch : out) {
    if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
  }
  return out;
}

// Produces "CALL ROW MARK # before=B by=J at=T". For example, a "+" set on row 12 over no mark
// gives "CALL 12 + # before=- by=J at=T".
std::string RecordLine(const app::ManualMark& m) {
  return m.call + " " + std::to_string(m.row) + " " + MarkToken(m.after) +
         " # before=" + OneLine(MarkToken(m.before)) + " by=" + OneLine(m.by) +
         " at=" + OneLine(m.at);
}

// The comment of a stored record, "before=… by=… at=…"; nullopt for any other comment.
std::optional<app::ManualMark> ParseRecord(std::string_view comment) {
  // `before` runs up to the first " by=", and `at` starts at the last " at=". So "before=+ by=J
  // at=T" gives before "+", by "J" and at "T", and a " by=" inside `before` would end it early.
  comment = core::Trim(comment);
  constexpr std::string_view kBefore = "before=", kBy = " by=", kAt = " at=";
  if (comment.substr(0, kBefore.size()) != kBefore) return std::nullopt;
  std::size_t by = comment.find(kBy);
  std::size_t at = comment.rfind(kAt);
  if (by == std::string_view::npos || at == std::string_view::npos || at < by) return std::nullopt;
  app::ManualMark m;
  m.before = std::string(comment.substr(kBefore.size(), by - kBefore.size()));
  if (m.before == "-") m.before.clear();
  m.by = std::string(comment.substr(by + kBy.size(), at - by - kBy.size()));
  m.at = std::string(comment.substr(at + kAt.size()));
  return m;
}

// Puts quotes around a non-empty mark and writes an empty mark as a placeholder word, so the
// journal line never shows "" -> "".
std::string JournalMark(std::string_view mark) {
  return mark.empty() ? std::string("(пусто)") : "\"" + std::string(mark) + "\"";
}

// Rewrites the whole file from session.manual_marks each time, so it always holds every mark of
// this session in order.
void WriteStore(app::Session& session) {
  if (!session.contest) return;
  const fs::path file = StoredMarksPath(session);
  std::error_code ec;
  // The file of an earlier session that was neither applied again nor set aside is kept
  // beside the new one instead of being overwritten.
  bool restored = false;
  for (const app::ManualMark& m : session.manual_marks) restored = restored || m.restored;
  // Only the first mark of a session that restored nothing moves an existing file aside. A failed
  // move throws before anything is written, so the earlier file is never lost.
  if (!restored && session.manual_marks.size() == 1 && fs::exists(file, ec)) {
    fs::path old = file;
    old += ".old";
    fs::rename(file, old, ec);
    if (ec) throw core::FileError(file, "the earlier marks cannot be kept aside: " + ec.message());
  }
  // These header lines begin with '#', so ParseMarks skips them when the file is read back.
  std::string text = "# Ручные метки судьи\n# Соревнование: " +
                     OneLine(session.contest->config.Text(contest::ConfKey::kContest_name_cbr)) +
                     "\n# Папка отчетов: " + OneLine(session.report_folder.string()) + "\n";
  for (const app::ManualMark& m : session.manual_marks) text += RecordLine(m) + "\n";
  core::WriteFileAtomic(file, text);
}

// Stable over program versions (unlike std::hash): the file name must find the same
// folder's marks again after an update.
std::uint64_t Fnv1a(std::string_view text) {
  // XORs each byte into h, then multiplies. Unsigned arithmetic wraps modulo 2^64, so the result
  // depends only on the bytes.
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char ch : text) {
    h ^= ch;
    h *= 1099511628211ULL;
  }
  return h;
}

// Keeps ASCII letters, digits, '-' and '_' and turns every other byte into '_', each byte of a
// multibyte character included. For example, "CQ WW/2" becomes "CQ_WW_2", and an empty name
// becomes "contest".
std::string SafeName(std::string_view text) {
  std::string out;
  for (unsigned char ch : text) {
    bool plain = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                 ch == '-' || ch == '_';
    out += plain ? static_cast<char>(ch) : '_';
  }
  return out.empty() ? "contest" : out;
}

// Records a report's table and mirror verdicts, plus every non-empty mirror points cell, row by
// row from row 1.
app::ScoringBaseline::Marks PackMarks(const app::Report& report) {
  app::ScoringBaseline::Marks m;
  const std::size_t rows = report.table.RowCount();
  m.table.assign(std::max<std::size_t>(rows, 1), app::QsoVerdict{});
  for (std::size_t r = 1; r < rows; ++r) {
    m.table[r] = report.VerdictAt(r);
    const app::QsoVerdict mirror = report.MirrorVerdictAt(r);
    if (mirror != m.table[r]) m.mirror.emplace_back(r, mirror);
    std::string_view points = report.mirror.Cell(r, ReportCol::kPoints);
    if (!points.empty()) m.mirror_points.emplace_back(r, std::string(points));
  }
  return m;
}

// Moves back the report files the last build moved into the control sub-folder, so that
// the rebuild finds them where its restored lists say they are. A file is never put over
// another one.
void MoveReportsBack(app::Session& session, const std::vector<app::ReportSource>& before) {
  // Pairs the snapshot's report sources with the current ones by index and stops at the shorter
  // list. Only entries whose path changed are moved.
  for (std::size_t k = 0; k < before.size() && k < session.report_sources.size(); ++k) {
    const fs::path& now = session.report_sources[k].path;
    const fs::path& was = before[k].path;
    if (now == was) continue;
    std::error_code ec;
    // The report stays in the sub-folder and a warning is shown; the existing file is never
    // overwritten.
    if (fs::exists(was, ec)) {
      session.Warn("Отчет " + was.filename().string() + " не возвращен в папку " +
                   before[k].subfolder + ": файл с таким именем уже существует");
      session.warnings_to_show = true;
      continue;
    }
    fs::rename(now, was, ec);
    if (ec) {
      session.Warn("Отчет " + now.filename().string() + " не возвращен в папку " +
                   before[k].subfolder + ": " + ec.message());
      session.warnings_to_show = true;
    }
  }
}

// Resets the session to the snapshot and then replays the marks made after it. The caller must
// have checked that a snapshot and a contest exist.
void RestoreBaseline(app::Session& session) {
  const app::ScoringBaseline& b = *session.scoring_baseline;
  const judging::Language language = judging::MarkLanguage(session);
  for (std::size_t i = 0; i < session.reports.size() && i < b.marks.size(); ++i) {
    if (!session.reports[i]) continue;
    app::Report& report = *session.reports[i];
    const app::ScoringBaseline::Marks& m = b.marks[i];
    // The bound is the smaller of the current table and the snapshot, so rows added or removed
    // since the build are left alone.
    const std::size_t rows = std::min(report.table.RowCount(), m.table.size());
    // Only what differs is written: a mirror row never written stays unmade.
    for (std::size_t r = 1; r < rows; ++r) {
      const app::QsoVerdict verdict = m.table[r];
      // Both table and mirror are first set to the table verdict. The loop below then puts back
      // the mirror rows that differed.
      if (report.VerdictAt(r) != verdict) judging::SetTableVerdict(report, r, verdict, language);
      if (report.MirrorVerdictAt(r) != verdict) {
        judging::SetMirrorVerdict(report, r, verdict, language);
      }
    }
    for (const auto& [row, verdict] : m.mirror) {
      if (row < rows) judging::SetMirrorVerdict(report, row, verdict, language);
    }
    // Every points cell is cleared before the saved ones are written back. This way, a QSO that no
    // longer counts loses the points a later build gave it.
    for (std::size_t r = 1; r < rows; ++r) {
      if (!report.mirror.Cell(r, ReportCol::kPoints).empty()) {
        report.mirror.SetCell(r, ReportCol::kPoints, "");
      }
    }
    for (const auto& [row, points] : m.mirror_points) {
      if (row < rows) report.mirror.SetCell(row, ReportCol::kPoints, points);
    }
    if (i < b.report_subfolders.size()) report.subfolder = b.report_subfolders[i];
  }
  // The decisions made since the build, in their order.
  for (std::size_t k = b.decisions; k < session.manual_marks.size(); ++k) {
    // Looks the report up by participant call, not by index, and replays marks whose report or row
    // has gone as nothing.
    const app::ManualMark& d = session.manual_marks[k];
    int i = session.FindParticipant(d.call);
    if (i < 0 || !session.reports[static_cast<std::size_t>(i)]) continue;
    app::Report& report = *session.reports[static_cast<std::size_t>(i)];
    const std::optional<app::QsoVerdict> verdict = ManualVerdict(d.after);
    // A stored mark that is not "++", "+" or empty, or a row past the table's end, is skipped
    // without a message.
    if (d.row < report.table.RowCount() && verdict) {
      judging::SetVerdict(report, d.row, *verdict, language);
    }
  }
  // The files must move back before report_sources is overwritten, because MoveReportsBack
  // compares the current paths with the snapshot's.
  MoveReportsBack(session, b.report_sources);
  session.report_sources = b.report_sources;
  session.distribution = b.distribution;
  session.subgroup_choices = b.subgroup_choices;
  session.contest->subgroups = b.subgroups;
  session.extra_info = b.extra_info;
}

}  // namespace

// Verdict kinds other than none, one and both keep the editor's current switch state.
MarkSwitches EditorSwitches(app::QsoVerdict verdict, MarkSwitches current) {
  switch (verdict.kind) {
    case app::Verdict::kNone:
      return {false, false};
    case app::Verdict::kConfirmedOne:
      return {true, false};
    case app::Verdict::kConfirmedBoth:
      return {true, true};
    default:
      return current;
  }
}

// The partner switch alone, without the station switch, gives no mark.
std::string_view MarkFromSwitches(MarkSwitches switches) {
  if (switches.station && switches.partner) return kMarkBoth;
  if (switches.station) return kMarkOne;
  return {};
}

// Trims the call and compares it without case against participants that have a loaded report,
// returning the first match. An empty call gives -1.
int FindReportByCall(const app::Session& session, std::string_view call) {
  call = core::Trim(call);
  if (call.empty()) return -1;
  for (std::size_t i = 0; i < session.participants.size() && i < session.reports.size(); ++i) {
    if (session.reports[i] && core::EqualsNoCase(session.participants[i], call)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Prefers "name (call)", then the name alone, then the call alone, then the USER login, and
// finally "?".
std::string CurrentJudge(const app::Session& session) {
  app::UserInfo user;
  try {
    user = app::UserInfo::Load(session.home());
  } catch (const std::exception&) {
    // An unreadable pol.ini must not stop a decision; the login name stands in.
  }
  std::string name(core::Trim(user.name));
  std::string call(core::Trim(user.call));
  if (!name.empty() && !call.empty()) return name + " (" + call + ")";
  if (!name.empty()) return name;
  if (!call.empty()) return call;
  const char* login = std::getenv("USER");
  return login && *login ? std::string(login) : std::string("?");
}

// Checks the report index, the row (1 to RowCount-1) and the mark before changing anything, so a
// throw leaves the session untouched. The returned reference points into session.manual_marks and
// lasts only until that vector grows again.
const app::ManualMark& ApplyManualMark(app::Session& session, std::size_t report, std::size_t row,
                                       std::string_view mark, const ManualMarkOptions& options) {
  if (report >= session.reports.size() || !session.reports[report] ||
      report >= session.participants.size()) {
    throw ManualMarkError("there is no report number " + std::to_string(report + 1));
  }
  app::Report& r = *session.reports[report];
  if (row == 0 || row >= r.table.RowCount()) {
    throw ManualMarkError("report " + session.participants[report] + " has no QSO row " +
                          std::to_string(row));
  }
  const std::optional<app::QsoVerdict> verdict = ManualVerdict(mark);
  if (!verdict) {
    throw ManualMarkError("a mark is ++, + or empty, not \"" + std::string(mark) + "\"");
  }
  app::ManualMark m;
  m.call = session.participants[report];
  m.row = row;
  // Captured before SetVerdict overwrites the mark cell; the journal and the record both show the
  // old mark.
  m.before = r.table.CellText(row, ReportCol::kMark);
  m.after = std::string(mark);
  m.by = options.by.empty() ? CurrentJudge(session) : options.by;
  m.at = options.at.empty() ? NowUtc() : options.at;
  m.restored = options.restored;
  judging::SetVerdict(r, row, *verdict, judging::MarkLanguage(session));
  session.journal.Line("Ручная метка: отчет " + m.call + ", QSO № " + std::to_string(row) + " (" +
                       std::string(r.table.Cell(row, ReportCol::kCall)) +
                       "): " + JournalMark(m.before) + " -> " + JournalMark(m.after) + "; " + m.by +
                       ", " + m.at + (m.restored ? " (применена повторно)" : ""));
  session.manual_marks.push_back(std::move(m));
  // When storing is requested, the whole marks file is rewritten after each single mark.
  if (options.store) WriteStore(session);
  return session.manual_marks.back();
}

// Replaces any earlier snapshot. Without a contest it keeps the old one, if there is one.
void TakeScoringBaseline(app::Session& session) {
  if (!session.contest) return;
  auto b = std::make_shared<app::ScoringBaseline>();
  b->marks.resize(session.reports.size());
  b->report_subfolders.resize(session.reports.size());
  for (std::size_t i = 0; i < session.reports.size(); ++i) {
    if (!session.reports[i]) continue;
    b->marks[i] = PackMarks(*session.reports[i]);
    b->report_subfolders[i] = session.reports[i]->subfolder;
  }
  b->distribution = session.distribution;
  b->subgroup_choices = session.subgroup_choices;
  b->subgroups = session.contest->subgroups;
  b->report_sources = session.report_sources;
  b->extra_info = session.extra_info;
  b->decisions = session.manual_marks.size();
  session.scoring_baseline = std::move(b);
}

// Returns false without touching the session when there is no snapshot or no contest. Otherwise it
// restores, logs, restarts the timing and reruns the stages, in that order.
bool Rescore(app::Session& session) {
  if (!session.scoring_baseline || !session.HasContest()) return false;
  RestoreBaseline(session);
  session.journal.Separator();
  session.journal.Line("Пересчет результатов по текущим меткам (ручных меток: " +
                       std::to_string(session.manual_marks.size()) + ")");
  session.StartTiming();
  RescoreStages(session);
  return true;
}

// Line numbers count from 1, blank and comment lines included, so every error names the real line.
// For example, "CALL 7 ++ # before=+ by=J at=T" gives call CALL, row 7, mark "++" and a record
// with before "+".
std::vector<MarkLine> ParseMarks(std::string_view text, const std::string& file_name) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<MarkLine> lines;
  std::size_t number = 0;
  auto fail = [&](const std::string& what) {
    throw MarksFileError(file_name + ":" + std::to_string(number) + ": " + what);
  };
  for (const std::string& raw : core::SplitLines(text)) {
    ++number;
    std::string_view line = core::Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    std::optional<app::ManualMark> record;
    // A call word holds no spaces, so the first " #" or tab-# ends the three words. A comment that
    // is not a stored record leaves record empty.
    std::size_t hash = line.find(" #");
    if (hash == std::string_view::npos) hash = line.find("\t#");
    if (hash != std::string_view::npos) {
      record = ParseRecord(line.substr(hash + 2));
      line = core::TrimRight(line.substr(0, hash));
    }
    std::vector<std::string> words = core::SplitWords(line);
    if (words.size() != 3) fail("expected \"CALL ROW MARK\": " + std::string(line));
    MarkLine m;
    m.line = number;
    m.call = words[0];
    const std::string& row = words[1];
    // At most nine digits keeps stoul below 10^9, so it cannot throw; row 0 is rejected.
    if (row.empty() || row.size() > 9 || row.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(row) == 0) {
      fail("bad row number \"" + row + "\"");
    }
    m.row = std::stoul(row);
    // "-" in the file stands for no mark, the same word that MarkToken writes.
    if (words[2] == "-") {
      m.mark.clear();
    } else if (words[2] == kMarkOne || words[2] == kMarkBoth) {
      m.mark = words[2];
    } else {
      fail("bad mark \"" + words[2] + "\" (++, + or -)");
    }
    m.record = std::move(record);
    lines.push_back(std::move(m));
  }
  return lines;
}

std::vector<MarkLine> ReadMarksFile(const fs::path& file) {
  return ParseMarks(core::ReadFileBytes(file), file.string());
}

// Two passes: every line is checked first, so a bad call or row throws before any mark is set. The
// marks are applied without saving them, and every line counts.
std::size_t ApplyMarkLines(app::Session& session, const std::vector<MarkLine>& lines,
                           const std::string& file_name) {
  std::vector<int> reports;
  reports.reserve(lines.size());
  for (const MarkLine& line : lines) {
    auto fail = [&](const std::string& what) {
      throw MarksFileError(file_name + ":" + std::to_string(line.line) + ": " + what);
    };
    int report = FindReportByCall(session, line.call);
    if (report < 0) fail("no report of " + line.call);
    // Only the upper bound is checked here, since ParseMarks already rejected row 0.
    if (line.row >= session.reports[static_cast<std::size_t>(report)]->table.RowCount()) {
      fail("report " + line.call + " has no QSO row " + std::to_string(line.row));
    }
    reports.push_back(report);
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ManualMarkOptions options;
    options.store = false;
    ApplyManualMark(session, static_cast<std::size_t>(reports[k]), lines[k].row, lines[k].mark,
                    options);
  }
  return lines.size();
}

// Builds home/MARKS/<SafeName(contest)>_<16 hex digits>.txt. The digits come from the report
// folder's generic path, whose '/' separators keep the name the same on every platform.
fs::path StoredMarksPath(const app::Session& session) {
  std::string contest = session.contest
                            ? session.contest->config.Text(contest::ConfKey::kContest_name_cbr)
                            : std::string();
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(Fnv1a(session.report_folder.generic_string())));
  return session.home() / "MARKS" / (SafeName(contest) + "_" + hash + ".txt");
}

std::size_t OfferStoredMarks(app::Session& session) {
  if (!session.scoring_baseline || !session.HasContest()) return 0;
  const fs::path file = StoredMarksPath(session);
  std::error_code ec;
  // A missing file returns 0 without asking the judge anything.
  if (!fs::exists(file, ec)) return 0;
  std::vector<MarkLine> lines;
  try {
    lines = ReadMarksFile(file);
  } catch (const std::exception& e) {
    session.journal.Line(std::string("Ручные метки не прочитаны: ") + e.what());
    session.prompter().Message("Ручные метки", e.what(), core::MessageIcon::kError);
    return 0;
  }
  // A file with only comments or blank lines returns 0 without asking.
  if (lines.empty()) return 0;
  const bool apply = session.prompter().Ask(
      "Ручные метки", "Для этих отчетов сохранено ручных меток: " + std::to_string(lines.size()) +
                          ".\nПрименить их снова?");
  // Once declined, the file is moved to .old so it is not offered again. If the move fails, the
  // file stays and the journal says so.
  if (!apply) {
    fs::path old = file;
    old += ".old";
    fs::rename(file, old, ec);
    session.journal.Line("Сохраненные ручные метки не применены (" + std::to_string(lines.size()) +
                         (ec ? "), файл оставлен: " + file.string() + " (" + ec.message() + ")"
                             : "), файл отложен: " + old.string()));
    return 0;
  }
  std::size_t applied = 0;
  for (const MarkLine& line : lines) {
    int report = FindReportByCall(session, line.call);
    // Unlike ApplyMarkLines, a line whose report or row has gone is skipped with a warning, and
    // the other lines still apply.
    if (report < 0 ||
        line.row >= session.reports[static_cast<std::size_t>(report)]->table.RowCount()) {
      // The folder changed since the decision; the others still apply.
      session.journal.Line("Ручная метка не применена: " + file.string() + ":" +
                           std::to_string(line.line) + ": нет отчета или QSO " + line.call + " " +
                           std::to_string(line.row));
      session.Warn("Ручная метка не применена: " + line.call + " QSO № " +
                   std::to_string(line.row));
      session.warnings_to_show = true;
      continue;
    }
    ManualMarkOptions options;
    options.restored = true;
    options.store = false;
    // A stored record keeps its judge and time. A line without one gets the current judge and the
    // current time in ApplyManualMark.
    if (line.record) {
      options.by = line.record->by;
      options.at = line.record->at;
    }
    ApplyManualMark(session, static_cast<std::size_t>(report), line.row, line.mark, options);
    ++applied;
  }
  // The marks applied here are flagged as restored, so WriteStore rewrites the file in place
  // without moving it aside. Lines that were skipped drop out of it.
  if (applied > 0) WriteStore(session);
  // Rescoring runs even when no line applied, so the session always ends in a freshly scored
  // state.
  Rescore(session);
  return applied;
}

}  // namespace quillmar::workflow
