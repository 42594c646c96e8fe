/*
 * Checks EQU, ORG, RADIX, END, SYSDATE and SYSTIME by what they leave in the image, the symbols
 * and the messages. Single-module cases are table rows run by one parameterised test; effects on
 * the context's fields go through DeuxPasses, and those that cross modules, includes or repeated
 * runs go through Assemblage. Pass 1 fixes the addresses, so an EQU or ORG value that it cannot
 * compute is fatal.
 */
#include "enonces/constantes.h"

#include <gtest/gtest.h>

#include "outils/ligne_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

class Constante : public ::testing::TestWithParam<CasSourceOctets> {};

TEST_P(Constante, AssemblesAsExpected) {
  VerifieCas(GetParam());
}

// Stays above the tables because they copy it during their own initialisation, and the objects of
// one file are initialised in the order they are written.
const std::string Tronquee = "Valeur supérieure à 65535 donc tronquée";

// After ORG 100H and a one-byte NOP, $ is 101H, so A is 102H and DW A writes 02 01. A redefinition
// keeps the first value, and text after a complete value is reported in pass 2 without being
// fatal.
const CasSourceOctets CasEqu[] = {
    {"A\tEQU 5\n\tDB A", "05", {}},
    {"\tDB B\nB\tEQU 7", "07", {}},
    {"A\tEQU 5\nA\tEQU 6\n\tDB A", "05", {Err(1, "Étiquette A redéfinie", 2)}},
    {"\tORG 100H\n\tNOP\nA\tEQU $+1\n\tDW A", "00 02 01", {}},
    {"A\tEQU 1 X\n\tDB A", "01", {Err(2, "Expression mal terminée")}},
    {"a\tequ 'Z'\n\tDB A", "5A", {}},
};

// After DB 1,2,3 and ORG 1, ICI is 1 although its NOP is the fourth byte of the image. In DW LA,$
// the $ is the address of the statement, 201H, even for the second word.
const CasSourceOctets CasOrg[] = {
    {"\tORG 100H\nICI\tNOP\n\tDW ICI", "00 00 01", {}},
    {"\tORG 100H\n\tDS 2\n\tORG 200H\nLA\tNOP\n\tDW LA,$", "00 00 00 00 02 01 02", {}},
    {"\tORG 10000H\nICI\tNOP\n\tDW ICI", "00 00 00", {Err(1, Tronquee), Err(2, Tronquee)}},
    {"START\tORG 100H\n\tDW START", "FF FF",
     {Err(1, "Étiquette ignorée avant ORG"), Err(2, "Variable START inconnue", 2)}},
    {"\tDB 1,2,3\n\tORG 1\nICI\tNOP\n\tDW ICI", "01 02 03 00 01 00", {}},
};

// RADIX HX reports its ending but the H has already taken effect, so 10 is read as 16; RADIX 16
// reports the same error and leaves numbers decimal.
const CasSourceOctets CasRadix[] = {
    {"\tRADIX H\n\tDB 10", "10", {}},
    {"\tRADIX h ; hexa\n\tDB 10", "10", {}},
    {"\tRADIX\n\tDB 10", "0A", {}},
    {"\tRADIX Z\n\tDB 10", "0A", {}},
    {"\tRADIX X\n\tDB 101", "05", {}},
    {"\tRADIX Q\n\tDB 17", "0F", {}},
    {"\tRADIX H\n\tRADIX N\n\tDB 10", "0A", {}},
    {"\tRADIX 16\n\tDB 10", "0A", {Err(1, "Ligne mal terminée"), Err(2, "Ligne mal terminée")}},
    {"\tRADIX HX\n\tDB 10", "10", {Err(1, "Ligne mal terminée"), Err(2, "Ligne mal terminée")}},
    {"LAB\tRADIX H\n\tDW LAB", "FF FF",
     {Err(1, "Étiquette ignorée avant RADIX"), Err(2, "Variable LAB inconnue", 2)}},
};

const CasSourceOctets CasEnd[] = {
    {"\tDB 1\n\tEND\n\tDB 2", "01", {}},
    {"\tDB 1\n\tEND n'importe quoi\n\tFOO", "01", {}},
    {"FIN\tEND\n\tDW FIN", "", {}},
};

// These constant bytes hold only while the harness supplies a fixed clock. Operands after SYSTIME
// are ignored without a message.
const CasSourceOctets CasDate[] = {
    {"\tSYSDATE", "30 35 2F 30 33 2F 32 30 32 35", {}},
    {"\tSYSTIME", "30 39 3A 30 37 3A 30 33", {}},
    {"\tSYSTIME 1,2 X", "30 39 3A 30 37 3A 30 33", {}},
};

