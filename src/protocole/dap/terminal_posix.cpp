/*
 * Carries a program's console between two processes over a local stream socket, with the adapter's
 * end in TTerminalDap and the helper's in RelaieConsole. The constructor creates the folder, the
 * socket and a wake-up pipe, then starts a thread on Sert, which accepts one helper, sends it what
 * was waiting and passes its keys to touches_. Ecrit runs on its caller's thread and shares
 * client_ and attente_ with Sert, so output goes out under verrou_. The destructor writes to the
 * pipe to end the thread. RelaieConsole copies the keyboard to the socket and the socket to
 * standard output.
 */
#include "protocole/dap/terminal.h"

#include "protocole/trame.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace korv::dap {

namespace {

bool AdresseSocket(const std::string& chemin, sockaddr_un& adresse) {
  adresse = {};
  adresse.sun_family = AF_UNIX;
  // The closing NUL needs a byte too, hence >= and not >: with a 108-byte sun_path, the longest
  // path is 107 characters.
  if (chemin.size() >= sizeof adresse.sun_path) return false;
  std::memcpy(adresse.sun_path, chemin.c_str(), chemin.size() + 1);
  return true;
}

// Writes it all, false when the other side went.
bool EcritTout(int fd, std::string_view texte) {
  while (!texte.empty()) {
    // Without MSG_NOSIGNAL, writing to a helper that has gone would raise SIGPIPE, which by
    // default ends the process. send may take only part of the text, hence the loop.
    const ssize_t n = ::send(fd, texte.data(), texte.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    texte.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

TTerminalDap::TTerminalDap(FonctionTouches touches) : touches_(std::move(touches)) {
  std::error_code e;
  std::string modele = (std::filesystem::temp_directory_path(e) / "korvasm-dap-XXXXXX").string();
  if (e || !::mkdtemp(modele.data())) {
    erreur_ = std::string("impossible de créer le dossier de la console : ") + std::strerror(errno);
    return;
  }
  // Set only once mkdtemp has made the folder, so the destructor, which also runs after the early
  // returns here, has no folder to remove when none was made.
  dossier_ = modele;
  ::chmod(dossier_.c_str(), 0700);
  chemin_ = dossier_ + "/console";
  sockaddr_un adresse;
  if (!AdresseSocket(chemin_, adresse)) {
    erreur_ = "chemin de la console trop long : " + chemin_;
    return;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 || ::listen(fd, 1) != 0 ||
      ::pipe2(reveil_, O_CLOEXEC) != 0) {
    erreur_ = std::string("impossible d'ouvrir la console : ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return;
  }
  ecoute_ = fd;
  fil_ = std::thread([this] { Sert(); });
}

TTerminalDap::~TTerminalDap() {
  if (reveil_[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(reveil_[1], &c, 1);
  }
  // Joined before the descriptors close, because Sert may still be using them in poll or recv.
  if (fil_.joinable()) fil_.join();
  for (int fd : {ecoute_, client_, reveil_[0], reveil_[1]})
    if (fd >= 0) ::close(fd);
  std::error_code e;
  if (!chemin_.empty()) std::filesystem::remove(chemin_, e);
  if (!dossier_.empty()) std::filesystem::remove(dossier_, e);
}

// Accepts the helper (one only: the socket then goes), then hands on its keys.
void TTerminalDap::Sert() {
  pollfd attente[2] = {{ecoute_, POLLIN, 0}, {reveil_[0], POLLIN, 0}};
  for (;;) {
    if (::poll(attente, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (attente[1].revents) return;
    if (!attente[0].revents) continue;
    const int fd = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      // client_, relie_ and the waiting text change under one lock, so a concurrent Ecrit comes
      // either before, and its text is flushed here, or after, and sends by itself.
      std::lock_guard v(verrou_);
      client_ = fd;
      relie_ = true;
      EnvoieAttente();
    }
    // Connected, the socket and its folder have done their work.
    std::error_code e;
    std::filesystem::remove(chemin_, e);
    std::filesystem::remove(dossier_, e);
    break;
  }
  pollfd lecture[2] = {{client_, POLLIN, 0}, {reveil_[0], POLLIN, 0}};
  char tampon[4096];
  for (;;) {
    if (::poll(lecture, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (lecture[1].revents) break;
    const ssize_t n = ::recv(client_, tampon, sizeof tampon, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      parti_ = true;
      break;
    }
    // Called without verrou_ held, so touches_ may itself call Ecrit without a deadlock.
    touches_(std::string_view(tampon, static_cast<std::size_t>(n)));
  }
  relie_ = false;
}

void TTerminalDap::EnvoieAttente() {
  if (client_ < 0 || attente_.empty()) return;
  if (!EcritTout(client_, attente_)) {
    relie_ = false;
    parti_ = true;
  }
  attente_.clear();
}

void TTerminalDap::Ecrit(std::string_view texte) {
  std::lock_guard v(verrou_);
  // Only what fits is kept: with 1048570 bytes waiting, 6 of 10 new ones go in.
  if (attente_.size() < AttenteMax) attente_.append(texte.substr(0, AttenteMax - attente_.size()));
  if (relie_) EnvoieAttente();
}

int RelaieConsole(const std::string& chemin) {
  sockaddr_un adresse;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || !AdresseSocket(chemin, adresse) ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
    std::cerr << "korvasm-dap : impossible de joindre la console " << chemin << " : " << std::strerror(errno) << "\n";
    return 2;
  }
  // Keys go one by one, unechoed: the program echoes what it reads.
  termios avant{};
  const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &avant) == 0;
  if (terminal) {
    termios brut = avant;
    brut.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    brut.c_cc[VMIN] = 1;
    brut.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &brut);
  }
  pollfd attente[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  char tampon[4096];
  for (;;) {
    if (::poll(attente, attente[1].fd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (attente[0].revents) {
      const ssize_t n = ::recv(fd, tampon, sizeof tampon, 0);
      if (n < 0 && errno == EINTR) continue;
      // n is tested first: a negative one would become a huge length in the string_view.
      if (n <= 0 || !EcritSortieStandard(std::string_view(tampon, static_cast<std::size_t>(n)))) break;
    }
    if (attente[1].fd >= 0 && attente[1].revents) {
      const ssize_t n = ::read(STDIN_FILENO, tampon, sizeof tampon);
      if (n < 0 && errno == EINTR) continue;
      // At end of input poll would report the descriptor ready each time and the loop would spin;
      // at -1 it is no longer polled.
      if (n <= 0) attente[1].fd = -1;  // the keyboard closed: the output still comes
      else if (!EcritTout(fd, std::string_view(tampon, static_cast<std::size_t>(n)))) break;
    }
  }
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &avant);
  ::close(fd);
  return 0;
}

}  // namespace korv::dap
