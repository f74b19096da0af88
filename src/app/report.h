#pragma once
// One loaded report and its companion tables. Every per-report structure is indexed like
// the participant list (the load order).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/table.h"

namespace quillmar::app {

// Columns of a report table (17) and of its mirror table.
enum class ReportCol : std::size_t {
  kBand = 0,      // "Диапазон": frequency or band field as written
  kMode,          // "Модуляция"
  kDate,          // "Дата", YEAR-MO-DA
  kTime,          // "Время", HHMM
  kOwnCall,       // "Позывной": the sender's own call in the QSO line
  kSentRst,       // "RST"
  kSentNr,        // "№"
  kSentExch,      // "Допол. №" (or manual number)
  kCall,          // "Позывной": the correspondent
  kRcvdRst,       // "RST"
  kRcvdNr,        // "№"
  kRcvdExch,      // "Допол. №" (or manual number)
  kMark,          // "МЕТКА": judging mark
  kPoints,        // "Очки"
  kMult,          // "Множитель"
  kTour,          // "№ тура"
  kBandChanges,   // "Переходы"
  kCount
};
inline constexpr std::size_t kReportColumns = static_cast<std::size_t>(ReportCol::kCount);

// The QSO's own columns (0..11): what a QSO line says, as opposed to what judging adds.
inline constexpr std::size_t kQsoColumns = static_cast<std::size_t>(ReportCol::kMark);

// Columns of the unconfirmed-QSO table: the QSO's columns 0..11, then the note. The note
// stands where the report table has its mark: a collected row starts with its mark as note.
enum class UnconfirmedCol : std::size_t {
  kNote = static_cast<std::size_t>(ReportCol::kMark),  // "ПРИМЕЧАНИЕ": the error description
  kCount
};
inline constexpr std::size_t kUnconfirmedColumns = static_cast<std::size_t>(UnconfirmedCol::kCount);

// Columns of the rank report table: the QSO's columns 0..11, "МЕТКА", "Очки".
inline constexpr std::size_t kRankColumns = static_cast<std::size_t>(ReportCol::kPoints) + 1;

// What the judging decided about one QSO row. Column 12 ("МЕТКА") shows it as text, written
// from the verdict by judging::MarkText in the chosen language; every rule reads the verdict.
enum class Verdict : std::uint8_t {
  kNone,             // "": not confirmed (or not judged yet)
  kConfirmedBoth,    // "++": confirmed for both stations
  kConfirmedOne,     // "+": kept for this station only
  kRepeat,           // "Duplicate [QSO:n]" / "Повтор [QSO:n]": repeats earlier row n
  kOutside,          // "QSO за пределами соревнований!"
  kPartnerOutside,   // "У корреспондента QSO за пределами соревнований!" (mirror tables)
  kBandJump,         // "JumpBand [k>N]": after more band changes than the contest allows
  kFiltered,         // "Снято фильтром": a confirmed QSO outside the subgroup's filter
  kFilteredFolder,   // "- Снято фильтром": any other QSO outside it (one folder per subgroup)
  kFilteredClaimed,  // "---": any other QSO outside it (flat folder)
  // Listeners' reports (A: the station of column 4, B: the correspondent of column 8).
  kListenerNoLogA,        // "NoLog A" / "Нет отчета A": A sent no report
  kListenerNoLogB,        // "NoLog B" / "Нет отчета B"
  kListenerUnconfirmedA,  // "A is not cfm"
  kListenerUnconfirmedB,  // "B is not cfm"
  kListenerUnconfirmed,   // "QSO is not cfm"
  kListenerRepeat,        // "Duplicate [A/B]" / "Повтор [A/B]"
  kListenerRepeatNext,    // "Duplicate []" / "Повтор []": repeats the row before
};

struct QsoVerdict {
  Verdict kind = Verdict::kNone;
  // kRepeat: the earlier row the QSO repeats; kBandJump: the band changes up to the QSO.
  std::uint32_t number = 0;
  // kBandJump: the band changes the contest allows.
  std::int32_t allowed = 0;

