// Texts not yet saved laid over another file system: a run reads an open
// document's text in place of its file, and writes nothing when asked so.
// An editor's live assembly runs through it: its messages are the very ones
// of a run over saved files, and no output file is touched.
#pragma once

#include <map>
#include <string>

#include "socle/systeme_fichiers.h"

namespace korv {

class SystemeFichiersSuperpose : public ISystemeFichiers {
 public:
  // sousJacent must outlive this; ecritures false drops every write (the
  // file under the path is left as it was, and Termine tells success). A
  // named pipe is refused rather than read: a server reading one would wait
  // on it for as long as nothing writes.
  explicit SystemeFichiersSuperpose(ISystemeFichiers& sousJacent, bool ecritures = false)
      : sousJacent_(sousJacent), ecritures_(ecritures) {}

  // Paths compare once made lexically normal ("a/./b" and "a/c/../b" are
  // one); the text is UTF-8, read as a file holding those bytes.
  void Pose(const std::string& chemin, std::string texte);
  void Retire(const std::string& chemin);
  const std::string* Texte(const std::string& chemin) const;

  void LitDans(const std::string& chemin, std::string& octets) override;
  bool MemesOctets(const std::string& chemin, std::string_view octets) override;
  NatureFichier Nature(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcriture(const std::string& chemin) override;

 private:
  ISystemeFichiers& sousJacent_;
  bool ecritures_;
  std::map<std::string, std::string, std::less<>> textes_;
};

// The lexically normal form of a path (no "." or "..", single slashes).
std::string CheminNormal(const std::string& chemin);

}  // namespace korv
