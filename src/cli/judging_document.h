#pragma once
// The judging document of `qlm judge --json`: one JSON object that tools and tests read.
// Its names and shapes are a contract; keep them as they are.

#include <nlohmann/json.hpp>
#include <vector>

#include "app/session.h"

namespace quillmar::cli {

// `results` overrides the session's result tables (qlm claimed passes its claimed tables).
nlohmann::ordered_json JudgingDocument(const app::Session& session,
                                       const std::vector<app::ResultTable>* results = nullptr);

// Appends "manual_marks" (the judge's decisions, in order) when the session holds any.
void AddManualMarks(nlohmann::ordered_json& doc, const app::Session& session);

}  // namespace quillmar::cli
