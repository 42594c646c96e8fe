/*
 * Checks conditional assembly at two levels. The TraiteIf tests call the handler on a hand-built
 * EtatLigne and read back the state, the stack PileIf and the reading position; the Conditions
 * tests assemble whole sources and read the image, the messages and the listing. The state in
 * EtatIf decides what is assembled: code passes in states 1 and 5 and is skipped in 0, 2 and 4. IF
 * pushes the old state and ENDIF pops it, so nesting works only while the two stay paired.
 */
#include "enonces/conditions.h"

#include <gtest/gtest.h>

#include "enonces/aide_directives.h"
#include "outils/projet_test.h"
#include "lecture/etat_ligne.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// One conditional directive applied to a state, with one IF of the call's own
// already open (pushed value 1), as the statement processor calls it.
struct CasTransition {
  // State 0 still waits for a true condition, 1 is a taken IF or ELSEIF branch, 2 stays closed
  // until the ENDIF, 4 is a skipped ELSE and 5 an assembled one.
  std::uint8_t avant;
  int mot;
  const char* condition;
  std::uint8_t apres;
};

// In state 5 a true IF pushes 5 and enters 1. In state 4 the same IF enters 2, so that its own
// ELSE cannot start assembling inside a skipped region.
TEST(TraiteIf, FollowsTheTransitionTable) {
  const CasTransition cas[] = {
      // IF pushes the state before it; skipped regions close the new IF.
      {0, MotIF, " 1", 2}, {1, MotIF, " 7", 1}, {1, MotIF, " 0", 0}, {2, MotIF, " 1", 2},
      {4, MotIF, " 1", 2}, {5, MotIF, " 1", 1}, {5, MotIF, " 0", 0},
      // ELSE
      {0, MotELSE, "", 5}, {1, MotELSE, "", 4}, {2, MotELSE, "", 2}, {4, MotELSE, "", 5},
      {5, MotELSE, "", 4},
      // ELSEIF (4 and 5 are fatal, below)
      {0, MotELSEIF, " 1", 1}, {0, MotELSEIF, " 0", 0}, {1, MotELSEIF, " 1", 2},
      {1, MotELSEIF, " 0", 2}, {2, MotELSEIF, " 1", 2},
      // ENDIF pops the open IF
      {0, MotENDIF, "", 1}, {1, MotENDIF, "", 1}, {2, MotENDIF, "", 1}, {4, MotENDIF, "", 1},
      {5, MotENDIF, "", 1},
  };
  // A fresh context per row keeps a pushed state or a fatal flag from leaking into the next row.
  for (const auto& c : cas) {
    ProprietaireTest proprietaire;
    HorlogeFixe horloge;
    TContexteAsm ctx(proprietaire, &horloge);
    ListeLignes lignes;
    EtatLigne e(ctx, lignes, "m.asm", "", 1, false);
    // Stands for the assembling state outside the open IF; the ENDIF rows expect this 1 back
    // whatever state they start in.
    ctx.PileIf.push_back(1);
    e.EtatIf = c.avant;
    e.IndMot = c.mot;
    std::string ligne = c.condition;
    e.Ligne = ligne;
    TraiteIf(e);
    std::string quoi = "etat " + std::to_string(c.avant) + " mot " + std::to_string(c.mot);
    EXPECT_EQ(e.EtatIf, c.apres) << quoi;
    EXPECT_FALSE(ctx.Fatal) << quoi;
    // The depth starts at 1: IF makes it 2, ENDIF makes it 0, while ELSE and ELSEIF change the
    // state without touching the stack.
    EXPECT_EQ(ctx.PileIf.size(), c.mot == MotIF ? 2u : c.mot == MotENDIF ? 0u : 1u) << quoi;
    if (c.mot == MotIF) {
      EXPECT_EQ(ctx.PileIf.back(), c.avant) << quoi;
    }
  }
}

// ELSEIF is tried from 1 and 2 only, because in state 0 its condition decides the branch and must
// be read, and in 4 and 5 it is fatal.
TEST(TraiteIf, SkippedRegionsAndTakenBranchesEvaluateNothing) {
  // An undefined name would be fatal if these conditions were evaluated.
  const std::pair<std::uint8_t, int> cas[] = {
      {0, MotIF}, {2, MotIF}, {4, MotIF}, {1, MotELSEIF}, {2, MotELSEIF}};
  for (const auto& [avant, mot] : cas) {
    ProprietaireTest proprietaire;
    TContexteAsm ctx(proprietaire);
    ListeLignes lignes;
    EtatLigne e(ctx, lignes, "m.asm", "", 1, false);
    ctx.PileIf.push_back(1);
    e.EtatIf = avant;
    e.IndMot = mot;
    std::string ligne = " INCONNU";
    e.Ligne = ligne;
    TraiteIf(e);
    EXPECT_FALSE(ctx.Fatal) << int(avant) << " " << mot;
    // An unmoved position shows that the operand was not even scanned, which the absence of a
    // fatal error would not prove alone.
    EXPECT_EQ(e.PosLigne, 1) << "condition lue: " << int(avant) << " " << mot;
  }
}

