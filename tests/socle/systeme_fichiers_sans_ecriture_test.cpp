/*
 * Checks a file system layer that lets reads through and swallows writes while still reporting
 * success. The first test stacks it on an overlay of in-memory texts over the disk, so an assembly
 * run reads the overlaid source, leaves its code in the context and creates no output file. The
 * other tests put it over an in-memory file system and over a disk folder holding a named pipe.
 */
#include "socle/systeme_fichiers_sans_ecriture.h"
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

TEST(SystemeFichiersSansEcriture, UnTexteSuperposeSAssembleEtRienNEstEcrit) {
  DossierTemp d;
  d.Ecrit("prog.asm", " MVI A,\n");  // an error on disk
  d.Ecrit("prog.bin", "ancien");
  SystemeFichiersSuperpose superpose(Disque());
  SystemeFichiersSansEcriture fs(superpose);
  // Overlaid under a roundabout spelling while the run asks for prog.asm: both must reach the same
  // entry, although the folder sous does not exist.
  superpose.Superpose(d / "./sous/../prog.asm", " MVI A,41H\n HLT\n");
  ProprietaireTest proprietaire;
  proprietaire.sources = {d / "prog.asm"};
  proprietaire.destination = d / "prog.bin";
  HorlogeFixe horloge;
  TContexteAsm ctx(proprietaire, &horloge, &fs);
  ctx.GenListing = ctx.GenHex = ctx.GenSymEmu = ctx.EnregMsg = true;
  AssembleProjet(ctx);
  EXPECT_EQ(ctx.CptErr, 0);
  // MVI A,41H takes two bytes and HLT one, hence 3; 3EH is the opcode of MVI A.
  EXPECT_EQ(ctx.IndCode, 3);
  EXPECT_EQ(ctx.Code[0], 0x3E);
  EXPECT_EQ(d.Lit("prog.bin"), "ancien");
  for (const char* sortie : {"prog.lst", "prog.hex", "prog_msg.txt"})
    EXPECT_FALSE(d.Existe(sortie)) << sortie;

  superpose.Retire(d / "prog.asm");
  AssembleProjet(ctx);
  EXPECT_EQ(ctx.CptErr, 1);  // the file on disk again
}

TEST(SystemeFichiersSansEcriture, LesEcrituresSontIgnoreesLesLecturesPassent) {
  SystemeFichiersMemoire memoire;
  memoire.Fichiers["a.bin"] = "xy";
  SystemeFichiersSansEcriture fs(memoire);
  std::string raison;
  EXPECT_TRUE(fs.Ecrit("a.bin", "zz", raison));
  auto auFil = fs.CommenceEcritureAuFil("b.txt");
  auFil->Ajoute("t");
  EXPECT_TRUE(auFil->Echec().empty());
  EXPECT_TRUE(auFil->Termine(raison));
  EXPECT_EQ(memoire.Fichiers["a.bin"], "xy");
  EXPECT_FALSE(memoire.Fichiers.count("b.txt"));
  EXPECT_EQ(fs.Lit("a.bin"), "xy");
  EXPECT_TRUE(fs.MemesOctets("a.bin", "xy"));
  EXPECT_EQ(fs.Nature("c.asm"), NatureFichier::Absent);
  EXPECT_THROW(fs.Lit("c.asm"), ErreurFichier);
}

// A named pipe in a folder is a POSIX file.
#ifndef _WIN32
TEST(SystemeFichiersSansEcriture, UnTubeNommeEstRefuseSansAttendre) {
  DossierTemp d;
  // A plain blocking open of a pipe waits for a writer, and none comes here, so Lit must refuse
  // with ErreurFichier or the test would hang.
  ASSERT_EQ(::mkfifo((d / "tube.asm").c_str(), 0600), 0);
  SystemeFichiersSansEcriture fs(Disque());
  try {
    fs.Lit(d / "tube.asm");
    ADD_FAILURE() << "lu";
  } catch (const ErreurFichier& e) {
    EXPECT_NE(std::string(e.what()).find("tube nommé"), std::string::npos) << e.what();
  }
}
#endif

}  // namespace
}  // namespace korv
