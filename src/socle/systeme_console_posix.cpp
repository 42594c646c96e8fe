// The console on a POSIX system.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "socle/systeme_console.h"
#include "socle/systeme_fichiers_disque.h"

namespace korv {

namespace {

volatile std::sig_atomic_t gDemande = ArretNonDemande;
void (*gAction)() = nullptr;
// Written once by the handler: a wait on the read end ends at once, even
// when the signal came just before the wait began.
int gTube[2] = {-1, -1};

constexpr int Signaux[] = {SIGINT, SIGTERM, SIGHUP};

TDemandeArret Demande(int signal) {
  switch (signal) {
    case SIGTERM: return ArretFin;
    case SIGHUP: return ArretFermeture;
    default: return ArretClavier;
  }
}

void SurSignal(int signal) {
  const int erreur = errno;
  gDemande = Demande(signal);
  if (gAction) gAction();
  if (gTube[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(gTube[1], &c, 1);
  }
  errno = erreur;
}

}  // namespace

std::vector<std::string> ArgumentsProgramme(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

void PrepareConsole() {}

void IgnoreLecteurParti() { ::signal(SIGPIPE, SIG_IGN); }

std::size_t LitFlux(int descripteur, char* tampon, std::size_t n) {
  for (;;) {
    const ssize_t r = ::read(descripteur, tampon, n);
    if (r >= 0) return static_cast<std::size_t>(r);
    if (errno != EINTR) return 0;
  }
}

bool EcritFlux(int descripteur, std::string_view octets) {
  return disque::EcritTout(octets, [descripteur](const char* tampon, std::size_t n) {
    for (;;) {
      const ssize_t r = ::write(descripteur, tampon, n);
      if (r >= 0 || errno != EINTR) return r;
    }
  });
}

void SurDemandeArret(void (*action)()) {
  if (gTube[0] < 0 && ::pipe2(gTube, O_CLOEXEC | O_NONBLOCK) != 0) gTube[0] = gTube[1] = -1;
  gAction = action;
  struct sigaction a {};
  a.sa_handler = SurSignal;
  sigemptyset(&a.sa_mask);
  for (int s : Signaux) sigaddset(&a.sa_mask, s);
  a.sa_flags = 0;  // no restart: a blocked write or read ends at once
  for (int s : Signaux) sigaction(s, &a, nullptr);
}

const volatile std::sig_atomic_t& ArretDemande() { return gDemande; }

std::string ExplicationArret(int demande) {
  switch (demande) {
    case ArretFin: return "arrêté par le signal SIGTERM";
    case ArretFermeture: return "arrêté par le signal SIGHUP (terminal fermé)";
    default: return "";
  }
}

int LitOctet(int descripteur) {
  if (gTube[0] < 0 && gDemande != ArretNonDemande) return -2;
  for (;;) {
    // The wait for a byte ends on a byte, the end of the input, or a stop.
    pollfd p[2] = {{descripteur, POLLIN, 0}, {gTube[0], POLLIN, 0}};
    const int prets = ::poll(p, gTube[0] >= 0 ? 2 : 1, -1);
    if (prets < 0 && errno == EINTR) continue;
    if (prets > 0 && (p[1].revents & POLLIN)) return -2;
    unsigned char c;
    const ssize_t n = prets < 0 ? -1 : ::read(descripteur, &c, 1);
    if (n == 1) return c;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return -1;
  }
}

bool OctetPret(int descripteur) {
  pollfd p{descripteur, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP));
}

}  // namespace korv
