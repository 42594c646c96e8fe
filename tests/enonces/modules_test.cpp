/*
 * Assembles small projects of several files and checks how PUBLIC, USE and INCLUDE tie the files
 * together. A test writes its files to a scratch folder, calls Lance and compares errors, symbols
 * and bytes. PUBLIC decides whether a name is stored plain or behind its module's name, USE
 * appends a module to the run's list, and INCLUDE reads a file in place under the name of the
 * including module. ChercheFichier, the path search, is also tested alone.
 */
#include "enonces/modules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "enonces/aide_directives.h"
#include "socle/fichiers.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// Looks the name up as stored, so a private name needs its module prefix, as in MAIN:BOUCLE. The
// result is null when absent, otherwise a pointer into the table of a.
const TUneEtiquette* Symbole(const Assemblage& a, const std::string& nom) {
  int i = a.ctx.Etiq.Cherche(nom);
  return i < 0 ? nullptr : &a.ctx.Etiq[i].Rec;
}

TEST(Public, SharedNamesArePlainOthersArePrivate) {
  Assemblage a;
  // Addresses: LIRE is at 0, the JMP of main.asm at 1 to 3, and the DW of autre.asm at 4. ECRIRE
  // is a constant and takes no bytes.
  a.Source("main.asm",
           "\tPUBLIC LIRE, ECRIRE\nLIRE\tNOP\nECRIRE\tEQU 7\nBOUCLE\tJMP BOUCLE\n")
      .Source("autre.asm", "\tPUBLIC\nBOUCLE\tDW LIRE,ECRIRE,BOUCLE\n")
      .Lance();
  // The bare PUBLIC is an error, yet it still makes the names of autre.asm private, as
  // AUTRE:BOUCLE shows below.
  EXPECT_EQ(a.Erreurs(), V{"[1] Fichier autre.asm, Ligne 1, Étiquette PUBLIC  invalide"});
  ASSERT_NE(Symbole(a, "LIRE"), nullptr);
  EXPECT_EQ(Symbole(a, "LIRE")->Genre, GenreEtiquette);
  EXPECT_EQ(Symbole(a, "LIRE")->Publique, 1);
  EXPECT_EQ(Symbole(a, "ECRIRE")->Genre, GenreEtiquette);
  EXPECT_EQ(a.Valeur("ECRIRE"), 7);
  EXPECT_EQ(a.Valeur("MAIN:BOUCLE"), 1);
  EXPECT_EQ(Symbole(a, "MAIN:BOUCLE")->Publique, 0);
  EXPECT_EQ(a.Valeur("AUTRE:BOUCLE"), 4);
  EXPECT_EQ(a.Valeur("BOUCLE"), -1000000);
  // Each BOUCLE resolves in its own module.
  EXPECT_EQ(Hexa(a.Image()), "00 C3 01 00 00 00 07 00 04 00");
}

TEST(Public, DeclarationMessages) {
  // In the first case LIRE is already a label when PUBLIC names it, which counts as a second
  // definition; a constant set by EQU is exempt.
  const std::pair<const char*, V> cas[] = {
      {"LIRE\tNOP\n\tPUBLIC LIRE\n",
       {"[1] Fichier m.asm, Ligne 2, Étiquette PUBLIC LIRE redéfinie"}},
      {"K\tEQU 1\n\tPUBLIC K K\nK\tEQU 2\n", {}},  // a constant may be declared and taken over
      {"ICI\tPUBLIC A\n", {"[1] Fichier m.asm, Ligne 1, Étiquette ignorée avant PUBLIC"}},
      {"\tPUBLIC ; rien\n", {"[1] Fichier m.asm, Ligne 1, Étiquette PUBLIC  invalide"}},
      // Characters that no reader takes are reported once each and stepped over.
      {"\tPUBLIC +A, &,B 1C\n",
       {"[1] Fichier m.asm, Ligne 1, Étiquette PUBLIC  invalide",
        "[1] Fichier m.asm, Ligne 1, Étiquette PUBLIC  invalide",
        "[1] Fichier m.asm, Ligne 1, Étiquette PUBLIC  invalide"}},
  };
  for (const auto& [source, attendu] : cas) {
    Assemblage a;
    a.Source("m.asm", source).Lance();
    EXPECT_EQ(a.Erreurs(), attendu) << source;
  }
  Assemblage b;
  b.Source("m.asm", "\tPUBLIC +A, &,B 1C\n").Lance();
  for (const char* nom : {"A", "B", "C"}) EXPECT_NE(Symbole(b, nom), nullptr) << nom;
  Assemblage c;
  // The EQU after PUBLIC replaces the value 1 by 2. ICI is not declared, so it takes the module
  // prefix; EQU writes no bytes, which leaves it at 0.
  c.Source("m.asm", "K\tEQU 1\n\tPUBLIC K\nK\tEQU 2\nICI\tNOP\n").Lance();
  EXPECT_EQ(c.Valeur("K"), 2);
  EXPECT_EQ(c.Valeur("M:ICI"), 0);
}

