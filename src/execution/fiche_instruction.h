// What an editor tells about an 8085 mnemonic: its encoding, length, T-states
// and the flags it changes, from the encoder's opcodes and the simulator's
// T-state table; and the bytes of an instruction whose operands can be read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

struct TFicheInstruction {
  std::string Mnemonique;  // upper-cased
  std::string Syntaxe;     // "MOV r1,r2"
  // The opcode's bits, register fields in letters (DDD, SSS, RP, NNN), then
  // the names of the data bytes: "01DDDSSS", "11001101 adr-basse adr-haute".
  std::string Codage;
  int Longueur = 0;
  // T-states; for a conditional jump, call or return, when the condition
  // fails, and EtatsSiPris when it holds (0 for an unconditional one).
  int Etats = 0;
  int EtatsSiPris = 0;
  // With the M operand, when that differs from Etats (0 otherwise).
  int EtatsAvecM = 0;
  // The documented flags it changes, "S Z AC P CY" in that order, empty for
  // none; Precision tells what it sets them to when fixed ("CY = 0, AC = 1").
  std::string Drapeaux;
  std::string Precision;
  std::string Effet;  // one line, in French
};

// The card of a mnemonic, letter case ignored; none for another word.
std::optional<TFicheInstruction> FicheInstruction(std::string_view mnemonique);

// The value of a name as the caller knows it, none when unknown.
using TValeurNom = std::function<std::optional<std::int32_t>(std::string_view nom)>;

// The bytes of an instruction for its operands as written (the text after
// the mnemonic, comment included or not), when they can be read: register
// names, RST's number, and for a data operand a number (decimal, 0x in
// front, or a suffix H, N, Q or X, up to 0FFFFFFH, as the assembler reads
// them before any RADIX line) or a name given by valeur. Empty when they cannot
// (an expression, an unknown name, a bad register) or for no mnemonic.
std::vector<std::uint8_t> OctetsInstruction(std::string_view mnemonique,
                                            std::string_view operandes,
                                            const TValeurNom& valeur = {});

// A one-line French description of a directive (EQU, ORG, DB...), empty for
// another word.
std::string_view DescriptionDirective(std::string_view mot);

}  // namespace korv
