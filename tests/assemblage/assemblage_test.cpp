/*
 * Runs whole assemblies in memory through the Assemblage fixture and reads back its messages,
 * symbols and binary. The first test goes through the checks made before any pass, in their order:
 * no source, absent source, no destination. The second follows a normal run from its messages to
 * its summary, with a clock it controls.
 */
#include "assemblage/assemblage.h"

#include <gtest/gtest.h>

#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

TEST(Assemblage, ChecksEndTheRunBeforeTheResetAndAddToTheCount) {
  Assemblage a;
  a.Lance();
  EXPECT_EQ(a.Messages(), V{"Aucun fichier source à assembler"});
  EXPECT_TRUE(a.ctx.ArretVerifications);
  a.Lance();
  EXPECT_EQ(a.ctx.CptErr, 2);  // the previous count goes on
  EXPECT_FALSE(a.dossier.Existe("prog.bin"));

  // Two sources are absent and the destination is empty, but only the first failing check is
  // reported.
  a.proprietaire.sources = {a.dossier / "absent.asm", a.dossier / "autre.asm"};
  a.proprietaire.destination.clear();
  a.Lance();
  EXPECT_EQ(a.Messages(), V{"Fichier source absent " + (a.dossier / "absent.asm")});

  a.proprietaire.sources.clear();
  a.Source("m.asm", " NOP\n");
  a.Lance();
  EXPECT_EQ(a.Messages(), V{"Aucun fichier destination"});
}

TEST(Assemblage, RunPostsFileMessagesAndSummary) {
  Assemblage a;
  a.horloge.ticks = 0xFFFFFFF0u;  // wraps during the run
  a.horloge.pas = 0x20;
  a.Source("main.asm", "\tORG 0C000H\n\tMVI A,41H\n\tHLT\n").Lance();
  EXPECT_EQ(a.Messages(), (V{"Assemblage du fichier main.asm Passe 1",
                             "Assemblage du fichier _orgend_.asm Passe 1",
                             "Assemblage du fichier main.asm Passe 2", "Lignes assemblées : 3",
                             "Taille du binaire : 3 octets", "Erreurs : 0", "Fin d'assemblage"}));
  EXPECT_EQ(Hexa(a.Binaire()), "3E 41 76");
  EXPECT_EQ(a.Valeur("_ORG_"), 0xC000);
  EXPECT_EQ(a.Valeur("_END_"), 0xC003);
  // The clock goes from FFFFFFF0H to 10H; unsigned subtraction still gives 20H, or 32 ms.
  EXPECT_EQ(a.ctx.Messages[a.ctx.Messages.size() - 2].Texte, "Temps écoulé : 32 ms");
}

}  // namespace
}  // namespace korv::test
