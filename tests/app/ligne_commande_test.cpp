// The korvasm program itself: arguments, standard output and error, exit
// status and files written.
#include <gtest/gtest.h>

#include "app/lancement.h"
#include "socle/systeme_fichiers.h"

namespace korv::test {
namespace {

using namespace std::string_literals;
using V = std::vector<std::string>;

// The expected bytes follow from the source: MVI A,41H gives 3E 41 and HLT gives 76, the 3 octets
// announced. The source is given as src/t.asm, but the messages name it without its folder.
// _orgend_.asm is announced in pass 1 alone and adds nothing to the 2 lines counted.
TEST(LigneCommande, AssemblesSourcesIntoTheDestination) {
  DossierTemp d;
  d.Ecrit("src/t.asm", "\tMVI A,41H\n\tHLT\n");
  Resultat r = Lance(d, "-o prog.bin src/t.asm");
  EXPECT_EQ(r.code, 0);
  V attendu = {"Assemblage du fichier t.asm Passe 1", "Assemblage du fichier _orgend_.asm Passe 1",
               "Assemblage du fichier t.asm Passe 2", "Lignes assemblées : 2",
               "Taille du binaire : 3 octets", "Erreurs : 0", "Temps écoulé : N ms",
               "Fin d'assemblage"};
  // The whole list can be compared exactly because Lignes() writes the elapsed time, which changes
  // from run to run, as N.
  EXPECT_EQ(r.Lignes(), attendu);
  EXPECT_EQ(r.erreur, "");
  // No byte is zero here, so a plain literal will do. Expected binaries that hold 00 need the s
  // suffix, or the comparison would stop at that byte.
  EXPECT_EQ(d.Lit("prog.bin"), "\x3E\x41\x76");
  // UTF-8 on standard output.
  EXPECT_NE(r.sortie.find("Lignes assembl\xC3\xA9" "es"), std::string::npos);
}

// FOO is reported once in each pass, so a single faulty line counts as 2 errors. It produces no
// byte: the size of 1 comes from NOP alone.
TEST(LigneCommande, EveryMessageGoesToStandardOutputInOrder) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tFOO\n\tNOP\n");
  Resultat r = Lance(d, "--sortie prog.bin t.asm");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.Lignes(),
            (V{"Assemblage du fichier t.asm Passe 1", "[1] Fichier t.asm, Ligne 1, Instruction inconnue",
               "Assemblage du fichier _orgend_.asm Passe 1", "Assemblage du fichier t.asm Passe 2",
               "[2] Fichier t.asm, Ligne 1, Instruction inconnue", "Lignes assemblées : 2",
               "Taille du binaire : 1 octets", "Erreurs : 2", "Temps écoulé : N ms",
               "Fin d'assemblage"}));
  EXPECT_EQ(r.erreur, "");
  // An ordinary error does not hold back the binary; status 1 is what tells the caller not to rely
  // on it.
  EXPECT_TRUE(d.Existe("prog.bin"));
}

// Status 1 stands for errors that let the run go on, 2 for a fatal error or a missing source. A
// binary too large for the eprom belongs to the first kind: DS 5000 exceeds the 4096 bytes of a 4
// k-octets eprom, yet the status is 1.
TEST(LigneCommande, ExitStatusTellsHowTheRunEnded) {
  struct Cas {
    const char* nom;
    const char* source;
    const char* arguments;
    int code;
  } cas[] = {
      {"SansErreur", "\tNOP\n", "-o p.bin t.asm", 0},
      {"Erreurs", "\tMOV A\n", "-o p.bin t.asm", 1},
      {"Fatale", "\tENDM\n", "-o p.bin t.asm", 2},
      {"SourceAbsente", "\tNOP\n", "-o p.bin absent.asm", 2},
      {"EpromTropPetite", "\tDS 5000\n", "-e -o p.bin t.asm", 1},
  };
  for (const auto& c : cas) {
    // A new folder for each case keeps the files written by one from helping the next. t.asm is
    // there even for SourceAbsente, whose arguments name another file.
    DossierTemp d;
    d.Ecrit("t.asm", c.source);
    Resultat r = Lance(d, c.arguments);
    EXPECT_EQ(r.code, c.code) << c.nom;
    // Without -g, even a fatal error or a missing source is told on standard output, so standard
    // error stays empty in all five cases.
    EXPECT_EQ(r.erreur, "") << c.nom;
    // The forms of the messages leave the status as it is.
    for (const char* forme : {"-q ", "-g ", "-qg ", "--silencieux --format-gnu "})
      EXPECT_EQ(Lance(d, forme + std::string(c.arguments)).code, c.code) << c.nom << " " << forme;
  }
}

