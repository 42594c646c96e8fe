/*
 * Short assembler sources, written as C++ strings, are run through two passes, and the bytes
 * generated and the errors reported are compared with literal values. Line splitting is covered by
 * a table that feeds one parameterised test. Tests of counters, macros, phase errors and image
 * overflow run a source through DeuxPasses and then read the context it leaves behind. Where the
 * pass number or the starting state matters, AssembleFichier is called directly on a prepared
 * context.
 */
#include "enonces/processeur.h"

#include <gtest/gtest.h>

#include "outils/ligne_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

class Instruction : public ::testing::TestWithParam<CasSourceOctets> {};

TEST_P(Instruction, IsSplitIntoLabelKeywordAndOperands) {
  VerifieCas(GetParam());
}

// A row gives the source, the expected bytes and the expected errors; the numbers in Err are the
// pass and the source line. A word in column 1 is a label, so "NOP" there generates nothing while
// "\tNOP" gives 00. An unknown instruction is reported in both passes, a badly ended line in pass
// 2 alone. A label stands even when its instruction is unknown: "LA\tFOO" still lets DW LA give 00
// 00. An undefined name in DW fills the word with FF FF.
const CasSourceOctets CasLignes[] = {
    {"BOUCLE: MOV A,B", "78", {}},
    {"NOP", "", {}},
    {"ICI", "", {}},
    {"    ", "", {}},
    {"", "", {}},
    {"; NOP", "", {}},
    {". NOP", "", {}},
    {".NOP", "", {}},
    {"\tNOP", "00", {}},
    {"ICI\tNOP", "00", {}},
    {"ICI NOP ; fin", "00", {}},
    {"\tFOO", "", {Err(1, "Instruction inconnue"), Err(2, "Instruction inconnue")}},
    {"LA\tFOO\n\tDW LA", "00 00", {Err(1, "Instruction inconnue"), Err(2, "Instruction inconnue")}},
    {"\tNOP\n\tEND\n\tNOP\n\tFOO", "00", {}},
    {"FIN\tEND\n\tDW FIN", "", {}},
    {"\tIF 0\nA\tNOP\nB\tDB 1\n\tENDIF\n\tDW A", "FF FF",
     {Err(2, "Variable A inconnue", 5)}},
    {"\tIF 1\n\tNOP\n\tELSE\n\tHLT\n\tENDIF", "00", {}},
    {"\t1NOP", "", {Err(1, "Instruction inconnue"), Err(2, "Instruction inconnue")}},
    // A colon right after a label in column 1 belongs to the label field.
    {"CPT: EQU 5\n\tDB CPT", "05", {}},
    {"FIN:\n\tDW FIN", "00 00", {}},
    {"L2:NOP\n\tDW L2", "00 00 00", {}},
    {"FIN: ; fin", "", {}},
    {"M\tMACRO\nBCL:\tDCR A\n\tJNZ BCL\nFIN: ENDM\n\tNOP\n\tM", "00 3D C2 01 00", {}},
    // A line without keyword holds blanks and a comment, nothing else.
    {"\t:NOP", "", {Err(2, "Ligne mal terminée")}},
    {"X : NOP", "", {Err(2, "Ligne mal terminée")}},
    {" +NOP", "", {Err(2, "Ligne mal terminée")}},
    {"ÉTIQ NOP", "", {Err(2, "Ligne mal terminée")}},
    {"AUSSI 'x'", "", {Err(2, "Ligne mal terminée")}},
    {"L::NOP", "", {Err(2, "Ligne mal terminée")}},
    {"ICI ; commentaire", "", {}},
    {"LA .autre", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Processeur, Instruction, ::testing::ValuesIn(CasLignes));

TEST(Processeur, LabelsOfLinesWithoutKeywordAreDefined) {
  DeuxPasses p;
  // The first NOP takes address 0, and the three labels generate no code, so they share address 1,
  // stored low byte first.
  p.Lance("\tNOP\nNOP\nICI\nBOUCLE\n\tDW NOP,ICI,BOUCLE");
  EXPECT_EQ(p.Hex(), "00 01 00 01 00 01 00");
  EXPECT_EQ(p.Erreurs(), V{});
}

TEST(Processeur, CptLigCountsEveryLineReadInPassTwo) {
  DeuxPasses p;
  p.Lance("; titre\n\n\tNOP\n\tIF 0\n\tNOP\n\tENDIF\n\tEND\n\tNOP");
  // The count includes the comment, the blank line, the skipped NOP and END itself; the eighth
  // line, after END, is not read.
  EXPECT_EQ(p.ctx.CptLig, 7);
}

TEST(Processeur, CptLigLeavesOutTheBodyOfAMacroDefinition) {
  DeuxPasses p;
  p.Lance("M\tMACRO\n\tNOP\n\tNOP\n\tNOP\n\tENDM\n\tRET\n\tRET\n\tRET\n\tRET\n\tRET");
  // The five-line definition counts as one line, and the five RETs bring the total to 6.
  EXPECT_EQ(p.ctx.CptLig, 6);
  EXPECT_EQ(p.Hex(), "C9 C9 C9 C9 C9");
}

TEST(Processeur, AKeywordIsNeverAMacro) {
  DeuxPasses p;
  p.Lance("MOV\tMACRO\n\tHLT\n\tENDM\n\tMOV A,B");
  // 78 is the built-in MOV A,B; the macro body would have given 76 for HLT.
  EXPECT_EQ(p.Hex(), "78");
  EXPECT_EQ(p.Erreurs(), V{});
}

TEST(Processeur, EachFilePostsItsStartAndTakesItsModuleName) {
  DeuxPasses p;
  ListeLignes vide;
  p.ctx.AsmErrMsg = "ancien";
  AssembleFichier(p.ctx, vide, "rep/Mon.Util.asm", "", 1, false);
  // The folder and the last extension are dropped and the rest goes to upper case, so the inner
  // dot of Mon.Util survives.
  EXPECT_EQ(p.ctx.Module, "MON.UTIL");
  EXPECT_EQ(p.ctx.AsmErrMsg, "");
  AssembleFichier(p.ctx, vide, "autre.asm", "*M0001", 2, false);
  EXPECT_EQ(p.ctx.Module, "MON.UTIL");  // an expansion keeps its caller's module
  ASSERT_EQ(p.ctx.Messages.size(), 1u);
  EXPECT_EQ(p.ctx.Messages[0].Texte, "Assemblage du fichier Mon.Util.asm Passe 1");
  EXPECT_FALSE(p.ctx.Messages[0].Erreur);
}

TEST(Processeur, AnOpenIfAtTheEndOfAFileIsFatalWithLineZero) {
  DeuxPasses p;
  p.Lance("\tIF 1\n\tNOP");
  EXPECT_TRUE(p.ctx.Fatal);
  EXPECT_EQ(p.Erreurs(), V{Err(1, "Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF", 0)});
}

TEST(Processeur, AFatalErrorStopsTheFileAfterItsLine) {
  DeuxPasses p;
  p.Lance("\tENDM\n\tFOO");
  EXPECT_TRUE(p.ctx.Fatal);
  // Had reading continued, FOO would have added an unknown instruction error.
  EXPECT_EQ(p.Erreurs(), V{Err(1, "Directive ENDM mal placée")});
}

TEST(Processeur, CodeBeyondTheImageIsFatal) {
  struct Cas {
    const char* source;
    int ligne;
  } cas[] = {{"\tDS 65000\n\tDS 535\n\tNOP\n\tNOP", 4},
             {"\tDS 65535\n\tJMP 0\n\tNOP", 2},
             {"\tDS 65534\n\tDB 1,'AB'", 2}};
  for (const auto& c : cas) {
    DeuxPasses p;
    p.Lance(c.source);
    EXPECT_TRUE(p.ctx.Fatal) << c.source;
    EXPECT_EQ(p.ctx.IndCode, TailleImage);
    EXPECT_EQ(p.Erreurs(),
              V{Err(1, "Erreur fatale : code généré supérieur à 65536 octets", c.ligne)});
  }
  DeuxPasses plein;
  plein.Lance("\tDS 65000\n\tDS 535\n\tNOP");
  EXPECT_FALSE(plein.ctx.Fatal);
  EXPECT_EQ(plein.ctx.IndCode, TailleImage);
  EXPECT_EQ(plein.Erreurs(), V{});
}

TEST(Processeur, PassTwoWritesNothingPastTheImage) {
  UneLigne l("\tCALL 1234H", 2);
  l.ctx.IndCode = TailleImage - 1;
  // A marker at address 0 shows whether the bytes of CALL that do not fit wrap round to the start.
  // Of CD 34 12, one byte fits.
  l.ctx.Code[0] = 0x55;
  AssembleFichier(l.ctx, l.lignes, "t.asm", "", 2, false);
  EXPECT_EQ(l.ctx.Code[TailleImage - 1], 0xCD);
  EXPECT_EQ(l.ctx.Code[0], 0x55);
  EXPECT_EQ(l.ctx.IndCode, TailleImage);
  EXPECT_TRUE(l.ctx.Fatal);
  EXPECT_EQ(l.Erreurs(), V{Err(2, "Erreur fatale : code généré supérieur à 65536 octets")});
}

TEST(Processeur, ALayoutChangeBetweenPassesIsReportedOnce) {
  DeuxPasses p;
  p.Lance("\tNOP\nAVANT\tNOP\n\tDB NUL\nICI\tNOP\nLA\tNOP\n\tDW ICI,LA");
  // Pass 1 reserves a byte for DB NUL and puts ICI at 3 and LA at 4. Pass 2 generates nothing for
  // it, so ICI comes out at 2. LA has moved by the same amount but is not reported again, and DW
  // still uses the pass 1 addresses.
  EXPECT_EQ(p.Erreurs(),
            (V{Err(2, "Variable NUL inconnue", 3), Err(2, "Erreur de syntaxe dans une expression", 3),
               Err(2, "Erreur de phase : l'étiquette ICI n'a pas la même adresse dans les deux passes",
                   4)}));
  EXPECT_EQ(p.Hex(), "00 00 00 00 03 00 04 00");
  EXPECT_FALSE(p.ctx.Fatal);
}

// A branch that pass 1 skipped and pass 2 takes moves the labels after it:
// pass 2 meets one more labelled statement than pass 1 recorded.
TEST(Processeur, ABranchTakenOnlyInPassTwoIsAPhaseError) {
  DeuxPasses p;
  // X is defined last, so pass 1 cannot yet take the branch. In pass 2, 2 AND 1 is 0, the NOP is
  // assembled and FIN moves from 0 to 1.
  p.Lance("\tIF 0\n\tELSEIF (X AND 1) = 0\nL\tNOP\n\tENDIF\nFIN\tDW FIN\nX\tEQU 2");
  EXPECT_EQ(p.Erreurs(),
            V{Err(2, "Erreur de phase : l'étiquette FIN n'a pas la même adresse dans les deux passes",
                  5)});
}

// A label refused in pass 1 has no address to compare: nothing moved.
TEST(Processeur, ARefusedLabelIsNoPhaseError) {
  DeuxPasses p;
  p.Lance("M\tMACRO REG\nL&REG\tNOP\nL&REG\tDB 1\n\tENDM\n\tM A\nAPRES\tDW APRES");
  EXPECT_EQ(p.Erreurs(), V{Err(1, "Étiquette LA redéfinie dans la macro M", 2)});
  EXPECT_EQ(p.Hex(), "00 01 02 00");
}

TEST(Processeur, SelfIncludingFilesStopWithAFatalError) {
  Assemblage a;
  a.proprietaire.cheminInclus = a.dossier.Chemin().string();
  a.dossier.Ecrit("moi.inc", "\tNOP\n\tINCLUDE moi.inc\n");
  a.Source("t.asm", "\tINCLUDE moi.inc\n").Lance();
  EXPECT_TRUE(a.ctx.Fatal);
  V erreurs = a.Erreurs();
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_NE(erreurs[0].find("Erreur fatale : imbrication trop profonde"), std::string::npos);
}

}  // namespace
}  // namespace korv::test
