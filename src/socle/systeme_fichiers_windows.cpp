// The disk on Windows: every system call of the file layer is here. Paths
// arrive in UTF-8 and go to the system's wide-character calls, so that
// accented folder and file names work whatever the code page.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <array>
#include <string>

#include "socle/systeme_fichiers.h"
#include "socle/systeme_fichiers_disque.h"

namespace korv {

namespace {

std::wstring Large(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring large(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), large.data(), n);
  return large;
}

// Why the last system call failed, in French.
std::string Raison(DWORD code = GetLastError()) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: case ERROR_BAD_NET_NAME:
      return "fichier ou dossier absent";
    case ERROR_ACCESS_DENIED: return "accès refusé";
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return "fichier occupé";
    case ERROR_DIRECTORY: return "un élément du chemin n'est pas un dossier";
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return "plus de place sur le disque";
    case ERROR_WRITE_PROTECT: return "disque protégé en écriture";
    case ERROR_FILENAME_EXCED_RANGE: return "nom trop long";
    case ERROR_INVALID_NAME: return "nom de fichier incorrect";
    case ERROR_TOO_MANY_OPEN_FILES: return "trop de fichiers ouverts";
    case ERROR_NOT_READY: return "aucun disque dans le lecteur";
    case ERROR_CANT_RESOLVE_FILENAME: return "trop de liens symboliques";
    case ERROR_BROKEN_PIPE: case ERROR_NO_DATA: return "le programme qui lisait s'est arrêté";
    case ERROR_CRC: case ERROR_READ_FAULT: case ERROR_WRITE_FAULT: case ERROR_GEN_FAILURE:
      return "erreur d'entrée-sortie";
    default: return "erreur système " + std::to_string(code);
  }
}

using disque::TropGrand;
const std::string UnDossier = "c'est un dossier";

class Poignee {
 public:
  explicit Poignee(HANDLE h) : h_(h) {}
  ~Poignee() {
    if (Ouverte()) CloseHandle(h_);
  }
  Poignee(const Poignee&) = delete;
  Poignee& operator=(const Poignee&) = delete;
  HANDLE H() const { return h_; }
  bool Ouverte() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  bool Ferme() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

HANDLE OuvreEnLecture(const std::string& chemin) {
  return CreateFileW(Large(chemin).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Why a file of this kind is not read; empty when it is. A character device
// (NUL, CON, a serial port) is refused; a pipe is read as a stream.
std::string Refus(HANDLE h, std::uint64_t& taille) {
  taille = 0;
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: return "";
    case FILE_TYPE_CHAR: return "c'est un périphérique, pas un fichier ordinaire";
    default: return "ce n'est pas un fichier ordinaire";
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return Raison();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return UnDossier;
  taille = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return taille > TailleFichierMax ? TropGrand : "";
}

// The system's read and write, a call at most 1 GiB long. A pipe's end
// reads as the end of the input.
auto Lecture(HANDLE h) {
  return [h](char* tampon, std::size_t n) -> long long {
    DWORD lu = 0;
    if (ReadFile(h, tampon, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &lu, nullptr)) return lu;
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  };
}

bool EcritTout(HANDLE h, std::string_view octets) {
  return disque::EcritTout(octets, [h](const char* tampon, std::size_t n) -> long long {
    DWORD ecrits = 0;
    if (!WriteFile(h, tampon, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &ecrits, nullptr)) return -1;
    return ecrits;
  });
}

// What lies under the path, links followed: its attributes, or
// INVALID_FILE_ATTRIBUTES. The device names (NUL, CON, COM1...) have none
// and are told apart by CreateFile.
DWORD Attributs(const std::string& chemin) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesExW(Large(chemin).c_str(), GetFileExInfoStandard, &d)) return INVALID_FILE_ATTRIBUTES;
  return d.dwFileAttributes;
}

// A name the system gives to a device (NUL, CON, COM1, LPT1..., with or
// without an extension, in any folder), or a \\.\ path.
bool EstPeripherique(const std::string& chemin) {
  if (chemin.starts_with("\\\\.\\") || chemin.starts_with("//./")) return true;
  std::string nom = chemin.substr(chemin.find_last_of("\\/:") + 1);
  nom = nom.substr(0, nom.find('.'));
  while (!nom.empty() && (nom.back() == ' ')) nom.pop_back();
  for (char& c : nom) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  static const std::array<std::string_view, 6> Noms = {"NUL", "CON", "PRN", "AUX", "CONIN$", "CONOUT$"};
  if (std::find(Noms.begin(), Noms.end(), nom) != Noms.end()) return true;
  return nom.size() == 4 && (nom.starts_with("COM") || nom.starts_with("LPT")) && nom[3] >= '1' && nom[3] <= '9';
}

}  // namespace