// One missing source is enough to stop the run before pass 1: t.asm is valid, yet no line
// announces its assembly and no binary appears.
TEST(LigneCommande, ChecksEndTheRunWithStatusTwo) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tNOP\n");
  Resultat r = Lance(d, "-o p.bin t.asm absent.asm");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.Lignes(), V{"Fichier source absent absent.asm"});
  EXPECT_FALSE(d.Existe("p.bin"));
}

// PUSH A is the probe for -K: with the Korvel syntax it assembles to F5, the code of PUSH PSW, and
// without it the same line is an error. The grouped letters and the long names ask for the same
// seven options in the same order, so both runs must leave the same set of files.
TEST(LigneCommande, OptionsAskForTheOutputFiles) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tPUSH A\n");
  Resultat r = Lance(d, "-lksmKex -o p.bin t.asm");
  EXPECT_EQ(r.code, 0) << r.sortie;
  for (const char* f : {"p.bin", "p.lst", "p_sym.txt", "p_msg.txt", "p.hex"})
    EXPECT_TRUE(d.Existe(f)) << f;
  std::string bin = d.Lit("p.bin");
  ASSERT_EQ(bin.size(), 1265u);  // 1024 for the eprom, then the Korvel layout
  EXPECT_EQ(bin[0], '\xF5');
  EXPECT_EQ(bin[1024], '\xFE');

  DossierTemp e;
  e.Ecrit("t.asm", "\tPUSH A\n");
  r = Lance(e, "--listing --korvel --symboles --messages --syntaxe-korvel --eprom --hex "
               "--sortie=p.bin t.asm");
  EXPECT_EQ(r.code, 0) << r.sortie;
  for (const char* f : {"p.bin", "p.lst", "p_sym.txt", "p_msg.txt", "p.hex"})
    EXPECT_TRUE(e.Existe(f)) << f;

  DossierTemp f;
  f.Ecrit("t.asm", "\tPUSH A\n");
  r = Lance(f, "-o p.bin t.asm");
  EXPECT_EQ(r.code, 1);
  // Without -K the refused instruction still takes one byte, FF in place of F5.
  EXPECT_EQ(f.Lit("p.bin"), "\xFF");
  EXPECT_FALSE(f.Existe("p.lst") || f.Existe("p.hex") || f.Existe("p_msg.txt"));
}

// The four spellings must give the same binary: a separate value, a value stuck to its letter, the
// long names with a blank or "=", and lists separated by ";". The quotes keep the shell from
// ending the command at the ";". Folders x and y do not exist, so a missing search folder must not
// stop the run.
TEST(LigneCommande, SearchPathsFindModulesAndIncludedFiles) {
  DossierTemp d;
  d.Ecrit("mod/util.asm", "LIRE\tRET\n");
  d.Ecrit("inc/defs.inc", "N\tEQU 7\n");
  d.Ecrit("t.asm", "\tUSE util\n\tINCLUDE defs\n\tMVI A,N\n\tCALL LIRE\n");
  for (const char* options : {"-S mod -I inc", "-Smod -Iinc", "--chemin-sources mod --chemin-inclus=inc",
                              "-S 'x;mod' -I 'inc;y'"}) {
    Resultat r = Lance(d, std::string(options) + " -o p.bin t.asm");
    EXPECT_EQ(r.code, 0) << options << "\n" << r.sortie;
    // MVI A,7 takes addresses 0 and 1 and CALL takes 2 to 4, so the module's LIRE lands at 5,
    // written low byte first as 05 00, and its RET is the final C9.
    EXPECT_EQ(d.Lit("p.bin"), "\x3E\x07\xCD\x05\x00\xC9"s) << options;
  }
}

