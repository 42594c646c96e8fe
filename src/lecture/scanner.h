// Lexical readers of the current line: each starts at PosLigne and leaves it
// on the first character it did not consume.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lecture/etat_ligne.h"

namespace korv {

// Character classes of the bytes of a line: a byte above 127 (a part of a
// character beyond ASCII) belongs to none.
namespace classes {
enum : std::uint8_t { Blanc = 1, Chiffre = 2, DebutIdent = 4, Point = 8, Commentaire = 16 };
constexpr std::array<std::uint8_t, 256> Table = [] {
  std::array<std::uint8_t, 256> t{};
  t[' '] = t['\t'] = Blanc;
  for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = Chiffre;
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = t[static_cast<std::size_t>(c + 32)] = DebutIdent;
  t['_'] = DebutIdent;
  t['.'] = Point | Commentaire;
  t[';'] = Commentaire;
  return t;
}();
inline bool Est(unsigned char c, std::uint8_t classe) { return (Table[c] & classe) != 0; }
}  // namespace classes

inline bool EstBlanc(unsigned char c) { return classes::Est(c, classes::Blanc); }
inline bool EstChiffre(unsigned char c) { return classes::Est(c, classes::Chiffre); }
inline bool EstDebutIdent(unsigned char c) { return classes::Est(c, classes::DebutIdent); }
inline bool EstCarMot(unsigned char c) {
  return classes::Est(c, classes::DebutIdent | classes::Chiffre);
}
inline bool EstCarNom(unsigned char c) {
  return classes::Est(c, classes::DebutIdent | classes::Chiffre | classes::Point);
}
inline bool EstDebutCommentaire(unsigned char c) { return classes::Est(c, classes::Commentaire); }

// The classes as function objects, which the readers below inline.
inline constexpr auto Blanc = [](unsigned char c) { return EstBlanc(c); };
inline constexpr auto CarMot = [](unsigned char c) { return EstCarMot(c); };
inline constexpr auto CarNom = [](unsigned char c) { return EstCarNom(c); };

// Advances over the characters of a class from PosLigne on; returns them.
template <class Classe>
std::string_view LitSuite(EtatLigne& e, Classe classe) {
  const std::size_t n = e.Ligne.size();
  const std::size_t debut = static_cast<std::size_t>(e.PosLigne - 1);
  std::size_t i = debut;
  if (e.PosLigne < 1 || debut > n) return {};
  while (i < n && classe(static_cast<unsigned char>(e.Ligne[i]))) ++i;
  e.PosLigne = static_cast<int>(i) + 1;
  return e.Ligne.substr(debut, i - debut);
}

// Advances over one character, all the bytes of it.
void AvanceCaractere(EtatLigne& e);
// Written out rather than through LitSuite: every statement calls it.
inline void SauteBlancs(EtatLigne& e) {
  auto i = static_cast<std::size_t>(e.PosLigne - 1);
  while (i < e.Ligne.size() && EstBlanc(static_cast<unsigned char>(e.Ligne[i]))) ++i;
  e.PosLigne = static_cast<int>(i) + 1;
}
void SauteVirgules(EtatLigne& e);
std::string LitMot(EtatLigne& e);
std::string LitIdentificateur(EtatLigne& e);
// The same readers, returning a view into the line (no copy).
inline std::string_view LitMotVue(EtatLigne& e) {
  SauteBlancs(e);
  return LitSuite(e, CarMot);
}
std::string_view LitIdentificateurVue(EtatLigne& e);
// The label field of a line from its first character: an identifier written
// in column 1, and a colon right after it, which is skipped; empty when the
// line does not begin with an identifier.
std::string_view LitChampEtiquette(EtatLigne& e);
std::string LitNom(EtatLigne& e);
std::string LitParametre(EtatLigne& e);
std::string LitChaine(EtatLigne& e);
void VerifieFinLigne(EtatLigne& e);
bool NomValide(std::string_view nom);

}  // namespace korv
