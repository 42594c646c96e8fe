/*
 * Small source files are written to a temporary folder and assembled whole, then the symbol table,
 * the stored structure bodies, the image and the error list are examined. Declaring a structure
 * generates no code: it records field offsets and sizes as symbols and keeps the body lines in
 * ListeStrStr. An instance replays those lines at the current address, with its own label as
 * prefix. Several tests call Lance twice on one Assemblage, which relies on a run starting without
 * the errors and structures of the one before.
 */
#include "enonces/structures.h"

#include <gtest/gtest.h>

#include "enonces/aide_directives.h"
#include "socle/fichiers.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

const char* const Point = "POINT\tSTRUCT\nX\tDB\t0\nY\tDB\t0\n\tENDS\n";
// Must come after Point in a source, because a structure has to be declared before it is used.
const char* const Rect = "RECT\tSTRUCT\nA\tPOINT\nB\tPOINT\n\tENDS\n";

// A symbol's value and size, or {-1000000, -1000000} when absent.
std::pair<std::int32_t, std::int32_t> Champ(const Assemblage& a, const std::string& nom) {
  // A negative index means the name is absent; returning a value that no address or size can take
  // makes the comparison fail instead of indexing the table.
  int i = a.ctx.Etiq.Cherche(nom);
  if (i < 0) return {-1000000, -1000000};
  return {a.ctx.Etiq[i].Rec.Valeur, a.ctx.Etiq[i].Rec.Taille};
}

// Writes a stored body as "line /bytes", which shows in one list both the text kept and what each
// line adds to the size.
V Textes(const TUneStruct& s) {
  V r;
  for (const auto& [ligne, taille] : s.Code) r.push_back(ligne + " /" + std::to_string(taille));
  return r;
}

TEST(Structures, DeclarationFieldsAndInstance) {
  Assemblage a;
  a.Source("m.asm", std::string(Point) +
                        "\tORG 100H\nP1\tPOINT\n"
                        "\tDB SIZE(POINT),SIZE(P1.X),SIZE(P1),POINT.Y\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Hexa(a.Image()), "00 00 02 01 00 01");
  // Under the structure's name a field's value is its offset; under the instance's name, checked
  // below, it is an address, such as 100H + 1 for P1.Y. The instance's own label has size 0, which
  // is why SIZE(P1) gives 00 in the image.
  EXPECT_EQ(Champ(a, "POINT.X"), std::make_pair(0, 1));
  EXPECT_EQ(Champ(a, "POINT.Y"), std::make_pair(1, 1));
  EXPECT_EQ(Champ(a, "POINT"), std::make_pair(0, 2));
  EXPECT_EQ(Champ(a, "P1"), std::make_pair(0x100, 0));
  EXPECT_EQ(Champ(a, "P1.X"), std::make_pair(0x100, 1));
  EXPECT_EQ(Champ(a, "P1.Y"), std::make_pair(0x101, 1));
  EXPECT_EQ(a.ctx.Etiq[a.ctx.Etiq.Cherche("POINT.X")].Rec.Genre, GenreChamp);
  EXPECT_EQ(a.ctx.Etiq[a.ctx.Etiq.Cherche("POINT.X")].Rec.Publique, 1);
}

TEST(Structures, UnlabelledLinesCommentsAndBlankLines) {
  Assemblage a;
  a.Source("m.asm",
           "S\tSTRUCT\nA\tDB\t0\n\tDB\t0\n   ; commentaire\n\n    \n; c\nB\tDB\t0\n\tENDS\n"
           "I\tS\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  // The DB without a label still takes a byte, so B follows at offset 2. Comments and blank lines
  // are kept in the body with size 0, and ENDS is not stored.
  EXPECT_EQ(Champ(a, "S.B"), std::make_pair(2, 1));
  EXPECT_EQ(Champ(a, "S"), std::make_pair(0, 3));
  EXPECT_EQ(a.ctx.IndCode, 3);
  EXPECT_EQ(Textes(a.ctx.ListeStrStr[0]),
            (V{"A\tDB\t0 /1", "\tDB\t0 /1", "   ; commentaire /0", " /0", "     /0", "; c /0",
               "B\tDB\t0 /1"}));
}

TEST(Structures, FieldSizesOfEveryDataStatement) {
  // The size of F must equal that of S, since F is the sole field. No instance is made here, so
  // IND is measured without the Korvel option that generating it requires.
  const std::pair<const char*, int> cas[] = {
      {"DB 1,2,'ABC'", 5}, {"DW 1,2", 4},    {"DF 1.5", 8},     {"DS 7", 7},
      {"RES 3", 3},        {"IND 5", 2},     {"DATA A AB", 3},  {"DATA H 01 02", 2},
      {"SYSDATE", 10},     {"SYSTIME", 8},
  };
  for (const auto& [ligne, taille] : cas) {
    Assemblage a;
    a.Source("m.asm", std::string("S\tSTRUCT\nF\t") + ligne + "\n\tENDS\n").Lance();
    EXPECT_EQ(Champ(a, "S.F"), std::make_pair(0, taille)) << ligne;
    EXPECT_EQ(Champ(a, "S").second, taille) << ligne;
    EXPECT_EQ(a.Erreurs(), V{}) << ligne;
  }
}

TEST(Structures, KorvelLinesOfAnInstanceNeedTheOption) {
  Assemblage a;
  a.Source("m.asm", "S\tSTRUCT\n\tDB 1\nF\tIND 5\n\tENDS\n\tS\n").Lance();
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier m.asm, Ligne 2, Instruction inconnue",
                            "[2] Fichier m.asm, Ligne 2, Instruction inconnue"}));
  a.ctx.SyntaxeKorv = true;
  a.Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Hexa(a.Image()), "01 05 00");
}

