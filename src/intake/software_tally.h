#pragma once
// The software tally: which logging programs made the reports ("Наименование ПО",
// "Участники", "Количество").

#include <string_view>

#include "core/table.h"

namespace quillmar::intake {

enum class SoftwareCol : std::size_t { kProgram = 0, kFiles, kCount, kColumns };

inline constexpr std::string_view kUnknownProgram = "Не определено";

// The tally with its heading row only.
void ResetSoftwareTally(core::Table& tally);
// Counts one report of `program` (exact name): appends ", " + file to the program's row and
// adds one to its count, or appends a new row.
void CountProgram(core::Table& tally, std::string_view program, std::string_view file);
// Sorts the rows by program name, ascending, ignoring the case of Latin letters.
void SortSoftwareTally(core::Table& tally);

}  // namespace quillmar::intake
