// Macro definitions and calls.
#pragma once

#include "statements/etat_ligne.h"

namespace korv {

int ChercheMacro(TContexteAsm& ctx, const std::string& module, const std::string& mot);
void DefinitMacro(EtatLigne& e);  // MACRO, pass 1
void ListeMacro(EtatLigne& e);    // MACRO, pass 2
void AppelMacro(EtatLigne& e);    // a macro call, both passes

}  // namespace korv
