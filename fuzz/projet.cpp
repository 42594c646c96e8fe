// Fuzz target: a whole run of a project held in memory, every output on.
//
// The input is split at its NUL bytes: the main source main.asm, then the
// module that any USE finds, then the file that any INCLUDE finds (a part
// that is absent is not found). An odd-sized input also accepts the Korvel
// syntax. The outputs are written in memory and dropped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assemblage/assemblage.h"
#include "socle/contexte.h"
#include "socle/systeme_fichiers.h"
#include "outils_fuzz.h"

namespace {

// The main source, the module and the included file of the input.
class FichiersDeLEntree : public korv::SystemeFichiersMemoire {
 public:
  explicit FichiersDeLEntree(std::string_view entree) {
    for (std::size_t debut = 0, fin; debut <= entree.size() && parties_.size() < 3; debut = fin + 1) {
      fin = entree.find('\0', debut);
      if (fin == std::string_view::npos) fin = entree.size();
      parties_.emplace_back(entree.substr(debut, fin - debut));
    }
  }
  void LitDans(const std::string& chemin, std::string& octets) override {
    if (int i = Partie(chemin); i >= 0) return void(octets = parties_[static_cast<std::size_t>(i)]);
    SystemeFichiersMemoire::LitDans(chemin, octets);
  }
  bool MemesOctets(const std::string& chemin, std::string_view octets) override {
    if (int i = Partie(chemin); i >= 0) return parties_[static_cast<std::size_t>(i)] == octets;
    return SystemeFichiersMemoire::MemesOctets(chemin, octets);
  }
  korv::NatureFichier Nature(const std::string& chemin) override {
    return Partie(chemin) >= 0 ? korv::NatureFichier::Fichier : korv::NatureFichier::Absent;
  }

 private:
  int Partie(const std::string& chemin) const {
    int i = chemin == "main.asm" ? 0 : chemin.size() > 4 && chemin.ends_with(".asm") ? 1 : 2;
    return static_cast<std::size_t>(i) < parties_.size() ? i : -1;
  }
  std::vector<std::string> parties_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  std::string_view entree(reinterpret_cast<const char*>(donnees), taille);
  korv::fuzz::HorlogeFixe horloge;
  korv::fuzz::ProprietaireMuet proprietaire;
  FichiersDeLEntree fichiers(entree);
  korv::TContexteAsm ctx(proprietaire, &horloge, &fichiers);
  ctx.GenListing = ctx.GenCompKorv = ctx.GenSymEmu = ctx.EnregMsg = true;
  ctx.GenEprom = ctx.GenHex = true;
  ctx.SyntaxeKorv = taille % 2 == 1;
  try {
    korv::AssembleProjet(ctx);
  } catch (const korv::ErreurFichier&) {
    // A file that cannot be read ends a run: an expected outcome.
  }
  return 0;
}
