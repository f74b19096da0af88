#pragma once
// The judging stages this library holds, each over the whole session; without a chosen
// contest they do nothing. Their order, the listeners' stages between them, the result
// building, the timing and the stop are the workflow's (workflow/run.h).

#include "app/session.h"
#include "judging/repeats.h"

namespace quillmar::judging {

void FindRepeats(app::Session& session, RepeatTiming timing);
void CrossCheckReports(app::Session& session);
void MarkUnconfirmed(app::Session& session);
// CheckBandChanges (repeats.h) and BuildErrorStatistics (error_stats.h) complete the list.

// Reading and distribution are done: with manual judging the stage drop-down with stage 1
// only, otherwise "НАЧАТЬ  СУДЕЙСТВО".
void EnableJudging(app::Session& session);

}  // namespace quillmar::judging