// t.asm calls a label that it does not import itself: the USE in u.asm brings in the module for
// the whole program. u.asm gives no byte, so LIRE follows the 3 bytes of CALL, at address 3.
TEST(LigneCommande, AProjectFileIsLoadedAndRunFromTheCurrentFolder) {
  DossierTemp d;
  d.Ecrit("src/t.asm", "\tCALL LIRE\n");
  d.Ecrit("mod/util.asm", "LIRE\tRET\n");
  d.Ecrit("src/u.asm", "\tUSE util\n");
  d.Ecrit("jeu.prj",
          "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\nsrc/t.asm\r\nsrc/u.asm\r\n[Binaire]\r\n"
          "out/jeu.bin\r\n[Options]\r\nGenereHex=1\r\n[Chemins]\r\nSources=mod\r\nInclus=\r\n");
  // Writing any file in out makes the folder exist; korvasm reports a missing destination folder
  // as an error.
  d.Ecrit("out/.garde", "");
  Resultat r = Lance(d, "jeu.prj");
  EXPECT_EQ(r.code, 0) << r.sortie << r.erreur;
  EXPECT_EQ(d.Lit("out/jeu.bin"), "\xCD\x03\x00\xC9"s);
  // The record's last byte makes its sum zero modulo 256: 04 + CD + 03 + C9 is 19D, which leaves
  // 9D, and 9D + 63 is 100.
  EXPECT_EQ(d.Lit("out/jeu.hex"), ":04000000CD0300C963\r\n:00000001FF\r\n");
  V l = r.Lignes();
  ASSERT_GE(l.size(), 3u);
  // The module comes third, after the pass 1 lines of the project's two sources.
  EXPECT_EQ(l[2], "Fichier ajouté : mod/util.asm");
}

// A project written on Windows: its folders separated by "\\", in the sources,
// the destination and the search paths, run from its folder or another.
TEST(LigneCommande, AProjectsPathsWrittenWithBackslashesAreRead) {
  DossierTemp d;
  d.Ecrit("jeu/src/t.asm", "\tCALL LIRE\n\tINCLUDE defs\n\tUSE util\n");
  d.Ecrit("jeu/mod/util.asm", "\tUSE autre\nLIRE\tRET\n");
  d.Ecrit("jeu/mod/sous/autre.asm", "\tNOP\n");
  d.Ecrit("jeu/inc/defs.inc", "\tDB 1\n");
  d.Ecrit("jeu/jeu.prj",
          "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\nsrc\\t.asm\r\n[Binaire]\r\nout\\jeu.bin\r\n"
          "[Options]\r\n[Chemins]\r\nSources=.\\mod\\;mod\\sous\r\nInclus=inc\r\n");
  d.Ecrit("jeu/out/.garde", "");
  for (const std::string& ici : {std::string("jeu"), std::string(".")}) {
    // Without this, the second round could pass on the binary left by the first.
    std::filesystem::remove(d.Chemin() / "jeu/out/jeu.bin");
    // From the parent folder the project is named with its path, and its sources and destination
    // must still be found from the project's own folder.
    const std::string projet = ici == "." ? "jeu/jeu.prj" : "jeu.prj";
    Resultat r = Execute(d, "cd " + ici + " && '" KORVASM_BINAIRE "' " + projet);
    EXPECT_EQ(r.code, 0) << ici << "\n" << r.sortie << r.erreur;
    // CALL takes 0 to 2 and the included DB 1 is at 3, so LIRE is at 4. The NOP of autre.asm comes
    // last although util.asm uses it on its first line: a module is placed after the one that asks
    // for it.
    EXPECT_EQ(d.Lit("jeu/out/jeu.bin"), "\xCD\x04\x00\x01\xC9\x00"s) << ici;
  }
}

