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
  judging::StageHooks hooks = JudgingHooks();
  if (session.settings.dr_options2) {
    return judging::RunStage1(session) && judging::RunStage2(session) &&
           judging::RunStage3(session, hooks);
  }
  return judging::RunJudging(session, hooks);
}

}  // namespace quillmar::workflow
