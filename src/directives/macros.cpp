/*
 * Refuses each macro definition or listing with an error, finds no macro, and ignores calls.
 */
#include "directives/macros.h"

namespace korv {

int ChercheMacro(TContexteAsm&, const std::string&, const std::string&) { return -1; }
void DefinitMacro(EtatLigne& e) { Erreur(e, "Instruction inconnue"); }
void ListeMacro(EtatLigne& e) { Erreur(e, "Instruction inconnue"); }
void AppelMacro(EtatLigne&) {}

}  // namespace korv
