// How the engine reaches files: read a whole file, tell what lies under a
// path, write a file atomically. The disk is the default; tests and the
// fuzzer put files in memory.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korv {

// A file that cannot be read or written: ends the run; what() names the file
// and the reason, in French.
class ErreurFichier : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No file the assembler reads needs more: the image holds 64 KiB.
constexpr std::size_t TailleFichierMax = std::size_t{64} << 20;

enum class NatureFichier { Absent, Dossier, Fichier };

// A file written a piece at a time: nothing shows under its path until
// Termine puts the whole of it in place, over the old one; dropped before
// that, it leaves nothing behind.
class IFichierEnEcriture {
 public:
  virtual ~IFichierEnEcriture() = default;
  // Appends bytes; a failure is kept for Termine to tell.
  virtual void Ajoute(std::string_view octets) = 0;
  // Puts the file in place; false with the reason in French when that, or
  // an earlier piece, failed.
  virtual bool Termine(std::string& raison) = 0;
};

class ISystemeFichiers {
 public:
  virtual ~ISystemeFichiers() = default;
  // Reads the bytes of a file into octets, whose room it may reuse. Throws
  // ErreurFichier for a file that cannot be opened, a folder, a device, or
  // more than TailleFichierMax bytes.
  virtual void LitDans(const std::string& chemin, std::string& octets) = 0;
  std::string Lit(const std::string& chemin) {
    std::string octets;
    LitDans(chemin, octets);
    return octets;
  }
  // True when the path names a regular file of exactly these bytes, told
  // without taking room for the file; false otherwise, and when it cannot
  // be read (LitDans then says why).
  virtual bool MemesOctets(const std::string& chemin, std::string_view octets) = 0;
  // What lies under the path (anything that is not a folder is a file).
  virtual NatureFichier Nature(const std::string& chemin) = 0;
  virtual std::unique_ptr<IFichierEnEcriture> CommenceEcriture(const std::string& chemin) = 0;
  // Replaces the file by these bytes, all or nothing; false with the reason
  // in French when it could not be done.
  bool Ecrit(const std::string& chemin, std::string_view octets, std::string& raison) {
    const auto fichier = CommenceEcriture(chemin);
    fichier->Ajoute(octets);
    return fichier->Termine(raison);
  }
};

// Files on disk. Reading takes regular files and named pipes (read as a
// stream); writing goes through a temporary file in the same folder, flushed
// to the disk, renamed over the old one, and the folder flushed after it.
class SystemeFichiersDisque : public ISystemeFichiers {
 public:
  void LitDans(const std::string& chemin, std::string& octets) override;
  bool MemesOctets(const std::string& chemin, std::string_view octets) override;
  NatureFichier Nature(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcriture(const std::string& chemin) override;
};

// Files held in memory, by path as written: for tests and the fuzzer.
class SystemeFichiersMemoire : public ISystemeFichiers {
 public:
  std::map<std::string, std::string, std::less<>> Fichiers;
  void LitDans(const std::string& chemin, std::string& octets) override;
  bool MemesOctets(const std::string& chemin, std::string_view octets) override;
  NatureFichier Nature(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcriture(const std::string& chemin) override;
};

// The disk, shared by whoever needs no other file system.
ISystemeFichiers& Disque();

// A file, not a folder, lies under the path.
inline bool FichierExiste(ISystemeFichiers& fs, const std::string& chemin) {
  return !chemin.empty() && fs.Nature(chemin) == NatureFichier::Fichier;
}

}  // namespace korv
