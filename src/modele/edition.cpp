/*
 * Holds a text as lines without their LF, applies replacements to it, finds the replacement that
 * leads from one text to another, and maps line numbers across a replacement. The two comparing
 * functions give places in the old text, so their result can go straight to Applique on that text.
 * TDeplacement keeps only the edit's places and its LF count and does not check them against a
 * text, so it suits an edit already brought inside, as Applique returns it.
 */
#include "modele/edition.h"

#include <algorithm>

namespace korv {

namespace {

int LignesDans(std::string_view texte) {
  return static_cast<int>(std::count(texte.begin(), texte.end(), '\n'));
}

}  // namespace

TDeplacement::TDeplacement(const TEdition& e)
    : debut_(e.Debut),
      fin_(e.Fin),
      ajoutees_(LignesDans(e.Texte)),
      finEntiere_(e.Fin.Colonne == 0 && (e.Texte.empty() || e.Texte.back() == '\n')) {}

int TDeplacement::Suit(int ligne) const {
  if (ligne < debut_.Ligne || (ligne == debut_.Ligne && debut_.Colonne > 0)) return ligne;
  if (ligne > fin_.Ligne || (ligne == fin_.Ligne && fin_.Colonne == 0))
    return ligne - (fin_.Ligne - debut_.Ligne) + ajoutees_;
  return debut_.Ligne + ajoutees_;
}

int TDeplacement::Remonte(int ligne) const {
  if (ligne < debut_.Ligne || (ligne == debut_.Ligne && debut_.Colonne > 0)) return ligne;
  const int derniere = debut_.Ligne + ajoutees_;  // where the inserted text ends
  if (ligne > derniere) return ligne - ajoutees_ + (fin_.Ligne - debut_.Ligne);
  // That line is the edit's end line when nothing was put before its start.
  return ligne == derniere && finEntiere_ ? fin_.Ligne : 0;
}

TTexteLignes::TTexteLignes(std::vector<std::string> lignes) : lignes_(std::move(lignes)) {
  // Borne clamps to the range 1 to NombreLignes(), which needs at least one line.
  if (lignes_.empty()) lignes_.emplace_back();
}

TTexteLignes::TTexteLignes(std::string_view texte) {
  std::size_t debut = 0;
  for (;;) {
    const std::size_t fin = texte.find('\n', debut);
    // On the last piece fin is npos and substr stops at the end of the text. A final LF leaves an
    // empty last line, so Texte() gives the same bytes back.
    lignes_.emplace_back(texte.substr(debut, fin - debut));
    if (fin == std::string_view::npos) break;
    debut = fin + 1;
  }
}

std::string TTexteLignes::Texte() const {
  std::string texte;
  for (const std::string& l : lignes_) {
    if (&l != &lignes_.front()) texte += '\n';
    texte += l;
  }
  return texte;
}

TPlaceTexte TTexteLignes::Borne(TPlaceTexte place) const {
  // The line is settled first because the column's limit is that line's length.
  place.Ligne = std::clamp(place.Ligne, 1, NombreLignes());
  place.Colonne = std::clamp(place.Colonne, 0, static_cast<int>(Ligne(place.Ligne).size()));
  return place;
}

TPlaceTexte TTexteLignes::Place(std::size_t octet) const {
  int ligne = 1;
  for (const std::string& l : lignes_) {
    if (octet <= l.size() || ligne == NombreLignes())
      return {ligne, static_cast<int>(std::min(octet, l.size()))};
    octet -= l.size() + 1;
    ++ligne;
  }
  return {ligne, 0};
}

TTexteLignes TTexteLignes::SansRetourFinal() const {
  TTexteLignes copie = *this;
  for (std::string& l : copie.lignes_)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  return copie;
}

std::string TTexteLignes::Extrait(TPlaceTexte debut, TPlaceTexte fin) const {
  if (debut.Ligne == fin.Ligne)
    return Ligne(debut.Ligne).substr(debut.Colonne, fin.Colonne - debut.Colonne);
  std::string texte = Ligne(debut.Ligne).substr(debut.Colonne);
  for (int l = debut.Ligne + 1; l < fin.Ligne; ++l) texte += '\n' + Ligne(l);
  return texte + '\n' + Ligne(fin.Ligne).substr(0, fin.Colonne);
}

std::optional<TEdition> TTexteLignes::Applique(TEdition e) {
  e.Debut = Borne(e.Debut);
  e.Fin = std::max(e.Debut, Borne(e.Fin));
  if (Extrait(e.Debut, e.Fin) == e.Texte) return std::nullopt;
  // Both kept ends are copied before the erase below. Without an LF in the text, front and back
  // are the same string, which then receives both.
  const std::string avant = Ligne(e.Debut.Ligne).substr(0, e.Debut.Colonne);
  const std::string apres = Ligne(e.Fin.Ligne).substr(e.Fin.Colonne);
  const TTexteLignes insere(e.Texte);
  std::vector<std::string> nouvelles(insere.lignes_);
  nouvelles.front().insert(0, avant);
  nouvelles.back() += apres;
  const auto debut = lignes_.begin() + (e.Debut.Ligne - 1);
  lignes_.erase(debut, lignes_.begin() + e.Fin.Ligne);
  lignes_.insert(lignes_.begin() + (e.Debut.Ligne - 1), std::make_move_iterator(nouvelles.begin()),
                 std::make_move_iterator(nouvelles.end()));
  return e;
}

TEdition EditionEntre(const TTexteLignes& ancien, const TTexteLignes& nouveau) {
  const int na = ancien.NombreLignes(), nn = nouveau.NombreLignes();
  int p = 0;  // first lines in common
  while (p < na && p < nn && ancien.Ligne(p + 1) == nouveau.Ligne(p + 1)) ++p;
  // Stopping at p keeps a line from counting twice: from "a", "a" to "a", p is 1 and s stays 0.
  int s = 0;  // last lines in common, after those
  while (s < na - p && s < nn - p && ancien.Ligne(na - s) == nouveau.Ligne(nn - s)) ++s;
  const TPlaceTexte finTexte{na, static_cast<int>(ancien.Ligne(na).size())};
  auto lignes = [&](int de, int a, bool finChacune) {
    std::string texte;
    for (int l = de; l <= a; ++l) {
      texte += nouveau.Ligne(l);
      if (finChacune || l < a) texte += '\n';
    }
    return texte;
  };
  TEdition e;
  if (s > 0) {
    // Whole lines replaced, up to the start of the first common one after.
    e.Debut = {p + 1, 0};
    e.Fin = {na - s + 1, 0};
    e.Texte = lignes(p + 1, nn - s, true);
  } else if (p == na) {
    // Lines added after the last one (none when the texts are the same).
    e.Debut = e.Fin = finTexte;
    // The old last line has no LF, so the added text starts with one.
    if (nn > na) e.Texte = '\n' + lignes(na + 1, nn, false);
  } else if (p == nn) {
    // The last lines removed, from the end of the last one kept.
    e.Debut = {p, static_cast<int>(ancien.Ligne(p).size())};
    e.Fin = finTexte;
  } else {
    e.Debut = {p + 1, 0};
    e.Fin = finTexte;
    e.Texte = lignes(p + 1, nn, false);
  }
  return e;
}

TEdition EditionMinimale(const TTexteLignes& ancien, std::string_view nouveau) {
  const std::string texte = ancien.Texte();
  const std::size_t court = std::min(texte.size(), nouveau.size());
  std::size_t debut = 0;
  while (debut < court && texte[debut] == nouveau[debut]) ++debut;
  std::size_t fin = 0;  // bytes in common at the end, after those
  // The bound keeps the two runs apart: from "aa" to "aaa", debut is 2, fin stays 0 and one "a" is
  // inserted at the end.
  while (fin < court - debut && texte[texte.size() - 1 - fin] == nouveau[nouveau.size() - 1 - fin])
    ++fin;
  return {ancien.Place(debut), ancien.Place(texte.size() - fin),
          std::string(nouveau.substr(debut, nouveau.size() - fin - debut))};
}

}  // namespace korv
