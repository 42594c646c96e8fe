// Fuzz target: the simulator settings reader, on a file held in memory, then
// each breakpoint's condition read over a processor's state, and the settings
// written back (breakpoints and test files).
#include <cstddef>
#include <cstdint>
#include <string>

#include "execution/condition.h"
#include "execution/reglages_sim.h"
#include "socle/systeme_fichiers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  korv::SystemeFichiersMemoire fichiers;
  fichiers.Fichiers["/d/p.sim"].assign(reinterpret_cast<const char*>(donnees), taille);
  korv::TReglagesSim reglages;
  std::string message;
  if (!korv::LitReglages("/d/p.sim", reglages, message, fichiers) ||
      (reglages.PointsArret.empty() && reglages.Essais.empty()))
    return 0;
  static korv::TEvaluateurCondition evaluateur({{"BOUCLE", 0xC000, 2}, {"TAILLE", 16, 3}});
  static korv::TSession session;
  for (const auto& p : reglages.PointsArret) evaluateur.Evalue(p.Condition, session, message);
  korv::EcritReglages("/d/q.sim", reglages, fichiers);
  return 0;
}
