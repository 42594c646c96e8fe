#include "protocole/lsp/formatage.h"

#include "protocole/lsp/champs.h"
#include "socle/contexte.h"

namespace korv::lsp {

namespace {

// Blanks from column colonne (0-based) to cible, at least one.
void Complete(std::string& ligne, std::size_t& colonne, std::size_t cible, const TReglagesFormat& r) {
  const auto tab = static_cast<std::size_t>(std::max(r.Tabulation, 1));
  if (cible <= colonne) cible = colonne + 1;
  if (r.Espaces) {
    ligne.append(cible - colonne, ' ');
    colonne = cible;
    return;
  }
  // Tabs up to the tab stop at or past the target.
  do {
    ligne += '\t';
    colonne = (colonne / tab + 1) * tab;
  } while (colonne < cible);
}

}  // namespace

std::string FormateLigne(std::string_view ligne, const TReglagesFormat& r) {
  const TChampsLigne c = ChampsDe(ligne);
  // A line of blanks or of a comment alone, and one not read, stays.
  if (!c.Lue || (c.Etiquette.Vide() && c.Mot.Vide())) return std::string(ligne);
  const auto tab = static_cast<std::size_t>(std::max(r.Tabulation, 1));
  std::string resultat(c.Etiquette.De(ligne));
  std::size_t colonne = resultat.size();
  if (!c.Mot.Vide()) {
    Complete(resultat, colonne, tab, r);
    resultat += c.Mot.De(ligne);
    colonne += c.Mot.Fin - c.Mot.Debut;
    // A directive or a macro call may read its operands up to the comment,
    // blanks included (DATA's text, a macro's argument): from its operands
    // on, such a line is kept as written.
    static const TableMotsCles mots;
    const int mot = mots.Cherche(c.Mot.De(ligne));
    if (mot < 0 || mot >= NbMnemoniques) {
      if (!c.Operandes.Vide() || !c.Commentaire.Vide()) {
        const std::size_t suite = c.Operandes.Vide() ? c.Commentaire.Debut : c.Operandes.Debut;
        Complete(resultat, colonne, static_cast<std::size_t>(c.Operandes.Vide() ? r.ColonneCommentaire : r.ColonneOperandes), r);
        resultat += ligne.substr(suite);
      }
      return resultat;
    }
    if (!c.Operandes.Vide()) {
      Complete(resultat, colonne, static_cast<std::size_t>(r.ColonneOperandes), r);
      const std::string_view operandes = c.Operandes.De(ligne);
      resultat += operandes;
      colonne += operandes.size();
    }
  }
  if (!c.Commentaire.Vide()) {
    Complete(resultat, colonne, static_cast<std::size_t>(r.ColonneCommentaire), r);
    resultat += c.Commentaire.De(ligne);
  }
  return resultat;
}

}  // namespace korv::lsp
