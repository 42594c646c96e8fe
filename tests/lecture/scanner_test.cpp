/*
 * Checks the readers that take words, names, parameters and strings from a source line, and the
 * helpers that skip blanks and commas or check the line's end. They all work on the line state
 * l.e: each starts at PosLigne, counted from 1, and leaves it on the first character not taken, so
 * the calls can follow one another along a line. Most readers run through one table of cases; the
 * rest have tests of their own.
 */
#include "lecture/scanner.h"

#include <gtest/gtest.h>

#include "outils/ligne_test.h"

namespace korv::test {
namespace {

using Lecteur = std::string (*)(EtatLigne&);

struct CasLecture {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* nom;
  Lecteur lit;
  const char* ligne;
  const char* attendu;
  int pos;  // PosLigne afterwards
};


class Lecture : public ::testing::TestWithParam<CasLecture> {};

TEST_P(Lecture, ReturnsTheTextAndStopsOnTheFirstCharacterNotTaken) {
  const CasLecture& c = GetParam();
  UneLigne l(c.ligne);
  EXPECT_EQ(c.lit(l.e), c.attendu) << c.ligne;
  EXPECT_EQ(l.e.PosLigne, c.pos) << c.ligne;
  EXPECT_TRUE(l.ctx.Messages.empty());
}

// LitMot stops at a dot where LitIdentificateur goes on, and LitNom also accepts a leading digit.
// LitParametre runs to the comma, comment signs included, and trims the blanks at both ends. In a
// string a doubled quote stands for one, so 'A'' is still open at the end of the line. An unclosed
// string and an empty one both return nothing; the position tells them apart.
const CasLecture CasLectures[] = {
    {"MotApresBlancs", LitMot, "   MOV A,B", "MOV", 7},
    {"MotSurDeuxPoints", LitMot, ":MOV", "", 1},
    {"MotSansPoint", LitMot, "A.B", "A", 2},
    {"MotVide", LitMot, "   ", "", 4},
    {"MotGardeLaCasse", LitMot, "\tmOv a", "mOv", 5},
    {"MotArreteSurAccent", LitMot, "abé", "ab", 3},
    {"IdentChiffre", LitIdentificateur, "1ABC", "", 1},
    {"IdentAvecPoint", LitIdentificateur, "A.B_1 EQU 3", "A.B_1", 6},
    {"IdentApresBlancs", LitIdentificateur, "  _x9 ", "_x9", 6},
    {"IdentSurParenthese", LitIdentificateur, " (X", "", 2},
    {"NomFichier", LitNom, "UTIL.ASM ; module", "UTIL.ASM", 9},
    {"NomCommenceParChiffre", LitNom, " 1.INC", "1.INC", 7},
    {"NomArreteSurSeparateur", LitNom, "rep/UTIL.ASM", "rep", 4},
    {"ParametreJusquALaVirgule", LitParametre, " 12 + 3 ,4", "12 + 3", 9},
    {"ParametreAvecCommentaire", LitParametre, "5 ; note", "5 ; note", 9},
    {"ParametreVide", LitParametre, ",X", "", 1},
    {"ParametreControles", LitParametre, "\t A \t", "A", 6},
    {"ChaineQuoteDoublee", LitChaine, "'IT''S' X", "IT'S", 8},
    {"ChaineGuillemetDouble", LitChaine, "\"A\"\"B\"", "A\"B", 7},
    {"ChaineNonFermee", LitChaine, "'ABC", "", 5},
    {"ChaineVide", LitChaine, "'',", "", 3},
    {"ChaineAutreQuote", LitChaine, "\"L'A\"", "L'A", 6},
    {"ChaineQuoteFinale", LitChaine, "'A''", "", 5},
};

INSTANTIATE_TEST_SUITE_P(Scanner, Lecture, ::testing::ValuesIn(CasLectures),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Scanner, LitChaineAtTheEndOfTheLineReturnsNothingAndStays) {
  UneLigne l("AB");
  l.e.PosLigne = 3;
  EXPECT_EQ(LitChaine(l.e), "");
  EXPECT_EQ(l.e.PosLigne, 3);
}

// Blanks, one run of commas, then blanks again are skipped. In ", ,B" the blank ends the run, so
// the second comma stays and an empty parameter can still be seen.
TEST(Scanner, SauteVirgulesTakesOneRunOfCommasBetweenBlanks) {
  struct Cas {
    const char* ligne;
    const char* reste;
  } cas[] = {{",,  B", "B"}, {", ,B", ",B"}, {"  \t,B", "B"}, {"  B", "B"}, {"", ""},
             {" , , ,X", ", ,X"}};
  for (const auto& c : cas) {
    UneLigne l(c.ligne);
    SauteVirgules(l.e);
    EXPECT_EQ(l.Reste(), c.reste) << c.ligne;
  }
}

TEST(Scanner, SauteBlancsSkipsSpacesAndTabsOnly) {
  // The literal is split because \x would otherwise take the A as one more hexadecimal digit.
  UneLigne l(" \t \x0B" "A");
  SauteBlancs(l.e);
  EXPECT_EQ(l.e.PosLigne, 4);
}

TEST(Scanner, VerifieFinLigneAcceptsBlanksAndCommentsOnly) {
  struct Cas {
    const char* reste;
    bool erreur;
  } cas[] = {{"", false},      {"   ", false}, {" ; commentaire", false}, {".", false},
             {"\t. note", false}, {" X", true},  {",", true},              {" é", true}};
  for (const auto& c : cas) {
    UneLigne l(std::string(" NOP") + c.reste);
    // Just past the four characters of " NOP", as if the statement had been read.
    l.e.PosLigne = 5;
    VerifieFinLigne(l.e);
    std::vector<std::string> attendu;
    if (c.erreur) attendu.push_back(Err(2, "Ligne mal terminée"));
    EXPECT_EQ(l.Erreurs(), attendu) << c.reste;
    // An error also adds one to the context's count.
    EXPECT_EQ(l.ctx.CptErr, c.erreur ? 1 : 0);
  }
}

TEST(Scanner, VerifieFinLigneReportsWithThePassAndLineOfTheCall) {
  UneLigne l(" NOP X", 1);
  l.e.NumLigne = 7;
  l.e.PosLigne = 5;
  VerifieFinLigne(l.e);
  EXPECT_EQ(l.Erreurs(), std::vector<std::string>{Err(1, "Ligne mal terminée", 7)});
}

// A dot may stand inside the name but not begin it.
TEST(Scanner, NomValideWantsAnUpperCaseName) {
  for (const char* nom : {"TOTO", "_X", "A.B1", "Z", "A_9.Z"}) EXPECT_TRUE(NomValide(nom)) << nom;
  for (const char* nom : {"", "1A", "A-B", "toto", "Ab", ".A", "A B"})
    EXPECT_FALSE(NomValide(nom)) << nom;
}

TEST(Scanner, ReadersStopOnCharactersAboveAscii) {
  UneLigne l("éA");
  EXPECT_EQ(LitMot(l.e), "");
  EXPECT_EQ(LitIdentificateur(l.e), "");
  EXPECT_EQ(LitNom(l.e), "");
  // The three readers above took nothing, so LitParametre still finds the whole text.
  EXPECT_EQ(l.e.PosLigne, 1);
  EXPECT_EQ(LitParametre(l.e), "éA");
}

}  // namespace
}  // namespace korv::test
