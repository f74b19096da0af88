#pragma once
// Splitting a Cabrillo QSO line into the columns of a report table, as the contest's
// QSO-line template (TeloString) lays them out. One reader serves a whole folder: it keeps
// its buffers from line to line, so a line costs no heap work beyond the table's own.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.h"

namespace quillmar::intake {

// The tokens found in a template (case-sensitive) and, for manual control numbers, the
// character spans the tokens cover.
struct QsoTemplate {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // A field read by character position: from `begin` up to, not including, `end` (npos:
  // to the end of the line). `begin` is npos when the token is not in the template.
  struct Span {
    std::size_t begin = npos;
    std::size_t end = npos;
    bool Present() const { return begin != npos; }
  };

  bool frequency = false;  // "*f"
  bool mode = false;       // "MD"
  bool date = false;       // "YEAR-MO-DA"
  bool time = false;       // "TIME"
  bool own_call = false;   // "myC*"
  bool sent_rst = false;   // "mRS"
  bool sent_nr = false;    // "mNu"
  bool sent_exch = false;  // "mD"
  bool call = false;       // "CAL"
  bool rcvd_rst = false;   // "RST"
  bool rcvd_nr = false;    // "Num"
  bool rcvd_exch = false;  // "Dp"
  Span manual_sent;        // "mRuchN"
  Span manual_call;        // "CAL"
  Span manual_rst;         // "RST"
  Span manual_rcvd;        // "RuchNu", always to the end of the line

  static QsoTemplate Parse(std::string_view tmpl);
};

struct QsoReadOptions {
  bool fill = true;             // a contest is chosen and WTochKratTelo is 1
  bool vhf = false;             // the band flag B2 or B070 is on
  bool manual_numbers = false;  // RuchKontrNumb
  bool no_sent_additional = false;  // "59 001" may lack the sent additional exchange
};

// Splits a line as the reader does: fields at runs of blanks and control characters (a
// no-break space counts as a blank), a field that starts with a double quote runs to the
// closing quote and loses its quotes ("" inside stands for one quote). Fields are views
// into `line`, or into `owned` for a quoted field that needed unescaping.
void SplitQsoFields(std::string_view line, std::vector<std::string_view>& fields,
                    std::deque<std::string>& owned);

class QsoLineReader {
 public:
  QsoLineReader(QsoTemplate tmpl, QsoReadOptions options)
      : tmpl_(std::move(tmpl)), options_(options) {}

  // Appends one row for a line that starts with "QSO:" to `table` and fills it. Returns
  // false when the line lacks a field the template asks for: the format error that keeps
  // the whole report from loading.
  bool Read(std::string_view line, core::Table& table);

 private:
  void Split();
  bool FillFields(core::Table& table, std::size_t row);
  void FillManual(std::string_view written, core::Table& table, std::size_t row);

  QsoTemplate tmpl_;
  QsoReadOptions options_;
  std::string upper_;
  std::vector<std::string_view> fields_;
  std::deque<std::string> owned_;
};

}  // namespace quillmar::intake
