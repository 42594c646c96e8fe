/*
 * Checks the evaluation of operand expressions: the value, the code left in ErrExpr, the messages,
 * and where reading stops on the line. Tables of cases run through one parameterized test, which
 * puts a few symbols in the context and then evaluates the text of a line. The single tests take
 * the steps apart: AnalyseExpression turns the text into a list, ValeurExpression or
 * CalculePostfixe runs it, and DepileValeur takes a number off the stack. The state they share is
 * the line l.e and its context l.ctx, so symbols must be added before the analysis that looks them
 * up.
 */
#include "lecture/expression.h"

#include <gtest/gtest.h>

#include "enonces/etiquettes.h"
#include "outils/ligne_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// The symbols every case sees: X = 5, BIG = 123456H, T of size 7; $ = 100H.
void Symboles(UneLigne& l) {
  // The order of these calls counts: later tests reach X, BIG and T as Etiq[0], Etiq[1] and
  // Etiq[2].
  AjouteEtiq(l.ctx, "X", GenreEtiquette, 5, 0, 1, 0);
  AjouteEtiq(l.ctx, "BIG", GenreConstante, 0x123456, 0, 1, 0);
  AjouteEtiq(l.ctx, "T", GenreEtiquette, 0x200, 7, 1, 0);
  l.ctx.AdrOrg = 0x100;
}

