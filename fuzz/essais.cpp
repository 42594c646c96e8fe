// Fuzz target: the test file reader, on a file held in memory, over a few
// symbols; the first cases it reads run on a small program, each bounded to
// a few thousand T-states, and their result lines and JUnit report are
// written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "execution/essais.h"
#include "socle/systeme_fichiers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  korv::SystemeFichiersMemoire fichiers;
  fichiers.Fichiers["/d/t.essais"].assign(reinterpret_cast<const char*>(donnees), taille);
  static const std::vector<korv::TSymboleProgramme> symboles = {
      {"DOUBLE", 0x0100, 2}, {"BOUCLE", 0x0104, 2}, {"TABLE", 0x0200, 2}, {"TAILLE", 16, 3}};
  std::vector<korv::TEssai> essais;
  std::string message;
  if (!korv::LitEssais("/d/t.essais", symboles, essais, message, fichiers)) {
    if (message.empty()) std::abort();
    return 0;
  }
  if (essais.empty()) std::abort();
  // DOUBLE: ADD A, OUT 10H, IN 20H, RET; BOUCLE: JMP BOUCLE.
  static const korv::TProgramme programme = [] {
    korv::TProgramme p;
    p.Blocs = {{0x0100, {0x87, 0xD3, 0x10, 0xC9, 0xC3, 0x04, 0x01}}};
    p.Chargement = p.Entree = 0x0100;
    p.Symboles = symboles;
    return p;
  }();
  korv::TSuiteEssais suite;
  suite.Nom = "t.essais";
  for (korv::TEssai& e : essais) {
    if (suite.Essais.size() == 20) break;
    e.Limite = std::min<std::uint64_t>(e.Limite, 20000);
    suite.Resultats.push_back(korv::ExecuteEssai(programme, {}, e));
    if (suite.Resultats.back().Etats > 20000 + 64) std::abort();
    if (korv::LigneResultat(e, suite.Resultats.back()).empty()) std::abort();
    suite.Essais.push_back(e);
  }
  if (korv::RapportJUnit({suite}).find("</testsuites>") == std::string::npos) std::abort();
  return 0;
}
