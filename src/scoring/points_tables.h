#pragma once
// Columns of the configuration tables the points rules look up.

#include <cstddef>

namespace quillmar::scoring {

// SGOchki, the country table (rule 6). The four relation cells hold "+" where they apply.
enum class DxccCol : std::size_t {
  kKind = 0,      // only rows of kind "DXCC" are used
  kPoints,        // integer
  kSameCountry,   // equal Adif
  kOtherCountry,  // different Adif
  kSameGroup,     // equal Group7
  kOtherGroup,    // different Group7
  kCount
};

// SGOchkiQRB3, the distance table (rule 7).
enum class QrbTableCol : std::size_t {
  kFactor = 0,  // points per km (decimal)
  kUnused,
  kBand,        // band index (integer)
  kMode,        // empty: any mode
  kOperator,    // empty, "+" or "*"
  kOperand,     // decimal
  kEqualCount,  // points factor for equal locators (integer; 0 none)
  kCount
};

// SGOchkiQSOBM, the band/mode table (rule 8).
enum class BandModeCol : std::size_t {
  kPoints = 0,  // integer
  kUnused,
  kBand,  // band index, "-1" for any band
  kMode,  // empty: any mode
  kUnused2,
  kCount
};

// SG_CTY, the entries of the configuration's country file (rule 9).
enum class CtyEntryCol : std::size_t { kName = 0, kLine, kCount };

}  // namespace quillmar::scoring
