/*
 * Finds the file line that an error belongs to and passes it to ErreurAsm.
 */
#include "lecture/etat_ligne.h"

#include "socle/journal.h"

namespace korv {

LieuSource Lieu(const EtatLigne& e) {
  // An expansion has no path: the walk climbs to the nearest call read from a file.
  const EtatLigne* f = &e;
  while (f->Chemin.empty() && f->Appelant) f = f->Appelant;
  if (f->Chemin.empty()) return {};
  return {f->Chemin, f->NumLigne};
}

void Erreur(EtatLigne& e, const std::string& texte) {
  ErreurAsm(e.Ctx, e.Passe, e.NomFichier, e.NumLigne, texte, Lieu(e));
}

void ErreurFatale(EtatLigne& e, const std::string& texte) {
  ErreurAsm(e.Ctx, e.Passe, e.NomFichier, e.NumLigne, texte, Lieu(e), true);
  e.Ctx.Fatal = true;
}

}  // namespace korv
