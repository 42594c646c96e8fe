// korvasm's errors in the form editors read (-g) and the quiet run (-q).
#include <gtest/gtest.h>

#include <algorithm>

#include "app/lancement.h"

namespace korv::test {
namespace {

using namespace std::string_literals;
using V = std::vector<std::string>;

// A source given with its folder, a module found by USE, an included file
// and a macro, each with an error; the unknown instructions and the syntax
// error are reported in both passes.
void EcritProgrammeFautif(const DossierTemp& d) {
  d.Ecrit("src/t.asm", "\tUSE util\n\tINCLUDE defs\n\tFOO\nM\tMACRO\n\tMOV A\n\tENDM\n\tNOP\n\tM\n");
  d.Ecrit("mod/util.asm", "\tNOP\n\tBAR\n");
  d.Ecrit("inc/defs.inc", "N\tEQU 7\n\tDB 1,\n");
}

// The information lines of a run (never an error).
bool LigneInformation(const std::string& ligne) {
  for (const char* debut : {"Assemblage du fichier ", "Fichier ajouté : ", "Lignes assemblées : ",
                            "Taille du binaire : ", "Erreurs : ", "Temps écoulé : ",
                            "Fin d'assemblage", "Génération d'un fichier binaire de "})
    if (ligne.starts_with(debut)) return true;
  return false;
}

TEST(FormatGnu, EachErrorIsWrittenOnceOnStandardErrorAtItsFileAndLine) {
  DossierTemp d;
  EcritProgrammeFautif(d);
  Resultat r = Lance(d, "-g -S mod -I inc -o p.bin src/t.asm");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.erreur,
            "inc/defs.inc:2: erreur: Erreur de syntaxe dans une expression\n"
            "src/t.asm:3: erreur: Instruction inconnue\n"
            "mod/util.asm:2: erreur: Instruction inconnue\n"
            "inc/defs.inc:2: erreur: Expression incomplète ou manquante\n"
            "src/t.asm:8: erreur: Virgule manquante\n");
  // Standard output keeps every other line, and no error.
  V l = r.Lignes();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.front(), "Assemblage du fichier t.asm Passe 1");
  EXPECT_EQ(l.back(), "Fin d'assemblage");
  EXPECT_NE(std::find(l.begin(), l.end(), "Erreurs : 8"), l.end());
  for (const auto& ligne : l) EXPECT_TRUE(LigneInformation(ligne)) << ligne;
  EXPECT_TRUE(d.Existe("p.bin"));
}

TEST(FormatGnu, FatalErrorsAndErrorsWithoutAFile) {
  struct Cas {
    const char* nom;
    const char* source;
    const char* arguments;
    const char* erreur;
  } cas[] = {
      {"FataleAnnoncee", "\tNOP\nX\tEQU Y\n", "-g -o p.bin t.asm",
       "t.asm:2: erreur fatale: valeur de EQU indéfinie\n"},
      {"FataleSansAnnonce", "\tNOP\n\tENDM\n", "--format-gnu -o p.bin t.asm",
       "t.asm:2: erreur fatale: Directive ENDM mal placée\n"},
      {"IfOuvertALaDerniereLigne", "\tIF 1\n\tNOP\n", "-g -o p.bin t.asm",
       "t.asm:2: erreur fatale: déséquilibre IF / ELSE / ELSEIF / ENDIF\n"},
      {"SourceAbsente", "", "-g -o p.bin t.asm absent.asm",
       "korvasm: erreur: Fichier source absent absent.asm\n"},
      {"EpromTropPetite", "\tDS 5000\n", "-g -e -o p.bin t.asm",
       "korvasm: erreur: Binaire généré trop grand pour une Eprom de 4 k-octets\n"},
      // Files that cannot be written or read, a project refused.
      {"BinaireImpossible", "", "-g -o absent/p.bin t.asm",
       "korvasm: erreur: Échec de l'écriture du fichier binaire\n"
       "korvasm: erreur: Impossible d'écrire le fichier absent/p.bin : fichier ou dossier absent\n"},
      {"SourceIllisible", "", "-g -o p.bin t.asm /proc/self/mem",
       "korvasm: erreur: Impossible de lire le fichier /proc/self/mem : erreur d'entrée-sortie\n"},
      {"ProjetRefuse", "", "-g autre.prj",
       "korvasm: erreur: autre.prj n'est pas un projet pour l'assembleur\n"},
  };
  for (const auto& c : cas) {
    DossierTemp d;
    d.Ecrit("t.asm", c.source);
    d.Ecrit("autre.prj", "[Produit]\nProduit=Desassembleur\n");
    Resultat r = Lance(d, c.arguments);
    EXPECT_EQ(r.erreur, c.erreur) << c.nom;
    for (const auto& ligne : r.Lignes()) EXPECT_TRUE(LigneInformation(ligne)) << c.nom << ": " << ligne;
  }
}

TEST(Silencieux, ACleanRunPrintsNothingAndOnlyErrorsOtherwise) {
  DossierTemp d;
  d.Ecrit("t.asm", "\tNOP\n");
  Resultat r = Lance(d, "-q -lx -o p.bin t.asm");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.erreur, "");
  EXPECT_EQ(d.Lit("p.bin"), "\x00"s);
  EXPECT_TRUE(d.Existe("p.lst") && d.Existe("p.hex"));

  // The errors in the usual form, from both passes; the message file keeps
  // every line.
  d.Ecrit("t.asm", "\tFOO\n");
  r = Lance(d, "--silencieux -m -o p.bin t.asm");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.sortie,
            "[1] Fichier t.asm, Ligne 1, Instruction inconnue\n"
            "[2] Fichier t.asm, Ligne 1, Instruction inconnue\n");
  EXPECT_EQ(r.erreur, "");
  EXPECT_NE(d.Lit("p_msg.txt").find("Fin d'assemblage\r\n"), std::string::npos);

  r = Lance(d, "-qg -o p.bin t.asm");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.erreur, "t.asm:1: erreur: Instruction inconnue\n");

  // A file error still reaches standard error.
  r = Lance(d, "-q -o absent/p.bin t.asm");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.Lignes(), (V{"[1] Fichier t.asm, Ligne 1, Instruction inconnue",
                           "[2] Fichier t.asm, Ligne 1, Instruction inconnue",
                           "Échec de l'écriture du fichier binaire"}));
  EXPECT_EQ(r.erreur, "korvasm : Impossible d'écrire le fichier absent/p.bin : fichier ou dossier absent\n");
}

}  // namespace
}  // namespace korv::test