TEST(Public, PublicRulesDoNotLeaveANestedPass) {
  Assemblage a;
  a.proprietaire.cheminInclus = a.dossier.Chemin().string();
  // DEDANS is private because of the PUBLIC in its own file, but bears the prefix M of the module,
  // not P. DEHORS follows it at address 1 and stays plain.
  a.dossier.Ecrit("p.inc", "\tPUBLIC\nDEDANS\tNOP\n");
  a.Source("m.asm", "\tINCLUDE p\nDEHORS\tNOP\n").Lance();
  EXPECT_EQ(a.Valeur("M:DEDANS"), 0);
  EXPECT_EQ(a.Valeur("DEHORS"), 1);
}

TEST(Use, AddsTheModuleFoundInTheSourcePath) {
  Assemblage a;
  a.dossier.Ecrit("lib/UTIL.asm", "UTIL\tDB 2\n");
  a.proprietaire.cheminSources = ";" + (a.dossier / "vide") + ";;" + (a.dossier / "lib") + ";";
  // The words after UTIL are ignored without an error. The module is assembled after main.asm,
  // hence the bytes 01 02, even though USE stands before DB 1.
  a.Source("main.asm", "\tUSE UTIL autre chose\n\tDB 1\n").Lance();
  const std::string chemin = a.dossier / "lib" + "/UTIL.asm";
  EXPECT_EQ(a.Messages(),
            (V{"Assemblage du fichier main.asm Passe 1", "Fichier ajouté : " + chemin,
               "Assemblage du fichier UTIL.asm Passe 1",
               "Assemblage du fichier _orgend_.asm Passe 1",
               "Assemblage du fichier main.asm Passe 2", "Assemblage du fichier UTIL.asm Passe 2",
               "Lignes assemblées : 3", "Taille du binaire : 2 octets", "Erreurs : 0",
               "Fin d'assemblage"}));
  EXPECT_EQ(Hexa(a.Binaire()), "01 02");
  EXPECT_EQ(a.ctx.ListeSrcProj.back(), chemin);
  EXPECT_EQ(a.proprietaire.sources.size(), 1u);  // the project's own list is unchanged
  a.Lance();
  EXPECT_EQ(a.ctx.ListeSrcProj.size(), 2u);  // added anew by each run
}

TEST(Use, MessagesAndModulesAssembledTwice) {
  Assemblage a;
  a.proprietaire.cheminSources = a.dossier.Chemin().string();
  // UTIL.ASM is both a listed source and the target of USE, so it is assembled twice: UTIL is
  // redefined and two NOPs give IndCode 2.
  a.Source("UTIL.ASM", "UTIL\tNOP\n")
      .Source("main.asm", "ICI\tUSE UTIL.ASM\n\tUSE OUTIL\n\tUSE ..\\OUTIL\n")
      .Lance();
  // A name without extension gets .asm, while UTIL.ASM is searched as it stands. The backslash
  // ends the name, which leaves .. as the module looked for.
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier main.asm, Ligne 1, Étiquette ignorée avant USE",
                            "[1] Fichier main.asm, Ligne 2, Directive USE : module OUTIL.asm non trouvé",
                            "[1] Fichier main.asm, Ligne 3, Directive USE : module .. non trouvé",
                            "[1] Fichier UTIL.ASM, Ligne 1, Étiquette UTIL redéfinie"}));
  EXPECT_EQ(a.Valeur("ICI"), -1000000);
  EXPECT_EQ(a.ctx.IndCode, 2);
}

