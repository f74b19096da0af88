#pragma once
// Everything the publication commands write, at once, into one output folder after a
// judging run:
//   UBN/<call>.UBN       one UBN report per participant
//   html/<caption>.html  one page per result table
//   results.html         the common page       statistics.html  the statistics page
//   claimed.html         the claimed results (when their tables are given)
//   results.xlsx  ubn.xlsx  judging.xlsx       the three workbooks
//   results.docx         the results document
// Files of those names are replaced; nothing outside the folder is touched.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/settings.h"
#include "core/journal.h"
#include "core/progress.h"

namespace quillmar::output {

struct PublishOptions {
  // The chief judge named on the pages and in the document; by default the user
  // information of the program folder.
  std::optional<app::UserInfo> user;
  // The claimed-results tables (one per subgroup); claimed.html is written only with them.
  const std::vector<app::ResultTable>* claimed = nullptr;
  core::Progress* progress = nullptr;
};

struct PublishSummary {
  std::vector<std::filesystem::path> files;
  // Whole seconds of the timed commands, for the total run time.
  long long seconds = 0;
  // One line per output that could not be written ("results.xlsx: reason"); the others are
  // still written.
  std::vector<std::string> errors;
};

// Writes every output for the session's chosen contest. Journal lines go to `journal` (the
// session's own, normally). Throws std::logic_error when no contest is chosen and
// core::FileError when the folder cannot be made.
PublishSummary PublishAll(const app::Session& session, const std::filesystem::path& out_dir,
                          core::Journal& journal, const PublishOptions& options = {});

}  // namespace quillmar::output
