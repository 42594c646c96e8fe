/*
 * Detects calls by comparing the processor before and after a step: SP lower by two, with the
 * expected return address on the stack, makes a frame. Frames dropped go to a second list stamped
 * with their step's T-states, from which a step back rebuilds the chain. Steps must therefore
 * arrive in order of time.
 */
#include "simulation/chaine_appels.h"

#include <algorithm>

#include "simulation/desassembleur.h"
#include "simulation/machine.h"

namespace korv {

namespace {

// CALL and Ccc, RST n and RSTV, and the 8080's duplicates of CALL.
bool PeutAppeler(std::uint8_t op) { return EstAppel(op) || op == 0xDD || op == 0xED || op == 0xFD; }

}  // namespace

void TChaineAppels::Suit(const TEtatProcesseur& avant, const TEtatProcesseur& apres,
                         const std::array<std::uint8_t, 65536>& memoire) {
  const std::uint16_t spAvant = avant.Reg.SP, sp = apres.Reg.SP;
  if (sp == spAvant) return;
  // Strictly below: a frame at 0FFEH stays while SP is 0FFEH and goes when RET brings SP to 1000H.
  while (!cadres_.empty() && cadres_.back().SP < sp) {
    retraits_.push_back({cadres_.back(), avant.Etats});
    cadres_.pop_back();
  }
  // The cast lets a push wrap from 0000H to FFFEH. PUSH passes this test too; its opcode rules it
  // out below.
  if (sp != static_cast<std::uint16_t>(spAvant - 2)) return;
  const std::uint16_t retour = LitMotMemoire(memoire, sp);
  TCadreAppel cadre{avant.Reg.PC, apres.Reg.PC, retour, sp, false, avant.Etats};
  if (apres.Instructions == avant.Instructions) {
    // No instruction counted: an interrupt accepted, PC pushed as it was.
    if (retour != avant.Reg.PC) return;
    cadre.Interruption = true;
  } else {
    const std::uint8_t op = memoire[avant.Reg.PC];
    const auto suite = static_cast<std::uint16_t>(avant.Reg.PC + LongueurInstruction(op));
    if (!PeutAppeler(op) || retour != suite || apres.Reg.PC == suite) return;
  }
  if (cadres_.size() == ProfondeurMax) cadres_.erase(cadres_.begin(), cadres_.begin() + ProfondeurMax / 2);
  cadres_.push_back(cadre);
}

void TChaineAppels::RevientA(std::uint64_t etats) {
  while (!cadres_.empty() && cadres_.back().Pousse >= etats) cadres_.pop_back();
  // Newest first, so outer frames return before inner ones. Going back to 150, a frame pushed at
  // 100 and dropped at 200 returns; one pushed at 160 does not.
  while (!retraits_.empty() && retraits_.back().Etats >= etats) {
    const TCadreAppel c = retraits_.back().Cadre;
    retraits_.pop_back();
    if (c.Pousse < etats) cadres_.push_back(c);
  }
}

void TChaineAppels::OublieAvant(std::uint64_t etats) {
  // A frame dropped at etats itself is kept, as RevientA(etats) still needs it.
  const auto fin = std::find_if(retraits_.begin(), retraits_.end(), [&](const TRetrait& r) { return r.Etats >= etats; });
  retraits_.erase(retraits_.begin(), fin);
}

void TChaineAppels::Vide() {
  cadres_.clear();
  retraits_.clear();
}

std::vector<TCadreAppel> TChaineAppels::Cadres(const std::array<std::uint8_t, 65536>& memoire) const {
  std::vector<TCadreAppel> liste;
  for (const TCadreAppel& c : cadres_)
    if (LitMotMemoire(memoire, c.SP) == c.Retour) liste.push_back(c);
  return liste;
}

std::vector<TCadreAppel> TChaineAppels::CadresApres(const TEtatProcesseur& avant, const TEtatProcesseur& apres,
                                                    const std::array<std::uint8_t, 65536>& memoire) const {
  // A scratch chain takes the step; its own retired frames vanish with it.
  TChaineAppels suite;
  suite.cadres_ = cadres_;
  suite.Suit(avant, apres, memoire);
  return suite.Cadres(memoire);
}

}  // namespace korv
