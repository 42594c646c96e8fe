/*
 * One global atomic pointer links the stop callback to the session: the constructor sets it before
 * registering ArreteSession, and the destructor clears it, making later calls harmless.
 */
#include "korvasm-sim/signaux.h"

#include <atomic>

#include "socle/systeme_console.h"

namespace korv {

namespace {

std::atomic<TSession*> gSession{nullptr};

void ArreteSession() {
  if (TSession* s = gSession.load(std::memory_order_relaxed)) s->DemandeArret();
}

}  // namespace

TArretParSignal::TArretParSignal(TSession& session) {
  gSession.store(&session, std::memory_order_relaxed);
  SurDemandeArret(ArreteSession);
}

TArretParSignal::~TArretParSignal() { gSession.store(nullptr, std::memory_order_relaxed); }

}  // namespace korv
