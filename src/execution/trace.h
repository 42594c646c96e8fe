// The trace of a run: one line per instruction, written before it runs,
// with the state before it, through a buffered file.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

#include "execution/nommage.h"
#include "simulation/session.h"
#include "socle/systeme_fichiers.h"

namespace korv {

class TTrace {
 public:
  // Without a namer (a binary or HEX file) the label and source columns are
  // left out. Writes the header line.
  TTrace(IFichierEnEcriture& fichier, const TNommeur* nommeur);

  // The instruction at PC, with the registers, flags and T-states before it.
  void Instruction(const TSession& session);
  // A line of its own for what is not an instruction (an interrupt
  // accepted, a system call served).
  void Evenement(std::uint64_t etats, const std::string& texte);
  // Writes what is left and puts the file in place; false with the reason.
  bool Termine(std::string& raison);

 private:
  void Colonne(const std::string& texte, std::size_t largeur);
  void Vide(bool toujours);

  IFichierEnEcriture& fichier_;
  const TNommeur* nommeur_;
  NommeAdresse nomme_;
  std::size_t largeurEtiquette_ = 0;
  std::size_t largeurLieu_ = 0;
  std::string tampon_;
};

// What a run watches besides the session: a stop asked by a signal, and
// what to do after each slice (the refused writes shown as they come).
struct TControleExecution {
  const volatile std::sig_atomic_t* Interruption = nullptr;
  std::function<void()> ApresTranche;
};

// Runs the loaded program to its stop, in slices, or instruction by
// instruction with a trace.
RaisonArret ExecuteProgramme(TSession& session, TTrace* trace, const TControleExecution& controle);

}  // namespace korv
