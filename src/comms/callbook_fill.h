#pragma once
// Filling the names of a table of calls from the call books: what the diploma window's
// buttons "текущий позывной", "все" and "все пустые" do, for the local table or the online
// service. The table is any grid with a call column and a name column (the diploma data
// table: calls in column 1, names in column 2); row 0 is its heading.

#include <cstddef>
#include <string>
#include <vector>

#include "comms/callbook_local.h"
#include "comms/callbook_online.h"
#include "core/progress.h"
#include "core/table.h"

namespace quillmar::comms {

enum class FillScope {
  kCurrent,  // "текущий позывной": the current row only
  kAll,      // "все": every data row
  kEmpty,    // "все пустые": the rows whose name is empty or blank
};

struct NameColumns {
  std::size_t call = 1;
  std::size_t name = 2;
};

// The data rows a button works on. kCurrent gives `current_row` when it is a data row.
std::vector<std::size_t> RowsToFill(const core::Table& table, NameColumns cols, FillScope scope,
                                    std::size_t current_row = 0);

struct FillSummary {
  std::size_t asked = 0;            // rows looked up
  std::size_t filled = 0;           // rows whose name was set
  std::size_t not_found = 0;        // rows left as they were: the call is not in the book
  std::size_t failed = 0;           // rows left as they were: the service failed
  bool no_access = false;           // the online account is missing or was refused; nothing asked
  std::vector<std::string> errors;  // one line per failure, for the journal or a message
};

// Looks each row's call (upper-cased) up in the local table and puts the NAME into the name
// column; a call the table lacks leaves the name as it was. The gauge follows the rows.
FillSummary FillNamesLocal(const LocalCallBook& book, core::Table& table, NameColumns cols,
                           const std::vector<std::size_t>& rows,
                           core::Progress* progress = nullptr);

// The same through the online service: one session serves the whole batch; an unknown call
// or a failed request leaves the name as it was. No access stops the batch at its first row
// (the judge has been told once through the service's prompter).
FillSummary FillNamesOnline(OnlineCallBook& book, core::Table& table, NameColumns cols,
                            const std::vector<std::size_t>& rows,
                            core::Progress* progress = nullptr);

}  // namespace quillmar::comms
