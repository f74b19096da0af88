#pragma once
// A small judged contest to publish: two participants in "SO-MIX" who worked each other
// and a station that sent no report, one listener in "SWL", the result tables scoring
// would leave (with an empty "CHECKLOG"), the missing reports, statistics and notes.

#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/settings.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/table.h"
#include "core/temp_dir.h"

namespace quillmar::output::test {

enum class NotesLanguage { kEnglish, kRussian };

class JudgedContest {
 public:
  explicit JudgedContest(NotesLanguage notes = NotesLanguage::kEnglish);

  app::Session& session() { return session_; }
  const std::filesystem::path& dir() const { return temp_.path(); }
  app::UserInfo user() const { return {"RZ3AA", "Пётр Судьин", "Москва"}; }
  // The claimed-results tables scoring would build for this contest.
  std::vector<app::ResultTable> ClaimedTables() const;

 private:
  core::test::TempDir temp_;
  core::RecordingPrompter prompter_;
  core::Progress progress_;
  app::Session session_;
};

// Reads a golden file of tests/fixtures/output; with QLM_UPDATE_GOLDEN set, writes `actual`
// there first (for reviewing a deliberate change by its diff).
std::string Golden(const std::string& name, const std::string& actual);

// A table from rows of cells, the first row the heading.
core::Table MakeTable(const std::vector<std::vector<std::string>>& rows);

}  // namespace quillmar::output::test