TEST(Structures, UnlabelledInstancesRedefineTheirFieldLabels) {
  Assemblage a;
  a.Source("m.asm", std::string(Point) + "\tPOINT\n\tPOINT\n").Lance();
  // Without an instance label the fields are plain X and Y, so a second instance collides with the
  // first. The first definitions keep their values, yet the code of both instances is generated: 2
  // + 2 bytes.
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier m.asm, Ligne 1, Étiquette X redéfinie",
                            "[1] Fichier m.asm, Ligne 2, Étiquette Y redéfinie"}));
  EXPECT_EQ(a.Valeur("X"), 0);
  EXPECT_EQ(a.ctx.IndCode, 4);
}

TEST(Structures, ForwardReferenceInAField) {
  Assemblage a;
  // The size of F is known while FIN is not. The instance puts one byte at 1234H, so FIN is 1235H
  // and its low byte, 35, is what pass 2 stores.
  a.Source("m.asm", "S\tSTRUCT\nF\tDB\tLOW(FIN)\n\tENDS\n\tORG 1234H\nI\tS\nFIN\tNOP\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Champ(a, "S.F"), std::make_pair(0, 1));
  EXPECT_EQ(Hexa(a.Image()), "35 00");
}

TEST(Structures, OtherStatementsAreRefused) {
  Assemblage a;
  a.Source("m.asm",
           "S\tSTRUCT\nA\tDB 1\n\tNOP\nL\n\tIF 1\n\tM\nB\tDB 2\n\tENDS\n"
           "M\tMACRO\n\tENDM\nI\tS\n")
      .Lance();
  // The double space in the second message is the empty keyword of the line that holds just L.
  // Refused lines add no byte, so B follows A at offset 1, and the refused IF opens no block that
  // would need an ENDIF.
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier m.asm, Ligne 3, Instruction NOP inconnue dans une structure",
                            "[1] Fichier m.asm, Ligne 4, Instruction  inconnue dans une structure",
                            "[1] Fichier m.asm, Ligne 5, Instruction IF inconnue dans une structure",
                            "[1] Fichier m.asm, Ligne 6, Instruction M inconnue dans une structure"}));
  EXPECT_EQ(Champ(a, "S.B"), std::make_pair(1, 1));
  EXPECT_EQ(Hexa(a.Image()), "01 02");
}

