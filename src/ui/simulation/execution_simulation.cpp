/*
 * Runs a prepared command on a worker thread. Lance starts Boucle, which alternates queued
 * changes, a slice of the debugger and a possible state copy, then posts Fin to the window's
 * thread; Fin joins the worker and emits Arrete. enCours_ belongs to the window's thread, while
 * the mutex guards the copied state, the queued changes and the flags enFile_ and fini_.
 */
#include "ui/simulation/execution_simulation.h"

#include <algorithm>

#include "execution/debogueur.h"
#include "ui/simulation/console_simulation.h"

namespace korv::ui {

using Horloge = std::chrono::steady_clock;

TExecutionSimulation::TExecutionSimulation(TConsoleSimulation& console, QObject* parent)
    : QObject(parent), console_(console) {}

TExecutionSimulation::~TExecutionSimulation() {
  if (!fil_.joinable()) return;
  // Pause also releases a read waiting for a key; without that the join could block for good.
  Pause();
  fil_.join();
}

void TExecutionSimulation::Lance(bool tempsReel, std::uint32_t horloge) {
  if (enCours_ || !debogueur_) return;
  enCours_ = true;
  pause_ = false;
  {
    std::lock_guard verrou(verrou_);
    // Cleared before the thread starts, so a Fin left in the event queue by the previous run finds
    // false and returns.
    fini_ = false;
  }
  // Undoes the release made by an earlier Pause, or each read with no key waiting would give up at
  // once.
  console_.Rearme();
  fil_ = std::thread([this, tempsReel, horloge] { Boucle(tempsReel, horloge); });
}

void TExecutionSimulation::Pause() {
  if (!enCours_) return;
  // Three waits have to be broken: this flag ends the real-time nap, DemandeArret the slice, and
  // Libere a read in the console.
  pause_ = true;
  {
    // Once the thread is done, a stop asked would be kept for the next command.
    std::lock_guard verrou(verrou_);
    if (!fini_) debogueur_->DemandeArret();
  }
  console_.Libere();
}

void TExecutionSimulation::Attends() {
  if (!enCours_) return;
  if (fil_.joinable()) fil_.join();
  Fin();
}

void TExecutionSimulation::Modifie(std::function<void(TDebogueur&)> f) {
  if (!enCours_) {
    if (debogueur_) f(*debogueur_);
    return;
  }
  std::lock_guard verrou(verrou_);
  taches_.push_back(std::move(f));
}

TEtatVues TExecutionSimulation::Etat() const {
  std::lock_guard verrou(verrou_);
  return etat_;
}

void TExecutionSimulation::FaitTaches() {
  std::vector<std::function<void(TDebogueur&)>> taches;
  {
    std::lock_guard verrou(verrou_);
    // Swapped out so that the changes run without the lock, and the window's thread can queue
    // others or read the state meanwhile.
    taches.swap(taches_);
  }
  for (auto& f : taches) f(*debogueur_);
}

void TExecutionSimulation::Boucle(bool tempsReel, std::uint32_t horloge) {
  TDebogueur& d = *debogueur_;
  const auto debut = Horloge::now();
  // The frequency is at least 1 because Echeance divides by it.
  TCadence cadence{debut, d.Session().Cpu.Etats, std::max<std::uint32_t>(horloge, 1)};
  auto derniereCopie = debut;
  // In real time, slices of 10 ms of the machine's time.
  const std::uint64_t tranche = tempsReel ? std::max<std::uint64_t>(horloge / 100, 1) : TrancheEtats;
  for (;;) {
    FaitTaches();
    if (d.Avance(tranche)) break;
    const auto maintenant = Horloge::now();
    if (maintenant - derniereCopie >= PeriodeVues) {
      derniereCopie = maintenant;
      std::lock_guard verrou(verrou_);
      etat_.Copie(d);
      if (!enFile_) {
        // One notification at most waits in the event queue; a slow window reads the newest state
        // instead of working through a backlog.
        enFile_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
              {
                std::lock_guard v(verrou_);
                enFile_ = false;
              }
              if (enCours_) emit EtatDisponible();
            },
            Qt::QueuedConnection);
      }
    }
    // At 2,000,000 Hz a slice is 20,000 T-states, so the sleep holds each slice to about 10 ms.
    if (tempsReel && horloge > 0) AttendHorloge(cadence.Echeance(d.Session().Cpu.Etats, Horloge::now()));
  }
  {
    std::lock_guard verrou(verrou_);
    fini_ = true;
  }
  QMetaObject::invokeMethod(this, &TExecutionSimulation::Fin, Qt::QueuedConnection);
}

Horloge::time_point TCadence::Echeance(std::uint64_t etats, Horloge::time_point maintenant) {
  const auto due = [&] {
    // At 2,000,000 Hz, 1,000,000 T-states after the start are due 0.5 s after Debut.
    const double secondes = static_cast<double>(etats - EtatsDebut) / Frequence;
    return Debut + std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(secondes));
  };
  if (maintenant - due() > RetardMax) {
    // Moving both origins together makes the new due time equal to now, so the lost time is
    // forgotten.
    Debut = maintenant;
    EtatsDebut = etats;
  }
  return due();
}

void TExecutionSimulation::AttendHorloge(Horloge::time_point echeance) {
  // In short naps, so that a pause acts at once.
  while (!pause_ && Horloge::now() < echeance)
    std::this_thread::sleep_until(std::min(echeance, Horloge::now() + std::chrono::milliseconds(10)));
}

void TExecutionSimulation::Fin() {
  if (!enCours_) return;
  {
    // The Fin a run posts comes after Attends has ended that run, maybe
    // during the next one: that one's thread is not waited for here.
    std::lock_guard verrou(verrou_);
    if (!fini_) return;
  }
  if (fil_.joinable()) fil_.join();
  // Cleared before Arrete is emitted, so a slot connected to it can launch the next command.
  enCours_ = false;
  // What was asked after the last slice.
  FaitTaches();
  emit Arrete();
}

}  // namespace korv::ui
