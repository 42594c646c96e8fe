// What korvasm writes into: devices, links, pipes, its own inputs; and a
// project run from another folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "app/lancement.h"

namespace korv::test {
namespace {

namespace fsys = std::filesystem;
using namespace std::string_literals;

TEST(SortiesKorvasm, ADeviceNodeStaysADeviceAndALinkIsWrittenWhereItPoints) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tHLT\n");
  fsys::create_directory(d.Chemin() / "d");
  // Character device 1,3 is the null device on Linux. Making a node takes privileges, so the test
  // is skipped where it is refused.
  if (::mknod((d / "d/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device node can be made here (not root)";
  Resultat r = Lance(d, "-q -l -x -s -m -o d/null t.asm");
  EXPECT_EQ(r.code, 0) << r.erreur;
  // An output written beside and renamed into place would turn the node into a plain file. It must
  // be opened and written as it is.
  EXPECT_TRUE(fsys::is_character_file(d.Chemin() / "d/null"));
  // The other outputs are named after it, as plain files beside it.
  EXPECT_TRUE(fsys::is_regular_file(d.Chemin() / "d/null.hex"));
  // A link to the standard output: the bytes go down the pipe.
  fsys::create_symlink("/proc/self/fd/1", d.Chemin() / "lien");
  r = Execute(d, "'" KORVASM_BINAIRE "' -q -o lien t.asm | od -An -tx1");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_EQ(r.sortie, " 76\n");
  EXPECT_TRUE(fsys::is_symlink(d.Chemin() / "lien"));
}

TEST(SortiesKorvasm, AnOutputNamedLikeAnInputIsRefusedBeforeAnythingIsWritten) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tINCLUDE defs\n\tHLT\n");
  d.Ecrit("inc/defs.inc", "N\tEQU 1\n");
  // The project names itself as its binary, and also asks for a listing and a HEX file. Neither
  // may appear: all the outputs are checked before the first is written.
  d.Ecrit("p.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nt.asm\n[Binaire]\np.prj\n[Options]\n"
                   "GenereList=1\nGenereHex=1\n[Chemins]\nInclus=inc\n");
  const std::string projet = d.Lit("p.prj");
  Resultat r = Lance(d, "p.prj");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.sortie.find("Écriture de p.prj refusée : c'est le fichier lu p.prj\n"), std::string::npos)
      << r.sortie;
  EXPECT_EQ(d.Lit("p.prj"), projet);
  EXPECT_FALSE(d.Existe("p.lst") || d.Existe("p.hex"));
  // A null message marks a run that must succeed: its outputs share the name of an input, but not
  // its extension.
  struct Cas {
    const char* arguments;
    const char* message;
  } cas[] = {
      {"-o ./t.asm t.asm", "Écriture de ./t.asm refusée : c'est le fichier lu t.asm"},
      {"-x -o inc/defs.bin -I inc t.asm", nullptr},
      {"-x -o inc/defs.inc -I inc t.asm", "Écriture de inc/defs.inc refusée : c'est le fichier lu inc/defs.inc"},
      {"-l -o inc/defs.bin -I inc t.asm", nullptr},
      {"-m -o inc/../t.x t.asm -I inc", "Écriture de inc/../t_msg.txt refusée"},
  };
  // The source read through a link named like the message file.
  d.Ecrit("t.x", "");
  // t.asm becomes a link to t_msg.txt, the name that -m gives to the message file for t.x. The
  // last case is thus refused only if files are compared by what they are, not by how their paths
  // are spelled.
  fsys::rename(d.Chemin() / "t.asm", d.Chemin() / "t_msg.txt");
  fsys::create_symlink("t_msg.txt", d.Chemin() / "t.asm");
  for (const auto& c : cas) {
    // Both inputs are read before and after, so a refusal that had already emptied one of them
    // would show.
    const std::string avant = d.Lit("t_msg.txt") + d.Lit("inc/defs.inc");
    r = Lance(d, c.arguments);
    if (!c.message) {
      EXPECT_EQ(r.code, 0) << c.arguments << "\n" << r.sortie;
      continue;
    }
    EXPECT_EQ(r.code, 2) << c.arguments;
    EXPECT_NE(r.sortie.find(c.message), std::string::npos) << c.arguments << "\n" << r.sortie;
    EXPECT_EQ(d.Lit("t_msg.txt") + d.Lit("inc/defs.inc"), avant) << c.arguments;
  }
}

TEST(SortiesKorvasm, AProjectRunFromAnotherFolderReadsItsPathsFromItsOwn) {
  DossierTemp d;
  // USE is resolved through Sources=mod and INCLUDE through Inclus=inc, both read from the folder
  // of the project. local.inc is in neither: it is found beside the source that includes it.
  d.Ecrit("jeu/src/t.asm", "\tUSE util\n\tINCLUDE defs\n\tMVI A,N\n\tCALL LIRE\n");
  d.Ecrit("jeu/mod/util.asm", "LIRE\tRET\n");
  d.Ecrit("jeu/inc/defs.inc", "N\tEQU 7\n");
  d.Ecrit("jeu/local.asm", "\tINCLUDE local\n");
  d.Ecrit("jeu/local.inc", "\tNOP\n");
  d.Ecrit("jeu/jeu.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nsrc/t.asm\nlocal.asm\n[Binaire]\n"
                         "out/jeu.bin\n[Options]\nGenereHex=1\n[Chemins]\nSources=mod\nInclus=inc\n");
  d.Ecrit("jeu/out/.garde", "");
  d.Ecrit("ailleurs/.garde", "");
  // MVI A,7, CALL 0006H, the NOP of local.asm, then RET: the module comes after the listed
  // sources. The s suffix keeps the zero bytes, where a plain literal would stop at the first.
  const std::string binaire = "\x3E\x07\xCD\x06\x00\x00\xC9"s;
  for (const std::string& projet : {"../jeu/jeu.prj"s, d / "jeu/jeu.prj"}) {
    Resultat r = Execute(d, "cd ailleurs && '" KORVASM_BINAIRE "' -q '" + projet + "'");
    EXPECT_EQ(r.code, 0) << projet << "\n" << r.sortie << r.erreur;
    EXPECT_EQ(d.Lit("jeu/out/jeu.bin"), binaire) << projet;
    EXPECT_TRUE(d.Existe("jeu/out/jeu.hex"));
    // Removed so that the second pass, with the absolute path, cannot succeed on the binary of the
    // first.
    fsys::remove(d.Chemin() / "jeu/out/jeu.bin");
  }
  // The search paths of a command line stay read from the current folder.
  d.Ecrit("ailleurs/m2/util.asm", "LIRE\tRET\n");
  // No search paths here: util and defs can only come from -S and -I, read from ailleurs, while
  // the source and the binary still follow the project's folder. Without local.asm the CALL goes
  // to 0005H.
  d.Ecrit("jeu/sans.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nsrc/t.asm\n[Binaire]\nout/s.bin\n");
  Resultat r = Execute(d, "cd ailleurs && '" KORVASM_BINAIRE "' -q -S m2 -I ../jeu/inc ../jeu/sans.prj");
  EXPECT_EQ(r.code, 0) << r.sortie << r.erreur;
  EXPECT_EQ(d.Lit("jeu/out/s.bin"), "\x3E\x07\xCD\x05\x00\xC9"s);
}

}  // namespace
}  // namespace korv::test