TEST(Structures, NestedInstancesAreLaidOutInPlace) {
  Assemblage a;
  a.Source("m.asm", std::string(Point) + Rect +
                        "BOITE\tSTRUCT\nR\tRECT\n\tRECT\nZ\tDB 9\n\tENDS\n"
                        "\tORG 10H\nBT\tBOITE\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Champ(a, "RECT"), std::make_pair(0, 4));
  // The RECT without a label puts its A and B straight into BOITE, after the 4 bytes of R:
  // BOITE.B.Y is 4 + 3 = 7, and BT.B.Y is 10H + 7 = 17H. A nested structure has its full size in
  // the declaration (RECT.A is 2), but in an instance its name is a bare label of size 0, as
  // BT.R.A shows.
  const std::pair<const char*, std::pair<int, int>> champs[] = {
      {"RECT.A", {0, 2}},     {"RECT.A.X", {0, 1}},   {"RECT.A.Y", {1, 1}},
      {"RECT.B", {2, 2}},     {"RECT.B.X", {2, 1}},   {"RECT.B.Y", {3, 1}},
      {"BOITE.R", {0, 4}},    {"BOITE.R.A", {0, 2}},  {"BOITE.R.A.X", {0, 1}},
      {"BOITE.R.B.Y", {3, 1}}, {"BOITE.A", {4, 2}},   {"BOITE.B.Y", {7, 1}},
      {"BOITE.Z", {8, 1}},    {"BOITE", {0, 9}},      {"BT.R.B.X", {0x12, 1}},
      {"BT.B.Y", {0x17, 1}},  {"BT.Z", {0x18, 1}},    {"BT.R.A", {0x10, 0}},
  };
  for (const auto& [nom, attendu] : champs) EXPECT_EQ(Champ(a, nom), attendu) << nom;
  // A nested instance is flattened when it is declared: a label line of size 0, then the inner
  // fields with their names prefixed. Later instances just replay plain data lines.
  EXPECT_EQ(Textes(a.ctx.ListeStrStr[1]),
            (V{"A /0", "A.X\tDB\t0 /1", "A.Y\tDB\t0 /1", "B /0", "B.X\tDB\t0 /1", "B.Y\tDB\t0 /1"}));
  EXPECT_EQ(Hexa(a.Image()), "00 00 00 00 00 00 00 00 09");
}

TEST(Structures, FatalErrorsAndMissingEnds) {
  const std::pair<const char*, V> cas[] = {
      {"\tSTRUCT\nX\tDB 0\n\tENDS\n",
       {"[1] Fichier m.asm, Ligne 1, Directive STRUCT : absence du nom de la structure"}},
      {"\tNOP\n\tENDS\n", {"[1] Fichier m.asm, Ligne 2, Directive ENDS mal placée"}},
  };
  for (const auto& [source, attendu] : cas) {
    Assemblage a;
    a.Source("m.asm", source).Lance();
    EXPECT_EQ(a.Erreurs(), attendu) << source;
    EXPECT_TRUE(a.ctx.Fatal) << source;
  }
  Assemblage b;
  b.Source("m.asm", "\tNOP\nS\tSTRUCT\nX\tDB 1\n\tNOP\n").Lance();
  // Reaching the end of the file without ENDS is neither fatal nor reported: S is closed with the
  // size gathered so far, and its missing instructions generate no code.
  EXPECT_EQ(b.Erreurs(),
            V{"[1] Fichier m.asm, Ligne 4, Instruction NOP inconnue dans une structure"});
  EXPECT_EQ(Champ(b, "S"), std::make_pair(1, 1));
  EXPECT_EQ(b.ctx.IndCode, 1);
}

TEST(Structures, RedeclarationKeepsTheFirst) {
  Assemblage a;
  a.Source("m.asm", std::string(Point) + "POINT\tSTRUCT\nX\tDW 0\n\tENDS\nP\tPOINT\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{"[1] Fichier m.asm, Ligne 5, Étiquette POINT redéfinie"});
  // The refused declaration still occupies an entry, but an empty name keeps instances from
  // finding it, so P takes the 2 bytes of the first.
  EXPECT_EQ(a.ctx.ListeStrStr[1].Nom, "");
  EXPECT_EQ(a.ctx.IndCode, 2);
  EXPECT_EQ(Champ(a, "POINT"), std::make_pair(0, 2));
  EXPECT_EQ(Champ(a, "POINT.X"), std::make_pair(0, 1));  // the first field keeps precedence
}

TEST(Structures, ARunUsesTheCurrentDeclaration) {
  Assemblage a;
  a.Source("m.asm", std::string(Point) + "P\tPOINT\n").Lance();
  EXPECT_EQ(a.ctx.IndCode, 2);
  // The same source is rewritten between runs with fields of 2, 2 and 1 bytes. A size of 5 and a
  // list of one entry show that the old declaration is gone.
  a.dossier.Ecrit("m.asm", "POINT\tSTRUCT\nX\tDW 0\nY\tDW 0\nZ\tDB 0\n\tENDS\nP\tPOINT\n");
  a.Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(a.ctx.IndCode, 5);
  EXPECT_EQ(a.ctx.ListeStrStr.size(), 1u);
}

TEST(Structures, InstanceBeforeTheDeclaration) {
  Assemblage a;
  a.Source("m.asm", std::string("P\tPOINT\n") + Point).Lance();
  // Stops the test before the first element of an empty list is read.
  ASSERT_FALSE(a.Erreurs().empty());
  EXPECT_EQ(a.Erreurs()[0], "[1] Fichier m.asm, Ligne 1, Instruction inconnue");
}

TEST(Structures, DeclarationInAMacroBodyNamesNoStructure) {
  Assemblage a;
  a.Source("m.asm", "M\tMACRO\nS\tSTRUCT\nF\tDB 0\n\tENDS\n\tENDM\n\tM\nI\tS\n").Lance();
  EXPECT_EQ(a.ctx.ListeStrStr.size(), 1u);
  EXPECT_EQ(a.ctx.ListeStrStr[0].Nom, "");
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier m.asm, Ligne 7, Instruction inconnue",
                            "[2] Fichier m.asm, Ligne 7, Instruction inconnue"}));
}

