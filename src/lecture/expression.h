// Operand expressions: analysis into a postfix list, then evaluation on a
// 24-bit stack.
#pragma once

#include <cstdint>
#include <string>

#include "lecture/etat_ligne.h"

namespace korv {

// Entry kinds (top 8 bits of the tag word).
enum GenreEntree : std::uint32_t {
  EntreeNombre = 0x00,
  EntreeOperateur = 0x01,
  EntreeChaine = 0x02,
  EntreeReference = 0x03,
  EntreeInconnue = 0x04,
};
inline std::uint32_t GenreDe(const EntreeExpr& x) { return x.Etiquette >> 24; }
inline std::uint32_t ChargeDe(const EntreeExpr& x) { return x.Etiquette & 0xFFFFFF; }

// Token codes.
enum Lexemes : std::int32_t {
  LexParOuv = 1, LexParFerm = 2, LexFois = 3, LexDivise = 4, LexPlus = 5, LexMoins = 6,
  LexPoint = 7, LexPointVirgule = 8, LexVirgule = 9, LexDollar = 10,
  LexMOD = 11, LexSHR = 12, LexSHL = 13, LexNOT = 14, LexAND = 15, LexXOR = 16, LexOR = 17,
  LexHIGH = 18, LexLOW = 19, LexSIZE = 20,
  LexInf = 21, LexSup = 22, LexEgal = 23, LexSupEgal = 24, LexInfEgal = 25, LexDiff = 26,
  LexBinaire = 27, LexDecimal = 28, LexHexa = 29, LexOctal = 30,
  LexChaine = 31, LexNom = 32, LexFin = 99, LexAutre = -1,
};

std::int32_t EvalueExpression(EtatLigne& e);
void AnalyseExpression(EtatLigne& e);
void CalculePostfixe(EtatLigne& e);
std::int32_t DepileValeur(EtatLigne& e);
std::int32_t ValeurExpression(EtatLigne& e);
void TronqueValeur(EtatLigne& e, std::int32_t& valeur);
// The Korvel code of a character: the 16 accented letters it has take codes
// 16 to 31; every other character keeps its own.
char32_t TransposeAccent(char32_t c);
// The other way: the character a Korvel code stands for, the accented
// letter for codes 16 to 31, the code itself for every other.
char32_t CaractereKorvel(std::uint8_t code);
void LexemeSuivant(EtatLigne& e);
// The characters of a number token: digits, the hexadecimal letters and the
// radix letters.
bool EstCarNombre(unsigned char c);

}  // namespace korv
