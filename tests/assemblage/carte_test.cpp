// The map from the bytes of an assembly to the statements that wrote them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// Two modules, the first including a file that defines a macro and a
// structure, the second with its own nested macros and structures.
void EcritProjet(Assemblage& a) {
  a.dossier.Ecrit("inc/defs.inc",
                  "; definitions\n"
                  "CHARGE\tMACRO V\n"
                  "\tMVI B,&V\n"
                  "\tINR B\n"
                  "\tENDM\n"
                  "POINT\tSTRUCT\n"
                  "X\tDB 0\n"
                  "Y\tDW 0\n"
                  "\tENDS\n"
                  "\tHLT\n");
  a.dossier.Ecrit("lib/second.asm",
                  "; second module\n"
                  "DOUBLE\tMACRO R\n"
                  "\tADD &R\n"
                  "\tADD &R\n"
                  "\tENDM\n"
                  "QUAD\tMACRO\n"
                  "\tDOUBLE B\n"
                  "\tNOP\n"
                  "\tENDM\n"
                  "\tLXI H,1234H\n"
                  "\tQUAD\n"
                  "PAIRE\tSTRUCT\n"
                  "G\tDB 1\n"
                  "D\tDB 2\n"
                  "\tENDS\n"
                  "DUO\tSTRUCT\n"
                  "\tDB 3\n"
                  "U\tPAIRE\n"
                  "\tENDS\n"
                  "\tDUO\n");
  a.proprietaire.cheminSources = a.dossier / "lib";
  a.proprietaire.cheminInclus = a.dossier / "inc";
  a.Source("main.asm",
           "\tORG 100H\n"
           "\tINCLUDE defs\n"
           "DEBUT\tMVI A,1\n"
           "\tCHARGE 5\n"
           "\tUSE second\n"
           "; commentaire\n"
           "VAL\tEQU 3\n"
           "\tDB 1,2,3\n"
           "\tDS 4\n"
           "\tORG 200H\n"
           "\tNOP\n"
           "P\tPOINT\n"
           "\tIF 0\n"
           "\tNOP\n"
           "\tENDIF\n"
           "\tEND\n");
}

// A path of the map, relative to the scratch folder.
std::string Fichier(const Assemblage& a, std::int32_t ind) {
  if (ind < 0) return "-";
  const std::string& chemin = a.ctx.Carte.Fichiers.at(static_cast<std::size_t>(ind));
  const std::string dossier = a.dossier.Chemin().string() + "/";
  return chemin.rfind(dossier, 0) == 0 ? chemin.substr(dossier.size()) : chemin;
}

// "index address length file:line", then "macro|structure NAME file:line".
V Rendu(const Assemblage& a) {
  V r;
  for (const TEnonceCarte& s : a.ctx.Carte.Enonces) {
    char tete[32];
    std::snprintf(tete, sizeof tete, "%04X %04X %d ", static_cast<unsigned>(s.IndImage),
                  static_cast<unsigned>(s.Adresse), static_cast<int>(s.Longueur));
    std::string ligne = tete + Fichier(a, s.IndFichier) + ":" + std::to_string(s.Ligne);
    if (s.GenreCorps != TGenreCorps::Aucun) {
      ligne += s.GenreCorps == TGenreCorps::Macro ? " macro " : " structure ";
      ligne += a.ctx.Carte.Noms.at(static_cast<std::size_t>(s.IndNomCorps)) + " " +
               Fichier(a, s.IndFichierCorps) + ":" + std::to_string(s.LigneCorps);
    }
    r.push_back(ligne);
  }
  return r;
}

