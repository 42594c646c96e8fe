/*
 * Reports an error under the statement's pass, file and line; the fatal form reports first, then
 * sets the context's Fatal flag.
 */
#include "statements/etat_ligne.h"

#include "engine/journal.h"

namespace korv {

void Erreur(EtatLigne& e, const std::string& texte) {
  ErreurAsm(e.Ctx, e.Passe, e.NomFichier, e.NumLigne, texte);
}

void ErreurFatale(EtatLigne& e, const std::string& texte) {
  Erreur(e, texte);
  e.Ctx.Fatal = true;
}

}  // namespace korv
