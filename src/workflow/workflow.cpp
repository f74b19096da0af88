#include "workflow/workflow.h"

#include "convert/edi_converter.h"
#include "intake/read_reports.h"
#include "scoring/results_hooks.h"
#include "workflow/manual_marks.h"

namespace quillmar::workflow {

intake::IntakeHooks ReadingHooks() {
  intake::IntakeHooks hooks;
  hooks.convert_edi = convert::AutoConvertFolder;
  scoring::AddScoringHooks(hooks);
  return hooks;
}

judging::StageHooks JudgingHooks() {
  judging::StageHooks hooks = scoring::ScoringStageHooks();
  // Every build starts from a baseline re-scoring can return to (manual marks).
  hooks.build_results = [build = std::move(hooks.build_results)](app::Session& session) {
    TakeScoringBaseline(session);
    build(session);
  };
  return hooks;
}

intake::OpenStatus OpenAndRead(app::Session& session, const std::filesystem::path& folder) {
  intake::IntakeHooks hooks = ReadingHooks();
  intake::OpenStatus status = intake::OpenFolder(session, folder, hooks);
  if (status == intake::OpenStatus::kReadyToRead) {
    intake::ReadReports(session, hooks);
    status = intake::OpenStatus::kRead;
  }
  return status;
}

bool JudgeAll(app::Session& session) {
  // The manual-judging preference is the window's: a batch judgement is always the whole
  // run, once the reports are read and distributed (either command enabled).
  app::RunCommands& c = session.commands;
  if (c.stage_menu && c.stages[0]) c.run = true;
  return judging::RunJudging(session, JudgingHooks());
}

}  // namespace quillmar::workflow
