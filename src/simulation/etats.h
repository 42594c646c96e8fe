// How long each 8085 and 8080 instruction takes, in T-states (clock periods).
#pragma once

#include <array>
#include <cstdint>

namespace korv {

// T-states of each opcode; for a conditional jump, call or return (and the
// undocumented RSTV, JNK, JK), the count when the condition fails.
extern const std::array<std::uint8_t, 256> EtatsT;
// What a conditional instruction takes on top of EtatsT when its condition
// holds: 3 for a jump (7/10), 9 for a call (9/18), 6 for a return or RSTV
// (6/12); 0 for every other opcode.
extern const std::array<std::uint8_t, 256> EtatsSiPris;

// An interrupt accepted: the acknowledge cycle and the two writes of the
// return address, as for an RST.
constexpr int EtatsInterruption = 12;

// The same on the 8080, by the opcode it runs (its duplicates of the 8085's
// undocumented codes take the counts of the instructions they duplicate):
// a conditional jump takes 10 either way, a conditional call 11/17, a
// conditional return 5/11.
extern const std::array<std::uint8_t, 256> EtatsT8080;
extern const std::array<std::uint8_t, 256> EtatsSiPris8080;
constexpr int EtatsInterruption8080 = 11;

}  // namespace korv
