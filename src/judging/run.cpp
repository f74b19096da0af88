/*
 * Thin entry points that build a stage object for the session and run it, plus EnableJudging,
 * which sets the run commands once reading is done.
 */
#include "judging/run.h"

#include "judging/cross_check.h"
#include "judging/unconfirmed.h"

namespace quillmar::judging {

void FindRepeats(app::Session& session, RepeatTiming timing) { RepeatCheck(session, timing).Run(); }

void CrossCheckReports(app::Session& session) { CrossCheck(session).Run(); }

void MarkUnconfirmed(app::Session& session) { UnconfirmedMarking(session).Run(); }

void EnableJudging(app::Session& session) {
  app::RunCommands& c = session.commands;
  if (session.settings.manual_judging) {
    c.run = false;
    c.stage_menu = true;
    c.stages = {true, false, false};
  } else {
    c.run = true;
    c.stage_menu = false;
  }
}

}  // namespace quillmar::judging
