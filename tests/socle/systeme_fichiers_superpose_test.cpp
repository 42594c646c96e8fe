/*
 * Lays texts over a lower file system and checks that reads, comparisons and file kinds come from
 * the overlaid text when a path has one, and from below otherwise. A write goes to the lower
 * level, so the two can hold different contents until the text is retired. The disk is the lower
 * level when none is given; the size test passes an in-memory one.
 */
#include "socle/systeme_fichiers_superpose.h"

#include <gtest/gtest.h>

#include "outils/projet_test.h"

namespace korv {
namespace {

TEST(SystemeFichiersSuperpose, UnTexteSuperposeSeLitSousToutesLesGraphiesDeSonChemin) {
  test::DossierTemp dossier;
  dossier.Ecrit("prog.asm", " MVI A,0\n");
  dossier.Ecrit("autre.asm", " NOP\n");
  SystemeFichiersSuperpose fs;
  fs.Superpose(dossier / "prog.asm", " MVI A,55H\n");
  fs.Superpose(dossier / "nouveau.asm", " HLT\n");  // never saved
  for (const std::string& graphie :
       {dossier / "prog.asm", dossier / "./prog.asm", dossier / "sous/../prog.asm"}) {
    SCOPED_TRACE(graphie);
    EXPECT_EQ(fs.Lit(graphie), " MVI A,55H\n");
    EXPECT_TRUE(fs.MemesOctets(graphie, " MVI A,55H\n"));
    // The disk does hold this text, so a comparison that bypassed the overlay would return true.
    EXPECT_FALSE(fs.MemesOctets(graphie, " MVI A,0\n"));
    EXPECT_EQ(fs.Nature(graphie), NatureFichier::Fichier);
  }
  EXPECT_EQ(fs.Lit(dossier / "nouveau.asm"), " HLT\n");
  EXPECT_EQ(fs.Nature(dossier / "nouveau.asm"), NatureFichier::Fichier);
  EXPECT_EQ(Disque().Nature(dossier / "nouveau.asm"), NatureFichier::Absent);
  // Everything else is the disk's.
  EXPECT_EQ(fs.Lit(dossier / "autre.asm"), " NOP\n");
  EXPECT_EQ(fs.Nature(dossier.Chemin().string()), NatureFichier::Dossier);
  EXPECT_THROW(fs.Lit(dossier / "absent.asm"), ErreurFichier);
  // Writes go to the disk, and leave the texts laid over it alone.
  std::string raison;
  ASSERT_TRUE(fs.Ecrit(dossier / "prog.asm", " RET\n", raison)) << raison;
  EXPECT_EQ(dossier.Lit("prog.asm"), " RET\n");
  EXPECT_EQ(fs.Lit(dossier / "prog.asm"), " MVI A,55H\n");
  // Retired, the file is the disk's again.
  fs.Retire(dossier / "./prog.asm");
  EXPECT_FALSE(fs.EstSuperpose(dossier / "prog.asm"));
  EXPECT_EQ(fs.Lit(dossier / "prog.asm"), " RET\n");
  fs.RetireTout();
  EXPECT_EQ(fs.Nombre(), 0u);
  // nouveau.asm existed as an overlaid text alone, so dropping the overlay leaves nothing at that
  // path.
  EXPECT_EQ(fs.Nature(dossier / "nouveau.asm"), NatureFichier::Absent);
}

TEST(SystemeFichiersSuperpose, UnTexteTropGrandEstRefuseALaLecture) {
  SystemeFichiersMemoire memoire;
  SystemeFichiersSuperpose fs(memoire);
  // One byte over the limit. Superpose takes the text without complaint; the refusal comes from
  // Lit.
  fs.Superpose("/x/grand.asm", std::string(TailleFichierMax + 1, ' '));
  EXPECT_THROW(fs.Lit("/x/grand.asm"), ErreurFichier);
  memoire.Fichiers["/x/petit.asm"] = "NOP";
  EXPECT_EQ(fs.Lit("/x/petit.asm"), "NOP");
}

}  // namespace
}  // namespace korv
