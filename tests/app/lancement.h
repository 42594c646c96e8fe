// Running the built korvasm, or any shell command, in a scratch folder and
// reading back its exit status, standard output and standard error.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "outils/projet_test.h"

namespace korv::test {

struct Resultat {
  int code = -1;
  std::string sortie, erreur;
  // Standard output as lines, the elapsed time written "N".
  std::vector<std::string> Lignes() const {
    std::vector<std::string> r;
    std::size_t debut = 0;
    for (std::size_t p; (p = sortie.find('\n', debut)) != std::string::npos; debut = p + 1) {
      std::string l = sortie.substr(debut, p - debut);
      if (std::regex_match(l, std::regex("Temps écoulé : [0-9]+ ms"))) l = "Temps écoulé : N ms";
      r.push_back(l);
    }
    EXPECT_EQ(debut, sortie.size()) << "last line without its end";
    return r;
  }
};

// Runs a shell command in the folder.
inline Resultat Execute(const DossierTemp& d, const std::string& commande) {
  std::string complete = "cd '" + d.Chemin().string() + "' && " + commande + " >.sortie 2>.erreur";
  int r = std::system(complete.c_str());
  Resultat res;
  res.code = WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  res.sortie = d.Lit(".sortie");
  res.erreur = d.Lit(".erreur");
  return res;
}

// Runs korvasm in the folder with the arguments given (shell words).
inline Resultat Lance(const DossierTemp& d, const std::string& arguments) {
  return Execute(d, "'" KORVASM_BINAIRE "' " + arguments);
}

}  // namespace korv::test
