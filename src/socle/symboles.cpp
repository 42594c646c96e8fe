/*
 * Keeps labels in a list addressed by position, with a hash index that finds a name whatever its
 * letter case. The index stores positions, so reordering the list makes it stale and the next
 * lookup rebuilds it. Qualifiers, the part of a name before its last colon, have a separate list
 * and index that let a qualified lookup fail early. A radix sort of key and number pairs completes
 * the file.
 */
#include "socle/symboles.h"

#include <algorithm>
#include <array>

namespace korv {

std::string Majuscules(std::string_view texte) {
  std::string r;
  MajAsciiDans(texte, r);
  return r;
}

namespace {

// Only a to z are folded; other bytes, accented letters included, must match exactly.
bool EgauxSansCasse(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x == y) continue;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The name is prefixe + ":" + nom, letter case ignored.
bool EstNomQualifie(std::string_view nomComplet, std::string_view prefixe, std::string_view nom) {
  // The size test comes first: it keeps the colon's index within the name.
  return nomComplet.size() == prefixe.size() + 1 + nom.size() &&
         nomComplet[prefixe.size()] == ':' &&
         EgauxSansCasse(nomComplet.substr(0, prefixe.size()), prefixe) &&
         EgauxSansCasse(nomComplet.substr(prefixe.size() + 1), nom);
}

}  // namespace

void IndexPremiers::Prevoit(std::size_t n) {
  // Doubles until n names fill at most three quarters of the slots: 96 names fit in 128, 100 need
  // 256.
  std::size_t cases = 64;
  while (3 * cases < 4 * n) cases *= 2;
  if (cases <= cases_.size()) return;
  Agrandit(cases);
}

void IndexPremiers::Agrandit(std::size_t taille) {
  std::vector<Case> anciennes = std::move(cases_);
  cases_.assign(std::max<std::size_t>({64, anciennes.size() * 2, taille}), Case{});
  // Each slot keeps its hash, so names are not read again; they are already distinct, so the first
  // free slot will do.
  for (const Case& c : anciennes) {
    if (c.Position < 0) continue;
    std::size_t i = c.Hachage & Masque();
    while (cases_[i].Position >= 0) i = (i + 1) & Masque();
    cases_[i] = c;
  }
}

IndexPremiers& ListeEtiquettes::IndexAJour() const {
  // Names are entered in list order, so a name present twice is found at its first position.
  if (indexPerime_) {
    index_.Vide();
    for (int i = 0; i < Nombre(); ++i) {
      const std::string& nom = entrees_[static_cast<size_t>(i)].Nom;
      index_.Ajoute(HachageNom().Ajoute(nom).Valeur(), i,
                    [&](int j) { return EgauxSansCasse((*this)[j].Nom, nom); });
    }
    indexPerime_ = false;
  }
  return index_;
}

int ListeEtiquettes::Cherche(std::string_view nom) const {
  return IndexAJour().Cherche(HachageNom().Ajoute(nom).Valeur(),
                              [&](int j) { return EgauxSansCasse((*this)[j].Nom, nom); });
}

int ListeEtiquettes::Cherche(std::string_view prefixe, std::string_view nom) const {
  // Most qualifiers carry no name: they are told apart without hashing the whole.
  if (!APrefixe(prefixe)) return -1;
  // Hashing the pieces in turn must give the value of the whole name, as Ajoute computed it; no
  // joined string is built.
  return IndexAJour().Cherche(HachageNom().Ajoute(prefixe).Ajoute(":").Ajoute(nom).Valeur(),
                              [&](int j) { return EstNomQualifie((*this)[j].Nom, prefixe, nom); });
}

bool ListeEtiquettes::APrefixe(std::string_view prefixe) const {
  if (prefixes_.empty()) return false;
  return indexPrefixes_.Cherche(HachageNom().Ajoute(prefixe).Valeur(), [&](int j) {
    return EgauxSansCasse(prefixes_[static_cast<std::size_t>(j)], prefixe);
  }) >= 0;
}

int ListeEtiquettes::Ajoute(std::string nom, const TUneEtiquette& rec) {
  const int i = Nombre();
  entrees_.push_back({std::move(nom), rec});
  const std::string& n = entrees_.back().Nom;
  // A stale index is left alone: its rebuild will read this entry from the list.
  if (!indexPerime_)
    index_.Ajoute(HachageNom().Ajoute(n).Valeur(), i,
                  [&](int j) { return EgauxSansCasse((*this)[j].Nom, n); });
  auto deuxPoints = n.rfind(':');
  if (deuxPoints != std::string::npos) {
    std::string_view prefixe(n.data(), deuxPoints);
    if (!APrefixe(prefixe)) {
      prefixes_.emplace_back(prefixe);
      // APrefixe has just found no equal, so the comparison can always answer false.
      indexPrefixes_.Ajoute(HachageNom().Ajoute(prefixe).Valeur(),
                            static_cast<int>(prefixes_.size()) - 1, [](int) { return false; });
    }
  }
  return i;
}

// Sorts by the 64-bit key, lowest byte first. Each pass keeps the order of equal bytes, which
// preserves the work of earlier passes and the input order of equal keys.
void TrieParDebut(std::vector<std::pair<std::uint64_t, std::uint32_t>>& elements) {
  // The counts of every byte position, taken in one reading.
  std::array<std::array<std::size_t, 257>, 8> comptes{};
  for (const auto& x : elements)
    for (int octet = 0; octet < 8; ++octet) ++comptes[octet][((x.first >> (8 * octet)) & 0xFF) + 1];
  std::vector<std::pair<std::uint64_t, std::uint32_t>> autre(elements.size());
  for (int octet = 0; octet < 8; ++octet) {
    auto& positions = comptes[octet];
    // A byte that every key shares orders nothing.
    if (std::find(positions.begin() + 1, positions.end(), elements.size()) != positions.end())
      continue;
    // Counts sit one place up, so the sums give each byte value's first position: for bytes 2, 0,
    // 2, value 0 starts at 0 and value 2 at 1.
    for (std::size_t k = 1; k < positions.size(); ++k) positions[k] += positions[k - 1];
    for (const auto& x : elements) autre[positions[(x.first >> (8 * octet)) & 0xFF]++] = x;
    elements.swap(autre);
  }
}

void ListeEtiquettes::Prevoit(std::size_t n, std::size_t indexees) {
  // Growing by at least half: a room asked per module is never given exactly.
  if (n > entrees_.capacity()) entrees_.reserve(std::max(n, entrees_.capacity() * 3 / 2));
  if (indexees == 0) return;
  IndexAJour();
  index_.Prevoit(indexees);
}

// Returns the position of the name already there, whose record is kept, or -1 when the entry was
// added.
int ListeEtiquettes::AjouteSiAbsent(std::string_view nom, const TUneEtiquette& rec) {
  if (nom.find(':') != std::string_view::npos) {
    // Qualified names also record their qualifier: the general way.
    int i = Cherche(nom);
    if (i < 0) Ajoute(std::string(nom), rec);
    return i;
  }
  // The index receives the position that the push_back below will fill, so nothing may be added in
  // between.
  const int i = IndexAJour().Ajoute(HachageNom().Ajoute(nom).Valeur(), Nombre(), [&](int j) {
    return EgauxSansCasse((*this)[j].Nom, nom);
  });
  if (i < 0) entrees_.push_back({std::string(nom), rec});
  return i;
}

// ordre[k] is the old position of the entry that goes to k: with {2, 0, 1}, A B C becomes C A B.
// It must hold each position once, and ends as the identity.
void ListeEtiquettes::Permute(std::vector<std::uint32_t>& ordre) {
  // Each cycle of the permutation is followed once, its places marked done
  // (ordre[k] == k) as they are filled.
  for (std::uint32_t debut = 0; debut < ordre.size(); ++debut) {
    if (ordre[debut] == debut) continue;
    Entree premiere = std::move(entrees_[debut]);
    std::uint32_t k = debut;
    while (ordre[k] != debut) {
      const std::uint32_t suivant = ordre[k];
      entrees_[k] = std::move(entrees_[suivant]);
      ordre[k] = k;
      k = suivant;
    }
    entrees_[k] = std::move(premiere);
    ordre[k] = k;
  }
  // Qualifiers do not depend on the order of entries, so their index stays valid.
  Perime();
}

void ListeEtiquettes::Vide() {
  entrees_.clear();
  index_.Vide();
  prefixes_.clear();
  indexPrefixes_.Vide();
  indexPerime_ = true;
}

}  // namespace korv
