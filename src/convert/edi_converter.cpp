/*
 * Turns a folder's EDI reports into Cabrillo reports, one per station. Collect fills a table (a
 * heading row plus one row per file) and the parallel entries_ vector, sorted by upper-cased call.
 * SelectNewest optionally marks older copies of a station and band with "Delete" and drops them.
 * Convert walks runs of neighbouring rows whose calls match and hands each run to ConvertStation,
 * which merges the files' QSO records, drops cross-file repeats, sorts them and writes one file.
 * Every reorder or removal goes through both table_ and entries_ so that data row r stays
 * entries_[r - 1].
 */
#include "convert/edi_converter.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

#include "app/band_plan.h"
#include "convert/edi_report.h"
#include "convert/file_stamp.h"
#include "convert/qso_layout.h"
#include "core/codepage.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::convert {

namespace {

using contest::ConfKey;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kDeleteMark = "Delete";

// A file saved with the UTF-8 mark is written back in Windows-1251, the form the reports'
// home platform keeps, but only when nothing is lost: every character must exist there and
// the file must read back as the same text.
void RewriteMarkedUtf8(const fs::path& file) {
  // Raw bytes, not decoded text, so the mark is seen exactly as stored.
  std::string bytes = core::ReadFileBytes(file);
  if (!std::string_view(bytes).starts_with(kUtf8Mark)) return;
  std::string_view text = std::string_view(bytes).substr(kUtf8Mark.size());
  if (!core::IsValidUtf8(text)) return;
  // Round trip: a character with no Windows-1251 form makes the text differ on conversion back,
  // and the file is left untouched.
  std::string single = core::Utf8ToCp1251(text);
  if (core::Cp1251ToUtf8(single) != text) return;
  // Detection also has to pick an encoding that, from this leading sample, decodes the single-byte
  // text back to the same text; otherwise the rewritten file would be read differently.
  std::string_view sample = std::string_view(single).substr(
      0, std::min(single.size(), core::kEncodingSampleBytes));
  if (core::DecodeDetected(single, core::DetectEncoding(sample)) != text) return;
  core::WriteFileAtomic(file, single);
}

// Whether an existing report file was written by this converter, so that converting again
// may replace it.
bool IsEarlierConversion(const fs::path& file) {
  // An unreadable file counts as not written by the converter, so it is never overwritten.
  try {
    for (const std::string& line : core::SplitLines(core::ReadTextFile(file))) {
      if (core::Trim(line) == kCreatedByLine) return true;
    }
  } catch (const core::FileError&) {
  }
  return false;
}

std::vector<std::string> CabrilloHeader(const EdiReport& edi, std::string_view contest_cbr,
                                        std::string_view call) {
  // Operator and band categories come from the EDI section value.
  EdiCategory category = CategoryOf(edi.section);
  std::vector<std::string> lines = {
      "START-OF-LOG: 3.0",
      "CONTEST: " + std::string(contest_cbr),
      "CALLSIGN: " + std::string(call),
      "CATEGORY-OPERATOR: " + category.op,
      "CATEGORY-BAND: " + category.band,
      std::string(kCreatedByLine),
      "EMAIL: " + edi.email,
  };
  // NAME and each OPERATORS line appear only when the helpers yield a value for them.
  if (auto name = NameText(edi.name)) lines.push_back("NAME: " + *name);
  for (const std::string& value : edi.operators) {
    if (auto operators = OperatorsText(value)) lines.push_back("OPERATORS: " + *operators);
  }
  // The first address line is always written, even when empty; the second only when it has text.
  lines.push_back("ADDRESS: " + edi.address1);
  if (!edi.address2.empty()) lines.push_back("ADDRESS: " + edi.address2);
  return lines;
}

// What converting one EDI file needs of the contest.
struct Layout {
  LineTemplate tmpl;
  bool follows_template = false;  // WTochKratTelo = 1
  bool locator_exchange = false;  // QTHLocDopolnKontrNumb
};

// Appends a row per QSO record of one EDI file. A mode code that is not a number ends the
// file's records, as a damaged record section would otherwise fill the report with junk.
void AddRecords(const EdiReport& edi, std::string_view call, std::string_view file_name,
                const Layout& layout, core::Table& qsos, core::Journal& journal) {
  // One frequency per file, from its band, shared by every QSO of the file.
  std::string frequency =
      FrequencyText(EdiBandValue(edi.band), layout.tmpl, layout.follows_template);
  // Declared outside the loop: a record whose mode code is empty keeps the previous record's mode,
  // and an empty first code leaves it empty.
  std::string mode;
  for (const EdiRecordLine& record : edi.records) {
    std::vector<std::string> fields = SplitEdiRecord(record.text);
    // Short records are padded to 11 empty fields so indexes 0 to 10 are always valid.
    fields.resize(std::max<std::size_t>(fields.size(), 11));
    std::optional<std::string_view> code = ModeOfCode(fields[3]);
    if (!code) {
      journal.Line("!* Файл EDI " + std::string(file_name) + ", строка " +
                   std::to_string(record.line) + ": код вида связи \"" + fields[3] +
                   "\" не является числом, дальнейшие записи QSO файла не конвертированы!");
      break;
    }
    if (!code->empty()) mode = std::string(*code);

    std::string sent_exch;
    // The sent exchange is the locator alone, or field 5 followed by the locator.
    if (layout.tmpl.Has(Token::kSentExch)) {
      sent_exch = edi.locator;
    } else if (layout.tmpl.Has(Token::kManualSent)) {
      sent_exch = fields[5] + " " + edi.locator;
    }
    std::string rcvd_exch;
    if (layout.tmpl.Has(Token::kRcvdExch)) {
      // Field 8, or field 9 when 8 is empty; with a locator exchange, fields 8, 9 and 10 joined by
      // blanks, so fields "001", "KO85", "" give "001 KO85 ".
      rcvd_exch = fields[8].empty() ? fields[9] : fields[8];
      if (layout.locator_exchange && (!fields[8].empty() || !fields[9].empty())) {
        rcvd_exch = fields[8] + " " + fields[9] + " " + fields[10];
      }
    }
    // A manual received exchange replaces whatever was built above.
    if (layout.tmpl.Has(Token::kManualRcvd)) rcvd_exch = fields[7] + " " + fields[8];

    // Some loggers write the record date with its century (YYYYMMDD); the year stays the
    // "TDate=" year either way.
    std::string_view date = fields[0];
    // Dropping the first two characters puts the month and day at the same offsets as in the
    // six-character form.
    if (core::CharLength(date) == 8) date.remove_prefix(2);
    qsos.AppendRow({
        frequency,
        mode,
        edi.year + "-" + core::CharMid(date, 2, 2) + "-" + core::CharMid(date, 4, 2),
        fields[1],
        call,
        fields[4],
        fields[5],
        sent_exch,
        fields[2],
        fields[6],
        fields[7],
        rcvd_exch,
        TimeKey(date, fields[1]),
    });
  }
}

std::string ReportBytes(const std::vector<std::string>& lines) {
  // Lines are joined with CR LF.
  std::string text = core::JoinCrLf(lines);
  // Plain ASCII stays plain; a name or address beyond it is UTF-8 with the mark, which the
  // reader's detection never mistakes for another code page.
  bool ascii = std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? text : std::string(kUtf8Mark) + text;
}

}  // namespace

