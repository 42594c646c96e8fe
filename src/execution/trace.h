// The trace of a run: one line per instruction, written before it runs,
// with the state before it, through a buffered file. It is bounded: past its
// limit it ends with a line that says so, and the run goes on without it.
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
  // left out. Writes the header line. limite: the bytes the trace may take,
  // its last line aside; 0 for no limit.
  TTrace(IFichierEnEcriture& fichier, const TNommeur* nommeur, std::uint64_t limite = 0);

  // The instruction at PC, with the registers, flags and T-states before it.
  void Instruction(const TSession& session);
  // A line of its own for what is not an instruction (an interrupt
  // accepted, a system call served).
  void Evenement(std::uint64_t etats, const std::string& texte);
  // A last line that says why the trace stops before the end of the run.
  void Coupe(std::uint64_t etats, const std::string& pourquoi);
  // Writes what is left and puts the file in place; false with the reason.
  bool Termine(std::string& raison);
  // A write failed: the run stops (Termine tells why).
  bool EnEchec() const { return !fichier_.Echec().empty(); }

 private:
  void Colonne(const std::string& texte, std::size_t largeur);
  // The line begun at debut of the buffer is complete: past the limit, it
  // is dropped and the trace ends.
  void FinLigne(std::size_t debut, std::uint64_t etats);
  void Vide(bool toujours);

  IFichierEnEcriture& fichier_;
  const TNommeur* nommeur_;
  NommeAdresse nomme_;
  std::size_t largeurEtiquette_ = 0;
  std::size_t largeurLieu_ = 0;
  std::string tampon_;
  std::uint64_t limite_;
  std::uint64_t ecrits_ = 0;  // bytes handed to the file
  bool fini_ = false;         // the last line is written: nothing more

};

// What a run watches besides the session: a stop asked by a signal, and
// what to do after each slice (the refused writes shown as they come).
struct TControleExecution {
  const volatile std::sig_atomic_t* Interruption = nullptr;
  std::function<void()> ApresTranche;
};

// Runs the loaded program to its stop, in slices, or instruction by
// instruction with a trace; a trace that cannot be written stops the run
// (Interrompue, and the trace in failure).
RaisonArret ExecuteProgramme(TSession& session, TTrace* trace, const TControleExecution& controle);

}  // namespace korv
