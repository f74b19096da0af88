#pragma once
// The contest the publication writes for. What it needs to know of a participant beyond
// his tables (his subgroups, whether he is a listener) are the participant facts
// (judging/participant_facts.h), the same the judging used.

#include "app/session.h"
#include "contest/choose.h"

namespace quillmar::output {

// The chosen contest; outputs are written only for one. Throws std::logic_error otherwise.
const contest::ContestSetup& ChosenContest(const app::Session& session);

}  // namespace quillmar::output
