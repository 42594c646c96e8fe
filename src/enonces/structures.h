// Structure declarations and instances.
#pragma once

#include <string>

#include "lecture/etat_ligne.h"

namespace korv {

// Index in ListeStrStr of the first structure named mot or module:mot, or -1.
int ChercheStruct(TContexteAsm& ctx, const std::string& module, const std::string& mot);
void DefinitStruct(EtatLigne& e);    // STRUCT, pass 1
void ListeStruct(EtatLigne& e);      // STRUCT, pass 2
void InstanceStruct(EtatLigne& e);   // a structure instance, both passes

}  // namespace korv
