#pragma once
// Band indices that rules single out, in the program-wide band index (kBandCount bands
// numbered from 160 m up, as in the band plan and a contest's band switches).

namespace quillmar::contest {

// The VHF bands begin with 2 m.
inline constexpr int kBand2m = 9;
inline constexpr int kBand70cm = 10;
inline constexpr int kBand23cm = 11;

}  // namespace quillmar::contest