std::string CbrFileName(std::string_view call) {
  // "UA1ABC/P" becomes "UA1ABC-P.cbr".
  return core::SafeFileName(core::ReplaceAll(std::string(call), "/", "-")) + ".cbr";
}

// Clear gives the table its heading row before any Collect.
EdiConverter::EdiConverter() { Clear(); }

void EdiConverter::Clear() {
  table_.Clear();
  table_.Resize(1, kConverterColumns);
  table_.SetRow(0, {"Файл EDI", "Позывной", "Файл CBR", "ID_Bands", "Штамп времени"});
  entries_.clear();
}

std::optional<fs::path> EdiConverter::CbrFile(std::size_t row, const fs::path& destination) const {
  std::string_view name = table_.Cell(row, ConverterCol::kCbrFile);
  // A row not converted, or still carrying the work mark, has no report file.
  if (name.empty() || name == kDeleteMark) return std::nullopt;
  return destination / name;
}

// keep is indexed by table row; keep[0] is the heading and has no entry, so data row r maps to
// entries_[r - 1].
void EdiConverter::KeepRows(const std::vector<bool>& keep) {
  std::vector<Entry> kept;
  for (std::size_t row = 1; row < keep.size(); ++row) {
    if (keep[row]) kept.push_back(std::move(entries_[row - 1]));
  }
  entries_ = std::move(kept);
  table_.KeepRows(keep);
}

