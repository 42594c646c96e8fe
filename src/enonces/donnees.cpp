/*
 * Reads the operands of data directives from the current line and turns them into bytes. The ecrit
 * flag governs the writes and not the returned count, so addresses laid out from the sizes agree
 * with the bytes written later. Integer and string operands go through AnalyseExpression, while
 * floating-point and DATA operands are read character by character through PosLigne. Where several
 * items can follow one another, a local cursor starting at IndCode tracks the next byte.
 */
#include "enonces/donnees.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "lecture/expression.h"
#include "lecture/scanner.h"
#include "socle/fichiers.h"

namespace korv {

namespace {
// Keeps the low byte only; callers shift v to reach the higher ones.
void Ecrit(EtatLigne& e, std::int64_t index, std::int64_t v) {
  EcritCode(e.Ctx, index, static_cast<std::uint8_t>(v & 0xFF));
}

// Reads a decimal floating-point text: sign, digits with at most one ".",
// optional exponent. False when the text is not such a number.
bool LitFlottant(const std::string& t, double& v) {
  // The syntax is checked before the conversion because strtod alone would also take texts such as
  // "INF" or "0x10". "5." and ".5" pass, "." fails for lack of a digit and "1E+" for lack of an
  // exponent digit.
  std::size_t i = 0, n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t chiffres = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (t[i] >= '0' && t[i] <= '9') ++chiffres;
    else if (t[i] == '.' && !point) point = true;
    else break;
  }
  if (chiffres == 0) return false;
  if (i < n && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp = 0;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) ++exp;
    if (exp == 0) return false;
  }
  // A second point stops the digit loop early: "1.2.3" leaves i at 3 and is refused here.
  if (i != n) return false;
  // "." is the decimal point whatever locale the program runs under.
  char* fin = nullptr;
#ifdef _WIN32
  static const _locale_t conventionsC = _create_locale(LC_ALL, "C");
  v = _strtod_l(t.c_str(), &fin, conventionsC);
#else
  static const locale_t conventionsC = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  v = strtod_l(t.c_str(), &fin, conventionsC);
#endif
  return fin == t.c_str() + n;
}
}  // namespace

std::int32_t GenereOctets(EtatLigne& e, bool ecrit) {
  std::int64_t i = e.Ctx.IndCode;
  std::int32_t n = 0;
  do {
    AnalyseExpression(e);
    // The expression is calculated even when nothing is written, since only its result tells a
    // number (one byte) from a string (Longueur bytes). A number, a three-character string and a
    // number count 5; a malformed expression counts nothing.
    CalculePostfixe(e);
    if (e.PileCalcul.size() != 1) {
      Erreur(e, "Erreur de syntaxe dans une expression");
    } else if (GenreDe(e.PileCalcul.back()) == EntreeNombre) {
      ++n;
      if (ecrit) Ecrit(e, i++, DepileValeur(e));
    } else {
      const EntreeExpr& chaine = e.PileCalcul.back();
      n += static_cast<std::int32_t>(chaine.Longueur);
      if (ecrit)
        for (std::uint32_t k = 0; k < chaine.Longueur; ++k)
          Ecrit(e, i++, e.ChainesExpr[chaine.Debut + k]);
    }
  } while (e.Lexeme == LexVirgule);
  return n;
}

std::int32_t GenereMots(EtatLigne& e, bool ecrit) {
  std::int64_t j = e.Ctx.IndCode;
  std::int32_t n = 0;
  do {
    AnalyseExpression(e);
    // Each expression takes two bytes whatever its value, so the value is needed only for writing.
    // 0x1234 is stored low byte first, as 34 12.
    if (ecrit) {
      std::int32_t v = ValeurExpression(e);
      Ecrit(e, j, v);
      Ecrit(e, j + 1, v >> 8);
      j += 2;
    }
    n += 2;
  } while (e.Lexeme == LexVirgule);
  return n;
}

std::int32_t GenereInd(EtatLigne& e, bool ecrit) {
  AnalyseExpression(e);
  std::int32_t v = ValeurExpression(e);
  if (ecrit) {
    TronqueValeur(e, v);
    Ecrit(e, e.Ctx.IndCode, v);
    Ecrit(e, e.Ctx.IndCode + 1, v >> 8);
  }
  return 2;
}

