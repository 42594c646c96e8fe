#include "korvasm-sim/signaux.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace korv {

namespace {

volatile std::sig_atomic_t gSignal = 0;
std::atomic<TSession*> gSession{nullptr};
// Written once by the handler: a wait on the read end ends at once, even
// when the signal came just before the wait began.
int gTube[2] = {-1, -1};

constexpr int Signaux[] = {SIGINT, SIGTERM, SIGHUP};

void SurSignal(int signal) {
  const int erreur = errno;
  gSignal = signal;
  if (TSession* s = gSession.load(std::memory_order_relaxed)) s->DemandeArret();
  if (gTube[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(gTube[1], &c, 1);
  }
  errno = erreur;
}

}  // namespace

TArretParSignal::TArretParSignal(TSession& session) {
  if (gTube[0] < 0 && ::pipe2(gTube, O_CLOEXEC | O_NONBLOCK) != 0) gTube[0] = gTube[1] = -1;
  gSession.store(&session, std::memory_order_relaxed);
  struct sigaction a {};
  a.sa_handler = SurSignal;
  sigemptyset(&a.sa_mask);
  for (int s : Signaux) sigaddset(&a.sa_mask, s);
  a.sa_flags = 0;  // no restart: a blocked write or read ends at once
  for (int s : Signaux) sigaction(s, &a, nullptr);
}

TArretParSignal::~TArretParSignal() { gSession.store(nullptr, std::memory_order_relaxed); }

const volatile std::sig_atomic_t& SignalRecu() { return gSignal; }

int DescripteurSignal() { return gTube[0]; }

std::string TexteSignal(int signal) {
  switch (signal) {
    case SIGTERM: return "arrêté par le signal SIGTERM";
    case SIGHUP: return "arrêté par le signal SIGHUP (terminal fermé)";
    default: return "";
  }
}

}  // namespace korv
