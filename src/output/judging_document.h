#pragma once
// The judging document of `qlm judge --json`: one JSON object that tools and tests read.
// Its names and shapes are a contract; keep them as they are. It is written as it is
// produced: at 5 million QSOs a document built in memory first would cost gigabytes.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "app/session.h"

namespace quillmar::output {

// `results` overrides the session's result tables (qlm claimed passes its claimed tables).
// `more`, an object, adds its members after the session's own fields (the review aids are
// such a block). The text ends with a line feed.
void WriteJudgingDocument(std::ostream& out, const app::Session& session,
                          const std::vector<app::ResultTable>* results = nullptr,
                          const nlohmann::ordered_json* more = nullptr);

// Writes the document to `file` through a temporary file beside it, replacing an existing
// file only once the new one is complete; a link is followed (it stays a link), a device or
// a pipe (/dev/stdout) is written into directly. Throws core::FileError.
void WriteJudgingDocumentFile(const std::filesystem::path& file, const app::Session& session,
                              const std::vector<app::ResultTable>* results = nullptr,
                              const nlohmann::ordered_json* more = nullptr);

}  // namespace quillmar::output
