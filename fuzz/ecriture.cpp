// Fuzz target: the disk's output files. The input lays out a few names in a
// scratch folder (regular files, folders, links in any chain or loop, pipes
// with a reader, device nodes when they can be made), then writes to them,
// all at once or as it goes, in pieces, finished or dropped. After each
// write: a link is still a link, a device or pipe still what it was, no
// temporary file is left, a finished write to a regular file holds exactly
// its bytes, a failed or dropped one left the old bytes in place, and no
// file is told to be the same as another it is not.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "socle/systeme_fichiers.h"

namespace {

namespace fsys = std::filesystem;

constexpr int NbNoms = 6;
constexpr std::array<const char*, NbNoms> Noms = {"a", "b", "c", "sous/d", "sous/e", "f.bin"};

// Reads the input a byte at a time; zeros once it is spent.
struct Lecteur {
  const std::uint8_t* d;
  std::size_t n;
  std::uint8_t Octet() {
    if (!n) return 0;
    --n;
    return *d++;
  }
  std::string Octets(std::size_t max) {
    std::size_t k = std::min<std::size_t>(Octet() % (max + 1), n);
    std::string s(reinterpret_cast<const char*>(d), k);
    d += k;
    n -= k;
    return s;
  }
};

void Verifie(bool vrai) {
  if (!vrai) __builtin_trap();
}

// The scratch folder of this process. libFuzzer's workers end without
// running exit handlers: each process first removes the folders of those
// that are gone.
const fsys::path& Dossier() {
  static const fsys::path dossier = [] {
    const std::string prefixe = "korvasm-fuzz-ecriture-";
    std::error_code e;
    for (const auto& f : fsys::directory_iterator(fsys::temp_directory_path(), e)) {
      const std::string nom = f.path().filename().string();
      if (!nom.starts_with(prefixe)) continue;
      const long pid = std::strtol(nom.c_str() + prefixe.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fsys::remove_all(f.path(), e);
    }
    const fsys::path d = fsys::temp_directory_path() / (prefixe + std::to_string(::getpid()));
    fsys::remove_all(d, e);
    Verifie(fsys::create_directory(d, e));
    return d;
  }();
  return dossier;
}

// Pipes read at the other end, so that a write opens without waiting.
std::array<int, NbNoms> gLecteurs;

void Vide() {
  for (int& fd : gLecteurs)
    if (fd >= 0) ::close(fd), fd = -1;
  for (const auto& f : fsys::directory_iterator(Dossier())) fsys::remove_all(f.path());
  fsys::create_directory(Dossier() / "sous");
}

void Installe(Lecteur& l, int i) {
  const fsys::path chemin = Dossier() / Noms[static_cast<std::size_t>(i)];
  const std::uint8_t genre = l.Octet() % 8;
  const char* autre = Noms[l.Octet() % NbNoms];
  std::error_code e;
  switch (genre) {
    case 0: break;  // absent
    case 1: {
      const std::string octets = l.Octets(64);
      const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) (void)!::write(fd, octets.data(), octets.size()), ::close(fd);
      break;
    }
    case 2: fsys::create_directory(chemin, e); break;
    case 3: fsys::create_symlink(Dossier() / autre, chemin, e); break;        // absolute
    case 4:  // relative to the link's own folder
      fsys::create_symlink(std::string(i >= 3 && i <= 4 ? "../" : "") + autre, chemin, e);
      break;
    case 5:
      if (::mkfifo(chemin.c_str(), 0600) == 0)
        gLecteurs[static_cast<std::size_t>(i)] = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK);
      break;
    case 6: ::mknod(chemin.c_str(), S_IFCHR | 0666, makedev(1, 3)); break;  // null
    case 7: ::mknod(chemin.c_str(), S_IFCHR | 0666, makedev(1, 7)); break;  // full
  }
}

struct Etat {
  bool existe = false, lien = false, regulier = false;
  std::string octets;  // of a regular file
  dev_t dev = 0;
  ino_t ino = 0;
};

Etat Lit(const fsys::path& chemin) {
  Etat e;
  struct stat st;
  e.lien = ::lstat(chemin.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  if (::stat(chemin.c_str(), &st) != 0) return e;
  e.existe = true;
  e.regulier = S_ISREG(st.st_mode);
  e.dev = st.st_dev;
  e.ino = st.st_ino;
  if (!e.regulier) return e;
  const int fd = ::open(chemin.c_str(), O_RDONLY);
  char morceau[4096];
  for (ssize_t k; fd >= 0 && (k = ::read(fd, morceau, sizeof morceau)) > 0;)
    e.octets.append(morceau, static_cast<std::size_t>(k));
  if (fd >= 0) ::close(fd);
  return e;
}

bool SansTemporaire() {
  for (const auto& f : fsys::recursive_directory_iterator(Dossier()))
    if (f.path().filename().string().find(".tmp") != std::string::npos) return false;
  return true;
}

void Ecrit(Lecteur& l) {
  const fsys::path chemin = Dossier() / Noms[l.Octet() % NbNoms];
  const std::uint8_t mode = l.Octet();
  const bool auFil = mode & 1, termine = mode & 2;
  const Etat avant = Lit(chemin);
  korv::ISystemeFichiers& disque = korv::Disque();
  std::string ecrit, raison;
  bool reussi = false;
  {
    auto fichier = auFil ? disque.CommenceEcritureAuFil(chemin) : disque.CommenceEcriture(chemin);
    for (int morceaux = l.Octet() % 4; morceaux > 0; --morceaux) {
      const std::string octets = l.Octets(200);
      fichier->Ajoute(octets);
      ecrit += octets;
    }
    if (termine) reussi = fichier->Termine(raison);
    Verifie(reussi || !termine ? true : !raison.empty());
  }
  const Etat apres = Lit(chemin);
  Verifie(SansTemporaire());
  Verifie(apres.lien == avant.lien);
  // What was not a regular file stays what it was.
  if (avant.existe && !avant.regulier) Verifie(apres.existe && !apres.regulier && apres.ino == avant.ino);
  if (reussi && (apres.regulier || !avant.existe)) Verifie(apres.regulier && apres.octets == ecrit);
  // All or nothing: a regular file not finished keeps its old bytes.
  if (!auFil && avant.regulier && !reussi) Verifie(apres.regulier && apres.octets == avant.octets);
}

void CompareIdentites() {
  korv::ISystemeFichiers& disque = korv::Disque();
  for (const char* a : Noms)
    for (const char* b : Noms) {
      const Etat ea = Lit(Dossier() / a), eb = Lit(Dossier() / b);
      const bool meme = ea.existe && eb.existe && ea.dev == eb.dev && ea.ino == eb.ino;
      Verifie(disque.MemeFichier(Dossier() / a, Dossier() / b) == meme);
      const std::string refus = korv::RefusEcriture(disque, Dossier() / a, {Dossier() / b});
      Verifie(refus.empty() != meme);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  static const bool pret = [] {
    gLecteurs.fill(-1);
    Dossier();  // made before the handler, so destroyed after it
    return std::atexit([] { fsys::remove_all(Dossier()); }) == 0;
  }();
  (void)pret;
  Lecteur l{donnees, taille};
  Vide();
  for (int i = 0; i < NbNoms; ++i) Installe(l, i);
  CompareIdentites();
  for (int ecritures = l.Octet() % 5; ecritures > 0; --ecritures) Ecrit(l);
  CompareIdentites();
  return 0;
}
