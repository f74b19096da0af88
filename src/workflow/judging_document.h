#pragma once
// The judging document of `qlm judge --json`: one JSON object that tools and tests read.
// Its names and shapes are a contract; keep them as they are.

#include <nlohmann/json.hpp>
#include <vector>

#include "app/session.h"

namespace quillmar::workflow {

// `results` overrides the session's result tables (qlm claimed passes its claimed tables).
nlohmann::ordered_json JudgingDocument(const app::Session& session,
                                       const std::vector<app::ResultTable>* results = nullptr);

}  // namespace quillmar::workflow
