/*
 * Checks that applying an edit to a text gives the expected text, and that line numbers follow it.
 * Applique changes the text, while SuitLigne takes an old line number to the new text from the
 * edit alone, and RemonteLigne goes the other way. EditionEntre and EditionMinimale build an edit
 * from two texts, which the tests apply to the first to get the second.
 */
#include "modele/edition.h"

#include <gtest/gtest.h>

#include <random>

namespace korv {
namespace {

// " L1\n" to " L10\n", as the editor tests write them.
std::string DixLignes() {
  std::string texte;
  for (int i = 1; i <= 10; ++i) texte += " L" + std::to_string(i) + "\n";
  return texte;
}

TEdition Tape(int ligne, int colonne, std::string texte) {
  return {{ligne, colonne}, {ligne, colonne}, std::move(texte)};
}

TEdition Efface(const TTexteLignes& t, int ligne, int colonne, int octets) {
  TPlaceTexte fin{ligne, colonne};
  for (; octets > 0; --octets) {
    // A newline counts as one octet and leads to column 0 of the next line. From {2, 3} one octet
    // ends at {3, 0}, joining two lines; from {3, 0}, 16 octets cross four lines and end at {7,
    // 0}.
    if (fin.Colonne < static_cast<int>(t.Ligne(fin.Ligne).size()))
      ++fin.Colonne;
    else
      fin = {fin.Ligne + 1, 0};
  }
  return {{ligne, colonne}, fin, ""};
}

TEST(Edition, UneLigneSuitSonTexte) {
  const TTexteLignes dix(DixLignes());
  struct Cas {
    const char* nom;
    TEdition edition;
    int ligne3, ligne6;
  } cas[] = {
      {"DeuxLignesInsereesAuDessus", Tape(1, 0, " A\n B\n"), 5, 8},
      {"EntreeAuDebutDeLaLigne", Tape(3, 0, "\n"), 4, 7},
      {"EntreeEnFinDeLaLigne", Tape(3, 3, "\n"), 3, 7},
      {"EntreeAuMilieuDeLaLigne", Tape(3, 1, "\n"), 3, 7},
      {"TexteTapeDansLaLigne", Tape(3, 0, "X"), 3, 6},
      {"LigneAuDessusSupprimee", Efface(dix, 1, 0, 4), 2, 5},
      {"LigneSupprimee", Efface(dix, 3, 0, 4), 3, 5},
      {"LigneJointeACelleDuDessus", Efface(dix, 2, 3, 1), 2, 5},
      {"LignesTroisASixSupprimees", Efface(dix, 3, 0, 16), 3, 3},
      {"ToutRemplace", {{1, 0}, {11, 0}, " NOP"}, 1, 1},
      {"CollageSurDeuxLignes", {{2, 1}, {4, 2}, "X\nY\nZ"}, 4, 6},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(SuitLigne(3, c.edition), c.ligne3);
    EXPECT_EQ(SuitLigne(6, c.edition), c.ligne6);
    // Whatever the edit, the line still holds its own text when it kept it.
    TTexteLignes t = dix;
    ASSERT_TRUE(t.Applique(c.edition));
    if (c.ligne6 != SuitLigne(3, c.edition)) {
      EXPECT_EQ(t.Ligne(c.ligne6), " L6");
    }
  }
}

TEST(Edition, LeTexteEditeEstCeluiQuOnAttend) {
  TTexteLignes t("MVI A,0\nHLT\n");
  ASSERT_EQ(t.NombreLignes(), 3);
  // Lines count from 1, columns from 0, and the end is excluded: {1, 6} to {1, 7} covers just the
  // 0.
  ASSERT_TRUE(t.Applique({{1, 6}, {1, 7}, "55H"}));
  EXPECT_EQ(t.Texte(), "MVI A,55H\nHLT\n");
  ASSERT_TRUE(t.Applique({{1, 9}, {2, 3}, "\nNOP\nRET"}));
  EXPECT_EQ(t.Texte(), "MVI A,55H\nNOP\nRET\n");
  // Places outside the text are brought inside it; an end before the start
  // edits nothing past the start.
  ASSERT_TRUE(t.Applique({{40, 3}, {50, 0}, "; fin"}));
  EXPECT_EQ(t.Texte(), "MVI A,55H\nNOP\nRET\n; fin");
  ASSERT_TRUE(t.Applique({{2, 99}, {1, 0}, "!"}));
  EXPECT_EQ(t.Texte(), "MVI A,55H\nNOP!\nRET\n; fin");
  // Replacing a text by itself is no edit.
  EXPECT_FALSE(t.Applique({{1, 0}, {1, 3}, "MVI"}));
  EXPECT_FALSE(t.Applique({{0, -5}, {-1, 0}, ""}));
  // A CR stays in its line, as read.
  EXPECT_EQ(TTexteLignes("A\r\nB").Ligne(1), "A\r");
}

TEST(Edition, AnnulerUneEntreeRameneLaLigne) {
  TTexteLignes t(DixLignes());
  const TEdition entree = Tape(3, 0, "\n");
  ASSERT_TRUE(t.Applique(entree));
  const int apres = SuitLigne(3, entree);
  ASSERT_EQ(apres, 4);
  const TEdition annule{{3, 0}, {4, 0}, ""};
  ASSERT_TRUE(t.Applique(annule));
  EXPECT_EQ(SuitLigne(apres, annule), 3);
  EXPECT_EQ(t.Texte(), DixLignes());
}

TEST(Edition, LEditionEntreDeuxTextesFaitLeSecondDuPremier) {
  const std::string dix = DixLignes();
  struct Cas {
    const char* nom;
    std::string nouveau;
    std::vector<int> lignes;  // where lines 1 to 11 of the ten go
  } cas[] = {
      {"Identique", dix, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"LigneChangee", " L1\n L2\n X\n L4\n L5\n L6\n L7\n L8\n L9\n L10\n",
       {1, 2, 4, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"LigneInsereeEnTete", " NOP\n" + dix, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      // Typed on the last, empty line: that line is pushed past them.
      {"LignesAjouteesALaFin", dix + " A\n B", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
      {"DernieresLignesRetirees", " L1\n L2", {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"ToutAutre", "X", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TTexteLignes t(dix);
    const TEdition e = EditionEntre(t, TTexteLignes(c.nouveau));
    // The result is not asserted: for two equal texts there is nothing to change and Applique
    // returns false.
    t.Applique(e);
    EXPECT_EQ(t.Texte(), c.nouveau);
    std::vector<int> lignes;
    for (int l = 1; l <= 11; ++l) lignes.push_back(SuitLigne(l, e));
    EXPECT_EQ(lignes, c.lignes);
  }
}

TEST(Edition, LEditionEntreTextesTirésAuHasardLesRelieEtRemonteLesLignesGardees) {
  std::mt19937 alea(25);
  // Few pieces, with A twice, make many repeated lines, which an edit could easily pair wrongly.
  const char* morceaux[] = {"A", "B", "", "A", "\r"};
  auto texte = [&] {
    std::string t;
    const int lignes = static_cast<int>(alea() % 6);
    for (int i = 0; i < lignes; ++i) t += std::string(morceaux[alea() % 5]) + '\n';
    if (alea() % 2) t += morceaux[alea() % 5];
    return t;
  };
  for (int essai = 0; essai < 2000; ++essai) {
    const std::string a = texte(), b = texte();
    SCOPED_TRACE(testing::PrintToString(a) + " -> " + testing::PrintToString(b));
    TTexteLignes t(a);
    const TTexteLignes vise(b);
    const TEdition e = EditionEntre(t, vise);
    t.Applique(e);
    ASSERT_EQ(t.Texte(), b);
    // A line that comes back from the new text holds the same text in both.
    const TTexteLignes ancien(a);
    for (int l = 1; l <= vise.NombreLignes(); ++l)
      if (const int avant = RemonteLigne(l, e); avant > 0) {
        ASSERT_LE(avant, ancien.NombreLignes());
        ASSERT_EQ(ancien.Ligne(avant), vise.Ligne(l)) << "ligne " << l;
        // Going back then forward must return to the same line, or a number would drift between
        // the two texts.
        ASSERT_EQ(SuitLigne(avant, e), l);
      }
  }
}

TEST(Edition, LaPlusPetiteEditionEntreDeuxTextesEstCelleQuiAEteTapee) {
  const TTexteLignes dix(DixLignes());
  struct Cas {
    const char* nom;
    TEdition tapee;
  } cas[] = {
      {"EntreeAuMilieuDeLaLigne", Tape(3, 1, "\n")},
      {"EntreeEnFinDeLaLigne", Tape(3, 3, "\n")},
      {"LigneSupprimee", Efface(dix, 3, 0, 4)},
      {"LigneJointe", Efface(dix, 2, 3, 1)},
      {"CollageSurDeuxLignes", {{2, 1}, {4, 2}, "X\nY\nZ"}},
      {"ToutRemplace", {{1, 0}, {11, 0}, " NOP"}},
      {"RienDeChange", Tape(4, 2, "")},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TTexteLignes t = dix;
    t.Applique(c.tapee);
    const TEdition e = EditionMinimale(dix, t.Texte());
    TTexteLignes refait = dix;
    refait.Applique(e);
    EXPECT_EQ(refait.Texte(), t.Texte());
    // Line numbers are compared, not the edits' places, as different edits can do the same: a
    // newline typed at {3, 3} or at {4, 0} gives one text.
    for (int l = 1; l <= 11; ++l) EXPECT_EQ(SuitLigne(l, e), SuitLigne(l, c.tapee)) << "ligne " << l;
  }
}

}  // namespace
}  // namespace korv
