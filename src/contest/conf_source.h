#pragma once
// Configurations authored as readable INI text: the container's own sections and keys
//   [ContestName]
//   Contest_name_cbr=RDXC
//   [ContestPodsOchki_Table1]
//   SGOchki_Kolwo=1
//   1Par0=...
// turned into a container ("qlm conf build") and back ("qlm conf dump"). The schema types
// every value; a key it does not know is kept as text with a warning; a value that does not
// fit its type is an error naming the source line. Dumping a built container gives the
// same keys and values back.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contest/data_file.h"

namespace quillmar::contest {

// A source line the builder cannot take; what() reads "SOURCE:LINE: reason".
class ConfSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ConfBuildResult {
  std::string bytes;                  // the container
  std::vector<std::string> warnings;  // "SOURCE:LINE: ..."
};

// Builds a container from source bytes: UTF-8 (a byte-order mark is skipped), or
// Windows-1251 when the bytes are not valid UTF-8. `source_name` names the source in
// messages. Sections given twice are merged; keys are written section by section in the
// order they first appear. Throws ConfSourceError.
ConfBuildResult BuildContainer(std::string_view source_bytes, std::string_view source_name,
                               std::string container_key = std::string(kContainerKey));

// Reads `source`, writes the container to `out` (through a temporary file) and returns the
// warnings. Throws ConfSourceError, core::FileError.
std::vector<std::string> BuildContainerFile(const std::filesystem::path& source,
                                            const std::filesystem::path& out,
                                            std::string container_key = std::string(kContainerKey));

// The container as source text (UTF-8, "\n" line ends), records in file order grouped by
// section. A record whose block does not fit its schema type (an integer of fewer than four
// bytes, an empty boolean) reads as absent and is shown as a comment line.
// Throws ConfFormatError for a damaged container.
std::string DumpContainer(const TDataFile& file);

}  // namespace quillmar::contest
