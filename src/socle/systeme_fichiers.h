// How the engine reaches files: read a whole file, tell what lies under a
// path, write a file. The disk is the default; tests and the fuzzer put
// files in memory. Every file a program writes goes through here, so that
// what the user named is written into, never replaced by something else:
// - a symbolic link is followed, and the file it names is replaced in its
//   own folder;
// - a destination that exists and is not a regular file (a device, a named
//   pipe) is written in place, as a shell redirection writes it;
// - a regular file is replaced all at once (a temporary file beside it,
//   flushed to the disk and renamed over it);
// - a file the run reads is never written: RefusEcriture tells it first.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// A file written a piece at a time. A regular file opened by
// CommenceEcriture shows nothing under its path until Termine puts the whole
// of it in place, over the old one; dropped before that, it leaves nothing
// behind. Anything else, and a file opened by CommenceEcritureAuFil,
// receives each piece as it comes.
class IFichierEnEcriture {
 public:
  virtual ~IFichierEnEcriture() = default;
  // Appends bytes; a failure is kept for Termine to tell.
  virtual void Ajoute(std::string_view octets) = 0;
  // Why opening the file or writing a piece failed; empty while all went
  // well. Cheap: a long writer asks after each piece.
  virtual const std::string& Echec() const = 0;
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
  // A file written in place as it goes, truncated first: what was written
  // stays when the program stops before Termine (a trace, which may be cut
  // short by a signal or a full disk, and keeps what it holds).
  virtual std::unique_ptr<IFichierEnEcriture> CommenceEcritureAuFil(const std::string& chemin) = 0;
  // Both paths name one existing file, under any spelling or link: the
  // same device and inode on the disk.
  virtual bool MemeFichier(const std::string& a, const std::string& b) = 0;
  // Replaces the file by these bytes, all or nothing; false with the reason
  // in French when it could not be done.
  bool Ecrit(const std::string& chemin, std::string_view octets, std::string& raison) {
    const auto fichier = CommenceEcriture(chemin);
    fichier->Ajoute(octets);
    return fichier->Termine(raison);
  }
};

// Files on disk, through the system's calls (one implementation for each
// system). Reading takes regular files and named pipes (read as a stream);
// writing follows the rules at the top of this file, the folder of a
// replaced file flushed after the rename.
class SystemeFichiersDisque : public ISystemeFichiers {
 public:
  void LitDans(const std::string& chemin, std::string& octets) override;
  bool MemesOctets(const std::string& chemin, std::string_view octets) override;
  NatureFichier Nature(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcriture(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcritureAuFil(const std::string& chemin) override;
  bool MemeFichier(const std::string& a, const std::string& b) override;
};

// Files held in memory, by path as written (a path is the same file as
// itself only): for tests and the fuzzer.
class SystemeFichiersMemoire : public ISystemeFichiers {
 public:
  std::map<std::string, std::string, std::less<>> Fichiers;
  void LitDans(const std::string& chemin, std::string& octets) override;
  bool MemesOctets(const std::string& chemin, std::string_view octets) override;
  NatureFichier Nature(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcriture(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcritureAuFil(const std::string& chemin) override;
  bool MemeFichier(const std::string& a, const std::string& b) override;
};

// The disk, shared by whoever needs no other file system.
ISystemeFichiers& Disque();

// Why the output may not be written: it is one of the files a run reads
// (under any spelling), in French, naming both; empty when it may.
std::string RefusEcriture(ISystemeFichiers& fs, const std::string& sortie,
                          const std::vector<std::string>& entrees);

// A file, not a folder, lies under the path.
inline bool FichierExiste(ISystemeFichiers& fs, const std::string& chemin) {
  return !chemin.empty() && fs.Nature(chemin) == NatureFichier::Fichier;
}

}  // namespace korv
