// EQU, ORG, END, RADIX, SYSDATE and SYSTIME.
#pragma once

#include <cstdint>

#include "lecture/etat_ligne.h"

namespace korv {

void TraiteEqu(EtatLigne& e);
void TraiteOrg(EtatLigne& e);
void TraiteEnd(EtatLigne& e);
void TraiteRadix(EtatLigne& e);
std::int32_t GenereDate(EtatLigne& e, bool ecrit);
std::int32_t GenereHeure(EtatLigne& e, bool ecrit);

}  // namespace korv
