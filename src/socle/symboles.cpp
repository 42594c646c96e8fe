#include "socle/symboles.h"

#include <numeric>

namespace korv {

std::string Majuscules(std::string_view texte) {
  std::string r(texte);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

namespace {
bool AMinuscule(std::string_view s) {
  for (char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}
}  // namespace

const ListeEtiquettes::Index& ListeEtiquettes::IndexAJour() const {
  if (indexPerime_) {
    index_.clear();
    for (int i = 0; i < Nombre(); ++i)
      index_.try_emplace(Majuscules(entrees_[static_cast<size_t>(i)].Nom), i);
    indexPerime_ = false;
  }
  return index_;
}

int ListeEtiquettes::Cherche(std::string_view nom) const {
  const Index& index = IndexAJour();
  auto it = AMinuscule(nom) ? index.find(Majuscules(nom)) : index.find(nom);
  return it == index.end() ? -1 : it->second;
}

int ListeEtiquettes::Ajoute(std::string nom, const TUneEtiquette& rec) {
  int i = Nombre();
  if (!indexPerime_) index_.try_emplace(Majuscules(nom), i);
  auto deuxPoints = nom.rfind(':');
  if (deuxPoints != std::string::npos) {
    std::string_view prefixe(nom.data(), deuxPoints);
    if (prefixes_.find(prefixe) == prefixes_.end()) prefixes_.emplace(Majuscules(prefixe));
  }
  entrees_.push_back({std::move(nom), rec});
  return i;
}

void ListeEtiquettes::Vide() {
  entrees_.clear();
  index_.clear();
  prefixes_.clear();
  indexPerime_ = true;
}

void ListeEtiquettes::RenommeTout(std::string (*renomme)(const std::string&)) {
  for (auto& e : entrees_) e.Nom = renomme(e.Nom);
  Perime();
}

}  // namespace korv
