// Data directives: each handler writes from IndCode on when asked, never
// moves IndCode, and returns the statement's byte count.
#pragma once

#include <cstdint>

#include "lecture/etat_ligne.h"

namespace korv {

std::int32_t GenereOctets(EtatLigne& e, bool ecrit);    // DB
std::int32_t GenereMots(EtatLigne& e, bool ecrit);      // DW
std::int32_t GenereInd(EtatLigne& e, bool ecrit);       // IND
std::int32_t GenereFlottant(EtatLigne& e, bool ecrit);  // DF
std::int32_t ReserveZone(EtatLigne& e, bool ecrit);     // DS, RES
std::int32_t GenereData(EtatLigne& e, bool ecrit);      // DATA

}  // namespace korv