std::int32_t ReserveZone(EtatLigne& e, bool ecrit) {
  AnalyseExpression(e);
  std::int32_t n = ValeurExpression(e);
  if (e.Passe == 1 && e.ErrExpr != 0) {
    // A size unknown in pass 1 would lay pass 2 out differently.
    ErreurFatale(e, "Erreur fatale : taille de zone indéfinie");
    return 0;
  }
  // With IndCode at 65000, at most 535 bytes fit. The test must precede the memset, and returning
  // 0 reserves nothing.
  if (n > 65535 - e.Ctx.IndCode) {
    Erreur(e, "Zone réservée trop grande (" + std::to_string(n) + " octets)");
    return 0;
  }
  if (ecrit)
    std::memset(e.Ctx.Code.data() + e.Ctx.IndCode, 0, static_cast<std::size_t>(n));
  return n;
}

std::int32_t GenereFlottant(EtatLigne& e, bool ecrit) {
  SauteBlancs(e);
  std::string texte;
  // This loop only gathers characters and leaves the syntax to LitFlottant: "1+2" is gathered
  // whole, then refused.
  while (!e.FinLigne()) {
    unsigned char c = e.Car();
    if (!(EstChiffre(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e')) break;
    texte.push_back(static_cast<char>(c));
    ++e.PosLigne;
  }
  double v = 0;
  // "1E400" is well formed but converts to infinity, which the magnitude test refuses; being
  // negated, the comparison would refuse a NaN too.
  if (!LitFlottant(texte, v) || !(std::fabs(v) <= 1.7e308)) {
    Erreur(e, "Mauvaise valeur en virgule flottante");
    v = 0;  // a refused value leaves zeros, never an earlier run's bytes
  }
  if (ecrit) {
    // The bytes go out most significant first, unlike those of DW: 1.0, with bits
    // 0x3FF0000000000000, gives 3F F0 and six zeros.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 8; ++k)
      Ecrit(e, e.Ctx.IndCode + k, static_cast<std::int64_t>(bits >> (56 - 8 * k)));
  }
  return 8;
}

std::int32_t GenereData(EtatLigne& e, bool ecrit) {
  std::int64_t i = e.Ctx.IndCode;
  SauteBlancs(e);
  unsigned char t = e.FinLigne() ? 0 : e.Car();
  AvanceCaractere(e);
  std::int32_t n = 0;
  if (t == 'A' || t == 'B') {
    SauteBlancs(e);
    while (!e.FinLigne() && !EstDebutCommentaire(e.Car())) {
      // PosLigne counts from 1 and p from 0. PointSuivant moves p past the whole character, so one
      // that takes several bytes in the line still yields and counts one byte.
      std::size_t p = static_cast<std::size_t>(e.PosLigne - 1);
      char32_t c = PointSuivant(e.Ligne, p);
      if (ecrit) Ecrit(e, i++, TransposeAccent(c));
      ++n;
      e.PosLigne = static_cast<int>(p) + 1;
    }
    if (t == 'A') {
      if (ecrit) Ecrit(e, i++, 0x0D);
      ++n;
    }
    return n;
  }
  if (t == 'H') {
    SauteBlancs(e);
    auto hexa = [](unsigned char c) {
      return EstChiffre(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    while (!e.FinLigne() && hexa(e.Car())) {
      // Each run of digits makes one byte, and the mask keeps its last two digits: "1A2B" goes
      // through 01, 1A, A2 and ends as 2B. Bytes must therefore be separated by blanks.
      unsigned v = 0;
      while (!e.FinLigne() && hexa(e.Car())) {
        unsigned char c = e.Car();
        unsigned d = EstChiffre(c) ? c - '0' : (c | 0x20u) - 'a' + 10;
        v = (v * 16 + d) & 0xFF;
        ++e.PosLigne;
      }
      if (ecrit) Ecrit(e, i++, v);
      ++n;
      SauteBlancs(e);
    }
    return n;
  }
  // Any other type letter gets here, as does an empty operand, for which t is 0.
  Erreur(e, "Erreur dans une directive DATA");
  return 0;
}

}  // namespace korv
