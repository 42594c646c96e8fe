// Lexical readers of the current line: each starts at PosLigne and leaves it
// on the first character it did not consume.
#pragma once

#include <string>

#include "lecture/etat_ligne.h"

namespace korv {

inline bool EstBlanc(char32_t c) { return c == U' ' || c == U'\t'; }
inline bool EstChiffre(char32_t c) { return c >= U'0' && c <= U'9'; }
inline bool EstDebutIdent(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_';
}
inline bool EstCarMot(char32_t c) { return EstDebutIdent(c) || EstChiffre(c); }
inline bool EstCarNom(char32_t c) { return EstCarMot(c) || c == U'.'; }
inline bool EstDebutCommentaire(char32_t c) { return c == U'.' || c == U';'; }

// Advances over the characters of a class from PosLigne on; returns them.
template <class Classe>
std::u32string_view LitSuite(EtatLigne& e, Classe classe) {
  const std::size_t n = e.Ligne.size();
  const std::size_t debut = static_cast<std::size_t>(e.PosLigne - 1);
  std::size_t i = debut;
  if (e.PosLigne < 1 || debut > n) return {};
  while (i < n && classe(e.Ligne[i])) ++i;
  e.PosLigne = static_cast<int>(i) + 1;
  return e.Ligne.substr(debut, i - debut);
}

// ASCII text of a run of word or name characters, upper-cased.
std::string MajAscii(std::u32string_view texte);
void MajAsciiDans(std::u32string_view texte, std::string& resultat);

void SauteBlancs(EtatLigne& e);
void SauteVirgules(EtatLigne& e);
std::u32string LitMot(EtatLigne& e);
std::u32string LitIdentificateur(EtatLigne& e);
// The same readers, returning a view into the line (no copy).
std::u32string_view LitMotVue(EtatLigne& e);
std::u32string_view LitIdentificateurVue(EtatLigne& e);
// The label field of a line from its first character: an identifier written
// in column 1, and a colon right after it, which is skipped; empty when the
// line does not begin with an identifier.
std::u32string_view LitChampEtiquette(EtatLigne& e);
std::u32string LitNom(EtatLigne& e);
std::u32string LitParametre(EtatLigne& e);
std::u32string LitChaine(EtatLigne& e);
void VerifieFinLigne(EtatLigne& e);
bool NomValide(std::string_view nom);

}  // namespace korv
