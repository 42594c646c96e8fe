#include "socle/systeme_fichiers_superpose.h"

#include <sys/stat.h>

#include <filesystem>

namespace korv {

namespace {

class FichierIgnore : public IFichierEnEcriture {
 public:
  void Ajoute(std::string_view) override {}
  bool Termine(std::string&) override { return true; }
};

}  // namespace

std::string CheminNormal(const std::string& chemin) {
  if (chemin.empty()) return chemin;
  return std::filesystem::path(chemin).lexically_normal().string();
}

void SystemeFichiersSuperpose::Pose(const std::string& chemin, std::string texte) {
  textes_.insert_or_assign(CheminNormal(chemin), std::move(texte));
}

void SystemeFichiersSuperpose::Retire(const std::string& chemin) {
  textes_.erase(CheminNormal(chemin));
}

const std::string* SystemeFichiersSuperpose::Texte(const std::string& chemin) const {
  auto t = textes_.find(CheminNormal(chemin));
  return t == textes_.end() ? nullptr : &t->second;
}

void SystemeFichiersSuperpose::LitDans(const std::string& chemin, std::string& octets) {
  if (const std::string* t = Texte(chemin)) {
    if (t->size() > TailleFichierMax)
      throw ErreurFichier("Impossible de lire le fichier " + chemin + " : fichier trop grand (plus de 64 Mio)");
    octets = *t;
    return;
  }
  struct stat st;
  if (::stat(chemin.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    throw ErreurFichier("Impossible de lire le fichier " + chemin + " : tube nommé, non lu ici");
  sousJacent_.LitDans(chemin, octets);
}

bool SystemeFichiersSuperpose::MemesOctets(const std::string& chemin, std::string_view octets) {
  if (const std::string* t = Texte(chemin)) return *t == octets;
  return sousJacent_.MemesOctets(chemin, octets);
}

NatureFichier SystemeFichiersSuperpose::Nature(const std::string& chemin) {
  if (Texte(chemin)) return NatureFichier::Fichier;
  return sousJacent_.Nature(chemin);
}

std::unique_ptr<IFichierEnEcriture> SystemeFichiersSuperpose::CommenceEcriture(
    const std::string& chemin) {
  if (!ecritures_) return std::make_unique<FichierIgnore>();
  return sousJacent_.CommenceEcriture(chemin);
}

}  // namespace korv
