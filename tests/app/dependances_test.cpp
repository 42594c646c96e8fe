// korvasm -M: the make rule of a run, and make reading it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/lancement.h"

namespace korv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

// A project whose source includes a file and uses a module, with blanks,
// "$" and "#" in the names.
void EcritProjet(const DossierTemp& d, const std::string& options = "GenereHex=1\r\n") {
  d.Ecrit("src/le prog.asm", "\tINCLUDE defs\n\tUSE util\n\tMVI A,N\n\tCALL LIRE\n");
  d.Ecrit("in c#$/defs.inc", "N\tEQU 7\n");
  d.Ecrit("mod/util.asm", "LIRE\tRET\n");
  d.Ecrit("jeu.prj", "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\nsrc/le prog.asm\r\n[Binaire]\r\n"
                     "out/jeu.bin\r\n[Options]\r\n" + options + "[Chemins]\r\nSources=mod\r\nInclus=in c#$\r\n");
  d.Ecrit("out/.garde", "");
}

TEST(Dependances, TheOutputsWrittenDependOnEveryFileRead) {
  DossierTemp d;
  EcritProjet(d, "GenereList=1\r\nGenereSymEmu=1\r\nEnregMsg=1\r\nGenereHex=1\r\n");
  Resultat r = Lance(d, "-M jeu.d jeu.prj");
  EXPECT_EQ(r.code, 0) << r.sortie << r.erreur;
  EXPECT_EQ(d.Lit("jeu.d"),
            "out/jeu.bin out/jeu.lst out/jeu_sym.txt out/jeu.hex out/jeu_msg.txt: \\\n"
            "  jeu.prj \\\n"
            "  src/le\\ prog.asm \\\n"
            "  in\\ c\\#$$/defs.inc \\\n"
            "  mod/util.asm\n"
            "\n"
            "jeu.prj:\n"
            "src/le\\ prog.asm:\n"
            "in\\ c\\#$$/defs.inc:\n"
            "mod/util.asm:\n");

  // Sources on the command line, a run with errors: the binary is written,
  // and so is the rule.
  d.Ecrit("a.asm", "\tFOO\n\tCALL LIRE\n");
  r = Lance(d, "--dependances=a.d -S mod -x -o a.bin a.asm src/*.asm");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(d.Lit("a.d"),
            "a.bin a.hex: \\\n  a.asm \\\n  src/le\\ prog.asm \\\n  mod/util.asm\n\n"
            "a.asm:\nsrc/le\\ prog.asm:\nmod/util.asm:\n");
}

TEST(Dependances, OnlyARunThatWroteItsOutputsWritesTheRule) {
  struct Cas {
    const char* nom;
    const char* source;
    const char* arguments;
  } cas[] = {
      {"Fatale", "\tENDM\n", "-M t.d -o p.bin t.asm"},
      {"Verifications", "\tNOP\n", "-M t.d -o p.bin t.asm absent.asm"},
      {"BinaireImpossible", "\tNOP\n", "-M t.d -o absent/p.bin t.asm"},
      {"SourceIllisible", "\tNOP\n", "-M t.d -o p.bin t.asm /proc/self/mem"},
  };
  for (const auto& c : cas) {
    DossierTemp d;
    d.Ecrit("t.asm", c.source);
    EXPECT_EQ(Lance(d, c.arguments).code, 2) << c.nom;
    EXPECT_FALSE(d.Existe("t.d")) << c.nom;
    // The rule of an earlier run stays as it was.
    d.Ecrit("t.d", "ancienne\n");
    EXPECT_EQ(Lance(d, c.arguments).code, 2) << c.nom;
    EXPECT_EQ(d.Lit("t.d"), "ancienne\n") << c.nom;
  }
}