// The name labels failures but also selects the one row that expects errors, so renaming that row
// means changing the comparison in the test below.
struct CasSource {
  const char* nom;
  const char* source;
  const char* octets;
};

// In the row that ends in a closed state, IF 1 enters 1, ELSEIF 0 gives 2, then ELSE and ELSEIF 1
// stay at 2, which leaves just 01. With two ELSE after IF 0 the states are 5 then 4, so the second
// one skips again.
TEST(Conditions, AssembleOnlyTheChosenBranches) {
  const CasSource cas[] = {
      {"IF 0 autour d'un IF 1", "\tIF 0\n\tIF 1\n\tDB 1\n\tELSE\n\tDB 2\n\tENDIF\n\tENDIF\n", ""},
      {"condition non évaluée", "\tIF 0\n\tIF NULLEPART\n\tDB 1\n\tENDIF\n\tENDIF\n", ""},
      {"paramètre dans une région sautée", "\tIF 0\n\tIF &N > 2\n\tENDIF\n\tENDIF\n", ""},
      {"IF 1 ELSE", "\tIF 1\n\tDB 1\n\tELSE\n\tDB 2\n\tENDIF\n", "01"},
      {"chaîne de ELSEIF",
       "\tIF 0\n\tDB 1\n\tELSEIF 0\n\tDB 2\n\tELSEIF 1\n\tDB 3\n\tELSE\n\tDB 4\n\tENDIF\n", "03"},
      {"ELSEIF jamais évalué", "\tIF 1\n\tDB 1\n\tELSEIF NULLEPART\n\tDB 2\n\tENDIF\n", "01"},
      {"ELSE après ELSEIF puis ELSEIF en état clos",
       "\tIF 1\n\tDB 1\n\tELSEIF 0\n\tDB 2\n\tELSE\n\tDB 3\n\tELSEIF 1\n\tDB 4\n\tENDIF\n", "01"},
      {"deux ELSE", "\tIF 0\n\tELSE\n\tDB 1\n\tELSE\n\tDB 2\n\tENDIF\n", "01"},
      {"après l'ENDIF", "\tIF 0\n\tDB 1\n\tENDIF\n\tDB 2\n", "02"},
      {"texte après ELSE et ENDIF ignoré", "\tIF 0\n\tELSE n'importe quoi\n\tDB 1\n\tENDIF ;\n",
       "01"},
      {"étiquettes sautées", "\tIF 0\nCACHE\tDB 1\n\tENDIF\n\tDW CACHE\n", "FF FF"},
  };
  for (const auto& c : cas) {
    Assemblage a;
    a.Source("m.asm", c.source).Lance();
    EXPECT_EQ(Hexa(a.Image()), c.octets) << c.nom;
    V erreurs = a.Erreurs();
    // CACHE stood in a skipped region, so pass 2 writes FF FF for it and reports it. Valeur gives
    // -1000000 for a name that is not in the table.
    if (std::string(c.nom) == "étiquettes sautées") {
      EXPECT_EQ(erreurs, (V{"[2] Fichier m.asm, Ligne 4, Variable CACHE inconnue"})) << c.nom;
      EXPECT_EQ(a.Valeur("CACHE"), -1000000);
    } else {
      EXPECT_EQ(erreurs, V{}) << c.nom;
    }
  }
}

