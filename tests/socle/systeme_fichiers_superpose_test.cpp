#include "socle/systeme_fichiers_superpose.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "assemblage/assemblage.h"
#include "outils/projet_test.h"

namespace korv {
namespace {

using test::DossierTemp;
using test::HorlogeFixe;
using test::ProprietaireTest;

TEST(SystemeFichiersSuperpose, UnTexteOuvertPasseDevantLeFichierEtRienNEstEcrit) {
  DossierTemp d;
  d.Ecrit("prog.asm", " MVI A,\n");  // an error on disk
  d.Ecrit("prog.bin", "ancien");
  SystemeFichiersSuperpose fs(Disque());
  fs.Pose(d / "./sous/../prog.asm", " MVI A,41H\n HLT\n");
  ProprietaireTest proprietaire;
  proprietaire.sources = {d / "prog.asm"};
  proprietaire.destination = d / "prog.bin";
  HorlogeFixe horloge;
  TContexteAsm ctx(proprietaire, &horloge, &fs);
  ctx.GenListing = ctx.GenHex = ctx.GenSymEmu = ctx.EnregMsg = true;
  AssembleProjet(ctx);
  EXPECT_EQ(ctx.CptErr, 0);
  EXPECT_EQ(ctx.IndCode, 3);
  EXPECT_EQ(ctx.Code[0], 0x3E);
  EXPECT_EQ(d.Lit("prog.bin"), "ancien");
  for (const char* sortie : {"prog.lst", "prog.hex", "prog_msg.txt"})
    EXPECT_FALSE(d.Existe(sortie)) << sortie;

  fs.Retire(d / "prog.asm");
  AssembleProjet(ctx);
  EXPECT_EQ(ctx.CptErr, 1);  // the file on disk again
}

TEST(SystemeFichiersSuperpose, EcrituresPermisesVontAuSystemeDessous) {
  SystemeFichiersMemoire memoire;
  SystemeFichiersSuperpose fs(memoire, true);
  std::string raison;
  ASSERT_TRUE(fs.Ecrit("a.bin", "xy", raison));
  EXPECT_EQ(memoire.Fichiers["a.bin"], "xy");
  SystemeFichiersSuperpose sansEcriture(memoire);
  ASSERT_TRUE(sansEcriture.Ecrit("a.bin", "zz", raison));
  EXPECT_EQ(memoire.Fichiers["a.bin"], "xy");
  EXPECT_EQ(sansEcriture.Nature("b.asm"), NatureFichier::Absent);
  sansEcriture.Pose("b.asm", "x");
  EXPECT_EQ(sansEcriture.Nature("b.asm"), NatureFichier::Fichier);
  EXPECT_TRUE(sansEcriture.MemesOctets("b.asm", "x"));
  EXPECT_THROW(sansEcriture.Lit("c.asm"), ErreurFichier);
}

TEST(SystemeFichiersSuperpose, UnTubeNommeEstRefuseSansAttendre) {
  DossierTemp d;
  ASSERT_EQ(::mkfifo((d / "tube.asm").c_str(), 0600), 0);
  SystemeFichiersSuperpose fs(Disque());
  try {
    fs.Lit(d / "tube.asm");
    ADD_FAILURE() << "lu";
  } catch (const ErreurFichier& e) {
    EXPECT_NE(std::string(e.what()).find("tube nommé"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace korv