  static QsoVerdict Repeat(std::size_t earlier_row) {
    return {Verdict::kRepeat, static_cast<std::uint32_t>(earlier_row), 0};
  }
  static QsoVerdict BandJump(int changes, int allowed_changes) {
    return {Verdict::kBandJump, static_cast<std::uint32_t>(changes), allowed_changes};
  }
  bool operator==(const QsoVerdict&) const = default;
  bool Is(Verdict v) const { return kind == v; }
  // "++" or "+": the QSO counts for this station.
  bool Confirmed() const { return kind == Verdict::kConfirmedBoth || kind == Verdict::kConfirmedOne; }
  // A repeat of an earlier QSO, in a station's or in a listener's report.
  bool Repeat() const {
    return kind == Verdict::kRepeat || kind == Verdict::kListenerRepeat ||
           kind == Verdict::kListenerRepeatNext;
  }
  // Taken out by a subgroup's filter: neither claimed nor compared with.
  bool FilteredOut() const {
    return kind == Verdict::kFiltered || kind == Verdict::kFilteredFolder ||
           kind == Verdict::kFilteredClaimed;
  }
  // A listener's station (A or B) sent no report.
  bool ListenerNoLog() const {
    return kind == Verdict::kListenerNoLogA || kind == Verdict::kListenerNoLogB;
  }
};

// What the note of an unconfirmed row says.
enum class NoteKind : std::uint8_t {
  kMark,         // the QSO's mark as it was collected (the text of its verdict)
  kDescription,  // a single field copied wrongly ("[UA1A QSO:5], Freq (14010/7010)")
  kNoLog,        // "NoLog CALL": the correspondent sent no report
  kNotInLog,     // "NotInLog [CALL]"
};

// The error kinds of the descriptions, in the order the error statistics look for them.
enum class ErrorKind : std::uint8_t {
  kBand,
  kMode,
  kDate,
  kTime,
  kPartnerCall,        // the correspondent copied the station's call wrongly
  kCall,               // the station copied the correspondent's call wrongly
  kPartnerSerial,      // the correspondent copied the serial number wrongly
  kSerial,             // the station copied the serial number wrongly
  kPartnerAdditional,  // the correspondent copied the additional exchange wrongly
  kAdditional,         // the station copied the additional exchange wrongly
  kRepeat,
  kNotInLog,
  kCount
};

// One row of the unconfirmed-QSO table as data: where its QSO stands in the report table
// and what its note says.
struct UnconfirmedRow {
  std::uint32_t row = 0;  // the QSO's report-table row
  QsoVerdict verdict;     // its verdict when it was collected
  NoteKind note = NoteKind::kMark;
  ErrorKind error = ErrorKind::kCount;  // kDescription: the field copied wrongly
};

// The heading rows of the report tables.
void SetReportHeading(core::Table& table);
void SetUnconfirmedHeading(core::Table& table);
void SetRankHeading(core::Table& table);

// The mirror report table shown in the correspondent window. It shares the QSO cells of its
// report table (the largest contests hold millions of rows) and keeps only what may differ:
// columns 12 and up (marks set by hand, notes, points).
class MirrorTable {
 public:
  explicit MirrorTable(const core::Table& base) : base_(&base) {}
  MirrorTable(const MirrorTable&) = delete;
  MirrorTable& operator=(const MirrorTable&) = delete;

  std::size_t RowCount() const { return base_->RowCount(); }
  std::size_t ColCount() const { return kReportColumns; }
  std::string_view Cell(std::size_t row, std::size_t col) const;
  std::string_view Cell(std::size_t row, ReportCol col) const {
    return Cell(row, static_cast<std::size_t>(col));
  }
  // Writes one of the mirror's own columns (12 and up); columns 0..11 come from the report
  // table and cannot differ, so writing them is a programming error (throws).
  void SetCell(std::size_t row, std::size_t col, std::string_view text);
  void SetCell(std::size_t row, ReportCol col, std::string_view text) {
    SetCell(row, static_cast<std::size_t>(col), text);
  }
  void Clear() { own_.Clear(); }
  // Takes the other mirror's own columns (the base stays this mirror's).
  void CopyOwn(const MirrorTable& other) { own_ = other.own_; }

