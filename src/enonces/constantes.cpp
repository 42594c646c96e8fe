/*
 * Handles the directives that set a constant, the origin, the end of source or the number base,
 * and produces the date and time texts. Expressions are read from the line state; results go to
 * that state or to the context.
 */
#include "enonces/constantes.h"

#include <cstdio>

#include "lecture/expression.h"
#include "enonces/etiquettes.h"
#include "lecture/scanner.h"

namespace korv {

void TraiteEqu(EtatLigne& e) {
  // Pass 2 evaluates the value again but does not define the name a second time.
  if (e.Passe == 2) {
    e.ValEqu = EvalueExpression(e);
    return;
  }
  e.ValExpr = EvalueExpression(e);
  if (e.ErrExpr != 0) ErreurFatale(e, "Erreur fatale : valeur de EQU indéfinie");
  DefinitConstante(e, e.ValExpr);
}

void TraiteOrg(EtatLigne& e) {
  if (e.Passe == 1 && !e.EtiqLigne.empty()) Erreur(e, "Étiquette ignorée avant ORG");
  e.ValExpr = EvalueExpression(e);
  if (e.ErrExpr != 0) ErreurFatale(e, "Erreur fatale : adresse de ORG indéfinie");
  TronqueValeur(e, e.ValExpr);
  // AdrOrg is an offset, not an address: ORG 256 with IndCode at 16 stores 240, and 16 + 240 gives
  // 256.
  e.Ctx.AdrOrg = e.ValExpr - e.Ctx.IndCode;
}

void TraiteEnd(EtatLigne& e) { e.NumLigne = static_cast<int>(e.Lignes->size()); }

void TraiteRadix(EtatLigne& e) {
  if (e.Passe == 1 && !e.EtiqLigne.empty()) Erreur(e, "Étiquette ignorée avant RADIX");
  SauteBlancs(e);
  char c = static_cast<char>(e.FinLigne() ? 0 : e.Car());
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  // A missing or unknown letter selects N without an error here.
  e.Ctx.Radix = (c == 'H' || c == 'N' || c == 'Q' || c == 'X') ? c : 'N';
  AvanceCaractere(e);
  VerifieFinLigne(e);
}

namespace {
// Returns n whether or not it writes, so both kinds of call give the same size; IndCode stays put.
std::int32_t EcritTexte(EtatLigne& e, bool ecrit, const char* texte, std::int32_t n) {
  if (ecrit)
    for (std::int32_t k = 0; k < n; ++k)
      EcritCode(e.Ctx, static_cast<std::int64_t>(e.Ctx.IndCode) + k,
                static_cast<std::uint8_t>(texte[k]));
  return n;
}
}  // namespace

std::int32_t GenereDate(EtatLigne& e, bool ecrit) {
  char texte[32] = {};
  if (ecrit) {
    DateHeure d = e.Ctx.Horloge.Maintenant();
    std::snprintf(texte, sizeof texte, "%02d/%02d/%04d", d.Jour, d.Mois, d.Annee);
  }
  // Two digits, two digits and four digits with two slashes make 10 bytes.
  return EcritTexte(e, ecrit, texte, 10);
}

std::int32_t GenereHeure(EtatLigne& e, bool ecrit) {
  char texte[32] = {};
  if (ecrit) {
    DateHeure d = e.Ctx.Horloge.Maintenant();
    std::snprintf(texte, sizeof texte, "%02d:%02d:%02d", d.Heure, d.Minute, d.Seconde);
  }
  // Three pairs of digits and two colons make 8 bytes.
  return EcritTexte(e, ecrit, texte, 8);
}

}  // namespace korv