// The first project names a source that exists and a destination, so its Produit line is the
// reason for the refusal.
TEST(LigneCommande, ARefusedOrUnreadableProjectRunsNothing) {
  DossierTemp d;
  d.Ecrit("autre.prj", "[Produit]\nProduit=Desassembleur\n[Sources]\nt.asm\n[Binaire]\np.bin\n");
  d.Ecrit("t.asm", "\tNOP\n");
  Resultat r = Lance(d, "autre.prj");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.erreur, "korvasm : autre.prj n'est pas un projet pour l'assembleur\n");
  EXPECT_FALSE(d.Existe("p.bin"));

  r = Lance(d, "absent.prj");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.erreur, "korvasm : Impossible de lire le fichier absent.prj : fichier ou dossier absent\n");
}

TEST(LigneCommande, OutputFilesThatCannotBeWrittenAreNamedOnStandardError) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tNOP\n");
  Resultat r = Lance(d, "-o absent/p.bin t.asm");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.sortie.find("Échec de l'écriture du fichier binaire\n"), std::string::npos);
  EXPECT_EQ(r.Lignes().back(), "Fin d'assemblage");
  EXPECT_EQ(r.erreur, "korvasm : Impossible d'écrire le fichier absent/p.bin : fichier ou dossier absent\n");

  // With -x a second output fails as well. Both paths are reported, not just the first, and this
  // time the closing line is missing from standard output.
  r = Lance(d, "-x -o absent/p.bin t.asm");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.erreur,
            "korvasm : Impossible d'écrire le fichier absent/p.bin : fichier ou dossier absent\n"
            "korvasm : Impossible d'écrire le fichier absent/p.hex : fichier ou dossier absent\n");
  EXPECT_EQ(r.sortie.find("Fin d'assemblage"), std::string::npos);  // the run stopped
}

TEST(LigneCommande, ASourceThatCannotBeReadIsNamedOnStandardError) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tNOP\n");
  // A file that exists but whose reading fails.
  Resultat r = Lance(d, "-o p.bin t.asm /proc/self/mem");
  // Unlike an absent source, this one passes the check made before the run and fails when its turn
  // comes in pass 1, after t.asm has been announced.
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.erreur, "korvasm : Impossible de lire le fichier /proc/self/mem : erreur d'entrée-sortie\n");
  EXPECT_EQ(r.Lignes(), V{"Assemblage du fichier t.asm Passe 1"});
}

// A folder, a device or a file over 64 MiB given as project or source: exit 2,
// the reason on standard error, no crash and no wait.
TEST(LigneCommande, FilesThatAreNotRegularAreRefusedWithTheirReason) {
  DossierTemp d;
  std::filesystem::create_directory(d.Chemin() / "p.prj");
  std::filesystem::create_directory(d.Chemin() / "rep.asm");
  d.Ecrit("grand.asm", "");
  // One byte over the limit, obtained by setting the size rather than by writing 64 MiB of data.
  std::filesystem::resize_file(d.Chemin() / "grand.asm", TailleFichierMax + 1);
  struct Cas {
    const char* arguments;
    std::string erreur;
  } cas[] = {
      {"p.prj", "korvasm : Impossible de lire le fichier p.prj : c'est un dossier\n"},
      {"-o x.bin /dev/zero",
       "korvasm : Impossible de lire le fichier /dev/zero : c'est un périphérique, pas un "
       "fichier ordinaire\n"},
      {"-o x.bin rep.asm", "korvasm : Impossible de lire le fichier rep.asm : c'est un dossier\n"},
      {"-o x.bin grand.asm",
       "korvasm : Impossible de lire le fichier grand.asm : fichier trop grand (plus de 64 Mio)\n"},
  };
  for (const auto& c : cas) {
    Resultat r = Lance(d, c.arguments);
    EXPECT_EQ(r.code, 2) << c.arguments;
    EXPECT_EQ(r.erreur, c.erreur);
    EXPECT_FALSE(d.Existe("x.bin"));
  }
}

