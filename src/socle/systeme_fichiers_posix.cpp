// The disk on a POSIX system: every system call of the file layer is here.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "socle/systeme_fichiers.h"
#include "socle/systeme_fichiers_disque.h"

namespace korv {

namespace {

// Why the last system call failed, in French.
std::string Raison(int code = errno) {
  switch (code) {
    case ENOENT: return "fichier ou dossier absent";
    case EACCES: case EPERM: return "accès refusé";
    case EISDIR: return "c'est un dossier";
    case ENOTDIR: return "un élément du chemin n'est pas un dossier";
    case ENOSPC: return "plus de place sur le disque";
    case EDQUOT: return "quota de disque dépassé";
    case EROFS: return "système de fichiers en lecture seule";
    case EIO: return "erreur d'entrée-sortie";
    case ENAMETOOLONG: return "nom trop long";
    case EMFILE: case ENFILE: return "trop de fichiers ouverts";
    case EFBIG: return "fichier trop grand";
    case EBUSY: case ETXTBSY: return "fichier occupé";
    case ELOOP: return "trop de liens symboliques";
    case ENXIO: return "aucun périphérique ni lecteur derrière ce nom";
    case EPIPE: return "le programme qui lisait s'est arrêté";
    case ENODEV: return "périphérique absent";
    default: return "erreur système " + std::to_string(code);
  }
}

using disque::TropGrand;

// Why a file of this kind is not read; empty when it is.
std::string Refus(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "c'est un dossier";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    return "c'est un périphérique, pas un fichier ordinaire";
  if (S_ISREG(st.st_mode))
    return static_cast<std::size_t>(st.st_size) > TailleFichierMax ? TropGrand : "";
  if (S_ISFIFO(st.st_mode)) return "";
  return "ce n'est pas un fichier ordinaire";
}

class Descripteur {
 public:
  explicit Descripteur(int fd) : fd_(fd) {}
  ~Descripteur() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descripteur(const Descripteur&) = delete;
  Descripteur& operator=(const Descripteur&) = delete;
  int Fd() const { return fd_; }
  // Closes now; false when the close reports an error.
  bool Ferme() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The system's read and write, an interruption retried.
auto Lecture(int fd) {
  return [fd](char* tampon, std::size_t n) {
    for (;;) {
      const ssize_t r = ::read(fd, tampon, n);
      if (r >= 0 || errno != EINTR) return r;
    }
  };
}

bool EcritTout(int fd, std::string_view octets) {
  return disque::EcritTout(octets, [fd](const char* tampon, std::size_t n) {
    for (;;) {
      const ssize_t r = ::write(fd, tampon, n);
      if (r >= 0 || errno != EINTR) return r;
    }
  });
}

// Writes to a pipe or device whose reader may be gone: the EPIPE is told as
// a reason, without the SIGPIPE that would end the program (held for this
// thread, and taken back when the write raised it).
bool EcritToutSansSigpipe(int fd, std::string_view octets) {
  sigset_t pipe, avant, attente;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigemptyset(&attente);
  sigpending(&attente);
  const bool dejaEnAttente = sigismember(&attente, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe, &avant);
  const bool ecrit = EcritTout(fd, octets);
  const int code = errno;
  if (!ecrit && code == EPIPE && !dejaEnAttente) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  errno = code;
  return ecrit;
}

std::string DossierDe(const std::string& chemin) {
  auto p = chemin.rfind('/');
  if (p == std::string::npos) return ".";
  return p == 0 ? "/" : chemin.substr(0, p);
}

// Makes the rename itself durable. A file system that cannot flush a folder
// has already done what it can: the file is in place either way.
void SynchroniseDossier(const std::string& chemin) {
  int fd = ::open(DossierDe(chemin).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void SystemeFichiersDisque::LitDans(const std::string& chemin, std::string& octets) {
  auto echec = [&](const std::string& raison) {
    return ErreurFichier("Impossible de lire le fichier " + chemin + " : " + raison);
  };
  // A device is refused before it is opened: opening some of them waits.
  struct stat st;
  if (::stat(chemin.c_str(), &st) != 0) throw echec(Raison());
  if (std::string r = Refus(st); !r.empty()) throw echec(r);
  Descripteur f(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (f.Fd() < 0) throw echec(Raison());
  if (::fstat(f.Fd(), &st) != 0) throw echec(Raison());
  if (std::string r = Refus(st); !r.empty()) throw echec(r);
  std::size_t prevu = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
  if (!disque::LitTout(prevu, octets, Lecture(f.Fd()))) throw echec(Raison());
  if (octets.size() > TailleFichierMax) throw echec(TropGrand);
}

bool SystemeFichiersDisque::MemesOctets(const std::string& chemin, std::string_view octets) {
  // Only a regular file: what is read from a pipe is gone for the next read.
  struct stat st;
  auto memeTaille = [&] { return S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) == octets.size(); };
  if (::stat(chemin.c_str(), &st) != 0 || !memeTaille()) return false;
  Descripteur f(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (f.Fd() < 0 || ::fstat(f.Fd(), &st) != 0 || !memeTaille()) return false;
  return disque::LitLesMemes(octets, Lecture(f.Fd()));
}

NatureFichier SystemeFichiersDisque::Nature(const std::string& chemin) {
  struct stat st;
  if (chemin.empty() || ::stat(chemin.c_str(), &st) != 0) return NatureFichier::Absent;
  return S_ISDIR(st.st_mode) ? NatureFichier::Dossier : NatureFichier::Fichier;
}

namespace {

// Bytes go to a temporary file beside the target, flushed to the disk, then
// renamed over the target, and the folder flushed after it. The new file
// keeps the permissions of the one it replaces.
class FichierRemplace : public IFichierEnEcriture {
 public:
  explicit FichierRemplace(std::string chemin)
      : chemin_(std::move(chemin)),
        temp_(chemin_ + ".tmp" + std::to_string(::getpid())),
        f_(::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
        cree_(f_.Fd() >= 0) {
    if (!cree_) raison_ = Raison();
    struct stat st;
    if (cree_ && ::stat(chemin_.c_str(), &st) == 0) ::fchmod(f_.Fd(), st.st_mode & 07777);
  }
  ~FichierRemplace() override {
    if (cree_) Abandonne();
  }

  void Ajoute(std::string_view octets) override {
    if (raison_.empty() && !EcritTout(f_.Fd(), octets)) raison_ = Raison();
  }
  const std::string& Echec() const override { return raison_; }

  bool Termine(std::string& raison) override {
    if (raison_.empty() && ::fsync(f_.Fd()) != 0) raison_ = Raison();
    if (cree_ && !f_.Ferme() && raison_.empty()) raison_ = Raison();
    if (raison_.empty() && std::rename(temp_.c_str(), chemin_.c_str()) != 0) raison_ = Raison();
    if (!raison_.empty()) {
      raison = raison_;
      if (cree_) Abandonne();
      return false;
    }
    cree_ = false;
    SynchroniseDossier(chemin_);
    return true;
  }

 private:
  void Abandonne() {
    if (f_.Fd() >= 0) f_.Ferme();
    std::remove(temp_.c_str());
    cree_ = false;
  }

  std::string chemin_, temp_;
  Descripteur f_;
  bool cree_;  // the temporary file exists
  std::string raison_;  // why a step failed
};

// Bytes go straight to the file as they come: a device or a pipe, as a shell
// redirection writes it, or a regular file written as it goes. Nothing is
// undone when it is dropped.
class FichierEnPlace : public IFichierEnEcriture {
 public:
  FichierEnPlace(const std::string& chemin, int drapeaux)
      : f_(::open(chemin.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | drapeaux, 0666)) {
    if (f_.Fd() < 0) raison_ = Raison();
  }
  // A reason known before the file could be opened.
  explicit FichierEnPlace(std::string raison) : f_(-1), raison_(std::move(raison)) {}

  void Ajoute(std::string_view octets) override {
    if (raison_.empty() && !EcritToutSansSigpipe(f_.Fd(), octets)) raison_ = Raison();
  }
  const std::string& Echec() const override { return raison_; }

  bool Termine(std::string& raison) override {
    if (f_.Fd() >= 0 && !f_.Ferme() && raison_.empty()) raison_ = Raison();
    raison = raison_;
    return raison_.empty();
  }

 private:
  Descripteur f_;
  std::string raison_;
};

// The path a write lands on: a symbolic link followed to the file it names
// (which may not exist yet), the links of a chain one after the other.
// False with the reason for a loop of links.
bool SuitLiens(std::string& chemin, std::string& raison) {
  for (int sauts = 0; sauts < 40; ++sauts) {
    struct stat st;
    if (::lstat(chemin.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string cible(4096, '\0');
    const ssize_t n = ::readlink(chemin.c_str(), cible.data(), cible.size());
    if (n < 0 || static_cast<std::size_t>(n) == cible.size()) {
      raison = n < 0 ? Raison() : Raison(ENAMETOOLONG);
      return false;
    }
    cible.resize(static_cast<std::size_t>(n));
    if (cible.empty()) {
      raison = Raison(ENOENT);
      return false;
    }
    const bool dansLeDossier = chemin.find('/') == std::string::npos;
    chemin = cible.front() == '/' || dansLeDossier ? cible : DossierDe(chemin) + "/" + cible;
  }
  raison = Raison(ELOOP);
  return false;
}

}  // namespace

std::unique_ptr<IFichierEnEcriture> SystemeFichiersDisque::CommenceEcriture(const std::string& chemin) {
  // What the path names, through its links (the system follows those that
  // name no path, such as a descriptor's under /proc).
  struct stat st;
  if (::stat(chemin.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::make_unique<FichierEnPlace>(Raison(EISDIR));
    if (!S_ISREG(st.st_mode)) return std::make_unique<FichierEnPlace>(chemin, 0);
    if (::lstat(chemin.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      std::unique_ptr<char, decltype(&std::free)> vrai(::realpath(chemin.c_str(), nullptr), &std::free);
      if (!vrai) return std::make_unique<FichierEnPlace>(Raison());
      return std::make_unique<FichierRemplace>(vrai.get());
    }
    return std::make_unique<FichierRemplace>(chemin);
  }
  // A new file, or one a link names that is not made yet.
  std::string cible = chemin, raison;
  if (!SuitLiens(cible, raison)) return std::make_unique<FichierEnPlace>(raison);
  return std::make_unique<FichierRemplace>(cible);
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersDisque::CommenceEcritureAuFil(const std::string& chemin) {
  struct stat st;
  if (::stat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return std::make_unique<FichierEnPlace>(Raison(EISDIR));
  const bool ordinaire = ::stat(chemin.c_str(), &st) != 0 || S_ISREG(st.st_mode);
  return std::make_unique<FichierEnPlace>(chemin, ordinaire ? O_CREAT | O_TRUNC : 0);
}

bool SystemeFichiersDisque::MemeFichier(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace korv
