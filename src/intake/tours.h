#pragma once
// Tour numbers: every QSO of every loaded report gets the number of the tour its date and
// time fall in (column "№ тура").

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/session.h"

namespace quillmar::intake {

// The minute stamp of a QSO's date (YEAR-MO-DA) and time (HHMM) cells, read by character
// position; nullopt when they do not make a date and time.
std::optional<std::int64_t> QsoMinuteStamp(std::string_view date, std::string_view time);

// Numbers the tours of every loaded report from the chosen contest's tour table; the last
// tour that holds a QSO (ends inclusive) wins, a QSO in none keeps an empty cell.
void AssignTours(app::Session& session);

}  // namespace quillmar::intake