TEST(Structures, MacroMakingAnInstance) {
  Assemblage a;
  a.Source("m.asm", std::string(Point) + "M\tMACRO N\n&N\tPOINT\n\tENDM\n\tM P1\n\tM P2\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  // P1 takes addresses 0 and 1, so P2 starts at 2 and its Y is at 3. The field symbols are
  // reachable without the expansion's prefix.
  EXPECT_EQ(Champ(a, "P2.Y"), std::make_pair(3, 1));
  EXPECT_EQ(a.Valeur("*M0001:P2"), 2);  // the instance's own name is macro-local
}

TEST(Structures, PrivateStructureUnderPublicRules) {
  Assemblage a;
  a.Source("un.asm", "\tPUBLIC\nPOINT\tSTRUCT\nX\tDB 0\n\tENDS\nP\tPOINT\n")
      .Source("deux.asm", "Q\tPOINT\n")
      .Lance();
  // PUBLIC without a name is reported, yet it still makes the module's names private: the
  // structure is stored with its module prefix and deux.asm cannot find it. The field symbol
  // POINT.X takes no prefix and is marked by Publique instead.
  EXPECT_EQ(a.ctx.ListeStrStr[0].Nom, "UN:POINT");
  EXPECT_EQ(a.ctx.Etiq[a.ctx.Etiq.Cherche("POINT.X")].Rec.Publique, 0);
  EXPECT_EQ(Champ(a, "UN:POINT"), std::make_pair(0, 1));
  EXPECT_EQ(Champ(a, "UN:P.X"), std::make_pair(0, 1));
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier un.asm, Ligne 1, Étiquette PUBLIC  invalide",
                            "[1] Fichier deux.asm, Ligne 1, Instruction inconnue",
                            "[2] Fichier deux.asm, Ligne 1, Instruction inconnue"}));
}

TEST(ChercheStruct, FirstMatchWithModuleNames) {
  ProprietaireTest proprietaire;
  TContexteAsm ctx(proprietaire);
  ctx.ListeStrStr.push_back({"MOD:S", 0, {}});
  ctx.ListeStrStr.push_back({"S", 0, {}});
  // Both entries match S seen from MOD, so the order of the list decides. From AUTRE the prefixed
  // entry does not match and the search goes on to index 1.
  EXPECT_EQ(ChercheStruct(ctx, "MOD", "S"), 0);
  EXPECT_EQ(ChercheStruct(ctx, "AUTRE", "S"), 1);
  EXPECT_EQ(ChercheStruct(ctx, "AUTRE", "T"), -1);
  ctx.LibereStructs();
  EXPECT_EQ(ChercheStruct(ctx, "MOD", "S"), -1);
}

TEST(ListingStructures, DeclarationAndInstanceLines) {
  Assemblage a;
  a.ctx.GenListing = true;
  a.Source("m.asm", std::string(Point) + "\tORG 100H\nP1\tPOINT\tignoré\n\tPOINT\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  // Lines generated by an instance carry "> ", an address and their byte, while the instance's own
  // line has no address. Text after the structure name is listed but otherwise ignored.
  EXPECT_EQ(LignesModule(a.ctx),
            (V{SansAdresse("POINT\tSTRUCT"), SansAdresse("X\tDB\t0"), SansAdresse("Y\tDB\t0"),
               SansAdresse("\tENDS"), AvecOctets("0100H", "\tORG 100H"),
               SansAdresse("P1\tPOINT\tignoré"), "> " + AvecOctets("0100H  00 ", "P1.X\tDB\t0"),
               "> " + AvecOctets("0101H  00 ", "P1.Y\tDB\t0"), SansAdresse("\tPOINT"),
               "> " + AvecOctets("0102H  00 ", "X\tDB\t0"),
               "> " + AvecOctets("0103H  00 ", "Y\tDB\t0")}));
  // The declaration's body and ENDS are not counted; the instances' lines are.
  EXPECT_EQ(a.ctx.CptLig, 4 + 4);
}

}  // namespace
}  // namespace korv::test