TEST(Use, BlankAfterTheSeparatorBelongsToTheDirectory) {
  Assemblage a;
  a.dossier.Ecrit("lib/UTIL.asm", "\tNOP\n");
  // Trimming the blank would make the search find lib/UTIL.asm; kept, it makes the entry another
  // path, where nothing is found.
  a.proprietaire.cheminSources = "x; " + (a.dossier / "lib");
  a.Source("main.asm", "\tUSE UTIL\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{"[1] Fichier main.asm, Ligne 1, Directive USE : module UTIL.asm non trouvé"});
}

// A module that names itself, or two that name each other, would be added
// without end: the list stops at 1000 files with a fatal error.
TEST(Use, TheListOfModulesStopsAtAThousand) {
  for (bool deux : {false, true}) {
    Assemblage a;
    a.proprietaire.cheminSources = a.dossier.Chemin().string();
    if (deux) a.dossier.Ecrit("b.asm", "\tUSE a\n");
    a.Source("a.asm", deux ? "\tNOP\n\tUSE b\n" : "\tNOP\n\tUSE a\n").Lance();
    EXPECT_EQ(a.ctx.ListeSrcProj.size(), ModulesMax);
    V erreurs = a.Erreurs();
    ASSERT_EQ(erreurs.size(), 1u);
    EXPECT_EQ(erreurs[0], std::string("[1] Fichier ") + (deux ? "b.asm, Ligne 1" : "a.asm, Ligne 2") +
                              ", Erreur fatale : trop de modules ajoutés par USE");
    EXPECT_TRUE(a.ctx.Fatal);
    auto ajouts = std::count_if(a.ctx.Messages.begin(), a.ctx.Messages.end(), [](auto& m) {
      return m.Texte.rfind("Fichier ajouté : ", 0) == 0;
    });
    // 1000 entries less the source given at the start.
    EXPECT_EQ(ajouts, 999);
  }
}

// A folder is no module or included file: the search goes on past it. A
// device found under the name ends the run like any file that cannot be read.
TEST(Include, FoldersAreSkippedAndDevicesRefused) {
  Assemblage a;
  a.proprietaire.cheminSources = a.dossier / "src";
  a.proprietaire.cheminInclus = a.dossier / "vide" + ";" + (a.dossier / "inc");
  std::filesystem::create_directories(a.dossier.Chemin() / "vide/defs.inc");
  std::filesystem::create_directories(a.dossier.Chemin() / "src/util.asm");
  a.dossier.Ecrit("inc/defs.inc", "\tNOP\n");
  a.Source("main.asm", "\tINCLUDE defs\n\tUSE util\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{"[1] Fichier main.asm, Ligne 2, Directive USE : module util.asm non trouvé"});
  EXPECT_EQ(Hexa(a.Binaire()), "00");

  Assemblage b;
  b.proprietaire.cheminInclus = b.dossier.Chemin().string();
#ifdef _WIN32
  // A device's name, in any folder and with any extension.
  const std::string peripherique = "NUL";
#else
  const std::string peripherique = "zero";
  // /dev/zero has no end, so a read that went ahead would not finish.
  std::filesystem::create_symlink("/dev/zero", b.dossier.Chemin() / "zero.inc");
#endif
  b.Source("main.asm", "\tNOP\n\tINCLUDE " + peripherique + "\n");
  try {
    b.Lance();
    ADD_FAILURE() << "no file error";
  } catch (const ErreurFichier& e) {
    const std::string raison = ".inc : c'est un périphérique, pas un fichier ordinaire";
#ifdef _WIN32
    // The system's device, found wherever the search looks first.
    EXPECT_TRUE(std::string(e.what()).ends_with(peripherique + raison)) << e.what();
#else
    EXPECT_EQ(std::string(e.what()), "Impossible de lire le fichier " + (b.dossier / peripherique) + raison);
#endif
  }
}

TEST(Include, ConstantsAreDefinedAsIfWrittenInPlace) {
  Assemblage a;
  a.dossier.Ecrit("inc/DEFS.inc", "UN\tEQU 1\n\tDB UN\n");
  a.proprietaire.cheminInclus = a.dossier / "inc";
  // The bare PUBLIC makes the names private, so the prefix shows which module owns them: MAIN, not
  // DEFS.
  a.Source("main.asm", "\tPUBLIC\n\tINCLUDE DEFS ; commentaire\n\tDB UN+1\nDEUX\tNOP\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{"[1] Fichier main.asm, Ligne 1, Étiquette PUBLIC  invalide"});
  EXPECT_EQ(Hexa(a.Image()), "01 02 00");
  // Under the including module's name, in both passes.
  EXPECT_EQ(a.Valeur("MAIN:UN"), 1);
  EXPECT_EQ(a.Valeur("DEFS:UN"), -1000000);
  EXPECT_EQ(a.Valeur("MAIN:DEUX"), 2);
  EXPECT_EQ(a.Messages()[2], "Assemblage du fichier DEFS.inc Passe 1");
}

TEST(Include, MessagesNameTheIncludedFileAndItsLines) {
  Assemblage a;
  a.dossier.Ecrit("inc/E.inc", "\tNOP\n\tFAUX\n\tEND\n\tFAUX\n");
  a.proprietaire.cheminInclus = a.dossier / "inc";
  a.Source("main.asm", "ICI\tINCLUDE E\n\tINCLUDE ABSENT\n\tINCLUDE ..\\E.INC\n\tDB 1\n").Lance();
  const std::string chemin = a.dossier / "inc" + "/E.inc";
  // INCLUDE is carried out in both passes, so its errors and those of the included file appear
  // twice; line numbers go back to those of main.asm after it.
  EXPECT_EQ(a.Erreurs(),
            (V{"[1] Fichier main.asm, Ligne 1, Étiquette ignorée avant INCLUDE",
               "[1] Fichier " + chemin + ", Ligne 2, Instruction inconnue",
               "[1] Fichier main.asm, Ligne 2, Directive INCLUDE : fichier ABSENT.inc non trouvé",
               "[1] Fichier main.asm, Ligne 3, Directive INCLUDE : fichier .. non trouvé",
               "[2] Fichier main.asm, Ligne 1, Étiquette ignorée avant INCLUDE",
               "[2] Fichier " + chemin + ", Ligne 2, Instruction inconnue",
               "[2] Fichier main.asm, Ligne 2, Directive INCLUDE : fichier ABSENT.inc non trouvé",
               "[2] Fichier main.asm, Ligne 3, Directive INCLUDE : fichier .. non trouvé"}));
  // END ends the included file only.
  EXPECT_EQ(Hexa(a.Image()), "00 01");
  EXPECT_EQ(a.Valeur("ICI"), -1000000);
}

TEST(Include, OpenIfAtTheEndOfTheIncludedFile) {
  Assemblage a;
  // This IF has no ENDIF in its own file, and the ENDIF of main.asm does not count for it: balance
  // is kept per file.
  a.dossier.Ecrit("O.inc", "\tIF 1\n\tNOP\n");
  a.proprietaire.cheminInclus = a.dossier.Chemin().string();
  a.Source("main.asm", "\tIF 1\n\tINCLUDE O\n\tENDIF\n").Lance();
  const std::string texte = ", Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF";
  // The including file stops too, with its own IF open.
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier " + (a.dossier / "O.inc") + texte,
                            "[1] Fichier main.asm" + texte}));
}

