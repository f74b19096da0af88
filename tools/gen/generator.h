#pragma once

#include <cstddef>

#include "gen/options.h"
#include "gen/report_writer.h"

namespace quillmar::gen {

struct GenerateResult {
  size_t stations = 0;
  size_t qsos = 0;  // true QSOs, repeats and out-of-period ones included
  bool calls_from_file = false;
  WriteSummary written;
};

// Makes the stations, lets them work each other, picks the faults and writes the
// reports. Throws std::runtime_error when a file cannot be written.
GenerateResult Generate(const GenOptions& options);

}  // namespace quillmar::gen
