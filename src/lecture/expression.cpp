/*
 * Turns the operand text of a line into a postfix list, then computes that list on a stack.
 * LexemeSuivant keeps one token ahead; the sum, product and factor levels call one another on it
 * and append operands before their operator. The position, token, both lists and ErrExpr live in
 * EtatLigne, so a value has to be computed before the next expression is analysed on the same
 * state. Syntax errors are reported in pass 2 only, because in pass 1 a symbol may still be
 * defined further down. Strings stay strings until an operator or the final result needs a number.
 */
#include "lecture/expression.h"

#include <array>

#include "socle/fichiers.h"
#include "lecture/noms.h"
#include "lecture/releve_noms.h"
#include "lecture/scanner.h"

namespace korv {

namespace {

// The position in this list plus 16 is the character's code: "à" is 16, "é" at index 8 is 24, "ë"
// is 31. Changing the order changes the codes produced.
constexpr std::u32string_view CarAccentues = U"àèùûâêôîéœçäïöüë";
// Deeper nesting than this in one expression is refused rather than
// exhausting the stack.
constexpr int ProfondeurMaxExpr = 4000;
constexpr int ErrTropImbriquee = 12;

// Values are carried modulo 2^24 with a zero kind byte: -1 is stored as 0FFFFFFH and comes back as
// 16777215, its low 16 bits still right.
EntreeExpr Nombre(std::int64_t v) { return {static_cast<std::uint32_t>(v) & 0xFFFFFF}; }
EntreeExpr Operateur(std::int32_t code) {
  return {EntreeOperateur << 24 | static_cast<std::uint32_t>(code)};
}

// These share one level and are taken from left to right: 6 OR 1 AND 1 is (6 OR 1) AND 1, which
// gives 1.
bool EstOperateurSomme(std::int32_t l) {
  return l == LexPlus || l == LexMoins || l == LexAND || l == LexXOR || l == LexOR;
}
// Comparisons bind as tightly as a multiplication: 1+2=2 is 1+(2=2), which gives 2. The range test
// needs the six comparison codes to be consecutive.
bool EstOperateurProduit(std::int32_t l) {
  return l == LexFois || l == LexDivise || l == LexMOD || l == LexSHR || l == LexSHL ||
         (l >= LexInf && l <= LexDiff);
}

// A word of two to four letters packed upper-case into 32 bits, 0 otherwise.
constexpr std::uint32_t CleOperateur(std::string_view mot) {
  if (mot.size() < 2 || mot.size() > 4) return 0;
  std::uint32_t cle = 0;
  for (char c : mot) cle = cle << 8 | static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return cle;
}

// The operator a word names, letter case ignored, or LexNom.
std::int32_t CodeMotOperateur(std::string_view mot) {
  // Only these letters begin an operator.
  static constexpr std::array<bool, 256> Initiales = [] {
    std::array<bool, 256> t{};
    for (char c : std::string_view("MSNAXOHL")) t[static_cast<unsigned char>(c)] = t[static_cast<unsigned char>(c + 32)] = true;
    return t;
  }();
  if (mot.size() < 2 || mot.size() > 4 || !Initiales[static_cast<unsigned char>(mot[0])]) return LexNom;
  static constexpr std::uint32_t Mots[] = {
      CleOperateur("MOD"), CleOperateur("SHR"), CleOperateur("SHL"),  CleOperateur("NOT"),
      CleOperateur("AND"), CleOperateur("XOR"), CleOperateur("OR"),   CleOperateur("HIGH"),
      CleOperateur("LOW"), CleOperateur("SIZE")};
  // The index in Mots is added to LexMOD, so the table has to follow the order of the token codes:
  // SHR, at index 1, gives LexMOD + 1.
  const std::uint32_t cle = CleOperateur(mot);
  for (int i = 0; i < 10; ++i)
    if (cle == Mots[i]) return LexMOD + i;
  return LexNom;
}

std::int32_t CodeComparaison(std::string_view op) {
  static constexpr std::string_view Ops[] = {"<", ">", "=", ">=", "<=", "<>"};
  for (int i = 0; i < 6; ++i)
    if (op == Ops[i]) return LexInf + i;
  return LexFin;
}

// The last letter chooses the base: H hexadecimal, Q octal, X binary, N decimal; without one the
// current radix applies. B and D cannot serve, being hexadecimal digits. Only the digits are kept
// as the token's text: 101X leaves "101". The caller has seen a digit, so the run is not empty.
void LitNombre(EtatLigne& e) {
  std::string_view run = LitSuite(e, [](unsigned char x) { return EstCarNombre(x); });
  char radix = e.Ctx.Radix;
  char der = run.back();
  if (der >= 'a' && der <= 'z') der = static_cast<char>(der - 32);
  if (der == 'H' || der == 'N' || der == 'Q' || der == 'X') {
    radix = der;
    run.remove_suffix(1);
  }
  e.TexteLexeme = run;
  e.Lexeme = radix == 'X' ? LexBinaire : radix == 'H' ? LexHexa : radix == 'Q' ? LexOctal
                                                                                : LexDecimal;
}

void LitChaineExpr(EtatLigne& e) {
  unsigned char quote = e.Car();
  ++e.PosLigne;
  e.Lexeme = LexChaine;
  e.TamponChaine.clear();
  while (!e.FinLigne()) {
    unsigned char c = e.Car();
    ++e.PosLigne;
    if (c != quote) {
      e.TamponChaine.push_back(static_cast<char>(c));
    } else if (e.Car() == quote && !e.FinLigne()) {
      // A doubled quote stands for one: 'L''eau' gives L'eau. The other kind of quote is an
      // ordinary character.
      e.TamponChaine.push_back(static_cast<char>(quote));
      ++e.PosLigne;
    } else {
      e.TexteLexeme = e.TamponChaine;
      return;
    }
  }
  e.TexteLexeme = e.TamponChaine;
  // The line ended before the closing quote: the token is still a string, with the text read so
  // far.
  e.ErrExpr = 6;
}

int ValeurChiffreHexa(unsigned char c) {
  if (EstChiffre(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Converts hexadecimal digits; false when a digit is wrong or the value does
// not fit in 32 bits.
bool ConvertitHexa(std::string_view t, std::uint32_t& v) {
  if (t.empty()) return false;
  std::uint64_t r = 0;
  for (unsigned char c : t) {
    int d = ValeurChiffreHexa(c);
    if (d < 0) return false;
    r = r * 16 + static_cast<unsigned>(d);
    // Tested at each digit, so r never grows enough to overflow 64 bits, however long the number
    // is.
    if (r > 0xFFFFFFFFull) return false;
  }
  v = static_cast<std::uint32_t>(r);
  return true;
}

bool ConvertitDecimal(std::string_view t, std::uint32_t& v) {
  // The 0x form has no suffix letter, so it arrives here when the radix is decimal: 0x1F becomes
  // "1F", then 31.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'X' || t[1] == 'x'))
    return ConvertitHexa(t.substr(2), v);
  if (t.empty()) return false;
  std::uint64_t r = 0;
  for (unsigned char c : t) {
    if (!EstChiffre(c)) return false;
    r = r * 10 + static_cast<unsigned>(c - '0');
    if (r > 2147483647ull) return false;
  }
  v = static_cast<std::uint32_t>(r);
  return true;
}

// Converts the current number token and appends it.
void PrendNombre(EtatLigne& e) {
  std::string_view t = e.TexteLexeme;
  std::uint32_t v = 0;
  bool ok = true;
  bool trop = false;  // passed 0FFFFFFH on the way, even if 32 bits wrapped since
  switch (e.Lexeme) {
    case LexBinaire:
      for (char c : t) {
        v = 2 * v + (c == '1' ? 1 : 0);
        if (c != '0' && c != '1') ok = false;
        trop = trop || v > 0xFFFFFF;
      }
      break;
    case LexOctal:
      for (char c : t) {
        v = 8 * v + static_cast<std::uint32_t>(c - '0');
        if (c < '0' || c > '7') ok = false;
        trop = trop || v > 0xFFFFFF;
      }
      break;
    case LexDecimal:
      ok = ConvertitDecimal(t, v);
      break;
    default:
      ok = ConvertitHexa(t, v);
      break;
  }
  // An entry holds 24 bits: larger constants are refused.
  if (ok && (trop || v > 0xFFFFFF)) {
    ok = false;
    v = 0;
  }
  if (!ok) {
    if (e.Lexeme == LexDecimal || e.Lexeme == LexHexa) v = 0;
    e.ErrExpr = 10;
    e.DetailErreur = t;
  }
  // An entry is added even for a bad number, so that an operator that follows still finds its
  // operand.
  e.ListePostfixe.push_back(Nombre(v));
  LexemeSuivant(e);
}

void AnalyseSomme(EtatLigne& e, int prof);

// A string's characters, accents transposed, go to ChainesExpr.
void PrendChaine(EtatLigne& e) {
  // An offset and not a pointer: ChainesExpr may move in memory as later strings of the expression
  // are added.
  const auto debut = static_cast<std::uint32_t>(e.ChainesExpr.size());
  std::string_view t = e.TexteLexeme;
  // PointSuivant moves i past the character it reads, which is why the loop has no step of its
  // own.
  for (std::size_t i = 0; i < t.size();) e.ChainesExpr.push_back(TransposeAccent(PointSuivant(t, i)));
  e.ListePostfixe.push_back(
      {EntreeChaine << 24, debut, static_cast<std::uint32_t>(e.ChainesExpr.size()) - debut});
  LexemeSuivant(e);
}

// A name not found in pass 1 becomes an unknown entry and the analysis goes on; in pass 2 it is an
// error and adds no entry. Usages are noted in pass 2 alone, so that each is counted once.
void PrendNom(EtatLigne& e) {
  int i = ChercheSymbole(e, e.TexteLexeme, false);
  if (e.Ctx.GenReferences && e.Passe == 2) NoteUsage(e, e.TexteLexeme, i);
  if (i >= 0) {
    e.ListePostfixe.push_back({EntreeReference << 24 | static_cast<std::uint32_t>(i)});
  } else if (e.Passe == 1) {
    e.ListePostfixe.push_back({EntreeInconnue << 24});
  } else {
    e.ErrExpr = 8;
    e.DetailErreur = Majuscules(e.TexteLexeme);
  }
  LexemeSuivant(e);
}

void PrendFonction(EtatLigne& e, int prof) {
  std::int32_t op = e.Lexeme;
  LexemeSuivant(e);
  if (e.Lexeme != LexParOuv) {
    e.ErrExpr = 2;
    return;
  }
  LexemeSuivant(e);
  if (op != LexSIZE) {
    AnalyseSomme(e, prof);
  } else if (e.Lexeme == LexNom) {
    // SIZE takes a name and not an expression. The size goes into the list as a plain number, 0
    // when the name is not found, and the SIZE operator added after it does nothing when executed.
    int i = ChercheSymbole(e, e.TexteLexeme, true);
    if (e.Ctx.GenReferences && e.Passe == 2) NoteUsage(e, e.TexteLexeme, i);
    e.ListePostfixe.push_back(Nombre(i >= 0 ? e.Ctx.Etiq[i].Rec.Taille : 0));
    LexemeSuivant(e);
  } else {
    e.ErrExpr = 23;
  }
  if (e.Lexeme == LexParFerm) {
    LexemeSuivant(e);
    e.ListePostfixe.push_back(Operateur(op));
  } else if (e.ErrExpr != ErrTropImbriquee) {
    e.ErrExpr = 3;
  }
}

void AnalyseFacteur(EtatLigne& e, int prof) {
  // One parenthesis or function call adds one level; signs and chains of operators add none.
  if (prof > ProfondeurMaxExpr) {
    // The rest of the line is given up: one message, whatever follows.
    e.ErrExpr = ErrTropImbriquee;
    e.PosLigne = static_cast<int>(e.Ligne.size()) + 1;
    e.Lexeme = LexFin;
    e.TexteLexeme = {};
    return;
  }
  switch (e.Lexeme) {
    case LexNOT: case LexHIGH: case LexLOW: case LexSIZE:
      PrendFonction(e, prof + 1);
      break;
    case LexBinaire: case LexDecimal: case LexHexa: case LexOctal:
      PrendNombre(e);
      break;
    case LexDollar:
      // The address of the code about to be produced: origin 100H with 5 bytes already placed
      // gives 105H.
      e.ListePostfixe.push_back(Nombre(e.Ctx.AdrOrg + e.Ctx.IndCode));
      LexemeSuivant(e);
      break;
    case LexParOuv:
      LexemeSuivant(e);
      AnalyseSomme(e, prof + 1);
      if (e.Lexeme == LexParFerm)
        LexemeSuivant(e);
      else if (e.ErrExpr != ErrTropImbriquee)
        e.ErrExpr = 3;
      break;
    case LexNom:
      PrendNom(e);
      break;
    case LexChaine:
      PrendChaine(e);
      break;
    case LexFin:
      // An operand was due and the line is over, as in "1+" or an empty field.
      e.ErrExpr = 11;
      break;
    default:
      break;
  }
}

// The operator is added after its right operand, so equal ranks group to the left: 8/2*3 becomes 8
// 2 / 3 * and gives 12.
void AnalyseProduit(EtatLigne& e, int prof) {
  AnalyseFacteur(e, prof);
  while (e.ErrExpr == 0 && EstOperateurProduit(e.Lexeme)) {
    std::int32_t op = e.Lexeme;
    LexemeSuivant(e);
    AnalyseFacteur(e, prof);
    e.ListePostfixe.push_back(Operateur(op));
  }
}

void AnalyseSomme(EtatLigne& e, int prof) {
  // Leading signs are iterated, not recursed: each applies to the rest of
  // this level.
  int negations = 0;
  while (e.Lexeme == LexPlus || e.Lexeme == LexMoins) {
    if (e.Lexeme == LexMoins) ++negations;
    LexemeSuivant(e);
  }
  AnalyseProduit(e, prof);
  while (e.ErrExpr == 0 && EstOperateurSomme(e.Lexeme)) {
    std::int32_t op = e.Lexeme;
    LexemeSuivant(e);
    AnalyseProduit(e, prof);
    e.ListePostfixe.push_back(Operateur(op));
  }
  // Code 0 is the unary minus. It comes after the whole sum, so -1+2 is listed as 1 2 + followed
  // by the negation, and means -(1+2), that is -3.
  for (; negations > 0; --negations) e.ListePostfixe.push_back(Operateur(0));
}

std::string MessageErreur(const EtatLigne& e) {
  switch (e.ErrExpr) {
    case 2: return "Parenthèse ouvrante manquante";
    case 3: return "Parenthèse fermante manquante";
    case 6: return "Erreur dans une constante alphanumérique";
    case 8: return "Variable " + e.DetailErreur + " inconnue";
    case 10: return "Erreur dans la valeur numérique " + e.DetailErreur;
    case 11: return "Expression incomplète ou manquante";
    case ErrTropImbriquee: return "Expression trop imbriquée";
    case 23: return "Mauvais paramètres pour SIZE";
    default: return "Erreur dans une expression";
  }
}

// Works in 64 bits so that a product or sum cannot overflow; Nombre then keeps the low 24 bits.
// Comparisons give 1 or 0.
std::int64_t Calcule(EtatLigne& e, std::int32_t op, std::int32_t g, std::int32_t d, bool& ok) {
  auto u = [](std::int32_t x) { return static_cast<std::uint32_t>(x); };
  switch (op) {
    case LexFois: return static_cast<std::int64_t>(g) * d;
    case LexDivise:
    case LexMOD:
      if (d == 0) {
        if (e.Passe == 2) Erreur(e, "Division par zéro");
        e.ErrExpr = 9;
        // No result is pushed after a division by zero; the error is reported here, the syntax
        // messages being already past.
        ok = false;
        return 0;
      }
      return op == LexDivise ? g / d : g % d;
    case LexPlus: return static_cast<std::int64_t>(g) + d;
    case LexMoins: return static_cast<std::int64_t>(g) - d;
    // The count is taken modulo 32, a longer shift being undefined in C++: 1 SHL 33 gives 2.
    // Unsigned operands bring in zeros from the left.
    case LexSHR: return u(g) >> (u(d) & 31);
    case LexSHL: return u(g) << (u(d) & 31);
    case LexAND: return g & d;
    case LexXOR: return g ^ d;
    case LexOR: return g | d;
    case LexInf: return g < d;
    case LexSup: return g > d;
    case LexEgal: return g == d;
    case LexSupEgal: return g >= d;
    case LexInfEgal: return g <= d;
    case LexDiff: return g != d;
    default: return 0;
  }
}

void ExecuteOperateur(EtatLigne& e, std::int32_t op) {
  if (op == LexSIZE) return;
  bool ok = true;
  std::int64_t r;
  if (op == 0 || op == LexNOT || op == LexHIGH || op == LexLOW) {
    std::int32_t x = DepileValeur(e);
    // NOT works on 16 bits, so NOT(0) is 0FFFFH; HIGH(1234H) is 12H and LOW(1234H) is 34H.
    r = op == 0 ? -static_cast<std::int64_t>(x)
        : op == LexNOT ? (~x & 0xFFFF)
        : op == LexHIGH ? ((x >> 8) & 0xFF)
                        : (x & 0xFF);
  } else {
    // The right operand was pushed last and comes off first: for 10-3, d is 3 and g is 10.
    std::int32_t d = DepileValeur(e);
    std::int32_t g = DepileValeur(e);
    r = Calcule(e, op, g, d, ok);
  }
  if (ok) e.PileCalcul.push_back(Nombre(r));
}

}  // namespace

// Takes in the hexadecimal digits and the base letters together, so that 0FFH or 0x1F is read as
// one run and its base settled afterwards.
bool EstCarNombre(unsigned char c) {
  return EstChiffre(c) || (c >= 'A' && c <= 'F') || c == 'H' || c == 'h' || c == 'N' ||
         c == 'n' || c == 'Q' || c == 'q' || c == 'X' || c == 'x';
}

// The token of each single-character punctuation, 0 for other characters.
constexpr std::array<std::int8_t, 256> Ponctuations = [] {
  // The place in Signes plus one is the token's code, from 1 for the opening parenthesis; the
  // string has to keep the order of those codes.
  std::array<std::int8_t, 256> t{};
  constexpr std::string_view Signes = "()*/+-.;,$";
  for (std::size_t i = 0; i < Signes.size(); ++i)
    t[static_cast<unsigned char>(Signes[i])] = static_cast<std::int8_t>(i + 1);
  return t;
}();

// The tokenizer runs for every operand of every line: the blank and name
// readers are written out here, without their checks for a position before
// the line, which cost a few percent of a whole run.
void LexemeSuivant(EtatLigne& e) {
  const std::string_view ligne = e.Ligne;
  auto i = static_cast<std::size_t>(e.PosLigne - 1);
  while (i < ligne.size() && EstBlanc(static_cast<unsigned char>(ligne[i]))) ++i;
  e.PosLigne = static_cast<int>(i) + 1;
  e.Lexeme = LexFin;
  e.TexteLexeme = {};
  if (i >= ligne.size()) return;
  const auto c = static_cast<unsigned char>(ligne[i]);
  if (EstDebutIdent(c)) {
    std::size_t j = i + 1;
    while (j < ligne.size() && EstCarNom(static_cast<unsigned char>(ligne[j]))) ++j;
    e.TexteLexeme = ligne.substr(i, j - i);
    e.PosLigne = static_cast<int>(j) + 1;
    // The whole word is compared, so MODE stays a name while MOD is an operator.
    e.Lexeme = CodeMotOperateur(e.TexteLexeme);
  } else if (const int p = Ponctuations[c]; p != 0) {
    e.Lexeme = p;
    e.TexteLexeme = ligne.substr(i, 1);
    ++e.PosLigne;
  } else if (c == '<' || c == '=' || c == '>') {
    // The whole run of comparison signs is one token, so ">=" is not read as ">" and then "=".
    e.TexteLexeme = LitSuite(e, [](unsigned char x) { return x == '<' || x == '=' || x == '>'; });
    e.Lexeme = CodeComparaison(e.TexteLexeme);
  } else if (EstChiffre(c)) {
    LitNombre(e);
  } else if (c == '\'' || c == '"') {
    LitChaineExpr(e);
  } else {
    e.Lexeme = LexAutre;
  }
}

void AnalyseExpression(EtatLigne& e) {
  e.ListePostfixe.clear();
  e.ChainesExpr.clear();
  e.ErrExpr = 0;
  LexemeSuivant(e);
  AnalyseSomme(e, 0);
  // Pass 1 says nothing of its errors: ErrExpr alone keeps them for the caller.
  if (e.Passe != 2) return;
  if (e.Lexeme != LexPoint && e.Lexeme != LexPointVirgule && e.Lexeme != LexVirgule &&
      e.Lexeme != LexFin)
    Erreur(e, "Expression mal terminée");
  // These two tokens are one character long, so one step back leaves the position on them for
  // whoever reads on; a comma stays consumed.
  if (e.Lexeme == LexPoint || e.Lexeme == LexPointVirgule) --e.PosLigne;
  if (e.ErrExpr != 0) Erreur(e, MessageErreur(e));
}

// For 1+2*3 the list is 1 2 3 * +: the stack holds 1 2 3, then 1 6, then 7. A sound list ends with
// a single entry.
void CalculePostfixe(EtatLigne& e) {
  e.PileCalcul.clear();
  for (const auto& x : e.ListePostfixe) {
    switch (GenreDe(x)) {
      case EntreeNombre:
        e.PileCalcul.push_back(x);
        break;
      case EntreeChaine:
        e.PileCalcul.push_back(x);
        break;
      case EntreeReference:
        if (static_cast<int>(ChargeDe(x)) < e.Ctx.Etiq.Nombre()) {
          e.PileCalcul.push_back(Nombre(e.Ctx.Etiq[static_cast<int>(ChargeDe(x))].Rec.Valeur));
        } else {
          Erreur(e, "Erreur interne : variable inconnue");
          e.ErrExpr = 8;
        }
        break;
      case EntreeInconnue:
        // The value 1 holds the symbol's place, so operators find their operands and a division by
        // it goes through; ErrExpr tells that the result is not the real one.
        e.PileCalcul.push_back(Nombre(1));
        e.ErrExpr = 8;
        break;
      default:
        ExecuteOperateur(e, static_cast<std::int32_t>(ChargeDe(x)));
        break;
    }
  }
}

std::int32_t DepileValeur(EtatLigne& e) {
  if (e.PileCalcul.empty()) return -1;
  const EntreeExpr& x = e.PileCalcul.back();
  if (GenreDe(x) == EntreeNombre) {
    std::int32_t v = static_cast<std::int32_t>(ChargeDe(x));
    e.PileCalcul.pop_back();
    return v;
  }
  // One or two characters count as a number, the first one high: 'AB' is 256*65+66, or 16706. The
  // value is read before the pop, since x refers to the entry removed.
  if (x.Longueur == 1 || x.Longueur == 2) {
    const char32_t* t = e.ChainesExpr.data() + x.Debut;
    std::int32_t v = x.Longueur == 1 ? static_cast<std::int32_t>(t[0])
                                     : static_cast<std::int32_t>(256 * t[0] + t[1]);
    e.PileCalcul.pop_back();
    return v;
  }
  // A longer string is not removed. For 'ABC'+1 it stays under the result, and ValeurExpression,
  // finding two entries, returns 0FFFFH.
  if (e.Passe == 2) Erreur(e, "Mauvais type de variable");
  return -1;
}

std::int32_t ValeurExpression(EtatLigne& e) {
  // A lone number or symbol, the most common operand, needs no stack.
  if (e.ListePostfixe.size() == 1) {
    const EntreeExpr& x = e.ListePostfixe.front();
    const auto i = static_cast<int>(ChargeDe(x));
    const bool nombre = GenreDe(x) == EntreeNombre;
    if (nombre || (GenreDe(x) == EntreeReference && i < e.Ctx.Etiq.Nombre())) {
      // Leaves the stack empty, as the longer path does after its last pop.
      e.PileCalcul.clear();
      // A symbol gives its value as a number entry carries it.
      return nombre ? i : static_cast<std::int32_t>(ChargeDe(Nombre(e.Ctx.Etiq[i].Rec.Valeur)));
    }
  }
  CalculePostfixe(e);
  if (e.PileCalcul.size() == 1) {
    const EntreeExpr& x = e.PileCalcul.back();
    if (GenreDe(x) == EntreeNombre || x.Longueur == 1 || x.Longueur == 2)
      return DepileValeur(e);
  }
  // No single number came out: a string of another length, an empty stack or entries left over.
  return 0xFFFF;
}

// The value is computed even after a syntax error, so ErrExpr has to be looked at before it is
// relied on.
std::int32_t EvalueExpression(EtatLigne& e) {
  AnalyseExpression(e);
  return ValeurExpression(e);
}

// Keeps the low 16 bits of a value that is too large: 70000 becomes 4464. Negative values pass
// unchanged, and the error is reported in either pass.
void TronqueValeur(EtatLigne& e, std::int32_t& valeur) {
  if (valeur > 65535) {
    Erreur(e, "Valeur supérieure à 65535 donc tronquée");
    valeur &= 0xFFFF;
  }
}

// Characters with no place in the table, ASCII included, keep their own code.
char32_t TransposeAccent(char32_t c) {
  if (c < 0x80) return c;
  auto p = CarAccentues.find(c);
  return p == std::u32string_view::npos ? c : static_cast<char32_t>(p + 16);
}

// The reverse of TransposeAccent: 24 gives "é", and codes outside 16 to 31 come back as they are.
char32_t CaractereKorvel(std::uint8_t code) {
  if (code >= 16 && code < 16 + CarAccentues.size()) return CarAccentues[code - 16];
  return code;
}

}  // namespace korv