void SystemeFichiersDisque::LitDans(const std::string& chemin, std::string& octets) {
  auto echec = [&](const std::string& raison) {
    return ErreurFichier("Impossible de lire le fichier " + chemin + " : " + raison);
  };
  // A device is refused before it is opened: opening some of them waits.
  if (EstPeripherique(chemin)) throw echec("c'est un périphérique, pas un fichier ordinaire");
  const DWORD a = Attributs(chemin);
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) throw echec(UnDossier);
  Poignee f(OuvreEnLecture(chemin));
  if (!f.Ouverte()) throw echec(Raison());
  std::uint64_t taille = 0;
  if (std::string r = Refus(f.H(), taille); !r.empty()) throw echec(r);
  const std::size_t prevu = taille ? static_cast<std::size_t>(taille) + 1 : 65536;
  if (!disque::LitTout(prevu, octets, Lecture(f.H()))) throw echec(Raison());
  if (octets.size() > TailleFichierMax) throw echec(TropGrand);
}

bool SystemeFichiersDisque::MemesOctets(const std::string& chemin, std::string_view octets) {
  // Only a file on the disk: what is read from a pipe is gone for the next read.
  if (EstPeripherique(chemin)) return false;
  Poignee f(OuvreEnLecture(chemin));
  if (!f.Ouverte() || GetFileType(f.H()) != FILE_TYPE_DISK) return false;
  std::uint64_t taille = 0;
  if (!Refus(f.H(), taille).empty() || taille != octets.size()) return false;
  return disque::LitLesMemes(octets, Lecture(f.H()));
}

NatureFichier SystemeFichiersDisque::Nature(const std::string& chemin) {
  if (chemin.empty()) return NatureFichier::Absent;
  if (EstPeripherique(chemin)) return NatureFichier::Fichier;
  const DWORD a = Attributs(chemin);
  if (a == INVALID_FILE_ATTRIBUTES) return NatureFichier::Absent;
  return (a & FILE_ATTRIBUTE_DIRECTORY) ? NatureFichier::Dossier : NatureFichier::Fichier;
}

