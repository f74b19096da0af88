#include "intake/qso_line.h"

#include <algorithm>
#include <utility>

#include "app/band_plan.h"
#include "app/report.h"
#include "core/text.h"
#include "intake/line_text.h"

namespace quillmar::intake {

namespace {

using app::ReportCol;

// The fields of a complete QSO line as the split line numbers them. A template without
// some of the sender's fields moves every later field that many places forward.
enum class QsoField : std::size_t {
  kTag = 0,     // "QSO:"
  kFrequency,
  kMode,
  kDate,
  kTime,
  kOwnCall,
  kSentRst,
  kSentNr,
  kSentExch,
  kCall,
  kRcvdRst,
  kRcvdNr,
  kRcvdExch,
  kCount
};
constexpr std::size_t kQsoFields = static_cast<std::size_t>(QsoField::kCount);
constexpr std::size_t kTagLength = 4;  // "QSO:"

constexpr std::size_t FieldAt(QsoField f, std::size_t missing = 0) {
  return static_cast<std::size_t>(f) - missing;
}

// The report column `col` moved `shift` places to the right.
constexpr std::size_t ColumnAt(ReportCol col, std::size_t shift) {
  return static_cast<std::size_t>(col) + shift;
}

QsoTemplate::Span SpanOf(std::string_view tmpl, std::string_view token, bool to_end) {
  QsoTemplate::Span span;
  std::size_t at = tmpl.find(token);
  if (at == std::string_view::npos) return span;
  span.begin = core::CharLength(tmpl.substr(0, at));
  if (!to_end) {
    std::size_t blank = tmpl.find(' ', at);
    if (blank != std::string_view::npos) span.end = core::CharLength(tmpl.substr(0, blank));
  }
  return span;
}

}  // namespace

QsoTemplate QsoTemplate::Parse(std::string_view tmpl) {
  auto has = [tmpl](std::string_view token) { return tmpl.find(token) != std::string_view::npos; };
  QsoTemplate t;
  t.frequency = has("*f");
  t.mode = has("MD");
  t.date = has("YEAR-MO-DA");
  t.time = has("TIME");
  t.own_call = has("myC*");
  t.sent_rst = has("mRS");
  t.sent_nr = has("mNu");
  t.sent_exch = has("mD");
  t.call = has("CAL");
  t.rcvd_rst = has("RST");
  t.rcvd_nr = has("Num");
  t.rcvd_exch = has("Dp");
  t.manual_sent = SpanOf(tmpl, "mRuchN", false);
  t.manual_call = SpanOf(tmpl, "CAL", false);
  t.manual_rst = SpanOf(tmpl, "RST", false);
  t.manual_rcvd = SpanOf(tmpl, "RuchNu", true);
  return t;
}

void SplitQsoFields(std::string_view line, std::vector<std::string_view>& fields,
                    std::deque<std::string>& owned) {
  fields.clear();
  owned.clear();
  std::size_t i = SkipBlanks(line, 0);
  while (i < line.size()) {
    if (line[i] == '"') {
      // A quoted field ends at the next lone quote; a doubled quote stands for one.
      std::size_t start = i + 1;
      std::size_t close = line.find('"', start);
      if (close == std::string_view::npos) {
        fields.push_back(line.substr(start));
        i = line.size();
      } else if (close + 1 < line.size() && line[close + 1] == '"') {
        std::string text;
        std::size_t j = start;
        while (j < line.size()) {
          if (line[j] == '"') {
            if (j + 1 < line.size() && line[j + 1] == '"') {
              text.push_back('"');
              j += 2;
              continue;
            }
            ++j;
            break;
          }
          text.push_back(line[j++]);
        }
        owned.push_back(std::move(text));
        fields.push_back(owned.back());
        i = j;
      } else {
        fields.push_back(line.substr(start, close - start));
        i = close + 1;
      }
    } else {
      std::size_t start = i;
      while (i < line.size() && BlankWidth(line, i) == 0) ++i;
      fields.push_back(line.substr(start, i - start));
    }
    i = SkipBlanks(line, i);
  }
}

void QsoLineReader::Split() { SplitQsoFields(upper_, fields_, owned_); }

bool QsoLineReader::Read(std::string_view line, core::Table& table) {
  std::string_view written = TrimRightBlanks(line);
  UpperInto(written, upper_);
  Split();
  std::size_t row = table.AppendRow();
  // The frequency written straight after the tag: read the line as if a blank followed it.
  // The added "T" keeps the field count of a complete line at thirteen.
  if (written.size() <= kTagLength || BlankWidth(written, kTagLength) == 0) {
    upper_ += " T";
    Split();
    if (fields_.size() < kQsoFields) return false;
    for (std::size_t k = FieldAt(QsoField::kRcvdNr); k >= FieldAt(QsoField::kFrequency); --k) {
      fields_[k + 1] = fields_[k];
    }
    std::string_view first = fields_[FieldAt(QsoField::kTag)];
    fields_[FieldAt(QsoField::kFrequency)] =
        first.substr(std::min<std::size_t>(kTagLength, first.size()));
  }
  if (!options_.fill) return true;
  if (!FillFields(table, row)) return false;
  if (options_.manual_numbers) FillManual(written, table, row);
  return true;
}

bool QsoLineReader::FillFields(core::Table& table, std::size_t row) {
  auto field = [this](std::size_t k) -> const std::string_view* {
    return k < fields_.size() ? &fields_[k] : nullptr;
  };
  bool missing = false;
  auto put = [&](std::size_t col, std::size_t k) {
    const std::string_view* f = field(k);
    if (!f) {
      missing = true;
      return;
    }
    table.SetCell(row, col, *f);
  };

  if (tmpl_.frequency) {
    const std::string_view* f1 = field(FieldAt(QsoField::kFrequency));
    if (!f1) return false;
    std::string_view band = *f1;
    if (options_.vhf && core::CharLength(*f1) >= 4) {
      // A VHF frequency in kHz or MHz is kept as the band's three digits (144, 432); a
      // longer field of another band stays as written.
      std::string_view head = f1->substr(0, CharPrefixBytes(*f1, 3));
      int b = app::BandOfFrequencyOrNone(head);
      band = (b == app::kBand2m || b == app::kBand70cm) ? head : *f1;
    }
    table.SetCell(row, ReportCol::kBand, band);
  }
  auto put_at = [&](ReportCol col, QsoField f) {
    put(static_cast<std::size_t>(col), FieldAt(f));
  };
  if (tmpl_.mode) put_at(ReportCol::kMode, QsoField::kMode);
  if (tmpl_.date) put_at(ReportCol::kDate, QsoField::kDate);
  if (tmpl_.time) put_at(ReportCol::kTime, QsoField::kTime);
  if (tmpl_.own_call) put_at(ReportCol::kOwnCall, QsoField::kOwnCall);
  if (tmpl_.sent_rst) put_at(ReportCol::kSentRst, QsoField::kSentRst);

  // m counts the sender's fields the template lacks; every later field stands m places
  // earlier in the line.
  std::size_t m = tmpl_.sent_rst ? 0 : 1;
  if (tmpl_.sent_nr) {
    put(static_cast<std::size_t>(ReportCol::kSentNr), FieldAt(QsoField::kSentNr, m));
  } else {
    ++m;
  }
  // Foreign stations often send no additional exchange at all: their report then holds
  // the correspondent's call where the exchange should be, and a received report beginning
  // with "59" stands where the call should be. Every field from the sent exchange's place
  // on then goes one column further right, and no received additional exchange is read.
  std::size_t shift = 0;
  const std::string_view* call_field = field(FieldAt(QsoField::kCall));
  if (options_.no_sent_additional && tmpl_.sent_rst && call_field &&
      call_field->starts_with("59")) {
    shift = 1;
  }

  if (tmpl_.sent_exch) {
    put(ColumnAt(ReportCol::kSentExch, shift), FieldAt(QsoField::kSentExch, m));
  } else {
    ++m;
  }
  if (!options_.manual_numbers) {
    if (tmpl_.call) {
      put(ColumnAt(ReportCol::kCall, shift), FieldAt(QsoField::kCall, m));
    } else {
      ++m;
    }
    if (tmpl_.rcvd_rst) {
      put(ColumnAt(ReportCol::kRcvdRst, shift), FieldAt(QsoField::kRcvdRst, m));
    } else {
      ++m;
    }
    if (tmpl_.rcvd_nr) {
      if (field(FieldAt(QsoField::kRcvdNr, m))) {
        put(ColumnAt(ReportCol::kRcvdNr, shift), FieldAt(QsoField::kRcvdNr, m));
      }
    } else {
      ++m;
    }
    if (shift == 0 && tmpl_.rcvd_exch && field(FieldAt(QsoField::kRcvdExch, m))) {
      put(static_cast<std::size_t>(ReportCol::kRcvdExch), FieldAt(QsoField::kRcvdExch, m));
    }
  }
  return !missing;
}

void QsoLineReader::FillManual(std::string_view written, core::Table& table, std::size_t row) {
  auto take = [written](const QsoTemplate::Span& span) -> std::string {
    if (!span.Present()) return {};
    std::size_t count = span.end == QsoTemplate::npos ? std::string::npos : span.end - span.begin;
    return std::string(core::Trim(core::CharMid(written, span.begin, count)));
  };
  table.SetCell(row, ReportCol::kSentExch, take(tmpl_.manual_sent));
  table.SetCell(row, ReportCol::kCall, take(tmpl_.manual_call));
  table.SetCell(row, ReportCol::kRcvdRst, take(tmpl_.manual_rst));
  table.SetCell(row, ReportCol::kRcvdExch, take(tmpl_.manual_rcvd));
}

}  // namespace quillmar::intake
