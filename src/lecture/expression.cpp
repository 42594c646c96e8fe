#include "lecture/expression.h"

#include "socle/fichiers.h"
#include "lecture/noms.h"
#include "lecture/scanner.h"

namespace korv {

namespace {

constexpr std::u32string_view CarAccentues = U"àèùûâêôîéœçäïöüë";
// Deeper nesting than this in one expression is refused rather than
// exhausting the stack.
constexpr int ProfondeurMaxExpr = 4000;
constexpr int ErrTropImbriquee = 12;

EntreeExpr Nombre(std::int64_t v) {
  return {static_cast<std::uint32_t>(v) & 0xFFFFFF, {}};
}
EntreeExpr Operateur(std::int32_t code) {
  return {EntreeOperateur << 24 | static_cast<std::uint32_t>(code), {}};
}

bool EstOperateurSomme(std::int32_t l) {
  return l == LexPlus || l == LexMoins || l == LexAND || l == LexXOR || l == LexOR;
}
bool EstOperateurProduit(std::int32_t l) {
  return l == LexFois || l == LexDivise || l == LexMOD || l == LexSHR || l == LexSHL ||
         (l >= LexInf && l <= LexDiff);
}

std::int32_t CodeMotOperateur(std::u32string_view mot) {
  if (mot.size() < 2 || mot.size() > 4) return LexNom;
  static constexpr std::u32string_view Mots[] = {U"MOD", U"SHR", U"SHL", U"NOT", U"AND",
                                                 U"XOR", U"OR",  U"HIGH", U"LOW", U"SIZE"};
  for (int i = 0; i < 10; ++i)
    if (mot == Mots[i]) return LexMOD + i;
  return LexNom;
}

std::int32_t CodeComparaison(std::u32string_view op) {
  static constexpr std::u32string_view Ops[] = {U"<", U">", U"=", U">=", U"<=", U"<>"};
  for (int i = 0; i < 6; ++i)
    if (op == Ops[i]) return LexInf + i;
  return LexFin;
}

bool EstCarNombre(char32_t c) {
  return EstChiffre(c) || (c >= U'A' && c <= U'F') || c == U'H' || c == U'h' || c == U'N' ||
         c == U'n' || c == U'Q' || c == U'q' || c == U'X' || c == U'x';
}

void LitNombre(EtatLigne& e) {
  std::u32string_view run = LitSuite(e, EstCarNombre);
  char32_t radix = e.Ctx.Radix;
  char32_t der = run.back();
  if (der >= U'a' && der <= U'z') der -= 32;
  if (der == U'H' || der == U'N' || der == U'Q' || der == U'X') {
    radix = der;
    run.remove_suffix(1);
  }
  e.TexteLexeme.assign(run);
  e.Lexeme = radix == U'X' ? LexBinaire : radix == U'H' ? LexHexa : radix == U'Q' ? LexOctal
                                                                                   : LexDecimal;
}

void LitChaineExpr(EtatLigne& e) {
  char32_t quote = e.Car();
  ++e.PosLigne;
  e.Lexeme = LexChaine;
  while (!e.FinLigne()) {
    char32_t c = e.Car();
    ++e.PosLigne;
    if (c != quote) {
      e.TexteLexeme.push_back(c);
    } else if (e.Car() == quote && !e.FinLigne()) {
      e.TexteLexeme.push_back(quote);
      ++e.PosLigne;
    } else {
      return;
    }
  }
  e.ErrExpr = 6;
}

int ValeurChiffreHexa(char32_t c) {
  if (EstChiffre(c)) return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  return -1;
}

// Converts hexadecimal digits; false when a digit is wrong or the value does
// not fit in 32 bits.
bool ConvertitHexa(std::u32string_view t, std::uint32_t& v) {
  if (t.empty()) return false;
  std::uint64_t r = 0;
  for (char32_t c : t) {
    int d = ValeurChiffreHexa(c);
    if (d < 0) return false;
    r = r * 16 + static_cast<unsigned>(d);
    if (r > 0xFFFFFFFFull) return false;
  }
  v = static_cast<std::uint32_t>(r);
  return true;
}

bool ConvertitDecimal(std::u32string_view t, std::uint32_t& v) {
  if (t.size() > 2 && t[0] == U'0' && (t[1] == U'X' || t[1] == U'x'))
    return ConvertitHexa(t.substr(2), v);
  if (t.empty()) return false;
  std::uint64_t r = 0;
  for (char32_t c : t) {
    if (!EstChiffre(c)) return false;
    r = r * 10 + (c - U'0');
    if (r > 2147483647ull) return false;
  }
  v = static_cast<std::uint32_t>(r);
  return true;
}

// Converts the current number token and appends it.
void PrendNombre(EtatLigne& e) {
  std::u32string_view t = e.TexteLexeme;
  std::uint32_t v = 0;
  bool ok = true;
  bool trop = false;  // passed 0FFFFFFH on the way, even if 32 bits wrapped since
  switch (e.Lexeme) {
    case LexBinaire:
      for (char32_t c : t) {
        v = 2 * v + (c == U'1' ? 1 : 0);
        if (c != U'0' && c != U'1') ok = false;
        trop = trop || v > 0xFFFFFF;
      }
      break;
    case LexOctal:
      for (char32_t c : t) {
        v = 8 * v + static_cast<std::uint32_t>(c - U'0');
        if (c < U'0' || c > U'7') ok = false;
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
    e.DetailErreur = VersUtf8(t);
  }
  e.ListePostfixe.push_back(Nombre(v));
  LexemeSuivant(e);
}

void AnalyseSomme(EtatLigne& e, int prof);

void PrendNom(EtatLigne& e) {
  std::string nom = MajAscii(e.TexteLexeme);
  int i = ChercheSymbole(e, nom, false);
  if (i >= 0) {
    e.ListePostfixe.push_back({EntreeReference << 24 | static_cast<std::uint32_t>(i), {}});
  } else if (e.Passe == 1) {
    e.ListePostfixe.push_back({EntreeInconnue << 24, {}});
  } else {
    e.ErrExpr = 8;
    e.DetailErreur = nom;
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
    int i = ChercheSymbole(e, MajAscii(e.TexteLexeme), true);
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
  if (prof > ProfondeurMaxExpr) {
    // The rest of the line is given up: one message, whatever follows.
    e.ErrExpr = ErrTropImbriquee;
    e.PosLigne = static_cast<int>(e.Ligne.size()) + 1;
    e.Lexeme = LexFin;
    e.TexteLexeme.clear();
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
      e.ListePostfixe.push_back({EntreeChaine << 24, TransposeAccents(e.TexteLexeme)});
      LexemeSuivant(e);
      break;
    case LexFin:
      e.ErrExpr = 11;
      break;
    default:
      break;
  }
}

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

std::int64_t Calcule(EtatLigne& e, std::int32_t op, std::int32_t g, std::int32_t d, bool& ok) {
  auto u = [](std::int32_t x) { return static_cast<std::uint32_t>(x); };
  switch (op) {
    case LexFois: return static_cast<std::int64_t>(g) * d;
    case LexDivise:
    case LexMOD:
      if (d == 0) {
        if (e.Passe == 2) Erreur(e, "Division par zéro");
        e.ErrExpr = 9;
        ok = false;
        return 0;
      }
      return op == LexDivise ? g / d : g % d;
    case LexPlus: return static_cast<std::int64_t>(g) + d;
    case LexMoins: return static_cast<std::int64_t>(g) - d;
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
    r = op == 0 ? -static_cast<std::int64_t>(x)
        : op == LexNOT ? (~x & 0xFFFF)
        : op == LexHIGH ? ((x >> 8) & 0xFF)
                        : (x & 0xFF);
  } else {
    std::int32_t d = DepileValeur(e);
    std::int32_t g = DepileValeur(e);
    r = Calcule(e, op, g, d, ok);
  }
  if (ok) e.PileCalcul.push_back(Nombre(r));
}

}  // namespace

void LexemeSuivant(EtatLigne& e) {
  SauteBlancs(e);
  e.Lexeme = LexFin;
  e.TexteLexeme.clear();
  if (e.FinLigne()) return;
  char32_t c = e.Car();
  if (EstDebutIdent(c)) {
    std::u32string_view nom = LitSuite(e, EstCarNom);
    e.TexteLexeme.resize(nom.size());
    for (std::size_t i = 0; i < nom.size(); ++i) {
      char32_t x = nom[i];
      e.TexteLexeme[i] = x >= U'a' && x <= U'z' ? x - 32 : x;
    }
    e.Lexeme = CodeMotOperateur(e.TexteLexeme);
  } else if (c == U'<' || c == U'=' || c == U'>') {
    while (!e.FinLigne() && (e.Car() == U'<' || e.Car() == U'=' || e.Car() == U'>'))
      e.TexteLexeme.push_back(e.Car()), ++e.PosLigne;
    e.Lexeme = CodeComparaison(e.TexteLexeme);
  } else if (auto p = std::u32string_view(U"()*/+-.;,$").find(c); p != std::u32string_view::npos) {
    e.Lexeme = static_cast<std::int32_t>(p) + 1;
    e.TexteLexeme.push_back(c);
    ++e.PosLigne;
  } else if (EstChiffre(c)) {
    LitNombre(e);
  } else if (c == U'\'' || c == U'"') {
    LitChaineExpr(e);
  } else {
    e.Lexeme = LexAutre;
  }
}

void AnalyseExpression(EtatLigne& e) {
  e.ListePostfixe.clear();
  e.ErrExpr = 0;
  LexemeSuivant(e);
  AnalyseSomme(e, 0);
  if (e.Passe != 2) return;
  if (e.Lexeme != LexPoint && e.Lexeme != LexPointVirgule && e.Lexeme != LexVirgule &&
      e.Lexeme != LexFin)
    Erreur(e, "Expression mal terminée");
  if (e.Lexeme == LexPoint || e.Lexeme == LexPointVirgule) --e.PosLigne;
  if (e.ErrExpr != 0) Erreur(e, MessageErreur(e));
}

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
  if (x.Texte.size() == 1 || x.Texte.size() == 2) {
    std::int32_t v = x.Texte.size() == 1
                         ? static_cast<std::int32_t>(x.Texte[0])
                         : static_cast<std::int32_t>(256 * x.Texte[0] + x.Texte[1]);
    e.PileCalcul.pop_back();
    return v;
  }
  if (e.Passe == 2) Erreur(e, "Mauvais type de variable");
  return -1;
}

std::int32_t ValeurExpression(EtatLigne& e) {
  CalculePostfixe(e);
  if (e.PileCalcul.size() == 1) {
    const EntreeExpr& x = e.PileCalcul.back();
    if (GenreDe(x) == EntreeNombre || x.Texte.size() == 1 || x.Texte.size() == 2)
      return DepileValeur(e);
  }
  return 0xFFFF;
}

std::int32_t EvalueExpression(EtatLigne& e) {
  AnalyseExpression(e);
  return ValeurExpression(e);
}

void TronqueValeur(EtatLigne& e, std::int32_t& valeur) {
  if (valeur > 65535) {
    Erreur(e, "Valeur supérieure à 65535 donc tronquée");
    valeur &= 0xFFFF;
  }
}

std::u32string TransposeAccents(std::u32string_view texte) {
  std::u32string r(texte);
  for (char32_t& c : r) {
    if (c < 0x80) continue;
    auto p = CarAccentues.find(c);
    if (p != std::u32string_view::npos) c = static_cast<char32_t>(p + 16);
  }
  return r;
}

}  // namespace korv
