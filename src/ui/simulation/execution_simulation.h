// Runs the debugger's commands off the window's thread: the command is
// prepared on the window's thread, then a thread of its own calls
// TDebogueur::Avance in slices, copies the panes' state between slices at
// most about 30 times a second, and keeps to the clock's frequency when the
// run is in real time. Changes of the session asked while it runs are made
// by that thread between two slices.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/simulation/etat_simulation.h"

namespace korv {
class TDebogueur;
}

namespace korv::ui {

class TConsoleSimulation;

// The pace of a run in real time: when the machine's T-states are due at
// the clock's frequency, from a start. A run fallen behind by more than
// RetardMax (a read that waited for a key) takes up from where it stands,
// rather than going at full speed until it has caught up.
struct TCadence {
  std::chrono::steady_clock::time_point Debut;
  std::uint64_t EtatsDebut = 0;
  std::uint32_t Frequence = 1;  // Hz, not 0

  static constexpr std::chrono::milliseconds RetardMax{100};

  // When the machine, at etats, is due; maintenant: the time now.
  std::chrono::steady_clock::time_point Echeance(std::uint64_t etats,
                                                 std::chrono::steady_clock::time_point maintenant);
};

class TExecutionSimulation : public QObject {
  Q_OBJECT

 public:
  TExecutionSimulation(TConsoleSimulation& console, QObject* parent = nullptr);
  // Ends the run in progress and waits for its thread.
  ~TExecutionSimulation() override;

  // The debugger the commands run on; set while no command runs.
  void DefinitDebogueur(TDebogueur* debogueur) { debogueur_ = debogueur; }
  bool EnCours() const { return enCours_; }

  // Runs the command already prepared (TDebogueur::Commence) on the run's
  // thread; at full speed, or at horloge Hz when tempsReel.
  void Lance(bool tempsReel, std::uint32_t horloge);
  // The run in progress ends soon (TDebogueur::DemandeArret); nothing when
  // none runs.
  void Pause();
  // Blocks until the run in progress ends, Arrete emitted; for closing.
  void Attends();
  // f changes the session: at once when no command runs, else on the run's
  // thread between two slices.
  void Modifie(std::function<void(TDebogueur&)> f);
  // The latest state copied while running.
  TEtatVues Etat() const;

  // Slices of the run at full speed, in T-states.
  static constexpr std::uint64_t TrancheEtats = 200000;
  // The panes' refresh while running: at most once in that time.
  static constexpr std::chrono::milliseconds PeriodeVues{33};

 signals:
  // A newer state may be read with Etat (while running).
  void EtatDisponible();
  // The command ended (the thread has ended too).
  void Arrete();

 private:
  TConsoleSimulation& console_;
  TDebogueur* debogueur_ = nullptr;
  std::thread fil_;
  bool enCours_ = false;  // the window's thread's view
  mutable std::mutex verrou_;
  TEtatVues etat_;
  std::vector<std::function<void(TDebogueur&)>> taches_;
  bool enFile_ = false;   // an EtatDisponible not yet delivered
  std::atomic<bool> pause_{false};
  bool fini_ = false;     // the run's thread is done with the debugger

  void Boucle(bool tempsReel, std::uint32_t horloge);
  void FaitTaches();
  // Waits until the run's time reaches the machine's, pause breaking in.
  void AttendHorloge(std::chrono::steady_clock::time_point echeance);
  void Fin();
};

}  // namespace korv::ui