TEST(Include, AFileThatIncludesItselfStops) {
  Assemblage a;
  a.dossier.Ecrit("S.inc", "\tNOP\n\tINCLUDE S\n");
  a.proprietaire.cheminInclus = a.dossier.Chemin().string();
  a.Source("main.asm", "\tINCLUDE S\n").Lance();
  V erreurs = a.Erreurs();
  EXPECT_EQ(erreurs, V{"[1] Fichier " + (a.dossier / "S.inc") +
                       ", Ligne 2, Erreur fatale : imbrication trop profonde"});
  // Each level entered must be left again, even after a fatal error.
  EXPECT_EQ(a.ctx.Profondeur, 0);
}

TEST(Include, ListedWithoutPrefixAfterTheIncludeLine) {
  Assemblage a;
  a.ctx.GenListing = true;
  a.dossier.Ecrit("D.inc", "; défs\n\tNOP\n");
  a.proprietaire.cheminInclus = a.dossier.Chemin().string();
  a.Source("main.asm", "\tINCLUDE D\n\tINCLUDE X\n").Lance();
  EXPECT_EQ(LignesModule(a.ctx),
            (V{SansAdresse("\tINCLUDE D"), SansAdresse("; défs"), AvecOctets("0000H  00 ", "\tNOP"),
               SansAdresse("\tINCLUDE X"),
               "[2] Fichier main.asm, Ligne 2, Directive INCLUDE : fichier X.inc non trouvé"}));
  EXPECT_EQ(a.ctx.CptLig, 4);
}

TEST(ChercheFichier, NameAsWrittenThenEachDirectory) {
  DossierTemp d;
  d.Ecrit("a/F.asm", "");
  d.Ecrit("b/F.asm", "");
  d.Ecrit("b/G.asm", "");
  const std::string a = d / "a", b = d / "b";
  EXPECT_EQ(ChercheFichier("", a), "");
  EXPECT_EQ(ChercheFichier(d / "a/F.asm", b), d / "a/F.asm");
  // Empty entries are skipped, and b is listed first, so its copy is taken and not the one in a.
  EXPECT_EQ(ChercheFichier("F.asm", ";;" + b + ";" + a), b + "/F.asm");
  EXPECT_EQ(ChercheFichier("G.asm", a + ";" + b + "/"), b + "/G.asm");
  EXPECT_EQ(ChercheFichier("G.asm", a), "");
  EXPECT_EQ(ChercheFichier("a", d.Chemin().string()), "");  // a directory is not a file
}

}  // namespace
}  // namespace korv::test