// The call inside IF 1 writes 01, and the macro's own IF and ENDIF leave the caller's state alone,
// so the ELSE that follows still skips DB 2.
TEST(Conditions, EachCallHasItsOwnNesting) {
  Assemblage a;
  a.Source("m.asm",
           "M\tMACRO\n\tIF 1\n\tDB 1\n\tENDIF\n\tENDM\n"
           "\tIF 1\n\tM\n\tELSE\n\tDB 2\n\tENDIF\n"
           "\tIF 0\n\tM\n\tENDIF\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Hexa(a.Image()), "01");
  EXPECT_EQ(a.ctx.ListeMacDev.size(), 1u);  // the call in IF 0 was not expanded
}

TEST(Conditions, FatalErrorsAndTheImbalanceAtLineZero) {
  const std::pair<const char*, V> cas[] = {
      {"\tELSE\n\tDB 1\n", {"[1] Fichier m.asm, Ligne 1, Erreur fatale : ELSE sans IF"}},
      {"\tELSEIF 1\n", {"[1] Fichier m.asm, Ligne 1, Erreur fatale : ELSEIF sans IF"}},
      {"\tNOP\n\tENDIF\n", {"[1] Fichier m.asm, Ligne 2, Erreur fatale : ENDIF sans IF"}},
      {"\tIF 1\n\tELSE\n\tELSEIF 1\n\tENDIF\n",
       {"[1] Fichier m.asm, Ligne 3, Erreur fatale : ELSEIF interdit après ELSE",
        "[1] Fichier m.asm, Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF"}},
      {"\tIF 0\n\tELSE\n\tELSEIF 1\n\tENDIF\n",
       {"[1] Fichier m.asm, Ligne 3, Erreur fatale : ELSEIF interdit après ELSE",
        "[1] Fichier m.asm, Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF"}},
      {"\tIF PLUSTARD\n\tENDIF\nPLUSTARD\tEQU 1\n",
       {"[1] Fichier m.asm, Ligne 1, Erreur fatale : valeur de IF indéfinie",
        "[1] Fichier m.asm, Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF"}},
      {"\tIF (1\n\tENDIF\n",
       {"[1] Fichier m.asm, Ligne 1, Erreur fatale : valeur de IF indéfinie",
        "[1] Fichier m.asm, Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF"}},
      {"\tIF 1\n\tNOP\n",
       {"[1] Fichier m.asm, Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF"}},
      // The IF of the calling file is not the macro body's.
      {"M\tMACRO\n\tENDIF\n\tENDM\n\tIF 1\n\tM\n\tENDIF\n",
       {"[1] Fichier m.asm, Ligne 1, Erreur fatale : ENDIF sans IF",
        "[1] Fichier m.asm, Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF"}},
      {"M\tMACRO\n\tNOP\n\tIF 1\n\tENDM\n\tM\n\tNOP\n",
       {"[1] Fichier m.asm, Ligne 0, Erreur fatale : déséquilibre IF / ELSE / ELSEIF / ENDIF"}},
  };
  for (const auto& [source, attendu] : cas) {
    Assemblage a;
    // The listing is requested so that the absence of prog.lst below means that the fatal error
    // held it back.
    a.ctx.GenListing = true;
    a.Source("m.asm", source).Lance();
    EXPECT_EQ(a.Erreurs(), attendu) << source;
    EXPECT_TRUE(a.ctx.Fatal) << source;
    EXPECT_FALSE(a.dossier.Existe("prog.bin")) << source;
    EXPECT_FALSE(a.dossier.Existe("prog.lst")) << source;
    EXPECT_EQ(a.ctx.CptErr, static_cast<int>(attendu.size())) << source;
  }
}

TEST(Conditions, LabelWarningInPassOneOnlyAndTheLabelIsNotDefined) {
  Assemblage a;
  a.Source("m.asm", "ICI\tIF 1\nLA\tELSE\n\tIF 0\nDEDANS\tENDIF\nFIN\tENDIF\n\tDW ICI\n").Lance();
  const std::string texte = "Étiquette ignorée avant IF, ELSE, ELSEIF ou ENDIF";
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier m.asm, Ligne 1, " + texte,
                            "[1] Fichier m.asm, Ligne 2, " + texte,
                            "[1] Fichier m.asm, Ligne 4, " + texte,
                            "[1] Fichier m.asm, Ligne 5, " + texte,
                            "[2] Fichier m.asm, Ligne 6, Variable ICI inconnue"}));
  for (const char* nom : {"ICI", "LA", "DEDANS", "FIN"}) EXPECT_EQ(a.Valeur(nom), -1000000) << nom;
}

TEST(Conditions, ListingShowsConditionalAndCommentLinesInEveryBranch) {
  Assemblage a;
  a.ctx.GenListing = true;
  a.Source("m.asm",
           "\tIF 0\nCACHE\tNOP\n; commentaire\n\n\tIF 1\n\tNOP\n\tENDIF\n"
           "\tELSE\n\tNOP\n\tENDIF\n")
      .Lance();
  // The empty source line is listed as 20 blanks; a truly empty string would end the lines that
  // LignesModule collects.
  const std::string b(20, ' ');
  EXPECT_EQ(LignesModule(a.ctx), (V{b + "\tIF 0", b + "; commentaire", b, b + "\tIF 1",
                                    b + "\tENDIF", b + "\tELSE", AvecOctets("0000H  00 ", "\tNOP"),
                                    b + "\tENDIF"}));
  EXPECT_EQ(a.ctx.CptLig, 10);  // every line read, skipped ones too
}

}  // namespace
}  // namespace korv::test
