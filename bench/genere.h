// Generates large valid 8085 programs for the speed measurements.
#pragma once

#include <string>

namespace korv::bench {

// A program of about `lignes` lines: EQU constants, labels, forward jumps,
// data and comments, whose image stays under 64 KiB up to 60,000 lines.
std::string GenereProgramme(int lignes);

}  // namespace korv::bench