void EdiConverter::Collect(const fs::path& source) {
  // Clearing first stops a repeated Collect from appending to an earlier list.
  Clear();
  for (const fs::path& file : core::ListFiles(source, "*.edi")) {
    // Rewritten before parsing, so the parse reads the file as it will be left.
    RewriteMarkedUtf8(file);
    EdiReport edi = ParseEdi(core::ReadTextFile(file));
    // Only the file and call cells are filled; CBR file, band index and stamp stay empty until
    // later steps.
    table_.AppendRow({core::ToUpper(file.filename().string()), edi.call});
    entries_.push_back({file, edi.band, std::nullopt});
  }
  std::vector<std::string> keys;
  for (std::size_t row = 1; row < table_.RowCount(); ++row) {
    keys.push_back(core::ToUpper(table_.Cell(row, ConverterCol::kCall)));
  }
  // order[0] stays 0 so the heading remains first; keys has no heading, hence the index minus one.
  std::vector<std::size_t> order(table_.RowCount());
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps the listing order among files of equal call.
  std::stable_sort(order.begin() + 1, order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keys[a - 1] < keys[b - 1]; });
  std::vector<Entry> sorted;
  // entries_ is rebuilt in the same order so it stays parallel to the reordered rows.
  for (std::size_t k = 1; k < order.size(); ++k) sorted.push_back(std::move(entries_[order[k] - 1]));
  entries_ = std::move(sorted);
  table_.Reorder(order);
}

void EdiConverter::SelectNewest(std::string_view mask, core::Journal& journal) {
  std::size_t rows = table_.DataRowCount();
  for (std::size_t row = 1; row <= rows; ++row) {
    Entry& entry = entries_[row - 1];
    // The band index is stored as text and compared as text when pairing copies below.
    int band = app::BandOfFrequencyOrNone(EdiBandValue(entry.band));
    table_.SetCell(row, ConverterCol::kBandIndex, std::to_string(band));
    std::optional<FileStamp> stamp = ReadFileStamp(entry.file.filename().string(), mask);
    entry.stamp = stamp ? std::optional(stamp->Seconds()) : std::nullopt;
    table_.SetCell(row, ConverterCol::kStamp, stamp ? stamp->Text() : "");
    if (!stamp) {
      journal.Line("!* Имя файла EDI " + entry.file.filename().string() +
                   " не соответствует маске \"" + std::string(mask) +
                   "\": файл не участвует в выборе последних отчетов.");
    }
  }
  // However few the files: two resent copies of one band in a small folder are still two
  // copies, and merging both would count every QSO twice.
  for (std::size_t row = 2; row <= rows; ++row) {
    for (std::size_t earlier = 1; earlier < row; ++earlier) {
      const Entry& a = entries_[earlier - 1];
      const Entry& b = entries_[row - 1];
      // A file without a stamp is never marked and never marks another, so it is always kept.
      if (!a.stamp || !b.stamp) continue;
      // One station as the conversion groups them: calls equal ignoring case and blanks.
      if (!core::EqualsNoCase(core::Trim(table_.Cell(earlier, ConverterCol::kCall)),
                              core::Trim(table_.Cell(row, ConverterCol::kCall))) ||
          table_.Cell(earlier, ConverterCol::kBandIndex) !=
              table_.Cell(row, ConverterCol::kBandIndex)) {
        continue;
      }
      // On equal stamps the later row is marked: stamps 100 and 100 mark row, 200 and 100 mark
      // row, 100 and 200 mark earlier.
      std::size_t older = *a.stamp >= *b.stamp ? row : earlier;
      table_.SetCell(older, ConverterCol::kCbrFile, kDeleteMark);
    }
  }
  // keep[0] stays true for the heading; marked rows leave both the table and entries_.
  std::vector<bool> keep(table_.RowCount(), true);
  for (std::size_t row = 1; row <= rows; ++row) {
    keep[row] = table_.Cell(row, ConverterCol::kCbrFile) != kDeleteMark;
  }
  KeepRows(keep);
}