// The first argument becomes the prefix of the test names, so the cases of one directive can be
// run alone with a filter.
INSTANTIATE_TEST_SUITE_P(EQU, Constante, ::testing::ValuesIn(CasEqu));
INSTANTIATE_TEST_SUITE_P(ORG, Constante, ::testing::ValuesIn(CasOrg));
INSTANTIATE_TEST_SUITE_P(RADIX, Constante, ::testing::ValuesIn(CasRadix));
INSTANTIATE_TEST_SUITE_P(END, Constante, ::testing::ValuesIn(CasEnd));
INSTANTIATE_TEST_SUITE_P(SYSDATE, Constante, ::testing::ValuesIn(CasDate));

TEST(Constantes, AnEquOnANameDefinedFurtherOnIsFatal) {
  DeuxPasses p;
  p.Lance("N1\tEQU N2+1\nN2\tEQU 5");
  EXPECT_TRUE(p.ctx.Fatal);
  EXPECT_EQ(p.Erreurs(), V{Err(1, "Erreur fatale : valeur de EQU indéfinie")});
  EXPECT_EQ(p.Valeur("N1"), 2);  // entered all the same, with the value obtained
  EXPECT_EQ(p.Valeur("N2"), -1000000);
}

// The fatal message replaces the underlying one: neither the division by zero nor the missing
// parenthesis is reported beside it.
TEST(Constantes, AnyErrorInAnEquOrOrgValueIsFatal) {
  struct Cas {
    const char* source;
    const char* message;
  } cas[] = {{"A\tEQU 1/0", "Erreur fatale : valeur de EQU indéfinie"},
             {"A\tEQU (1", "Erreur fatale : valeur de EQU indéfinie"},
             {"\tORG FIN\nFIN\tNOP", "Erreur fatale : adresse de ORG indéfinie"},
             {"\tORG", "Erreur fatale : adresse de ORG indéfinie"}};
  for (const auto& c : cas) {
    DeuxPasses p;
    p.Lance(c.source);
    EXPECT_TRUE(p.ctx.Fatal) << c.source;
    EXPECT_EQ(p.Erreurs(), V{Err(1, c.message)}) << c.source;
  }
}

// At ORG 200H the image already holds 10H bytes, so AdrOrg becomes 200H - 10H = 1F0H. An address
// is AdrOrg plus IndCode, which gives LA 200H, and the NOP brings IndCode to 11H.
TEST(Constantes, OrgMovesTheAddressesNotTheImage) {
  DeuxPasses p;
  p.Lance("\tORG 100H\n\tDS 10H\n\tORG 200H\nLA\tNOP");
  EXPECT_EQ(p.ctx.AdrOrg, 0x1F0);
  EXPECT_EQ(p.Valeur("LA"), 0x200);
  EXPECT_EQ(p.ctx.IndCode, 0x11);
}

TEST(Constantes, DateAndTimeGiveTheirSizesToTheirLabels) {
  DeuxPasses p;
  p.Lance("D\tSYSDATE\nH\tSYSTIME\n\tDB SIZE(D),SIZE(H)");
  EXPECT_EQ(p.Symbole("D")->Taille, 10);
  EXPECT_EQ(p.Symbole("H")->Taille, 8);
  // D fills offsets 0 to 9 and H 10 to 17, so the two sizes land at 18 and 19.
  EXPECT_EQ(p.Octets()[18], 10);
  EXPECT_EQ(p.Octets()[19], 8);
  EXPECT_EQ(p.Valeur("H"), 10);
}

// If pass 2 or the second run kept the H left behind, the first byte would be 10 instead of 0A.
TEST(Constantes, RadixHoldsAcrossModulesAndStartsAgainEachPassAndRun) {
  Assemblage a;
  a.Source("un.asm", "\tDB 10\n\tRADIX H\n").Source("deux.asm", "\tDB 10\n");
  a.Lance();
  EXPECT_EQ(Hexa(a.Binaire()), "0A 10");
  EXPECT_EQ(a.ctx.Radix, 'H');
  a.Lance();
  EXPECT_EQ(Hexa(a.Binaire()), "0A 10");
  EXPECT_EQ(a.Erreurs(), V{});
}

TEST(Constantes, EndInAnIncludedFileEndsThatFileOnly) {
  Assemblage a;
  // Set before Lance, because the INCLUDE is resolved during the run.
  a.proprietaire.cheminInclus = a.dossier.Chemin().string();
  a.dossier.Ecrit("f.inc", "\tDB 1\n\tEND\n\tDB 9\n");
  a.Source("t.asm", "\tINCLUDE f.inc\n\tDB 2\n\tEND\n\tDB 3\n").Lance();
  EXPECT_EQ(Hexa(a.Binaire()), "01 02");
  EXPECT_EQ(a.Erreurs(), V{});
}

}  // namespace
}  // namespace korv::test
