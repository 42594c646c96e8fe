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
extern const TableRegistres RegPile, RegPaires, RegStax, RegDest, RegSource;

bool ChercheRegistre(EtatLigne& e, std::string_view nom, const TableRegistres& table);
// Pass 1: advances IndCode by the instruction's size.
void TailleInstruction(EtatLigne& e);
// Pass 2: writes the instruction at IndCode and advances it.
void EncodeInstruction(EtatLigne& e);

}  // namespace korv