TEST(Dependances, ANameNoRuleCanHoldOrAFileThatCannotOrMustNotBeWrittenEndsWithStatusTwo) {
  // Each of these would change what make reads: an assignment, a recipe, a
  // pattern, an archive member, an order-only list, a line end, a home
  // folder, a special target.
  for (const char* nom : {"x=y.asm", "a;b.asm", "50%.asm", "copie(2).asm", "a|b.asm", "a\nb.asm",
                          "~x.asm", ".POSIX", "fin\\"}) {
    DossierTemp d;
    d.Ecrit(nom, "\tNOP\n");
    Resultat r = Execute(d, "'" KORVASM_BINAIRE "' -M t.d -o p.bin \"$(printf '%s' '" +
                                std::string(nom) + "')\"");
    EXPECT_EQ(r.code, 2) << nom;
    EXPECT_EQ(r.erreur, "korvasm : Impossible d'écrire le fichier t.d : le nom « " + std::string(nom) +
                            " » ne peut pas s'écrire dans une règle make\n");
    EXPECT_FALSE(d.Existe("t.d")) << nom;
    EXPECT_TRUE(d.Existe("p.bin")) << nom;
  }
  DossierTemp d;
  d.Ecrit("t.asm", "\tNOP\n");
  Resultat r = Lance(d, "-g -M absent/t.d -o p.bin t.asm");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.erreur, "korvasm: erreur: Impossible d'écrire le fichier absent/t.d : fichier ou dossier absent\n");
  // The rule never replaces a file of the run, however its path is spelled.
  for (const char* fichier : {"t.asm", "./t.asm", "p.bin", "p.hex"}) {
    r = Lance(d, "-x -M " + std::string(fichier) + " -o p.bin t.asm");
    EXPECT_EQ(r.code, 2) << fichier;
    EXPECT_EQ(r.erreur, "korvasm : Impossible d'écrire le fichier " + std::string(fichier) +
                            " : l'assemblage lit ou écrit ce fichier\n");
    EXPECT_EQ(d.Lit("t.asm"), "\tNOP\n");
    EXPECT_EQ(d.Lit("p.bin"), "\x00"s);
  }
}

// Dates all files back, the outputs after their inputs, as if the last
// build had been a while ago.
void Vieillit(const DossierTemp& d) {
  auto maintenant = fs::file_time_type::clock::now();
  for (const auto& f : fs::recursive_directory_iterator(d.Chemin())) {
    if (!f.is_regular_file()) continue;
    bool sortie = f.path().parent_path().filename() == "out" || f.path().extension() == ".d";
    fs::last_write_time(f.path(), maintenant - (sortie ? 10s : 20s));
  }
}

TEST(Dependances, TheMakefileOfTheReadmeReassemblesOnlyWhenAFileChanged) {
  DossierTemp d;
  EcritProjet(d);
  d.Ecrit("Makefile", ".DELETE_ON_ERROR:\nout/jeu.bin: jeu.prj\n\t$(KORVASM) -q -M jeu.d jeu.prj\n"
                      "-include jeu.d\n");
  auto make = [&](const std::string& options = "") {
    return Execute(d, "make " + options + " KORVASM='" KORVASM_BINAIRE "'");
  };
  Resultat r = make();
  ASSERT_EQ(r.code, 0) << r.sortie << r.erreur;
  EXPECT_EQ(d.Lit("out/jeu.bin"), "\x3E\x07\xCD\x05\x00\xC9"s);

  Vieillit(d);
  EXPECT_EQ(make("-q").code, 0) << "nothing changed";
  for (const char* lu : {"jeu.prj", "src/le prog.asm", "in c#$/defs.inc", "mod/util.asm"}) {
    Vieillit(d);
    // Newer than the outputs, and older than any output written from now on
    // (files are dated by a coarser clock than clock::now()).
    fs::last_write_time(d / lu, fs::file_time_type::clock::now() - 5s);
    EXPECT_EQ(make("-q").code, 1) << lu << " changed";
    EXPECT_EQ(make().code, 0) << lu;
    EXPECT_EQ(make("-q").code, 0) << lu << " reassembled";
  }

  // An included file deleted with its INCLUDE line does not stop make.
  Vieillit(d);
  d.Ecrit("src/le prog.asm", "N\tEQU 8\n\tUSE util\n\tMVI A,N\n\tCALL LIRE\n");
  fs::remove(d / "in c#$/defs.inc");
  r = make();
  EXPECT_EQ(r.code, 0) << r.sortie << r.erreur;
  EXPECT_EQ(d.Lit("out/jeu.bin"), "\x3E\x08\xCD\x05\x00\xC9"s);
  EXPECT_EQ(d.Lit("jeu.d").find("defs.inc"), std::string::npos);

  // A run with errors leaves no binary that make would take as up to date.
  Vieillit(d);
  d.Ecrit("src/le prog.asm", "\tUSE util\n\tMVI Q,8\n");
  r = make();
  EXPECT_NE(r.code, 0) << r.sortie << r.erreur;
  EXPECT_FALSE(d.Existe("out/jeu.bin"));
  EXPECT_EQ(make("-q").code, 1);
  d.Ecrit("src/le prog.asm", "\tUSE util\n\tMVI A,8\n");
  EXPECT_EQ(make().code, 0);
  EXPECT_EQ(d.Lit("out/jeu.bin"), "\x3E\x08\xC9"s);
}

}  // namespace
}  // namespace korv::test
