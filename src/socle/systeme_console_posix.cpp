// The console on a POSIX system.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "socle/systeme_console.h"

namespace korv {

namespace {
void (*gAction)() = nullptr;
void SurSignal(int) {
  if (gAction) gAction();
}
}  // namespace

std::vector<std::string> ArgumentsProgramme(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + argc};
}

void PrepareConsole() {}

void SurDemandeArret(void (*action)()) {
  gAction = action;
  struct sigaction a {};
  a.sa_handler = SurSignal;
  sigemptyset(&a.sa_mask);
  a.sa_flags = 0;  // no restart: a wait for a key ends at once
  sigaction(SIGINT, &a, nullptr);
  // Ended from outside, a program stops as on Ctrl+C.
  sigaction(SIGTERM, &a, nullptr);
  sigaction(SIGHUP, &a, nullptr);
}

int LitOctet(int descripteur) {
  unsigned char c;
  const ssize_t n = ::read(descripteur, &c, 1);
  if (n == 1) return c;
  return n < 0 && errno == EINTR ? -2 : -1;
}

bool OctetPret(int descripteur) {
  pollfd p{descripteur, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP));
}

}  // namespace korv
