/*
 * Keeps whole files in a map from path to bytes, and checks an output path against the files a run
 * reads. A write gathers its pieces in a separate object, and the map changes only when Termine is
 * called. Reads, comparisons and existence checks look straight into that map.
 */
#include "socle/systeme_fichiers.h"

#include <algorithm>

namespace korv {

std::string RefusEcriture(ISystemeFichiers& fs, const std::string& sortie,
                          const std::vector<std::string>& entrees) {
  // The first input that matches is the one named; with no inputs the result is empty, so the
  // write may go ahead.
  const auto lue = std::find_if(entrees.begin(), entrees.end(),
                                [&](const std::string& entree) { return fs.MemeFichier(sortie, entree); });
  if (lue == entrees.end()) return {};
  return "Écriture de " + sortie + " refusée : c'est le fichier lu " + *lue;
}

namespace {

// Holds a reference to the file system, which must outlive it. Dropped before Termine, it leaves
// the map as it was.
class FichierMemoireEnEcriture : public IFichierEnEcriture {
 public:
  FichierMemoireEnEcriture(SystemeFichiersMemoire& fs, std::string chemin)
      : fs_(fs), chemin_(std::move(chemin)) {}
  void Ajoute(std::string_view octets) override { octets_.append(octets); }
  const std::string& Echec() const override { return echec_; }
  bool Termine(std::string&) override {
    // The bytes are moved out, not copied, so Termine is meant to be called once.
    fs_.Fichiers.insert_or_assign(chemin_, std::move(octets_));
    return true;
  }

 private:
  SystemeFichiersMemoire& fs_;
  std::string chemin_, octets_;
  const std::string echec_;
};

}  // namespace

void SystemeFichiersMemoire::LitDans(const std::string& chemin, std::string& octets) {
  auto f = Fichiers.find(chemin);
  // Exactly 67108864 bytes still pass; one more is refused. The throw comes before the assignment,
  // so octets then keeps its old content.
  std::string raison = f == Fichiers.end()                     ? "fichier ou dossier absent"
                       : f->second.size() > TailleFichierMax ? "fichier trop grand (plus de 64 Mio)"
                                                               : "";
  if (!raison.empty()) throw ErreurFichier("Impossible de lire le fichier " + chemin + " : " + raison);
  octets = f->second;
}

bool SystemeFichiersMemoire::MemesOctets(const std::string& chemin, std::string_view octets) {
  auto f = Fichiers.find(chemin);
  return f != Fichiers.end() && f->second == octets;
}

NatureFichier SystemeFichiersMemoire::Nature(const std::string& chemin) {
  return Fichiers.count(chemin) ? NatureFichier::Fichier : NatureFichier::Absent;
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersMemoire::CommenceEcriture(const std::string& chemin) {
  return std::make_unique<FichierMemoireEnEcriture>(*this, chemin);
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersMemoire::CommenceEcritureAuFil(const std::string& chemin) {
  return CommenceEcriture(chemin);
}

bool SystemeFichiersMemoire::MemeFichier(const std::string& a, const std::string& b) {
  // A path absent from the map is not even the same file as itself, so RefusEcriture lets a new
  // output through.
  return a == b && Fichiers.count(a);
}

ISystemeFichiers& Disque() {
  // Built on the first call, then shared by every caller.
  static SystemeFichiersDisque disque;
  return disque;
}

}  // namespace korv
