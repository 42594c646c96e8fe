// The 8085 disassembler: one instruction as the assembler reads it back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace korv {

// Names an address for the disassembly: "" when it has no name. exact: only a
// symbol of that very value will do (immediate data); otherwise label+offset
// is welcome (jump targets, direct addresses).
using NommeAdresse = std::function<std::string(std::uint16_t adresse, bool exact)>;

struct TInstructionDesassemblee {
  int Longueur = 1;       // 1 to 3
  std::string Texte;      // e.g. "MVI A,0FFH", "JMP BOUCLE", "LXI H,0C000H"
};

// octets: the three bytes at the address (the following ones wrap at 64 KiB).
// The ten opcodes the processor executes but the assembler has no mnemonic
// for come out as DB statements, their name in a comment.
TInstructionDesassemblee Desassemble(const std::array<std::uint8_t, 3>& octets, std::uint16_t adresse,
                                     const NommeAdresse& nomme = {});

// The instruction's length from its first byte.
int LongueurInstruction(std::uint8_t opcode);
// CALL, Ccc, RST n and the undocumented RSTV: they push a return address.
constexpr bool EstAppel(std::uint8_t op) {
  return op == 0xCD || (op & 0xC7) == 0xC4 || (op & 0xC7) == 0xC7 || op == 0xCB;
}

}  // namespace korv