void EdiConverter::Convert(const fs::path& destination, const contest::ContestConfig& config,
                           core::Journal& journal) {
  // Upper-cased names already written in this run: "UA1ABC/P" and "UA1ABC-P" both map to
  // "UA1ABC-P.cbr", and only the first is written.
  std::set<std::string> written;
  std::size_t rows = table_.DataRowCount();
  // Only neighbouring rows join a run, so grouping depends on Collect's sort by call.
  for (std::size_t first = 1; first <= rows;) {
    std::string_view station = core::Trim(table_.Cell(first, ConverterCol::kCall));
    std::size_t last = first;
    while (last < rows &&
           core::EqualsNoCase(core::Trim(table_.Cell(last + 1, ConverterCol::kCall)), station)) {
      ++last;
    }
    ConvertStation(first, last, destination, config, written, journal);
    first = last + 1;
  }
}

void EdiConverter::ConvertStation(std::size_t first, std::size_t last, const fs::path& destination,
                                  const contest::ContestConfig& config,
                                  std::set<std::string>& written, core::Journal& journal) {
  std::string call = core::ToUpper(core::Trim(table_.Cell(first, ConverterCol::kCall)));
  // An empty call writes no report and leaves the rows' CBR cells unchanged.
  if (call.empty()) {
    for (std::size_t row = first; row <= last; ++row) {
      journal.Line("!* В файле EDI " + entries_[row - 1].file.filename().string() +
                   " нет позывного (строка \"PCall=\"): файл не конвертирован!");
    }
    return;
  }
  // The template and switches are read once per station from the contest config.
  Layout layout{LineTemplate::Parse(config.Text(ConfKey::kTeloString)),
                config.Int(ConfKey::kWTochKratTelo) == 1,
                config.Bool(ConfKey::kQTHLocDopolnKontrNumb)};
  core::Table qsos = NewConvertedTable();
  std::vector<std::string> header;
  // The QSOs of the station's earlier files: a QSO another file of the station holds too
  // (a copy resent under another name, a file without a stamp) is merged once.
  std::set<std::vector<std::string>> merged;
  // QSO rows start at 1 of qsos; row 0 is its heading, as the output loop assumes.
  for (std::size_t row = first; row <= last; ++row) {
    const fs::path& file = entries_[row - 1].file;
    EdiReport edi = ParseEdi(core::ReadTextFile(file));
    if (!edi.has_records_section) {
      journal.Line("!* В файле EDI " + file.filename().string() +
                   " нет раздела \"[QSORecords;\"!");
    }
    const std::size_t before = qsos.RowCount();
    AddRecords(edi, call, file.filename().string(), layout, qsos, journal);
    std::vector<bool> keep(qsos.RowCount(), true);
    std::size_t twice = 0;
    // Only rows just added are checked, and merged gets them only afterwards, so repeats within
    // one file stay; only repeats of an earlier file of the station are dropped.
    for (std::size_t q = before; q < qsos.RowCount(); ++q) {
      if (merged.contains(qsos.Row(q))) {
        keep[q] = false;
        ++twice;
      }
    }
    if (twice > 0) {
      qsos.KeepRows(keep);
      journal.Line("!* Файл EDI " + file.filename().string() + ": " + std::to_string(twice) +
                   " QSO уже есть в другом файле станции \"" + call +
                   "\" и не добавлены повторно.");
    }
    // After KeepRows, the rows from before on are the file's kept QSOs.
    for (std::size_t q = before; q < qsos.RowCount(); ++q) merged.insert(qsos.Row(q));
    // Each file rebuilds the header: the station's report carries its last file's.
    header = CabrilloHeader(edi, config.Text(ConfKey::kContest_name_cbr), call);
  }
  SortConverted(qsos, layout.tmpl);
  std::vector<std::string> lines = std::move(header);
  for (std::size_t q = 1; q < qsos.RowCount(); ++q) lines.push_back(QsoLine(qsos, q, layout.tmpl));
  lines.emplace_back("END-OF-LOG:");

  journal.Line("Конвертирование отчета \"" + call + "\" (EDI) в формат Cabrillo/ЕРМАК...");
  std::string name = CbrFileName(call);
  // A file found ignoring letter case keeps its existing name when rewritten.
  std::optional<fs::path> existing = core::FindNoCase(destination, name);
  std::optional<fs::path> target;
  if (written.contains(core::ToUpper(name))) {
    journal.Line("!* Файл " + name + " уже записан для другого позывного: отчет \"" + call +
                 "\" (EDI) не записан!");
  } else if (existing && !IsEarlierConversion(*existing)) {
    journal.Line("!* Файл " + existing->filename().string() +
                 " уже есть и создан не конвертером: отчет \"" + call + "\" (EDI) не записан!");
  } else {
    target = existing.value_or(destination / name);
    core::WriteFileAtomic(*target, ReportBytes(lines));
    // Stored upper-cased so the check above ignores letter case.
    written.insert(core::ToUpper(target->filename().string()));
  }
  journal.Separator();
  // Every row of the station gets the written name, or an empty cell when skipped, which CbrFile
  // turns into nullopt.
  for (std::size_t row = first; row <= last; ++row) {
    table_.SetCell(row, ConverterCol::kCbrFile, target ? target->filename().string() : "");
  }
}

