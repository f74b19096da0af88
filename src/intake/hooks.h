#pragma once
// What the intake stages call in subsystems built above them: the EDI converter, which
// turns a folder's EDI reports into Cabrillo reports before the scan lists them, and the
// serial-number rule check that ends every reading. Either may be left empty.

#include <filesystem>
#include <functional>

#include "app/session.h"

namespace quillmar::intake {

struct IntakeHooks {
  // Converts the EDI files of one folder into Cabrillo files in that folder; the scan calls
  // it only when AutoEDIConvert is on.
  std::function<void(app::Session&, const std::filesystem::path& folder)> convert_edi;
  // The serial-number rule (participation rule 4.6.8.3); it acts only when its judging
  // setting is on.
  std::function<void(app::Session&)> serial_number_rule;
};

}  // namespace quillmar::intake
