// A file system seen for reading only: every read goes to the one beneath,
// every write is dropped (the file under the path is left as it was, and the
// writer tells success). An editor's live assembly runs through it, so that
// its messages are those of a run and no output file is touched. A named
// pipe is refused rather than read: a server would wait on it for as long as
// nothing writes.
#pragma once

#include "socle/systeme_fichiers.h"

namespace korv {

class SystemeFichiersSansEcriture : public ISystemeFichiers {
 public:
  explicit SystemeFichiersSansEcriture(ISystemeFichiers& dessous) : dessous_(dessous) {}

  void LitDans(const std::string& chemin, std::string& octets) override;
  bool MemesOctets(const std::string& chemin, std::string_view octets) override {
    return dessous_.MemesOctets(chemin, octets);
  }
  NatureFichier Nature(const std::string& chemin) override { return dessous_.Nature(chemin); }
  std::unique_ptr<IFichierEnEcriture> CommenceEcriture(const std::string& chemin) override;
  std::unique_ptr<IFichierEnEcriture> CommenceEcritureAuFil(const std::string& chemin) override;
  bool MemeFichier(const std::string& a, const std::string& b) override {
    return dessous_.MemeFichier(a, b);
  }

 private:
  ISystemeFichiers& dessous_;
};

}  // namespace korv