TEST(LigneCommande, HelpAndVersionGoToStandardOutput) {
  DossierTemp d;
  for (const char* a : {"-h", "--help", "-o p.bin -h t.asm"}) {
    Resultat r = Lance(d, a);
    EXPECT_EQ(r.code, 0) << a;
    // rfind starting at 0 can match at position 0 alone, so this tests that the output begins with
    // the usage line.
    EXPECT_EQ(r.sortie.rfind("Utilisation : korvasm [-g] [-q] [-M FICHIER] PROJET.prj\n", 0), 0u) << a;
    for (const char* option : {"-K, --syntaxe-korvel", "-g, --format-gnu", "-q, --silencieux",
                               "-M, --dependances FICHIER"})
      EXPECT_NE(r.sortie.find(option), std::string::npos) << option;
    EXPECT_EQ(r.erreur, "");
  }
  for (const char* a : {"-V", "--version"}) {
    Resultat r = Lance(d, a);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.sortie, "korvasm 1.1 - Macro-assembleur 8085 pour Korvel\n");
  }
  // The third help command gave a destination and a source that does not exist: -h answers before
  // either is used.
  EXPECT_FALSE(d.Existe("p.bin"));
}

// 64 is the usual status for a usage error (EX_USAGE), kept apart from the 0, 1 and 2 of a run.
// Two projects together are not loaded as projects, hence the request for a destination. An option
// -M with no word after it and one given an empty word have separate messages.
TEST(LigneCommande, ABadCommandLineGivesStatus64) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tNOP\n");
  struct Cas {
    const char* arguments;
    const char* message;
  } cas[] = {{"", "korvasm : aucun fichier source\n"},
             {"t.asm", "korvasm : aucun fichier destination (option -o)\n"},
             {"-z -o p.bin t.asm", "korvasm : option inconnue : -z\n"},
             {"--inconnue -o p.bin t.asm", "korvasm : option inconnue : --inconnue\n"},
             {"t.asm -o", "korvasm : l'option -o attend une valeur\n"},
             {"t.asm --sortie", "korvasm : l'option --sortie attend une valeur\n"},
             {"--listing=1 -o p.bin t.asm", "korvasm : l'option --listing ne prend pas de valeur\n"},
             {"a.prj b.prj", "korvasm : aucun fichier destination (option -o)\n"},
             {"-o p.bin t.asm -M", "korvasm : l'option -M attend une valeur\n"},
             {"-o p.bin t.asm --dependances", "korvasm : l'option --dependances attend une valeur\n"},
             {"-o p.bin t.asm -M ''", "korvasm : l'option -M attend un nom de fichier\n"},
             {"-o p.bin t.asm --dependances=", "korvasm : l'option --dependances attend un nom de fichier\n"},
             {"--format-gnu=1 -o p.bin t.asm", "korvasm : l'option --format-gnu ne prend pas de valeur\n"},
             {"--silencieux=oui -o p.bin t.asm", "korvasm : l'option --silencieux ne prend pas de valeur\n"}};
  for (const auto& c : cas) {
    Resultat r = Lance(d, c.arguments);
    EXPECT_EQ(r.code, 64) << c.arguments;
    EXPECT_EQ(r.sortie, "") << c.arguments;
    // The reason, then one line pointing to the help, not the help itself.
    EXPECT_EQ(r.erreur, std::string(c.message) + "Essayez « korvasm --help » pour plus d'informations.\n")
        << c.arguments;
  }
  EXPECT_FALSE(d.Existe("p.bin"));
}

}  // namespace
}  // namespace korv::test
