// The 8085 instruction encoder.
#pragma once

#include <string_view>

#include "lecture/etat_ligne.h"

namespace korv {

struct TableRegistres {
  const std::string_view* Noms;
  const std::uint8_t* Codes;
  int Nombre;
};

extern const std::uint8_t TableOpcodes[NbMnemoniques];

// How a mnemonic's operands fill its opcode (TableOpcodes gives the opcode
// with every field 0): PUSH/POP, LXI, INX/DCX/DAD, STAX/LDAX, INR/DCR (the
// register in bits 5-3), ORA..SBB (bits 2-0), MOV, MVI, RST, an 8-bit
// operand, a 16-bit address, no operand.
enum class TForme { Pile, Lxi, Paire, Stax, RegHaut, RegBas, Mov, Mvi, Rst, Imm8, Adr16, Seul };
// The form of a mnemonic, by its position in the keyword table.
TForme FormeDe(int ind);
extern const TableRegistres RegPile, RegPaires, RegStax, RegDest, RegSource;

bool ChercheRegistre(EtatLigne& e, std::string_view nom, const TableRegistres& table);
// Pass 1: advances IndCode by the instruction's size.
void TailleInstruction(EtatLigne& e);
// Pass 2: writes the instruction at IndCode and advances it.
void EncodeInstruction(EtatLigne& e);

}  // namespace korv
