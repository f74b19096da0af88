#pragma once
// Исправить строку "CONTEST": the judge confirms that the reports not loaded belong to the
// chosen contest; their CONTEST lines are rewritten to name it and the folder is reloaded.

#include <string>
#include <string_view>

#include "app/session.h"

namespace quillmar::intake {

// The file's bytes with every line holding "CONTEST:" replaced by "CONTEST: " + the name,
// or that line inserted as the second line when there is none. Every other byte stays as
// it was: line ends, encoding (the name is written in the file's own encoding; a UTF-16
// file stays UTF-16 with its byte-order mark).
std::string RepairContestBytes(std::string_view bytes, std::string_view contest_cbr);

// Asks "Вы действительно подтверждаете, ...", and on yes repairs every report of the
// not-loaded list (each written through a temporary file). Returns whether the judge said
// yes; the folder is then to be reloaded (workflow::RepairContestLines does both). A file
// that cannot be read or written is told to the judge and left as it was.
bool RepairContestLines(app::Session& session);

}  // namespace quillmar::intake