 private:
  static constexpr std::size_t kFirstOwn = static_cast<std::size_t>(ReportCol::kMark);
  const core::Table* base_;
  core::Table own_;  // columns kFirstOwn.. of the rows written so far
};

// A loaded report. Not movable: the mirror refers to the report table.
struct Report {
  Report() : mirror(table) {}
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  std::string name;       // file name without extension, upper case: the tab caption
  std::string subfolder;  // folder-tree mode: the sub-folder (subgroup) it lies in
  std::string call;       // the participant's call sign (as in the participant list)

  core::Table table;        // report table: heading row + one row per QSO line
  MirrorTable mirror;       // correspondent-window copy
  core::Table unconfirmed;  // unconfirmed QSOs with their error descriptions
  core::Table rank;         // sports-rank report table
  // Per rank-table data row k (element k - 1): whether it repeats a correspondent worked
  // further up in the rank table. Such a row scores nothing; its mark column shows "---".
  std::vector<bool> rank_repeats;

  // The verdict of each report-table row (element 0, the heading row, unused), and of each
  // mirror-table row where the mirror differs; a row never judged has none (kNone).
  QsoVerdict VerdictAt(std::size_t row) const { return At(verdicts_, row); }
  QsoVerdict MirrorVerdictAt(std::size_t row) const { return At(mirror_verdicts_, row); }
  // Sets a row's verdict with the text column 12 shows (judging::SetVerdict makes it): in
  // the report table and the mirror table, or in one of them.
  void SetVerdict(std::size_t row, QsoVerdict verdict, std::string_view text);
  void SetTableVerdict(std::size_t row, QsoVerdict verdict, std::string_view text);
  void SetMirrorVerdict(std::size_t row, QsoVerdict verdict, std::string_view text);
  // The verdict alone, for a stage that writes the texts of the rows it decided once, at
  // its end (judging::PendingMarks); until then column 12 keeps the row's earlier text.
  void DecideTable(std::size_t row, QsoVerdict verdict) { Put(verdicts_, row, verdict); }
  void DecideMirror(std::size_t row, QsoVerdict verdict) { Put(mirror_verdicts_, row, verdict); }

  // Per unconfirmed data row k (element k - 1): its QSO's row and its note as data.
  std::vector<UnconfirmedRow> unconfirmed_rows;
  const UnconfirmedRow* UnconfirmedAt(std::size_t row) const {
    return row >= 1 && row <= unconfirmed_rows.size() ? &unconfirmed_rows[row - 1] : nullptr;
  }

  // Cabrillo header values later stages read (CATEGORY-*, NAME, OPERATORS, ...), as the
  // tags stand in the file (upper case, without the colon), first value wins.
  std::vector<std::pair<std::string, std::string>> header;
  std::string HeaderValue(std::string_view tag) const;
  // A deep copy whose mirror reads the copy's own table.
  std::unique_ptr<Report> Clone() const;
  // Takes every field of `other` (the mirror keeps reading this report's table).
  void CopyFrom(const Report& other);
  // Every line of the file that is not a QSO line, as written (decoded, nothing trimmed):
  // the subgroup criteria compare whole lines, so the reader keeps them instead of
  // reading the file again.
  std::vector<std::string> header_lines;

 private:
  static QsoVerdict At(const std::vector<QsoVerdict>& v, std::size_t row) {
    return row < v.size() ? v[row] : QsoVerdict{};
  }
  void Put(std::vector<QsoVerdict>& v, std::size_t row, QsoVerdict verdict);

  std::vector<QsoVerdict> verdicts_;
  std::vector<QsoVerdict> mirror_verdicts_;
};

}  // namespace quillmar::app
