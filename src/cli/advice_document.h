#pragma once
// qlm judge --advice: the review aids in the judging document ("advice") and on review.html.

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/session.h"
#include "scoring/advice.h"

namespace quillmar::cli {

// The advice of a judged session, with the MASTER.SCP of Debian's hamradio-files (or of
// $QLM_HAMRADIO_FILES) as the calls known to be on the air. With `out` not empty, writes
// review.html there. Throws CommandError when the page cannot be written.
scoring::Advice BuildJudgeAdvice(const app::Session& session, const std::filesystem::path& out);

// {"busted": [...], "uniques": [...], "clock": [...], "reverse_logs": [...]}
nlohmann::ordered_json AdviceJson(const scoring::Advice& advice);

}  // namespace quillmar::cli
