/*
 * Publishes every output of a judged session into one folder. Each writer runs through Run, which
 * adds its files and timed seconds to the summary. Run turns a core::FileError into one error
 * line, so the later outputs are still written. Pages are built first and then written by Page,
 * which reports no time.
 */
#include "output/publish.h"

#include <exception>
#include <functional>
#include <system_error>

#include "contest/schema.h"
#include "core/files.h"
#include "output/html_publish.h"
#include "output/participants.h"
#include "output/results_document.h"
#include "output/ubn_writer.h"
#include "output/workbooks.h"

namespace quillmar::output {

namespace fs = std::filesystem;

namespace {

// Throws core::FileError when the folder cannot be made or the path exists as something other than
// a folder; an existing folder is kept.
fs::path MakeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    throw core::FileError(folder, "cannot make the folder");
  }
  return folder;
}

// Runs one command; a file that cannot be written is noted and the next output is still
// written.
void Run(PublishSummary& summary, const std::string& what,
         const std::function<CommandResult()>& command) {
  // Only core::FileError is caught; any other exception leaves PublishAll.
  try {
    CommandResult result = command();
    summary.files.insert(summary.files.end(), result.files.begin(), result.files.end());
    summary.seconds += result.seconds;
  } catch (const core::FileError& e) {
    summary.errors.push_back(what + ": " + e.what());
  }
}

CommandResult Page(const HtmlPage& page, const fs::path& file) {
  page.Write(file);
  return {{file}, 0};
}

}  // namespace

PublishSummary PublishAll(const app::Session& session, const fs::path& out_dir,
                          core::Journal& journal, const PublishOptions& options) {
  // Checked first, so without a chosen contest nothing is made, not even the folder.
  const contest::ContestSetup& setup = ChosenContest(session);
  // User information given in the options wins over the one loaded from the session's home.
  const app::UserInfo user = options.user ? *options.user : app::UserInfo::Load(session.home());
  MakeFolder(out_dir);
  PublishSummary summary;
  Run(summary, "UBN", [&] {
    return WriteUbnFiles(session, MakeFolder(out_dir / "UBN"), journal, options.progress);
  });
  Run(summary, "html", [&] { return WriteResultPages(session, MakeFolder(out_dir / "html")); });
  Run(summary, "results.html",
      [&] { return Page(CommonPage(session, user), CommonPageFile(out_dir / "results.html")); });
  Run(summary, "statistics.html", [&] {
    return Page(StatisticsPage(session, user), StatisticsPageFile(out_dir / "statistics"));
  });
  // claimed.html is written only when claimed tables are given; its page name comes from the
  // chosen contest's config.
  if (options.claimed) {
    Run(summary, "claimed.html", [&] {
      return Page(ClaimedPage(setup.config.Text(contest::ConfKey::kContest_name), *options.claimed),
                  ClaimedPageFile(out_dir / "claimed"));
    });
  }
  Run(summary, "results.xlsx",
      [&] { return WriteResultsWorkbook(session, out_dir / "results", journal); });
  Run(summary, "ubn.xlsx", [&] { return WriteUbnWorkbook(session, out_dir / "ubn", journal); });
  Run(summary, "judging.xlsx", [&] {
    return WriteJudgingWorkbook(session, out_dir / "judging", journal, options.progress);
  });
  Run(summary, "results.docx",
      [&] { return WriteResultsDocument(session, user, out_dir / "results", journal); });
  return summary;
}

}  // namespace quillmar::output
