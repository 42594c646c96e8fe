// Finding symbols: the project list by name, and a name of an expression
// under its macro-local, module-qualified and plain forms.
#pragma once

#include <string>
#include <string_view>

#include "lecture/etat_ligne.h"

namespace korv {

int ChercheEtiq(TContexteAsm& ctx, std::string_view nom);
// Resolves a name of an expression; marks it used. -1 when undefined.
int ChercheSymbole(EtatLigne& e, std::string_view nom, bool pourSize);

}  // namespace korv
