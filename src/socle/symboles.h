// Symbol records and the ordered symbol lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace korv {

enum Genre : std::uint8_t {
  GenreEtiquette = 2,
  GenreConstante = 3,
  GenreLocale = 4,
  GenreMacro = 5,
  GenreStructure = 6,
  GenreChamp = 7,
};

struct TUneEtiquette {
  std::uint8_t Publique = 0;
  std::uint8_t Utilisee = 0;
  std::uint8_t Genre = GenreEtiquette;
  std::int32_t Valeur = 0;
  std::int32_t Taille = 0;
};

// ASCII-only upper-casing: a-z become A-Z, every other character stays.
std::string Majuscules(std::string_view texte);

// A list of named symbols in insertion order. Duplicates are accepted; a
// lookup ignores case and finds the first entry of that name. The hash index
// beside the list keeps lookups constant-time without changing that meaning.
class ListeEtiquettes {
 public:
  struct Entree {
    std::string Nom;
    TUneEtiquette Rec;
  };

  int Cherche(std::string_view nom) const;  // index or -1
  int Ajoute(std::string nom, const TUneEtiquette& rec);
  void Vide();
  // True when some name is written prefix + ":" + a name.
  bool APrefixe(std::string_view prefixe) const { return prefixes_.find(prefixe) != prefixes_.end(); }
  // Stable sort by a key computed once per entry from its name (output
  // only); lookups keep the first-match rule in the new order.
  template <class Cle>
  void TrieParCle(Cle cle);
  void RenommeTout(std::string (*renomme)(const std::string&));

  int Nombre() const { return static_cast<int>(entrees_.size()); }
  Entree& operator[](int i) { return entrees_[static_cast<size_t>(i)]; }
  const Entree& operator[](int i) const { return entrees_[static_cast<size_t>(i)]; }
  std::vector<Entree>& Entrees() { return entrees_; }
  const std::vector<Entree>& Entrees() const { return entrees_; }

 private:
  struct Hachage {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, int, Hachage, std::equal_to<>>;
  const Index& IndexAJour() const;
  void Perime() { indexPerime_ = true; }

  std::vector<Entree> entrees_;
  mutable Index index_;  // upper-cased name -> first index
  // The index is built by the first lookup and kept up to date from then on,
  // so a list that is never searched (a module's list) never builds one.
  mutable bool indexPerime_ = true;
  std::unordered_set<std::string, Hachage, std::equal_to<>> prefixes_;
};

template <class Cle>
void ListeEtiquettes::TrieParCle(Cle cle) {
  using TypeCle = decltype(cle(entrees_.front().Nom));
  std::vector<std::pair<TypeCle, std::size_t>> cles;
  cles.reserve(entrees_.size());
  for (std::size_t i = 0; i < entrees_.size(); ++i) cles.emplace_back(cle(entrees_[i].Nom), i);
  std::stable_sort(cles.begin(), cles.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Entree> triees;
  triees.reserve(entrees_.size());
  for (const auto& c : cles) triees.push_back(std::move(entrees_[c.second]));
  entrees_ = std::move(triees);
  Perime();
}

}  // namespace korv
