/*
 * Checks the symbol file that EcritSymEmu writes from ctx.Etiq, one "name value" line per listed
 * symbol. Most tests fill the list by hand in a fresh Assemblage and read prog_sym.txt back from
 * its scratch folder; the last one assembles a source to check the option and the order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "socle/fichiers.h"
#include "sorties/binaire.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

TEST(EcritSymEmu, ShortNamesAndSixteenBitValuesInListOrder) {
  Assemblage a;
  // Longer than the new content, so any remainder would show if the file were not truncated.
  a.dossier.Ecrit("prog_sym.txt", "ancien contenu plus long que le nouveau\n");
  auto& etiq = a.ctx.Etiq;
  etiq.Ajoute("", {0, 0, GenreEtiquette, 7, 0});  // an EQU without label
  // Names starting with "*" are left out of the file.
  etiq.Ajoute("*ATTENTE0003:FIN", {0, 0, GenreEtiquette, 0x20, 0});
  etiq.Ajoute("MAIN:BOUCLE", {0, 0, GenreEtiquette, 0x123, 0});
  etiq.Ajoute("SECOND:BOUCLE", {0, 1, GenreEtiquette, 0x456, 0});
  // Only the low 16 bits are written: 0x12345 gives 2345 and -1 gives FFFF.
  etiq.Ajoute("GRAND", {1, 0, GenreConstante, 0x12345, 0});
  etiq.Ajoute("MOINS", {1, 0, GenreConstante, -1, 0});
  etiq.Ajoute("P1.X", {1, 1, GenreChamp, 0xFFFFFF, 0});
  etiq.Ajoute("*B0001:X", {0, 0, GenreEtiquette, 1, 0});
  EcritSymEmu(a.ctx);
  EXPECT_EQ(a.dossier.Lit("prog_sym.txt"),
            " 0007\r\nBOUCLE 0123\r\nBOUCLE 0456\r\nGRAND 2345\r\nMOINS FFFF\r\nP1.X FFFF\r\n");
  EXPECT_EQ(etiq[2].Nom, "MAIN:BOUCLE");  // the names themselves are kept
}

TEST(EcritSymEmu, NoSymbolGivesAnEmptyFile) {
  Assemblage a;
  a.dossier.Ecrit("prog_sym.txt", "X 0000\r\n");
  EcritSymEmu(a.ctx);
  EXPECT_TRUE(a.dossier.Existe("prog_sym.txt"));
  EXPECT_EQ(a.dossier.Lit("prog_sym.txt"), "");
}

TEST(EcritSymEmu, FileThatCannotBeWrittenEndsTheRun) {
  Assemblage a;
  // A folder holding the output's name makes opening the file fail.
  std::filesystem::create_directories(a.dossier.Chemin() / "prog_sym.txt");
  a.ctx.Etiq.Ajoute("A", {});
  EXPECT_THROW(EcritSymEmu(a.ctx), ErreurFichier);
}

// The file follows the sorted project list whatever the listing option, and
// is written only when asked for.
TEST(EcritSymEmu, RunWritesItOnlyWithTheOption) {
  Assemblage a;
  // Each NOP takes one byte, so Z_1 is at 0 but sorts after ZA.
  a.Source("m.asm", "Z_1\tNOP\nZ1\tNOP\nZA\tNOP\n");
  a.Lance();
  EXPECT_FALSE(a.dossier.Existe("prog_sym.txt"));
  a.ctx.GenSymEmu = true;
  a.Lance();
  EXPECT_EQ(a.LignesSortie("_sym.txt"),
            (std::vector<std::string>{"Z1 0001", "ZA 0002", "Z_1 0000", "_END_ 0003",
                                      "_ORG_ 0000"}));
  EXPECT_FALSE(a.dossier.Existe("prog.lst"));
}

}  // namespace
}  // namespace korv::test
