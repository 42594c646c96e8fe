// How the command line prints the run's messages: every line on standard
// output as the message list shows it, or the errors on standard error in
// the form that editors and their error lists read.
#pragma once

#include <iosfwd>
#include <set>
#include <string>

#include "socle/proprietaire.h"

namespace korv {

struct FormeAffichage {
  bool Gnu = false;         // FICHIER:LIGNE: erreur: TEXTE on standard error
  bool Silencieux = false;  // only the errors
};

// An error as compilers write it: FICHIER:LIGNE: erreur: TEXTE (erreur
// fatale for one that stopped the run), or korvasm: erreur: TEXTE when it
// belongs to no file.
std::string LigneGnu(const EntreeMessage& m);

class TAfficheur {
 public:
  TAfficheur(FormeAffichage forme, std::ostream& sortie, std::ostream& erreur)
      : forme_(forme), sortie_(sortie), erreur_(erreur) {}
  void AfficheMessage(const EntreeMessage& m);
  // A file that could not be read or written, or a project refused: on
  // standard error whatever the form.
  void AfficheErreurSysteme(const std::string& texte);

 private:
  FormeAffichage forme_;
  std::ostream& sortie_;
  std::ostream& erreur_;
  // Error lines already written in the editors' form: an error reported in
  // both passes gives the same line twice.
  std::set<std::string> dejaEcrites_;
};

}  // namespace korv
