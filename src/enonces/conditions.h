// Conditional assembly: IF, ELSE, ELSEIF, ENDIF.
#pragma once

#include "lecture/etat_ligne.h"

namespace korv {

// Updates EtatIf for a conditional directive; does nothing for other lines.
void TraiteIf(EtatLigne& e);
// True when the call still has IFs of its own open.
bool IfOuvert(const EtatLigne& e);

}  // namespace korv
