/*
 * Refuses each structure definition or listing with an error, finds no structure, and ignores
 * instances.
 */
#include "directives/structures.h"

namespace korv {

int ChercheStruct(TContexteAsm&, const std::string&, const std::string&) { return -1; }
void DefinitStruct(EtatLigne& e) { Erreur(e, "Instruction inconnue"); }
void ListeStruct(EtatLigne& e) { Erreur(e, "Instruction inconnue"); }
void InstanceStruct(EtatLigne&) {}

}  // namespace korv
