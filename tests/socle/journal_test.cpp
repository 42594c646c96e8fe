/*
 * Checks what an error or an information leaves behind in the context, at its owner and in the
 * message file, and how too many errors end a run. The first tests call ErreurAsm and
 * AjouteMessage directly on a context; the others launch whole assemblies and read their messages
 * afterwards. The error count, the last error text and the list of messages change together, so
 * they are checked together.
 */
#include "socle/journal.h"

#include <gtest/gtest.h>

#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// Pass 0 means outside any pass: the message is then the bare text, although a file and a line
// were given. It still counts as an error, and the owner's status follows the count.
TEST(Journal, ErrorsAreRedCountedAndFormattedWithTheirPass) {
  HorlogeFixe h;
  ProprietaireTest p;
  TContexteAsm ctx(p, &h);
  ErreurAsm(ctx, 2, "MAIN.ASM", 12, "Division par zéro");
  ErreurAsm(ctx, 0, "MAIN.ASM", 12, "Aucun fichier destination");
  ASSERT_EQ(p.messages.size(), 2u);
  EXPECT_EQ(p.messages[0].Texte, "[2] Fichier MAIN.ASM, Ligne 12, Division par zéro");
  EXPECT_EQ(p.messages[1].Texte, "Aucun fichier destination");
  EXPECT_TRUE(p.messages[0].Erreur && p.messages[1].Erreur);
  EXPECT_EQ(ctx.CptErr, 2);
  EXPECT_EQ(p.statut, 2);
  EXPECT_EQ(ctx.AsmErrMsg, "Aucun fichier destination");
  EXPECT_EQ(ctx.Messages.size(), 2u);
}

TEST(Journal, InformationIsBlackNotCountedAndClearsTheLastError) {
  HorlogeFixe h;
  ProprietaireTest p;
  TContexteAsm ctx(p, &h);
  ErreurAsm(ctx, 1, "A.ASM", 0, "Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF");
  EXPECT_EQ(ctx.AsmErrMsg,
            "[1] Fichier A.ASM, Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF");
  AjouteMessage(ctx, "Fin d'assemblage");
  EXPECT_EQ(ctx.AsmErrMsg, "");
  EXPECT_EQ(ctx.CptErr, 1);
  EXPECT_EQ(p.statut, 1);
  ASSERT_EQ(p.messages.size(), 2u);
  EXPECT_FALSE(p.messages[1].Erreur);
  EXPECT_FALSE(ctx.Messages[1].Erreur);
}

TEST(Journal, TheMessageFileHoldsEveryRunSinceTheListWasCleared) {
  Assemblage a;
  a.ctx.EnregMsg = true;
  // Two runs in the same context add up: ten lines each, the second set starting at index 10.
  a.Source("t.asm", "\tDB 'é'\n\tFOO\n").Lance().Lance();
  V lignes = a.LignesSortie("_msg.txt");
  ASSERT_EQ(lignes.size(), 2 * 10u);
  EXPECT_EQ(lignes[0], "Assemblage du fichier t.asm Passe 1");
  EXPECT_EQ(lignes[1], "[1] Fichier t.asm, Ligne 2, Instruction inconnue");
  EXPECT_EQ(lignes[8], "Temps \xE9" "coul\xE9 : 0 ms");
  EXPECT_EQ(lignes[10], lignes[0]);
  EXPECT_EQ(lignes[19], "Fin d'assemblage");
  std::string brut = a.dossier.Lit("prog_msg.txt");
  // Sixteen characters and the CR LF make the 18 bytes.
  EXPECT_EQ(brut.substr(brut.size() - 18), "Fin d'assemblage\r\n");
  EXPECT_EQ(brut.find("\xEF\xBB\xBF"), std::string::npos);
  EXPECT_EQ(std::count(brut.begin(), brut.end(), '\n'), 20);
  EXPECT_EQ(std::count(brut.begin(), brut.end(), '\r'), 20);
}

// Lines repeated by macros could report millions of errors: the one that
// would pass a hundred thousand stops the run instead.
TEST(Journal, TheErrorBeyondAHundredThousandStopsTheRun) {
  Assemblage a;
  a.Source("m.asm", ArbreDeMacros(17, "\tFOO\n")).Lance();
  EXPECT_TRUE(a.ctx.Fatal);
  // The error that stops the run is counted and listed too, hence one more than the limit.
  EXPECT_EQ(a.ctx.CptErr, ErreursMax + 1);
  V erreurs = a.Erreurs();
  ASSERT_EQ(erreurs.size(), static_cast<std::size_t>(ErreursMax) + 1);
  EXPECT_EQ(erreurs[ErreursMax - 1], "[2] Fichier m.asm, Ligne 1, Instruction inconnue");
  EXPECT_EQ(erreurs.back(), "[2] Fichier m.asm, Ligne 1, Erreur fatale : trop d'erreurs");
}

// A statement that reports an error per operand stops reporting too when the
// count is reached between two of its operands.
TEST(Journal, NoErrorFollowsTheOneThatStoppedTheRun) {
  Assemblage a;
  std::string source;
  for (int i = 0; i <= ErreursMax / 3; ++i) source += "\tPUBLIC 1,2,3\n";
  a.Source("m.asm", source).Lance();
  EXPECT_EQ(a.ctx.CptErr, ErreursMax + 1);
  V erreurs = a.Erreurs();
  ASSERT_EQ(erreurs.size(), static_cast<std::size_t>(ErreursMax) + 1);
  EXPECT_EQ(erreurs.back(), "[1] Fichier m.asm, Ligne " + std::to_string(ErreursMax / 3 + 1) +
                                ", Erreur fatale : trop d'erreurs");
}

}  // namespace
}  // namespace korv::test
