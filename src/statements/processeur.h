// The statement processor: one pass over one list of lines.
#pragma once

#include <string>

#include "engine/contexte.h"

namespace korv {

// Nested calls deeper than this end the run with a fatal error.
constexpr int ProfondeurMax = 1000;

// An included file (inclus) is assembled under the including module's name.
void AssembleFichier(TContexteAsm& ctx, const VuesLignes& lignes, const std::string& nomFichier,
                     const std::string& contexte, int passe, bool modePublic,
                     bool inclus = false);
void AssembleFichier(TContexteAsm& ctx, const ListeLignes& lignes, const std::string& nomFichier,
                     const std::string& contexte, int passe, bool modePublic,
                     bool inclus = false);

struct EtatLigne;
// Before a nested call: false, after a fatal error, when nesting is too deep.
bool EntreImbrication(EtatLigne& e);

}  // namespace korv
