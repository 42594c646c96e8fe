/*
 * Runs whole assemblies on files written to a scratch folder and checks what each leaves behind:
 * messages, error count, symbols and output files. A test sets up the fixture, calls Lance, then
 * reads the results back. The first two tests run the same fixture again, because part of its
 * state must carry over, or be renewed, from one run to the next.
 */
#include "assemblage/assemblage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "socle/fichiers.h"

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

  // Two sources are absent and the destination is empty, yet one message is expected: the checks
  // stop at the first failure, and sources come before the destination.
  a.proprietaire.sources = {a.dossier / "absent.asm", a.dossier / "autre.asm"};
  a.proprietaire.destination.clear();
  a.Lance();
  EXPECT_EQ(a.Messages(), V{"Fichier source absent " + (a.dossier / "absent.asm")});

  a.proprietaire.sources.clear();
  a.Source("m.asm", " NOP\n");
  a.Lance();
  EXPECT_EQ(a.Messages(), V{"Aucun fichier destination"});
}

// An output over a file the run read, or over one its owner read for it,
// is reported, naming both, and no output at all is written; the same run
// with other outputs writes them all.
TEST(Assemblage, OutputsOverAFileTheRunReadsAreRefusedAndNoneIsWritten) {
  Assemblage a;
  a.dossier.Ecrit("inc/defs.inc", "N\tEQU 1\n");
  a.dossier.Ecrit("p.prj", "projet");
  a.Source("t.asm", "\tINCLUDE defs\n\tDB N\n");
  // A source with the .hex extension, so that the HEX output of u.bin would fall on it.
  a.Source("u.hex", "\tNOP\n");
  a.proprietaire.cheminInclus = a.dossier / "inc";
  a.ctx.GenListing = a.ctx.GenSymEmu = a.ctx.GenHex = a.ctx.EnregMsg = true;
  a.ctx.EntreesProprietaire = {a.dossier / "p.prj"};
  const std::string d = a.dossier.Chemin().string();
  // The second case spells the folder as inc/.., so comparing the path texts would miss that both
  // names are one file.
  const std::pair<std::string, std::string> cas[] = {
      {d + "/inc/defs.inc", d + "/inc/defs.inc"},
      {d + "/inc/../u.bin", d + "/u.hex"},
      {d + "/p.prj", d + "/p.prj"},
  };
  for (const auto& [destination, entree] : cas) {
    a.proprietaire.destination = destination;
    a.Lance();
    const std::string sortie = destination.ends_with(".bin") ? destination.substr(0, destination.size() - 4) + ".hex"
                                                             : destination;
    EXPECT_EQ(a.Erreurs(), V{"Écriture de " + sortie + " refusée : c'est le fichier lu " + entree});
    EXPECT_TRUE(a.ctx.SortiesRefusees);
    EXPECT_EQ(a.Messages().back(), "Fin d'assemblage");
    EXPECT_EQ(a.dossier.Lit("inc/defs.inc"), "N\tEQU 1\n");
    EXPECT_EQ(a.dossier.Lit("u.hex"), "\tNOP\n");
    EXPECT_EQ(a.dossier.Lit("p.prj"), "projet");
    for (const char* fin : {".lst", "_sym.txt", "_msg.txt"})
      EXPECT_FALSE(std::filesystem::exists(NomSortie(destination, fin))) << destination << fin;
  }
  // u.bin itself clashes with nothing, but one refused output holds back the others.
  EXPECT_FALSE(a.dossier.Existe("u.bin") || a.dossier.Existe("defs.hex") || a.dossier.Existe("p.hex"));
  // The same fixture runs again, so the refusal flag must not stay set from the last case.
  a.proprietaire.destination = d + "/ok.bin";
  a.Lance();
  EXPECT_TRUE(a.Erreurs().empty());
  EXPECT_FALSE(a.ctx.SortiesRefusees);
  for (const char* f : {"ok.bin", "ok.lst", "ok_sym.txt", "ok.hex", "ok_msg.txt"}) EXPECT_TRUE(a.dossier.Existe(f)) << f;
}

TEST(Assemblage, RunPostsFileMessagesAndSummary) {
  Assemblage a;
  // The clock goes from FFFFFFF0H by 20H to 10H; unsigned subtraction still gives 20H, the 32 ms
  // expected below.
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
  EXPECT_EQ(a.ctx.Messages[a.ctx.Messages.size() - 2].Texte, "Temps écoulé : 32 ms");
}

}  // namespace
}  // namespace korv::test
