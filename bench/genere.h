// Generates large valid 8085 programs for the speed measurements.
#pragma once

#include <string>

namespace korv::bench {

// A program of exactly `lignes` lines (at least 5): blocks of EQU constants
// with expressions, labels, forward jumps, data, comments and blank lines.
// A block of 13 lines makes 11 bytes of code, so the image stays under 64 KiB
// up to 75,000 lines.
std::string GenereProgramme(int lignes);

}  // namespace korv::bench
