// Texts held in memory laid over another file system: a file given a text
// here reads as that text, whatever lies on the disk; every other file, and
// every write, goes to the file system beneath. An editor assembles its
// unsaved texts this way without writing them.
#pragma once

#include <map>
#include <string>

#include "socle/systeme_fichiers.h"

namespace korv {

class SystemeFichiersSuperpose : public ISystemeFichiers {
 public:
  explicit SystemeFichiersSuperpose(ISystemeFichiers& dessous = Disque()) : dessous_(dessous) {}

  // The file reads as these bytes from now on; any spelling of its path
  // (relative, through links, with "." or "..") finds them.
  void Superpose(const std::string& chemin, std::string octets);
  void Retire(const std::string& chemin);
  void RetireTout() { textes_.clear(); }
  bool EstSuperpose(const std::string& chemin) const;
  std::size_t Nombre() const { return textes_.size(); }

  void LitDans(const std::string& chemin, std::string& octets) override;
  bool MemesOctets(const std::string& chemin, std::string_view octets) override;
  NatureFichier Nature(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcriture(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcritureAuFil(const std::string& chemin) override;
  bool MemeFichier(const std::string& a, const std::string& b) override;

 private:
  ISystemeFichiers& dessous_;
  std::map<std::string, std::string, std::less<>> textes_;  // by CheminEntier

  const std::string* Texte(const std::string& chemin) const;
};

}  // namespace korv
