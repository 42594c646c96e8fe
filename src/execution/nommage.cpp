/*
 * Answers which name and which source line belong to an address. The constructor sorts the
 * program's symbols into two lists by value, labels inside the code and other constants, and the
 * lookups then search them by bisection. Source places come from the statement map instead,
 * through Enonce and TexteLieu. Names are kept as pointers into the program's symbols, so that
 * vector must not change while the namer is in use.
 */
#include "execution/nommage.h"

#include <algorithm>

#include "socle/fichiers.h"
#include "socle/symboles.h"

namespace korv {


namespace {

// Within the program's bytes, or just past a block's end (a label after the
// last statement). A module with PUBLIC enters its EQU constants as labels:
// only their value tells them apart.
bool DansLeCode(const TProgramme& programme, std::uint16_t valeur) {
  // A block of 3 bytes at 0100H accepts 0100H to 0103H. The end is computed wider than 16 bits, so
  // a block reaching FFFFH does not wrap.
  for (const auto& b : programme.Blocs)
    if (valeur >= b.Adresse && valeur <= b.Adresse + b.Octets.size()) return true;
  return false;
}

}  // namespace

TNommeur::TNommeur(const TProgramme& programme) : programme_(programme) {
  for (const auto& s : programme.Symboles) {
    const bool etiquette = s.Genre == GenreEtiquette || s.Genre == GenreLocale;
    if (etiquette && DansLeCode(programme, s.Valeur)) {
      etiquettes_.push_back({s.Valeur, &s.Nom});
      // The 4 leaves room for the longest offset, "+255", since Etiquette refuses distances of
      // DistanceMax (256) or more.
      largeurEtiquette_ = std::max(largeurEtiquette_, NombreCaracteres(s.Nom) + 4);
    } else if (etiquette || s.Genre == GenreConstante) {
      constantes_.push_back({s.Valeur, &s.Nom});
    }
  }
  auto parValeur = [](const TNom& a, const TNom& b) { return a.Valeur < b.Valeur; };
  // Stability keeps symbols of equal value in the program's order, which Etiquette and NomExact
  // rely on to return the first one.
  std::stable_sort(etiquettes_.begin(), etiquettes_.end(), parValeur);
  std::stable_sort(constantes_.begin(), constantes_.end(), parValeur);
  for (const auto& e : programme.Carte.Enonces)
    largeurLieu_ = std::max(largeurLieu_, NombreCaracteres(TexteLieu(e)));
}

std::string TNommeur::Etiquette(std::uint16_t adresse) const {
  // The last label of the greatest value at or below the address.
  auto it = std::upper_bound(etiquettes_.begin(), etiquettes_.end(), adresse,
                             [](std::uint16_t a, const TNom& n) { return a < n.Valeur; });
  if (it == etiquettes_.begin()) return "";
  const std::uint16_t valeur = std::prev(it)->Valeur;
  // The subtraction cannot be negative, as the label found is at or below the address. From a
  // label at 0100H, 01FFH gives "+255" and 0200H gives no name.
  if (static_cast<unsigned>(adresse - valeur) >= DistanceMax) return "";
  // Of several labels of that value, the first one defined.
  auto premier = std::lower_bound(etiquettes_.begin(), it, valeur,
                                  [](const TNom& n, std::uint16_t v) { return n.Valeur < v; });
  std::string nom = *premier->Nom;
  if (adresse != valeur) nom += "+" + std::to_string(adresse - valeur);
  return nom;
}

std::string TNommeur::NomExact(std::uint16_t adresse) const {
  // Labels are searched first, so a constant of the same value is returned only when no label
  // matches.
  for (const auto* liste : {&etiquettes_, &constantes_}) {
    auto it = std::lower_bound(liste->begin(), liste->end(), adresse,
                               [](const TNom& n, std::uint16_t v) { return n.Valeur < v; });
    if (it != liste->end() && it->Valeur == adresse) return *it->Nom;
  }
  return "";
}

const TEnonceCarte* TNommeur::Enonce(std::uint16_t adresse) const {
  const auto& enonces = programme_.Carte.Enonces;
  if (!programme_.AvecCarte || enonces.empty()) return nullptr;
  // Statements lie in the image in the order pass 2 wrote them; the image
  // lies from the load address on.
  const std::int32_t indice = (adresse - programme_.Chargement) & 0xFFFF;
  auto it = std::upper_bound(enonces.begin(), enonces.end(), indice,
                             [](std::int32_t i, const TEnonceCarte& e) { return i < e.IndImage; });
  if (it == enonces.begin()) return nullptr;
  const TEnonceCarte& e = *std::prev(it);
  // The last statement starting at or before the index may end before it; an address in such a gap
  // has no source line.
  return indice < e.IndImage + e.Longueur ? &e : nullptr;
}

std::string TNommeur::TexteLieu(const TEnonceCarte& e) const {
  const auto& carte = programme_.Carte;
  auto fichier = [&](std::int32_t i) {
    // An index outside the table shows as "?" rather than reading past it.
    return i >= 0 && static_cast<std::size_t>(i) < carte.Fichiers.size() ? carte.Fichiers[static_cast<std::size_t>(i)]
                                                                          : std::string("?");
  };
  std::string texte = fichier(e.IndFichier) + ":" + std::to_string(e.Ligne);
  if (e.GenreCorps == TGenreCorps::Aucun) return texte;
  std::string nom = e.IndNomCorps >= 0 && static_cast<std::size_t>(e.IndNomCorps) < carte.Noms.size()
                        ? carte.Noms[static_cast<std::size_t>(e.IndNomCorps)]
                        : std::string("?");
  texte += " (" + nom;
  if (e.IndFichierCorps >= 0) texte += " " + fichier(e.IndFichierCorps) + ":" + std::to_string(e.LigneCorps);
  return texte + ")";
}

std::string TNommeur::Lieu(std::uint16_t adresse) const {
  const TEnonceCarte* e = Enonce(adresse);
  return e ? TexteLieu(*e) : "";
}

// The returned function holds this, so the namer must outlive it and stay in place.
NommeAdresse TNommeur::Fonction() const {
  return [this](std::uint16_t adresse, bool exact) { return exact ? NomExact(adresse) : Etiquette(adresse); };
}

}  // namespace korv