const V CarteAttendue = {
    "0000 0100 1 inc/defs.inc:10",
    "0001 0101 2 main.asm:3",
    "0003 0103 2 main.asm:4 macro CHARGE inc/defs.inc:3",
    "0005 0105 1 main.asm:4 macro CHARGE inc/defs.inc:4",
    "0006 0106 3 main.asm:8",
    "0009 0109 4 main.asm:9",
    "000D 0200 1 main.asm:11",
    "000E 0201 1 main.asm:12 structure POINT inc/defs.inc:7",
    "000F 0202 2 main.asm:12 structure POINT inc/defs.inc:8",
    "0011 0204 3 lib/second.asm:10",
    // A macro called from a macro: the innermost body, at the outer call.
    "0014 0207 1 lib/second.asm:11 macro DOUBLE lib/second.asm:3",
    "0015 0208 1 lib/second.asm:11 macro DOUBLE lib/second.asm:4",
    "0016 0209 1 lib/second.asm:11 macro QUAD lib/second.asm:8",
    // The lines of a nested structure come from the line that names it.
    "0017 020A 1 lib/second.asm:20 structure DUO lib/second.asm:17",
    "0018 020B 1 lib/second.asm:20 structure DUO lib/second.asm:18",
    "0019 020C 1 lib/second.asm:20 structure DUO lib/second.asm:18",
};

TEST(Carte, EachStatementThatWroteBytesIsMappedToItsLineAndBody) {
  Assemblage a;
  EcritProjet(a);
  a.ctx.GenCarte = true;
  a.Lance();
  ASSERT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Rendu(a), CarteAttendue);
  // The statements follow each other without gap over the whole image.
  std::int32_t suite = 0;
  for (const TEnonceCarte& s : a.ctx.Carte.Enonces) {
    EXPECT_EQ(s.IndImage, suite);
    suite += s.Longueur;
  }
  EXPECT_EQ(suite, a.ctx.IndCode);
  // Each path and name is held once.
  EXPECT_EQ(a.ctx.Carte.Fichiers.size(), 3u);
  EXPECT_EQ(a.ctx.Carte.Noms, (V{"CHARGE", "POINT", "DOUBLE", "QUAD", "DUO"}));
}

TEST(Carte, TheListingDoesNotChangeTheMap) {
  Assemblage a;
  EcritProjet(a);
  a.ctx.GenCarte = true;
  a.ctx.GenListing = true;
  a.Lance();
  EXPECT_EQ(Rendu(a), CarteAttendue);
}

TEST(Carte, AnAssemblyThatDoesNotAskRecordsNothing) {
  Assemblage a;
  EcritProjet(a);
  a.Lance();
  ASSERT_EQ(a.Erreurs(), V{});
  EXPECT_TRUE(a.ctx.Carte.Enonces.empty());
  EXPECT_TRUE(a.ctx.Carte.Fichiers.empty());
  EXPECT_TRUE(a.ctx.Carte.Noms.empty());
}

TEST(Carte, EachRunStartsAfreshMapOrNot) {
  Assemblage a;
  EcritProjet(a);
  a.ctx.GenCarte = true;
  a.Lance().Lance();
  EXPECT_EQ(Rendu(a), CarteAttendue);
  EXPECT_EQ(a.ctx.Carte.Fichiers.size(), 3u);
  EXPECT_EQ(a.ctx.Carte.Noms.size(), 5u);
  a.ctx.GenCarte = false;
  a.Lance();
  EXPECT_TRUE(a.ctx.Carte.Enonces.empty());
  EXPECT_TRUE(a.ctx.Carte.Fichiers.empty());
}

// Image index and address part at ORG and meet again past the end of the
// address space, which the map does not wrap.
TEST(Carte, AddressesFollowOrgWhileIndexesFollowTheImage) {
  Assemblage a;
  a.ctx.GenCarte = true;
  a.Source("m.asm", "\tORG 0FFFEH\n\tDW 1\n\tDB 2\n\tORG 10H\n\tJMP 0\n\tDB 'AB'\n").Lance();
  ASSERT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Rendu(a), (V{"0000 FFFE 2 m.asm:2", "0002 10000 1 m.asm:3", "0003 0010 3 m.asm:5",
                         "0006 0013 2 m.asm:6"}));
}

}  // namespace
}  // namespace korv::test
