// The statement processor: one pass over one list of lines.
#pragma once

#include <string>

#include "socle/contexte.h"

namespace korv {

// Nested calls deeper than this end the run with a fatal error.
constexpr int ProfondeurMax = 1000;

// Where the lines of a call come from: the path of the file the run read
// them from (empty for an expansion or a structure instance), and whether
// that file is included (assembled under the including module's name).
struct Provenance {
  std::string Chemin;
  bool Inclus = false;
};

void AssembleFichier(TContexteAsm& ctx, const VuesLignes& lignes, const std::string& nomFichier,
                     const std::string& contexte, int passe, bool modePublic,
                     const Provenance& provenance = {});
void AssembleFichier(TContexteAsm& ctx, const ListeLignes& lignes, const std::string& nomFichier,
                     const std::string& contexte, int passe, bool modePublic,
                     const Provenance& provenance = {});

struct EtatLigne;
// Before a nested call: false, after a fatal error, when nesting is too deep.
bool EntreImbrication(EtatLigne& e);

}  // namespace korv
