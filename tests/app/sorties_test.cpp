// What korvasm writes into: devices, links, pipes, its own inputs; and a
// project run from another folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>

#include "app/lancement.h"

namespace korv::test {
namespace {

namespace fsys = std::filesystem;
using namespace std::string_literals;

TEST(SortiesKorvasm, ADeviceNodeStaysADevice) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tHLT\n");
  fsys::create_directory(d.Chemin() / "d");
  if (::mknod((d / "d/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device node can be made here (not root)";
  Resultat r = Lance(d, "-q -l -x -s -m -o d/null t.asm");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_TRUE(fsys::is_character_file(d.Chemin() / "d/null"));
  // The other outputs are named after it, as plain files beside it.
  EXPECT_TRUE(fsys::is_regular_file(d.Chemin() / "d/null.hex"));
}

// A link to the standard output: the binary, or the make rule, goes down
// the pipe, and the link stays.
TEST(SortiesKorvasm, ALinkIsWrittenWhereItPoints) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tHLT\n");
  fsys::create_symlink("/proc/self/fd/1", d.Chemin() / "lien");
  Resultat r = Execute(d, "'" KORVASM_BINAIRE "' -q -o lien t.asm | od -An -tx1");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_EQ(r.sortie, " 76\n");
  r = Execute(d, "'" KORVASM_BINAIRE "' -q -o t.bin -M lien t.asm | cat");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_EQ(r.sortie, "t.bin: \\\n  t.asm\n\nt.asm:\n");
  EXPECT_TRUE(fsys::is_symlink(d.Chemin() / "lien"));
}

TEST(SortiesKorvasm, AnOutputNamedLikeAnInputIsRefusedBeforeAnythingIsWritten) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tINCLUDE defs\n\tHLT\n");
  d.Ecrit("inc/defs.inc", "N\tEQU 1\n");
  d.Ecrit("p.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nt.asm\n[Binaire]\np.prj\n[Options]\n"
                   "GenereList=1\nGenereHex=1\n[Chemins]\nInclus=inc\n");
  const std::string projet = d.Lit("p.prj");
  Resultat r = Lance(d, "p.prj");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.sortie.find("Écriture de p.prj refusée : c'est le fichier lu p.prj\n"), std::string::npos)
      << r.sortie;
  EXPECT_EQ(d.Lit("p.prj"), projet);
  EXPECT_FALSE(d.Existe("p.lst") || d.Existe("p.hex"));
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
  fsys::rename(d.Chemin() / "t.asm", d.Chemin() / "t_msg.txt");
  fsys::create_symlink("t_msg.txt", d.Chemin() / "t.asm");
  for (const auto& c : cas) {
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
  d.Ecrit("jeu/src/t.asm", "\tUSE util\n\tINCLUDE defs\n\tMVI A,N\n\tCALL LIRE\n");
  d.Ecrit("jeu/mod/util.asm", "LIRE\tRET\n");
  d.Ecrit("jeu/inc/defs.inc", "N\tEQU 7\n");
  d.Ecrit("jeu/local.asm", "\tINCLUDE local\n");
  d.Ecrit("jeu/local.inc", "\tNOP\n");
  d.Ecrit("jeu/jeu.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nsrc/t.asm\nlocal.asm\n[Binaire]\n"
                         "out/jeu.bin\n[Options]\nGenereHex=1\n[Chemins]\nSources=mod\nInclus=inc\n");
  d.Ecrit("jeu/out/.garde", "");
  d.Ecrit("ailleurs/.garde", "");
  const std::string binaire = "\x3E\x07\xCD\x06\x00\x00\xC9"s;
  for (const std::string& projet : {"../jeu/jeu.prj"s, d / "jeu/jeu.prj"}) {
    Resultat r = Execute(d, "(cd ailleurs && '" KORVASM_BINAIRE "' -q '" + projet + "')");
    EXPECT_EQ(r.code, 0) << projet << "\n" << r.sortie << r.erreur;
    EXPECT_EQ(d.Lit("jeu/out/jeu.bin"), binaire) << projet;
    EXPECT_TRUE(d.Existe("jeu/out/jeu.hex"));
    fsys::remove(d.Chemin() / "jeu/out/jeu.bin");
  }
  // The search paths of a command line stay read from the current folder.
  d.Ecrit("ailleurs/m2/util.asm", "LIRE\tRET\n");
  d.Ecrit("jeu/sans.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nsrc/t.asm\n[Binaire]\nout/s.bin\n");
  Resultat r = Execute(d, "(cd ailleurs && '" KORVASM_BINAIRE "' -q -S m2 -I ../jeu/inc ../jeu/sans.prj)");
  EXPECT_EQ(r.code, 0) << r.sortie << r.erreur;
  EXPECT_EQ(d.Lit("jeu/out/s.bin"), "\x3E\x07\xCD\x05\x00\xC9"s);
}

Resultat Sim(const DossierTemp& d, const std::string& arguments) {
  return Execute(d, "'" KORVASM_SIM_BINAIRE "' " + arguments);
}

// A folder with the project h2.prj over the endless loop b.asm.
DossierTemp ProjetSansFin() {
  DossierTemp d;
  d.Ecrit("b.asm", "\tINCLUDE defs\nB\tJMP B\n");
  d.Ecrit("defs.inc", "N\tEQU 1\n");
  d.Ecrit("h2.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nb.asm\n[Binaire]\nb.bin\n");
  return d;
}

TEST(SortiesSim, ATraceOverAFileTheProgramIsReadFromIsRefusedBeforeTheRun) {
  DossierTemp d = ProjetSansFin();
  const std::string projet = d.Lit("h2.prj");
  fsys::create_symlink("defs.inc", d.Chemin() / "lien");
  d.Ecrit("p.bin", "\x76");
  const std::pair<const char*, const char*> cas[] = {
      {"-t h2.prj h2.prj", "korvasm-sim : Écriture de h2.prj refusée : c'est le fichier lu h2.prj\n"},
      {"-t ./h2.prj h2.prj", "korvasm-sim : Écriture de ./h2.prj refusée : c'est le fichier lu h2.prj\n"},
      {"-t b.asm h2.prj", "korvasm-sim : Écriture de b.asm refusée : c'est le fichier lu b.asm\n"},
      {"-t lien h2.prj", "korvasm-sim : Écriture de lien refusée : c'est le fichier lu defs.inc\n"},
      {"-t p.bin p.bin", "korvasm-sim : Écriture de p.bin refusée : c'est le fichier lu p.bin\n"},
  };
  // The project's own outputs are refused the same way.
  d.Ecrit("p3.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nb.asm\n[Binaire]\ndefs.inc\n");
  Resultat r = Sim(d, "-q p3.prj");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.sortie.find("Écriture de defs.inc refusée : c'est le fichier lu defs.inc\n"), std::string::npos)
      << r.sortie;
  EXPECT_EQ(r.erreur,
            "korvasm-sim : Le projet p3.prj n'a écrit aucune sortie : l'une d'elles est un fichier qu'il lit\n");
  for (const auto& [arguments, erreur] : cas) {
    r = Sim(d, std::string("-q ") + arguments);
    EXPECT_EQ(r.code, 2) << arguments;
    EXPECT_EQ(r.erreur, erreur);
    EXPECT_EQ(d.Lit("h2.prj"), projet);
    EXPECT_EQ(d.Lit("b.asm"), "\tINCLUDE defs\nB\tJMP B\n");
    EXPECT_EQ(d.Lit("defs.inc"), "N\tEQU 1\n");
    EXPECT_EQ(d.Lit("p.bin"), "\x76");
  }
}

// The endless loop would run for ever: each of these ends at once.
TEST(SortiesSim, AnUnwritableTraceEndsTheRunAtOnceWithItsReason) {
  DossierTemp d = ProjetSansFin();
  fsys::create_directory(d.Chemin() / "dossier");
  const std::pair<const char*, const char*> cas[] = {
      {"-t dossier h2.prj", "korvasm-sim : Impossible d'écrire la trace dossier : c'est un dossier\n"},
      {"-t dossier/ h2.prj", "korvasm-sim : Impossible d'écrire la trace dossier/ : c'est un dossier\n"},
      {"-t absent/t.txt h2.prj",
       "korvasm-sim : Impossible d'écrire la trace absent/t.txt : fichier ou dossier absent\n"},
  };
  for (const auto& [arguments, erreur] : cas) {
    Resultat r = Sim(d, std::string("-q ") + arguments);
    EXPECT_EQ(r.code, 2) << arguments;
    EXPECT_EQ(r.erreur, erreur);
  }
  if (::mknod((d / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "no device node can be made here (not root)";
  Resultat r = Execute(d, "timeout 20 '" KORVASM_SIM_BINAIRE "' -q -t full h2.prj");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.erreur,
            "korvasm-sim : Impossible d'écrire la trace full : plus de place sur le disque ; exécution arrêtée\n");
  r = Execute(d, "timeout 20 '" KORVASM_SIM_BINAIRE "' -t full h2.prj");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.erreur.find("exécution arrêtée\nArrêt : trace impossible à écrire\n"), std::string::npos) << r.erreur;
  EXPECT_TRUE(fsys::is_character_file(d.Chemin() / "full"));
}

TEST(SortiesSim, TheTraceStopsAtItsLimitWhileTheRunGoesOn) {
  DossierTemp d = ProjetSansFin();
  Resultat r = Sim(d, "--max-etats 100000 --trace-max 10K -t t.txt h2.prj");
  EXPECT_EQ(r.code, 1) << r.erreur;
  EXPECT_NE(r.erreur.find("États T : 100000\n"), std::string::npos) << r.erreur;
  const std::string trace = d.Lit("t.txt");
  const std::size_t fin = trace.rfind('\n', trace.size() - 2) + 1;
  EXPECT_LE(fin, 10240u);
  EXPECT_TRUE(trace.substr(fin).starts_with(
      "----  trace arrêtée : limite de 10240 octets atteinte (--trace-max), l'exécution continue  (états T : "))
      << trace.substr(fin);
  // Sizes the short trace stays under, and no limit at all.
  for (const char* taille : {"512k", "1M", "1g", "0", "100000", "--trace-max=20K"}) {
    const std::string option = std::string(taille).starts_with("--") ? taille : "--trace-max " + std::string(taille);
    r = Sim(d, "-q --max-etats 1000 " + option + " -t t.txt h2.prj");
    EXPECT_EQ(r.code, 1) << taille << r.erreur;
    const std::string courte = d.Lit("t.txt");
    EXPECT_EQ(std::count(courte.begin(), courte.end(), '\n'), 101) << taille;
    EXPECT_EQ(courte.find("trace arrêtée"), std::string::npos) << taille;
  }
  const std::pair<const char*, const char*> fautes[] = {
      {"--trace-max 10X", "korvasm-sim : --trace-max : taille incorrecte (un nombre d'octets, suivi de K, M ou G) : « 10X »\n"},
      {"--trace-max -1", "korvasm-sim : --trace-max : taille incorrecte"},
      {"--trace-max 99999999999G", "korvasm-sim : --trace-max : taille incorrecte"},
      {"--trace-max=", "korvasm-sim : --trace-max : taille incorrecte"},
  };
  for (const auto& [arguments, erreur] : fautes) {
    r = Sim(d, std::string(arguments) + " -t t.txt h2.prj");
    EXPECT_EQ(r.code, 64) << arguments;
    EXPECT_EQ(r.erreur.rfind(erreur, 0), 0u) << r.erreur;
  }
}

TEST(SortiesSim, ATraceCutShortBySigtermKeepsWhatItHoldsAndSaysSo) {
  DossierTemp d = ProjetSansFin();
  fsys::create_symlink("vraie.txt", d.Chemin() / "t.txt");
  Resultat r = Execute(d, "('" KORVASM_SIM_BINAIRE "' -q --trace-max 0 -t t.txt h2.prj & p=$!; sleep 0.5; "
                          "kill -TERM $p; wait $p)");
  EXPECT_EQ(r.code, 1) << r.erreur;
  const std::string trace = d.Lit("vraie.txt");
  ASSERT_GT(trace.size(), 1000u);
  const std::size_t fin = trace.rfind('\n', trace.size() - 2) + 1;
  EXPECT_TRUE(trace.substr(fin).starts_with("----  trace coupée : exécution interrompue  (états T : "))
      << trace.substr(fin);
  EXPECT_TRUE(fsys::is_symlink(d.Chemin() / "t.txt"));
  for (const auto& f : fsys::directory_iterator(d.Chemin()))
    EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos) << f.path();
}

TEST(SortiesSim, ATraceGoesDownAPipeToItsReader) {
  DossierTemp d = ProjetSansFin();
  Resultat r = Execute(d, "(mkfifo f && { wc -l < f > lu.txt & } && '" KORVASM_SIM_BINAIRE
                          "' -q --max-etats 1000 -t f h2.prj; s=$?; wait; exit $s)");
  EXPECT_EQ(r.code, 1) << r.erreur;
  EXPECT_EQ(d.Lit("lu.txt"), "101\n");
  EXPECT_TRUE(fsys::is_fifo(d.Chemin() / "f"));
}

TEST(SortiesSim, AProjectRunFromAnotherFolderReadsItsPathsFromItsOwn) {
  DossierTemp d;
  d.Ecrit("jeu/src/t.asm", "\tINCLUDE defs\n\tMVI A,N\n\tHLT\n");
  d.Ecrit("jeu/inc/defs.inc", "N\tEQU 7\n");
  d.Ecrit("jeu/jeu.prj", "[Produit]\nProduit=Assembleur\n[Sources]\nsrc/t.asm\n[Binaire]\nout/jeu.bin\n"
                         "[Chemins]\nInclus=inc\n");
  d.Ecrit("jeu/out/.garde", "");
  d.Ecrit("ailleurs/.garde", "");
  Resultat r = Execute(d, "(cd ailleurs && '" KORVASM_SIM_BINAIRE "' -q --json ../jeu/jeu.prj)");
  EXPECT_EQ(r.code, 0) << r.erreur;
  EXPECT_NE(r.sortie.find("\"A\":7,"), std::string::npos) << r.sortie;
  EXPECT_EQ(d.Lit("jeu/out/jeu.bin"), "\x3E\x07\x76"s);
}

}  // namespace
}  // namespace korv::test