namespace {

// Bytes go to a temporary file beside the target, flushed to the disk, then
// put over the target in one move that is itself written through.
class FichierRemplace : public IFichierEnEcriture {
 public:
  explicit FichierRemplace(std::string chemin)
      : chemin_(std::move(chemin)),
        temp_(chemin_ + ".tmp" + std::to_string(GetCurrentProcessId())),
        f_(CreateFileW(Large(temp_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr)),
        cree_(f_.Ouverte()) {
    if (!cree_) raison_ = Raison();
  }
  ~FichierRemplace() override {
    if (cree_) Abandonne();
  }

  void Ajoute(std::string_view octets) override {
    if (raison_.empty() && !EcritTout(f_.H(), octets)) raison_ = Raison();
  }
  const std::string& Echec() const override { return raison_; }

  bool Termine(std::string& raison) override {
    if (raison_.empty() && !FlushFileBuffers(f_.H())) raison_ = Raison();
    if (cree_ && !f_.Ferme() && raison_.empty()) raison_ = Raison();
    if (raison_.empty() && !MoveFileExW(Large(temp_).c_str(), Large(chemin_).c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      raison_ = Raison();
    if (!raison_.empty()) {
      raison = raison_;
      if (cree_) Abandonne();
      return false;
    }
    cree_ = false;
    return true;
  }

 private:
  void Abandonne() {
    if (f_.Ouverte()) f_.Ferme();
    DeleteFileW(Large(temp_).c_str());
    cree_ = false;
  }

  std::string chemin_, temp_;
  Poignee f_;
  bool cree_;  // the temporary file exists
  std::string raison_;  // why a step failed
};

// Bytes go straight to the file as they come: a device or a pipe, as a shell
// redirection writes it, or a file written as it goes. Nothing is undone when
// it is dropped.
class FichierEnPlace : public IFichierEnEcriture {
 public:
  FichierEnPlace(const std::string& chemin, DWORD creation)
      : f_(CreateFileW(Large(chemin).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (!f_.Ouverte()) raison_ = Raison();
  }
  // A reason known before the file could be opened.
  explicit FichierEnPlace(std::string raison) : f_(INVALID_HANDLE_VALUE), raison_(std::move(raison)) {}

  void Ajoute(std::string_view octets) override {
    if (raison_.empty() && !EcritTout(f_.H(), octets)) raison_ = Raison();
  }
  const std::string& Echec() const override { return raison_; }

  bool Termine(std::string& raison) override {
    if (f_.Ouverte() && !f_.Ferme() && raison_.empty()) raison_ = Raison();
    raison = raison_;
    return raison_.empty();
  }

 private:
  Poignee f_;
  std::string raison_;
};

// The file a link (symbolic link or junction) leads to, as a path; empty
// when the path is no link or cannot be followed.
std::string CibleDuLien(const std::string& chemin) {
  const DWORD a = GetFileAttributesW(Large(chemin).c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) return {};
  Poignee f(CreateFileW(Large(chemin).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!f.Ouverte()) return {};
  std::wstring large(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(f.H(), large.data(), static_cast<DWORD>(large.size()),
                                            FILE_NAME_NORMALIZED);
  if (n == 0 || n >= large.size()) return {};
  large.resize(n);
  const int t = WideCharToMultiByte(CP_UTF8, 0, large.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(t, 0)), '\0');
  if (t > 0) WideCharToMultiByte(CP_UTF8, 0, large.data(), static_cast<int>(n), utf8.data(), t, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::unique_ptr<IFichierEnEcriture> SystemeFichiersDisque::CommenceEcriture(const std::string& chemin) {
  if (EstPeripherique(chemin)) return std::make_unique<FichierEnPlace>(chemin, OPEN_EXISTING);
  const DWORD a = Attributs(chemin);
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
    return std::make_unique<FichierEnPlace>(UnDossier);
  // A link is replaced where it leads, so that the link stays.
  if (std::string cible = CibleDuLien(chemin); !cible.empty()) return std::make_unique<FichierRemplace>(cible);
  return std::make_unique<FichierRemplace>(chemin);
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersDisque::CommenceEcritureAuFil(const std::string& chemin) {
  if (EstPeripherique(chemin)) return std::make_unique<FichierEnPlace>(chemin, OPEN_EXISTING);
  const DWORD a = Attributs(chemin);
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
    return std::make_unique<FichierEnPlace>(UnDossier);
  return std::make_unique<FichierEnPlace>(chemin, CREATE_ALWAYS);
}

bool SystemeFichiersDisque::MemeFichier(const std::string& a, const std::string& b) {
  if (EstPeripherique(a) || EstPeripherique(b)) return false;
  auto identite = [](const std::string& chemin, BY_HANDLE_FILE_INFORMATION& info) {
    Poignee f(CreateFileW(Large(chemin).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return f.Ouverte() && GetFileInformationByHandle(f.H(), &info);
  };
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return identite(a, ia) && identite(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace korv
