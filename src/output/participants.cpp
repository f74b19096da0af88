/*
 * Gives the session's chosen contest, throwing std::logic_error when none is chosen.
 */
#include "output/participants.h"

#include <stdexcept>

namespace quillmar::output {

const contest::ContestSetup& ChosenContest(const app::Session& session) {
  if (!session.contest) throw std::logic_error("no contest is chosen");
  return *session.contest;
}

}  // namespace quillmar::output
