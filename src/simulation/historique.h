// The history of a run, for stepping back: before each step (an instruction
// or the acceptance of an interrupt) the processor's state, and what the step
// overwrote in memory and on the ports; and the call chain, followed step by
// step and stepped back with them.
#pragma once

#include <cstdint>
#include <vector>

#include "simulation/chaine_appels.h"
#include "simulation/processeur.h"

namespace korv {

class THistorique {
 public:
  // Keeps the last profondeur steps.
  explicit THistorique(std::size_t profondeur = 100000);

  // Called by the processor.
  void Commence(const TProcesseur& p);
  void Memorise(std::uint16_t adresse, std::uint8_t ancienne) { Ajoute({adresse, ancienne, false, false}); }
  void MemorisePort(std::uint8_t port, std::uint8_t ancienne, bool dejaEcrit) {
    Ajoute({port, ancienne, true, dejaEcrit});
  }

  // Undoes the last step kept: registers, flags, interrupt state, counters,
  // memory and ports as they were before it. False when none is kept.
  bool Recule(TProcesseur& p);
  std::size_t Nombre() const { return nombre_; }
  // The registers before the last step kept (PC: that step's instruction),
  // none when none is kept.
  const TRegistres* RegistresAvantDernier() const {
    return nombre_ ? &instantanes_[(suivant_ + instantanes_.size() - 1) % instantanes_.size()].Processeur.Reg
                   : nullptr;
  }
  void Vide() {
    nombre_ = 0;
    spEnAttente_ = -1;
    chaine_.Vide();
  }
  // The call chain now (p: the processor now), checked against memory.
  std::vector<TCadreAppel> ChaineAppels(const TProcesseur& p) const;
  // Drops the last step kept, which wrote nothing: the processor stands as
  // it was before it.
  void Oublie() {
    if (nombre_ == 0) return;
    suivant_ = (suivant_ + instantanes_.size() - 1) % instantanes_.size();
    --nombre_;
    // The step before it was followed when this one began.
    spEnAttente_ = -1;
  }

 private:
  struct Instantane {
    TEtatProcesseur Processeur;
    std::uint64_t Ecritures = 0;  // CptEcritures_ when the step began
    std::uint64_t Sorties = 0;    // the machine's CptSorties then
  };
  struct Ecriture {
    std::uint16_t Adresse;
    std::uint8_t Ancienne;
    bool Port;
    bool DejaEcrit;  // for a port: it had been written before
  };
  void Ajoute(const Ecriture& e) { ecritures_[cptEcritures_++ % ecritures_.size()] = e; }
  const Instantane& Dernier() const { return instantanes_[(suivant_ ? suivant_ : instantanes_.size()) - 1]; }

  std::vector<Instantane> instantanes_;
  std::size_t suivant_ = 0;  // where the next snapshot goes
  std::size_t nombre_ = 0;   // snapshots kept
  std::vector<Ecriture> ecritures_;
  std::uint64_t cptEcritures_ = 0;
  // The chain follows every step kept but the last, when spEnAttente_ is
  // that step's SP before it: that one is followed when the next begins, or
  // read over the processor now. -1: none waits.
  TChaineAppels chaine_;
  std::int32_t spEnAttente_ = -1;
  void SuitDernier(const TProcesseur& p);
};

}  // namespace korv
