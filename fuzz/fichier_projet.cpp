// Fuzz target: the project file reader, on a file held in memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "socle/systeme_fichiers.h"
#include "projet/projet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  korv::SystemeFichiersMemoire fichiers;
  fichiers.Fichiers["p.prj"].assign(reinterpret_cast<const char*>(donnees), taille);
  korv::Projet projet;
  std::string message;
  korv::ChargeProjet("p.prj", projet, message, fichiers);
  return 0;
}