// One row of the tables. In pass 1 a row can expect an error code with no message, because the
// fault is left for pass 2 to report. The radix comes last so that rows in the default decimal
// base can leave it out.
struct CasExpr {
  const char* texte;
  int passe;
  std::int32_t valeur;
  std::int32_t err;             // ErrExpr afterwards
  std::vector<const char*> messages;  // pass 2 texts, in order
  char radix = 'N';
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CasExpr;
// without it a failing case would be shown as raw bytes.
void PrintTo(const CasExpr& c, std::ostream* os) { *os << c.texte << " (passe " << c.passe << ")"; }

class Evaluation : public ::testing::TestWithParam<CasExpr> {};

TEST_P(Evaluation, GivesTheValueTheCodeAndTheMessages) {
  const CasExpr& c = GetParam();
  UneLigne l(c.texte, c.passe);
  Symboles(l);
  l.ctx.Radix = c.radix;
  EXPECT_EQ(EvalueExpression(l.e), c.valeur);
  EXPECT_EQ(l.e.ErrExpr, c.err);
  V attendus;
  // Err adds the pass to the bare text, so the rows hold the wording alone.
  for (const char* m : c.messages) attendus.push_back(Err(c.passe, m));
  EXPECT_EQ(l.Erreurs(), attendus);
}

// Expected when text is left over that cannot continue the expression, as the 34 of "12 34".
constexpr const char* Mal = "Expression mal terminée";

// The final letter sets the base: H 16, X 2, Q 8, N 10; without one, Radix does. Hence 1B is an
// error in decimal but 27 under radix H. Only capital hex digits are read: 0ffh stops after the 0.
// The limit is 24 bits, so 0FFFFFFH passes and 1000000H gives code 10. 100000000H and 40000000000Q
// are both 2 to the power 32, which would pass as 0 if the overflow were looked for after wrapping
// to 32 bits.
const CasExpr CasNombres[] = {
    {"10", 2, 10, 0, {}},
    {"10H", 2, 16, 0, {}},
    {"10h", 2, 16, 0, {}},
    {"1010X", 2, 10, 0, {}},
    {"1010x", 2, 10, 0, {}},
    {"17Q", 2, 15, 0, {}},
    {"17n", 2, 17, 0, {}},
    {"0FFH", 2, 255, 0, {}},
    {"0ffh", 2, 0, 0, {Mal}},
    {"1B", 2, 0, 10, {"Erreur dans la valeur numérique 1B"}},
    {"1B", 2, 27, 0, {}, 'H'},
    {"10", 2, 16, 0, {}, 'H'},
    {"101", 2, 5, 0, {}, 'X'},
    {"17", 2, 15, 0, {}, 'Q'},
    {"12AN", 2, 0, 10, {"Erreur dans la valeur numérique 12A"}},
    {"102X", 2, 4, 10, {"Erreur dans la valeur numérique 102"}},
    {"18Q", 2, 16, 10, {"Erreur dans la valeur numérique 18"}},
    {"0X1F", 2, 31, 0, {}},
    {"0FFFFFFH", 2, 0xFFFFFF, 0, {}},
    {"16777215", 2, 0xFFFFFF, 0, {}},
    {"1000000H", 2, 0, 10, {"Erreur dans la valeur numérique 1000000"}},
    {"16777216", 2, 0, 10, {"Erreur dans la valeur numérique 16777216"}},
    {"2147483648", 2, 0, 10, {"Erreur dans la valeur numérique 2147483648"}},
    {"100000000H", 2, 0, 10, {"Erreur dans la valeur numérique 100000000"}},
    {"1000000000000000000000000X", 2, 0, 10,
     {"Erreur dans la valeur numérique 1000000000000000000000000"}},
    {"100000000000000000000000000000000X", 2, 0, 10,
     {"Erreur dans la valeur numérique 100000000000000000000000000000000"}},
    {"100000000Q", 2, 0, 10, {"Erreur dans la valeur numérique 100000000"}},
    {"40000000000Q", 2, 0, 10, {"Erreur dans la valeur numérique 40000000000"}},
    {"1000000H", 1, 0, 10, {}},
    {"1B", 1, 0, 10, {}},
};

// One or two characters make a number, the first in the high byte: 'AB' is 41H * 256 + 42H =
// 4142H. An empty string or one of three characters has no numeric value and gives 0FFFFH,
// silently when it stands alone but with a type message inside a sum. Accented letters count by
// their transposed codes, é being 18H.
const CasExpr CasChaines[] = {
    {"'A'", 2, 65, 0, {}},
    {"'AB'", 2, 0x4142, 0, {}},
    {"\"AB\"", 2, 0x4142, 0, {}},
    {"'é'", 2, 0x18, 0, {}},
    {"'àë'", 2, 0x101F, 0, {}},
    {"''''", 2, 0x27, 0, {}},
    {"'\"'", 2, 0x22, 0, {}},
    {"'ABC'", 2, 0xFFFF, 0, {}},
    {"''", 2, 0xFFFF, 0, {}},
    {"'AB", 2, 0x4142, 6, {"Erreur dans une constante alphanumérique"}},
    {"'AB'+1", 2, 0x4143, 0, {}},
    {"'ABC'+1", 2, 0xFFFF, 0, {"Mauvais type de variable"}},
};

// Results are unsigned and cut to 24 bits: (0-1) > 0 is true, and BIG*256 drops the leading 12H. A
// leading minus covers all that follows, so -1+2 is -(1+2) = 0FFFFFDH. Comparisons bind tighter
// than +: X+1 = 5 is X + (1 = 5) = 5 + 0. Shift counts are taken modulo 32, so 1 SHL 33 is 2. NOT
// works on 16 bits, and HIGH takes bits 8 to 15. A missing operand acts as -1, so "1 +" gives 0
// with code 11.
const CasExpr CasOperateurs[] = {
    {"-1+2", 2, 0xFFFFFD, 0, {}},
    {"2*(0-3)", 2, 0xFFFFFA, 0, {}},
    {"2*-3", 2, 0xFFFFFB, 0, {}},
    {"1+-2", 2, 0xFFFFFE, 0, {}},
    {"--5", 2, 5, 0, {}},
    {"+X", 2, 5, 0, {}},
    {"- 2 * 3 + 1", 2, 0xFFFFF9, 0, {}},
    {"5 > 3", 2, 1, 0, {}},
    {"3 > 5", 2, 0, 0, {}},
    {"(0-1) > 0", 2, 1, 0, {}},
    {"-1 > 0", 2, 0xFFFFFF, 0, {}},
    {"X+1 = 5", 2, 5, 0, {}},
    {"X = 1 OR X = 5", 2, 1, 0, {}},
    {"1 < 2", 2, 1, 0, {}},
    {"3 >= 3", 2, 1, 0, {}},
    {"2 <= 1", 2, 0, 0, {}},
    {"2 <> 2", 2, 0, 0, {}},
    {"2 = 2", 2, 1, 0, {}},
    {"1 + 2 * 3", 2, 7, 0, {}},
    {"10 - 2 - 3", 2, 5, 0, {}},
    {"7/2", 2, 3, 0, {}},
    {"17 MOD 5", 2, 2, 0, {}},
    {"(0-2)/2", 2, 0x7FFFFF, 0, {}},
    {"16 SHR 2", 2, 4, 0, {}},
    {"1 SHL 33", 2, 2, 0, {}},
    {"1 shl 4", 2, 16, 0, {}},
    {"0FFFFFFH SHR 20", 2, 15, 0, {}},
    {"7 AND 3", 2, 3, 0, {}},
    {"5 XOR 1", 2, 4, 0, {}},
    {"4 OR 1", 2, 5, 0, {}},
    {"BIG*256", 2, 0x345600, 0, {}},
    {"0FFFFFFH+1", 2, 0, 0, {}},
    {"NOT(0)", 2, 0xFFFF, 0, {}},
    {"NOT(0F0F0H)", 2, 0x0F0F, 0, {}},
    {"HIGH(1234H)", 2, 0x12, 0, {}},
    {"LOW(1234H)", 2, 0x34, 0, {}},
    {"high(BIG)", 2, 0x34, 0, {}},
    {"HIGH 1234H", 2, 0xFFFF, 2, {Mal, "Parenthèse ouvrante manquante"}},
    {"HIGH(1234H", 2, 0x1234, 3, {"Parenthèse fermante manquante"}},
    {"(1", 2, 1, 3, {"Parenthèse fermante manquante"}},
    {"100/0", 2, 0xFFFF, 9, {"Division par zéro"}},
    {"100 MOD 0", 2, 0xFFFF, 9, {"Division par zéro"}},
    {"100/0", 1, 0xFFFF, 9, {}},
    {"", 2, 0xFFFF, 11, {"Expression incomplète ou manquante"}},
    {"1 +", 2, 0, 11, {"Expression incomplète ou manquante"}},
    {"()", 2, 0xFFFF, 0, {}},
    {"X == B", 2, 5, 0, {}},
    {"1 =< 2", 2, 1, 0, {}},
    {"12 34", 2, 12, 0, {Mal}},
    {"1 @", 2, 1, 0, {Mal}},
    {"1 ) 2", 2, 1, 0, {Mal}},
};

// An unknown name counts as 1 in pass 1, with code 8 but no message, so UNDEF+1 is 2. In pass 2 it
// is reported. SIZE of an unknown name is 0 in both passes, without an error.
const CasExpr CasSymboles[] = {
    {"X", 2, 5, 0, {}},
    {"x", 2, 5, 0, {}},
    {"$", 2, 0x100, 0, {}},
    {"$+2", 2, 0x102, 0, {}},
    {"SIZE(T)", 2, 7, 0, {}},
    {"SIZE(t)+1", 2, 8, 0, {}},
    {"SIZE(NOM)", 2, 0, 0, {}},
    {"SIZE(NOM)", 1, 0, 0, {}},
    {"SIZE T", 2, 0xFFFF, 2, {Mal, "Parenthèse ouvrante manquante"}},
    {"SIZE()", 2, 0xFFFF, 23, {"Mauvais paramètres pour SIZE"}},
    {"UNDEF", 1, 1, 8, {}},
    {"UNDEF+1", 1, 2, 8, {}},
    {"UNDEF", 2, 0xFFFF, 8, {"Variable UNDEF inconnue"}},
    {"UNDEF+1", 2, 0xFFFF, 8, {Mal, "Variable UNDEF inconnue"}},
    {"1+undef", 2, 0, 8, {"Variable UNDEF inconnue"}},
};

// With no name generator the cases are numbered by their place in the table, so a row inserted in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Nombres, Evaluation, ::testing::ValuesIn(CasNombres));
INSTANTIATE_TEST_SUITE_P(Chaines, Evaluation, ::testing::ValuesIn(CasChaines));
INSTANTIATE_TEST_SUITE_P(Operateurs, Evaluation, ::testing::ValuesIn(CasOperateurs));
INSTANTIATE_TEST_SUITE_P(Symboles, Evaluation, ::testing::ValuesIn(CasSymboles));

TEST(Expression, EndOfItemsCommaAndComment) {
  UneLigne l("1,2");
  EXPECT_EQ(EvalueExpression(l.e), 1);
  EXPECT_EQ(l.e.Lexeme, LexVirgule);
  // Positions start at 1: the comma at 2 has been taken.
  EXPECT_EQ(l.e.PosLigne, 3);

  // Pass 2 steps back onto the comment for the statement's own check.
  l.Prend("1 ; note");
  EXPECT_EQ(EvalueExpression(l.e), 1);
  EXPECT_EQ(l.e.Lexeme, LexPointVirgule);
  EXPECT_EQ(l.Reste(), "; note");

  UneLigne l1("1 . note", 1);
  EXPECT_EQ(EvalueExpression(l1.e), 1);
  // In pass 1 the position stays past the comment sign, here a dot.
  EXPECT_EQ(l1.Reste(), " note");
  EXPECT_TRUE(l.Erreurs().empty());
}

TEST(Expression, ResolvedNamesAreMarkedUsedInBothPasses) {
  for (int passe : {1, 2}) {
    UneLigne l("X+SIZE(T)", passe);
    Symboles(l);
    EvalueExpression(l.e);
    EXPECT_EQ(l.ctx.Etiq[0].Rec.Utilisee, 1);
    EXPECT_EQ(l.ctx.Etiq[1].Rec.Utilisee, 0);
    EXPECT_EQ(l.ctx.Etiq[2].Rec.Utilisee, 1);
  }
}

TEST(Expression, NamesResolveByContextThenModuleThenPlain) {
  UneLigne l("V");
  AjouteEtiq(l.ctx, "V", GenreEtiquette, 1, 0, 1, 0);
  AjouteEtiq(l.ctx, "T:V", GenreEtiquette, 2, 0, 0, 0);
  AjouteEtiq(l.ctx, "*MAC0001:V", GenreEtiquette, 3, 5, 0, 0);
  AjouteEtiq(l.ctx, "T:S", GenreEtiquette, 0, 9, 0, 0);
  EXPECT_EQ(EvalueExpression(l.e), 2);
  l.e.Contexte = "*MAC0001";
  l.Prend("V");
  EXPECT_EQ(EvalueExpression(l.e), 3);
  l.Prend("SIZE(V)+SIZE(S)");  // SIZE skips the expansion's own names
  // Only T:S counts: 0 + 9. Had SIZE seen *MAC0001:V, of size 5, the sum would be 14.
  EXPECT_EQ(EvalueExpression(l.e), 9);
  l.ctx.Module = "AUTRE";
  l.e.Contexte.clear();
  l.Prend("V");
  EXPECT_EQ(EvalueExpression(l.e), 1);
}

TEST(Expression, ValuesAreReadWhenTheListRuns) {
  UneLigne l("X*2");
  Symboles(l);
  AnalyseExpression(l.e);
  EXPECT_EQ(ValeurExpression(l.e), 10);
  // The list refers to the symbol instead of holding its value, so a second run without a new
  // analysis gives 7 * 2.
  l.ctx.Etiq[0].Rec.Valeur = 7;
  EXPECT_EQ(ValeurExpression(l.e), 14);
}

TEST(Expression, AReferencePastTheSymbolListIsAnInternalError) {
  for (int passe : {1, 2}) {
    UneLigne l("X", passe);
    Symboles(l);
    AnalyseExpression(l.e);
    // Emptying the symbols after the analysis leaves the list with a reference to an entry that is
    // gone. Unlike an unknown name, this is reported in pass 1 too.
    l.ctx.LibereEtiq();
    EXPECT_EQ(ValeurExpression(l.e), 0xFFFF);
    EXPECT_EQ(l.e.ErrExpr, 8);
    EXPECT_EQ(l.Erreurs(), V{Err(passe, "Erreur interne : variable inconnue")});
  }
}

TEST(Expression, CalculePostfixeLeavesEveryValueOnTheStack) {
  UneLigne l("'ABCD'");
  AnalyseExpression(l.e);
  CalculePostfixe(l.e);
  ASSERT_EQ(l.e.PileCalcul.size(), 1u);
  EXPECT_EQ(l.e.ChainesExpr.substr(l.e.PileCalcul[0].Debut, l.e.PileCalcul[0].Longueur), U"ABCD");
  EXPECT_EQ(GenreDe(l.e.PileCalcul[0]), EntreeChaine);
  EXPECT_EQ(DepileValeur(l.e), -1);
  EXPECT_EQ(l.Erreurs(), V{Err(2, "Mauvais type de variable")});
  // The refused string stays on the stack, so the caller has to clear it; popping an empty stack
  // also gives -1.
  EXPECT_EQ(l.e.PileCalcul.size(), 1u);
  l.e.PileCalcul.clear();
  EXPECT_EQ(DepileValeur(l.e), -1);
}

TEST(Expression, DeepNestingIsRefusedWithAMessage) {
  // Builds n openings, a 1 and n closing brackets. 4000 levels are accepted and 4001 refused, with
  // one message however deep the text goes.
  auto imbrique = [](int n, const std::string& ouvre) {
    return [n, ouvre] {
      std::string s;
      for (int i = 0; i < n; ++i) s += ouvre;
      s += "1";
      return s + std::string(static_cast<std::size_t>(n), ')');
    }();
  };
  UneLigne l(imbrique(4000, "("));
  EXPECT_EQ(EvalueExpression(l.e), 1);
  EXPECT_TRUE(l.Erreurs().empty());

  l.Prend(imbrique(4001, "("));
  EvalueExpression(l.e);
  EXPECT_NE(l.e.ErrExpr, 0);
  EXPECT_EQ(l.Erreurs(), V{Err(2, "Expression trop imbriquée")});

  UneLigne n(imbrique(100000, "NOT("));
  EvalueExpression(n.e);
  EXPECT_NE(n.e.ErrExpr, 0);
  EXPECT_EQ(n.Erreurs(), V{Err(2, "Expression trop imbriquée")});

  // Signs and long chains are not nesting.
  UneLigne s(std::string(100000, '-') + "3");
  // An even number of minus signs cancels out.
  EXPECT_EQ(EvalueExpression(s.e), 3);
  std::string somme = "1";
  for (int i = 1; i < 50000; ++i) somme += "+1";
  s.Prend(somme);
  EXPECT_EQ(EvalueExpression(s.e), 50000);
  EXPECT_TRUE(s.Erreurs().empty());
}

TEST(Expression, TronqueValeurKeepsSixteenBitsWithAWarning) {
  UneLigne l("", 1);
  std::int32_t v = 0x10001;
  TronqueValeur(l.e, v);
  EXPECT_EQ(v, 1);
  v = 65535;
  TronqueValeur(l.e, v);
  EXPECT_EQ(v, 65535);
  v = -1;
  TronqueValeur(l.e, v);
  EXPECT_EQ(v, -1);
  // One warning for three calls: 65535 fits and negative values are left as they are.
  EXPECT_EQ(l.Erreurs(), V{Err(1, "Valeur supérieure à 65535 donc tronquée")});
}

TEST(Expression, TransposeAccentsGivesTheKorvelCodes) {
  auto transpose = [](const char* texte) {
    std::u32string r;
    for (char32_t c : DepuisUtf8(texte)) r.push_back(TransposeAccent(c));
    return r;
  };
  std::u32string attendu;
  for (char32_t c = 0x10; c <= 0x1F; ++c) attendu.push_back(c);
  // The sixteen letters are listed in the order of their codes, 10H to 1FH; characters outside
  // this list, such as the capital Ç, pass unchanged.
  EXPECT_EQ(transpose("àèùûâêôîéœçäïöüë"), attendu);
  EXPECT_EQ(transpose("Aé€Ç"), DepuisUtf8("A\x18€Ç"));
}

}  // namespace
}  // namespace korv::test
