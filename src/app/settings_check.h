#pragma once
// The values of the settings window that cannot be right, named by the field the judge typed
// them into. The window refuses to save while one is found; the record is not changed.

#include <string>

#include "app/settings.h"

namespace quillmar::app {

// "" when every value may be saved, else the first problem as "<field>: <what is wrong>".
// Ports 1..65535, the pause between letters 15..120, JPEG quality 1..100, the missing-report
// threshold 0..20, extensions as plain names (letters, digits, "_" or "-", at most 8), the
// file-name mask holding every date part while it is used, and the call book's address as
// an http(s) address with a host.
std::string CheckProgramSettings(const ProgramSettings& settings);

}  // namespace quillmar::app
