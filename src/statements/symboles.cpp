/*
 * Keeps symbol entries in insertion order beside an index from upper-cased name to position, so
 * that lookups ignore the case of ASCII letters.
 */
#include "statements/symboles.h"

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

int ListeEtiquettes::Cherche(std::string_view nom) const {
  auto it = AMinuscule(nom) ? index_.find(Majuscules(nom)) : index_.find(std::string(nom));
  return it == index_.end() ? -1 : it->second;
}

// A name already indexed, whatever its case, keeps its first position: the new entry is appended
// and its own position returned, but Cherche still finds the earlier one.
int ListeEtiquettes::Ajoute(std::string nom, const TUneEtiquette& rec) {
  int i = Nombre();
  index_.try_emplace(Majuscules(nom), i);
  entrees_.push_back({std::move(nom), rec});
  return i;
}

void ListeEtiquettes::Vide() {
  entrees_.clear();
  index_.clear();
}

void ListeEtiquettes::RenommeTout(std::string (*renomme)(const std::string&)) {
  for (auto& e : entrees_) e.Nom = renomme(e.Nom);
  Reindexe();
}

// Positions are unchanged, only the keys are rebuilt; if two names become equal, the lower
// position wins.
void ListeEtiquettes::Reindexe() {
  index_.clear();
  for (int i = 0; i < Nombre(); ++i) index_.try_emplace(Majuscules(entrees_[static_cast<size_t>(i)].Nom), i);
}

}  // namespace korv

