#pragma once
// The results document ("Word файл"): the contest's title, every result table that has a
// participant, the stations that sent no report, the judges' notes and the chief judge,
// with the document's properties, fonts, borders and column widths.

#include <filesystem>
#include <vector>

#include "app/session.h"
#include "app/settings.h"
#include "core/journal.h"
#include "core/table.h"
#include "output/command_result.h"
#include "output/docx_writer.h"

namespace quillmar::output {

// The document's column widths (points) for a result table of `columns` columns: the
// widths of the displayed result columns, the others an even share of the text width.
std::vector<double> ResultDocumentWidths(const std::vector<int>& result_column_map,
                                         std::size_t columns, double text_width);

DocxWriter ResultsDocument(const app::Session& session, const app::UserInfo& user);

// The file a chosen name becomes: as chosen when it ends in ".docx", with ".doc" turned into
// ".docx", else with ".docx" appended.
std::filesystem::path DocumentFile(const std::filesystem::path& chosen);

// Writes the document with its journal lines. Throws core::FileError.
CommandResult WriteResultsDocument(const app::Session& session, const app::UserInfo& user,
                                   const std::filesystem::path& chosen, core::Journal& journal);

}  // namespace quillmar::output