void AutoConvertFolder(app::Session& session, const fs::path& folder) {
  if (!session.HasContest()) return;
  EdiConverter converter;
  converter.Collect(folder);
  if (session.settings.edi_choose_by_mask) {
    converter.SelectNewest(session.settings.edi_name_mask, session.journal);
  }
  converter.Convert(folder, session.contest->config, session.journal);
  // The table is emptied so no rows outlast the scan.
  converter.Clear();
}

bool OpenEdiFolder(app::Session& session, EdiConverter& converter, const fs::path& source,
                   bool by_mask, std::string_view mask) {
  // Without a contest this returns false with no message.
  if (!session.HasContest()) return false;
  try {
    converter.Collect(source);
    if (by_mask) converter.SelectNewest(mask, session.journal);
  } catch (const core::FileError& e) {
    session.prompter().Message(std::string(kConvertTitle), e.what(), core::MessageIcon::kError);
    return false;
  }
  return true;
}

bool ConvertEdiFiles(app::Session& session, EdiConverter& converter, const fs::path& source,
                     const fs::path& destination) {
  std::error_code ec;
  // A status error from is_directory counts as not a directory. source is only checked: Convert
  // works on the rows already collected.
  if (source.empty() || destination.empty() || !fs::is_directory(source, ec) ||
      !fs::is_directory(destination, ec)) {
    session.prompter().Message(std::string(kConvertTitle), std::string(kMissingFoldersText),
                               core::MessageIcon::kInformation);
    return false;
  }
  if (!session.HasContest()) {
    session.prompter().Message(std::string(kConvertTitle), std::string(kCheckContestText),
                               core::MessageIcon::kInformation);
    return false;
  }
  try {
    converter.Convert(destination, session.contest->config, session.journal);
  } catch (const core::FileError& e) {
    session.prompter().Message(std::string(kConvertTitle), e.what(), core::MessageIcon::kError);
    return false;
  }
  return true;
}

}  // namespace quillmar::convert
