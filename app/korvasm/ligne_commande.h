// Reading the command line of korvasm.
#pragma once

#include <string>
#include <vector>

#include "projet/projet.h"

namespace korv {

struct LigneCommande {
  bool Aide = false;
  bool Version = false;
  bool FormatGnu = false;   // errors on standard error as FICHIER:LIGNE: erreur: TEXTE
  bool Silencieux = false;  // only the errors are printed
  std::string FichierDependances;  // the make rule to write, when named
  std::string FichierProjet;  // set when the program runs a .prj file
  korv::Projet Projet;        // sources, destination, options and paths given
  std::string Erreur;         // non-empty when the command line is wrong
};

LigneCommande LitLigneCommande(const std::vector<std::string>& arguments);
extern const char* const TexteAide;

}  // namespace korv
