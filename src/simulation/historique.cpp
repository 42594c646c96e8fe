#include "simulation/historique.h"

namespace korv {

// A step writes at most two bytes and one port: room for three writes a step
// never overwrites a write whose step is still kept.
THistorique::THistorique(std::size_t profondeur)
    : instantanes_(profondeur ? profondeur : 1), ecritures_(3 * (profondeur ? profondeur : 1) + 8) {}

void THistorique::Commence(const TProcesseur& p) {
  // Most steps leave SP as it was: the chain has nothing to follow.
  if (p.Reg.SP != spEnAttente_) [[unlikely]]
    SuitDernier(p);
  spEnAttente_ = p.Reg.SP;
  instantanes_[suivant_] = {p.Etat(), cptEcritures_, p.M.CptSorties};
  suivant_ = (suivant_ + 1) % instantanes_.size();
  if (nombre_ < instantanes_.size()) ++nombre_;
}

void THistorique::SuitDernier(const TProcesseur& p) {
  if (spEnAttente_ < 0) return;
  chaine_.Suit(Dernier().Processeur, p, p.M.Memoire);
  // A frame dropped before the oldest step kept can never come back.
  if (chaine_.Retraits() > 2 * instantanes_.size() && nombre_ == instantanes_.size())
    chaine_.OublieAvant(instantanes_[suivant_].Processeur.Etats);
}

bool THistorique::Recule(TProcesseur& p) {
  if (nombre_ == 0) return false;
  suivant_ = (suivant_ + instantanes_.size() - 1) % instantanes_.size();
  --nombre_;
  const Instantane& s = instantanes_[suivant_];
  while (cptEcritures_ > s.Ecritures) {
    const Ecriture& e = ecritures_[--cptEcritures_ % ecritures_.size()];
    if (!e.Port) {
      p.M.Memoire[e.Adresse] = e.Ancienne;
      continue;
    }
    p.M.DernieresSorties[e.Adresse] = e.Ancienne;
    p.M.PortsEcrits[e.Adresse] = e.DejaEcrit;
  }
  while (p.M.CptSorties > s.Sorties) {
    --p.M.CptSorties;
    if (!p.M.JournalSorties.empty()) p.M.JournalSorties.pop_back();
  }
  p.Restaure(s.Processeur);
  // The step before it, followed already, is again the one not followed.
  chaine_.RevientA(nombre_ ? Dernier().Processeur.Etats : s.Processeur.Etats);
  spEnAttente_ = nombre_ ? Dernier().Processeur.Reg.SP : -1;
  return true;
}

std::vector<TCadreAppel> THistorique::ChaineAppels(const TProcesseur& p) const {
  if (spEnAttente_ < 0 || nombre_ == 0) return chaine_.Cadres(p.M.Memoire);
  return chaine_.CadresApres(Dernier().Processeur, p, p.M.Memoire);
}

}  // namespace korv
