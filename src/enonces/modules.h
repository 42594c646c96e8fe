// PUBLIC, USE and INCLUDE.
#pragma once

#include "lecture/etat_ligne.h"

namespace korv {

void DeclarePublic(EtatLigne& e);  // pass 1
void UtiliseModule(EtatLigne& e);  // pass 1
void InclutFichier(EtatLigne& e);  // both passes

}  // namespace korv
