// Symbol records and the ordered symbol lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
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
// The same into resultat, whose room is reused. Every line of a run passes
// its label and keyword here: written out, without assign's checks.
inline void MajAsciiDans(std::string_view texte, std::string& resultat) {
  resultat.resize(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    resultat[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
}

// Hash of a name, letter case ignored; a name made of parts hashes as their
// concatenation. Bit 5 of each byte is left out: that is the case of a
// letter, and other bytes that differ only there merely share a hash. Bytes
// are gathered eight at a time and each word mixed in with one multiplication.
class HachageNom {
 public:
  HachageNom& Ajoute(std::string_view texte) {
    for (char c : texte) {
      mot_ = mot_ << 8 | (static_cast<unsigned char>(c) & 0xDFu);
      if (++octets_ % 8 == 0) Melange();
    }
    return *this;
  }
  std::uint64_t Valeur() const {
    std::uint64_t h = (valeur_ ^ mot_ ^ octets_) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  }

 private:
  void Melange() {
    valeur_ = (valeur_ ^ mot_) * 0x9E3779B97F4A7C15ull;
    valeur_ ^= valeur_ >> 32;
    mot_ = 0;
  }
  std::uint64_t valeur_ = 0x243F6A8885A308D3ull;
  std::uint64_t mot_ = 0;
  std::uint64_t octets_ = 0;
};

// Index of the first of some names, by name, letter case ignored: an open
// addressing table of (hash, position) pairs; the names stay where they are.
class IndexPremiers {
 public:
  void Vide() { cases_.clear(), nombre_ = 0; }
  // Makes room for n positions.
  void Prevoit(std::size_t n);
  // The position recorded for the name of this hash that egal accepts, or -1.
  template <class Egal>
  int Cherche(std::uint64_t hachage, Egal egal) const;
  // Records the position unless a name egal accepts is recorded already;
  // returns that name's position then, -1 otherwise.
  template <class Egal>
  int Ajoute(std::uint64_t hachage, int position, Egal egal);

 private:
  struct Case {
    std::uint32_t Hachage = 0;
    int Position = -1;
  };
  static std::uint32_t Plie(std::uint64_t h) { return static_cast<std::uint32_t>(h ^ (h >> 32)); }
  std::size_t Masque() const { return cases_.size() - 1; }
  void Agrandit(std::size_t taille = 0);
  std::vector<Case> cases_;
  std::size_t nombre_ = 0;
};

// A list of named symbols in insertion order. Duplicates are accepted; a
// lookup ignores case and finds the first entry of that name. The index
// beside the list keeps lookups constant-time without changing that meaning.
class ListeEtiquettes {
 public:
  struct Entree {
    std::string Nom;
    TUneEtiquette Rec;
  };

  int Cherche(std::string_view nom) const;  // index or -1
  // The entry named prefixe + ":" + nom, without building that name.
  int Cherche(std::string_view prefixe, std::string_view nom) const;
  int Ajoute(std::string nom, const TUneEtiquette& rec);
  // Adds the entry unless the name is there already: returns the position of
  // the entry found, or -1 when it was added (one lookup for both).
  int AjouteSiAbsent(std::string_view nom, const TUneEtiquette& rec);
  void Vide();
  // True when some name is written prefix + ":" + a name.
  bool APrefixe(std::string_view prefixe) const;
  // Stable sort by a key computed once per entry from its name (output
  // only); lookups keep the first-match rule in the new order.
  template <class FonctionCle>
  void TrieParCle(FonctionCle cle);
  // The same order given by the first eight bytes of each name's key,
  // ordered as the keys (debutCle), and by the whole comparison (avant) when
  // they are equal.
  template <class FonctionDebut, class Avant>
  void Trie(FonctionDebut debutCle, Avant avant);

  using Entrees_t = std::vector<Entree>;
  // Makes room for n entries in all, and in the index for indexees names
  // (none: a list that is never searched needs no index).
  void Prevoit(std::size_t n, std::size_t indexees);
  int Nombre() const { return static_cast<int>(entrees_.size()); }
  Entree& operator[](int i) { return entrees_[static_cast<size_t>(i)]; }
  const Entree& operator[](int i) const { return entrees_[static_cast<size_t>(i)]; }
  Entrees_t& Entrees() { return entrees_; }
  const Entrees_t& Entrees() const { return entrees_; }

 private:
  IndexPremiers& IndexAJour() const;
  void Perime() { indexPerime_ = true; }
  // Puts the entry at ordre[k] in position k, for every k, in place.
  void Permute(std::vector<std::uint32_t>& ordre);

  Entrees_t entrees_;
  mutable IndexPremiers index_;
  // The index is built by the first lookup and kept up to date from then on,
  // so a list that is never searched (a module's list) never builds one.
  mutable bool indexPerime_ = true;
  std::vector<std::string> prefixes_;  // once each, letter case ignored
  IndexPremiers indexPrefixes_;
};

template <class Egal>
int IndexPremiers::Cherche(std::uint64_t hachage, Egal egal) const {
  if (cases_.empty()) return -1;
  const std::uint32_t h = Plie(hachage);
  for (std::size_t i = h & Masque();; i = (i + 1) & Masque()) {
    const Case& c = cases_[i];
    if (c.Position < 0) return -1;
    if (c.Hachage == h && egal(c.Position)) return c.Position;
  }
}

template <class Egal>
int IndexPremiers::Ajoute(std::uint64_t hachage, int position, Egal egal) {
  if (4 * (nombre_ + 1) > 3 * cases_.size()) Agrandit();  // at most three quarters full
  const std::uint32_t h = Plie(hachage);
  std::size_t i = h & Masque();
  for (;; i = (i + 1) & Masque()) {
    const Case& c = cases_[i];
    if (c.Position < 0) break;
    if (c.Hachage == h && egal(c.Position)) return c.Position;
  }
  cases_[i] = {h, position};
  ++nombre_;
  return -1;
}

// The symbols one module defines, kept for its listing section only: each
// name as written and its record, in definition order. The names share one
// block of text, so adding a symbol allocates nothing of its own.
class ListeSymbolesModule {
 public:
  void Ajoute(std::string_view nom, const TUneEtiquette& rec) {
    entrees_.push_back({noms_.size(), static_cast<std::uint32_t>(nom.size()), rec});
    noms_.append(nom);
  }
  // Makes room for n symbols.
  void Prevoit(std::size_t n) { entrees_.reserve(n); }
  int Nombre() const { return static_cast<int>(entrees_.size()); }
  std::string_view Nom(int i) const {
    const Entree& e = entrees_[static_cast<std::size_t>(i)];
    return std::string_view(noms_).substr(e.Debut, e.Longueur);
  }
  const TUneEtiquette& Rec(int i) const { return entrees_[static_cast<std::size_t>(i)].Rec; }

 private:
  struct Entree {
    std::size_t Debut;  // in noms_
    std::uint32_t Longueur;
    TUneEtiquette Rec;
  };
  std::vector<Entree> entrees_;
  std::string noms_;
};

// The ranks of the first eight bytes of a key, big-endian and padded with
// zeros: whenever they differ, ordered as the keys are when compared by the
// ranks of their bytes.
template <class Rang>
std::uint64_t DebutCle(std::string_view cle, Rang rang) {
  std::uint64_t d = 0;
  for (std::size_t i = 0; i < 8; ++i)
    d = d << 8 | (i < cle.size() ? rang(static_cast<unsigned char>(cle[i])) : 0u);
  return d;
}
// The same in byte order.
inline std::uint64_t DebutCle(std::string_view cle) {
  return DebutCle(cle, [](unsigned char c) { return c; });
}

// Stable sort of (key start, position) pairs by key start, eight bits at a
// time from the lowest: equal starts keep their order.
void TrieParDebut(std::vector<std::pair<std::uint64_t, std::uint32_t>>& elements);

// The positions 0 to n - 1 in a stable order: by the first eight bytes of
// each one's key, ordered as the keys (debutCle), and by the whole
// comparison (avant) when they are equal.
template <class FonctionDebut, class Avant>
std::vector<std::uint32_t> Ordre(std::size_t n, FonctionDebut debutCle, Avant avant) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> elements;
  elements.reserve(n);
  for (std::size_t i = 0; i < n; ++i) elements.emplace_back(debutCle(i), static_cast<std::uint32_t>(i));
  TrieParDebut(elements);
  // Keys that share their start are ordered by the whole key.
  for (std::size_t debut = 0, fin; debut < elements.size(); debut = fin) {
    for (fin = debut + 1; fin < elements.size() && elements[fin].first == elements[debut].first;) ++fin;
    if (fin - debut > 1)
      std::stable_sort(elements.begin() + static_cast<std::ptrdiff_t>(debut),
                       elements.begin() + static_cast<std::ptrdiff_t>(fin),
                       [&](const auto& a, const auto& b) { return avant(a.second, b.second); });
  }
  std::vector<std::uint32_t> ordre(n);
  for (std::size_t k = 0; k < n; ++k) ordre[k] = elements[k].second;
  return ordre;
}

template <class FonctionDebut, class Avant>
void ListeEtiquettes::Trie(FonctionDebut debutCle, Avant avant) {
  auto ordre = Ordre(
      entrees_.size(), [&](std::size_t i) { return debutCle(entrees_[i].Nom); },
      [&](std::uint32_t a, std::uint32_t b) { return avant(entrees_[a].Nom, entrees_[b].Nom); });
  Permute(ordre);
}

template <class FonctionCle>
void ListeEtiquettes::TrieParCle(FonctionCle cle) {
  Trie([&](const std::string& nom) { return DebutCle(cle(nom)); },
       [&](const std::string& a, const std::string& b) {
         return std::string_view(cle(a)) < std::string_view(cle(b));
       });
}

}  // namespace korv
