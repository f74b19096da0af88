/*
 * Picks the table rows a fill button covers and fills their name cells from the local or the
 * online call book. RowsToFill yields ascending data-row numbers. FillNamesLocal and
 * FillNamesOnline both hand those rows to FillRows, which skips the heading, out-of-range rows and
 * blank calls, counts each row it asks about, drives the progress gauge, and calls a per-row
 * look-up that updates the summary and can stop the batch by returning false. A local book that is
 * not open yields a summary with one error and no rows asked.
 */
#include "comms/callbook_fill.h"

#include "core/text.h"

namespace quillmar::comms {

namespace {

// A name made of blanks only counts as missing: an earlier look-up of an unknown call left
// blanks behind in old tables.
bool IsEmptyName(std::string_view name) { return core::Trim(name).empty(); }

template <typename LookUp>
FillSummary FillRows(core::Table& table, NameColumns cols, const std::vector<std::size_t>& rows,
                     core::Progress* progress, LookUp look_up) {
  FillSummary summary;
  if (progress) {
    // The gauge runs to the last row number rather than to the row count, since positions are row
    // numbers; this relies on the rows being ascending, as RowsToFill gives them. With no rows the
    // maximum is zero.
    progress->SetMaximum(rows.empty() ? 0 : rows.back());
    progress->Reset();
  }
  for (std::size_t row : rows) {
    // Row 0 is the heading; it and rows past the table's end are skipped without being counted or
    // shown on the gauge.
    if (row == 0 || row >= table.RowCount()) continue;
    const std::string call = core::ToUpper(core::Trim(table.Cell(row, cols.call)));
    // A blank call is neither asked nor counted, but the gauge still advances past its row.
    if (!call.empty()) {
      ++summary.asked;
      // A false return stops the batch at once, leaving later rows untouched and the gauge at the
      // previous row.
      if (!look_up(row, call, summary)) break;
    }
    if (progress) {
      progress->SetPosition(row);
      progress->ProcessPending();
    }
  }
  return summary;
}

}  // namespace

std::vector<std::size_t> RowsToFill(const core::Table& table, NameColumns cols, FillScope scope,
                                    std::size_t current_row) {
  std::vector<std::size_t> rows;
  if (scope == FillScope::kCurrent) {
    // The current row is used only when it is a data row; 0 or a row past the end gives an empty
    // list.
    if (current_row >= 1 && current_row < table.RowCount()) rows.push_back(current_row);
    return rows;
  }
  for (std::size_t r = 1; r < table.RowCount(); ++r) {
    // For kEmpty, rows whose name has any non-blank character are left out; kAll takes every data
    // row.
    if (scope == FillScope::kEmpty && !IsEmptyName(table.Cell(r, cols.name))) continue;
    rows.push_back(r);
  }
  return rows;
}

FillSummary FillNamesLocal(const LocalCallBook& book, core::Table& table, NameColumns cols,
                           const std::vector<std::size_t>& rows, core::Progress* progress) {
  if (!book.IsOpen()) {
    FillSummary summary;
    // A broken book reports its own error; a missing one names the file where it was looked for.
    summary.errors.push_back(book.State() == LocalBookState::kBroken
                                 ? book.Error()
                                 : book.File().string() + ": no local call book");
    return summary;
  }
  return FillRows(table, cols, rows, progress,
                  [&](std::size_t row, const std::string& call, FillSummary& summary) {
                    auto name = book.FindName(call);
                    if (!name) {
                      ++summary.not_found;
                    } else {
                      table.SetCell(row, cols.name, *name);
                      ++summary.filled;
                    }
                    // The local look-up never stops the batch.
                    return true;
                  });
}

FillSummary FillNamesOnline(OnlineCallBook& book, core::Table& table, NameColumns cols,
                            const std::vector<std::size_t>& rows, core::Progress* progress) {
  return FillRows(table, cols, rows, progress,
                  [&](std::size_t row, const std::string& call, FillSummary& summary) {
                    BookAnswer answer = book.Name(call);
                    switch (answer.status) {
                      case BookStatus::kFound:
                        table.SetCell(row, cols.name, answer.name);
                        ++summary.filled;
                        return true;
                      case BookStatus::kNotFound:
                        ++summary.not_found;
                        return true;
                      case BookStatus::kNoAccess:
                        // The row was counted as asked before the call, so the count is taken back
                        // here; asked then counts only rows the service answered, and returning
                        // false ends the batch.
                        --summary.asked;
                        summary.no_access = true;
                        summary.errors.push_back(answer.error);
                        return false;
                      case BookStatus::kError:
                        ++summary.failed;
                        // A failed request is recorded with its call, and the batch goes on to the
                        // next row.
                        summary.errors.push_back(call + ": " + answer.error);
                        return true;
                    }
                    return true;
                  });
}

}  // namespace quillmar::comms
