// Entering symbols: label and constant definitions under the plain,
// module-qualified and macro-local name forms.
#pragma once

#include <string>

#include "lecture/etat_ligne.h"
#include "lecture/noms.h"

namespace korv {

void AjouteEtiq(TContexteAsm& ctx, std::string nom, std::uint8_t genre, std::int32_t valeur,
                std::int32_t taille, std::uint8_t publique, std::uint8_t utilisee);
void AjouteEtiqModule(TContexteAsm& ctx, std::string_view nom, std::uint8_t genre,
                      std::int32_t valeur, std::int32_t taille, std::uint8_t publique,
                      std::uint8_t utilisee);
void FixeTailleEtiq(EtatLigne& e, const std::string& nom, std::int32_t taille);
// Enters the label field of the line at the current address (pass 1); false
// when the label is refused (already defined).
bool EntreEtiquette(EtatLigne& e);
// Enters the label of an EQU line with its value (pass 1); false when the
// label is refused.
bool EntreConstante(EtatLigne& e, std::int32_t valeur);
// The same, recording the definition (GenReferences).
bool DefinitEtiquetteNotee(EtatLigne& e);
void DefinitConstanteNotee(EtatLigne& e, std::int32_t valeur);

// A run that records nothing pays one test of the flag, here at the caller.
inline bool DefinitEtiquette(EtatLigne& e) {
  return e.Ctx.GenReferences ? DefinitEtiquetteNotee(e) : EntreEtiquette(e);
}
inline void DefinitConstante(EtatLigne& e, std::int32_t valeur) {
  if (e.Ctx.GenReferences)
    DefinitConstanteNotee(e, valeur);
  else
    EntreConstante(e, valeur);
}

}  // namespace korv
