/*
 * Checks how names are stored, found and defined, from the bare lists up to several modules
 * sharing symbols. The context's list Etiq serves the whole program, while EtiqModule holds
 * separate records for the listing of one module. DefinitEtiquette and DefinitConstante enter
 * names in pass 1, and their result depends on whether the module follows PUBLIC rules and whether
 * the line comes from a macro. Across these paths a second definition is reported and the first
 * value kept, except where a field or a declaration is waiting for its value.
 */
#include "enonces/etiquettes.h"

#include <gtest/gtest.h>

#include "outils/ligne_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// Duplicates are stored, which makes the count 3, but a lookup finds the first. MOD:X is one name,
// so X alone does not match it.
TEST(ListeEtiquettes, FirstEntryOfANameWinsWhateverTheCase) {
  ListeEtiquettes l;
  EXPECT_EQ(l.Cherche("A"), -1);
  l.Ajoute("Boucle", {1, 0, GenreEtiquette, 10, 0});
  l.Ajoute("BOUCLE", {1, 0, GenreEtiquette, 20, 0});
  l.Ajoute("MOD:X", {0, 0, GenreEtiquette, 30, 0});
  EXPECT_EQ(l.Cherche("boucle"), 0);
  EXPECT_EQ(l.Cherche("BOUCLE"), 0);
  EXPECT_EQ(l.Cherche("mod:x"), 2);
  EXPECT_EQ(l.Cherche("X"), -1);
  EXPECT_EQ(l.Nombre(), 3);
  // After a reordering the first entry in the new order is found
  // ("BOUCLE" sorts before "Boucle").
  l.TrieParCle([](const std::string& nom) { return nom; });
  // Value 20 shows that the lookup follows the new order; an index left from before the sort would
  // lead to the wrong record.
  EXPECT_EQ(l[l.Cherche("BOUCLE")].Rec.Valeur, 20);
  l.Vide();
  EXPECT_EQ(l.Cherche("BOUCLE"), -1);
  EXPECT_EQ(l.Nombre(), 0);
}

// The fixed indexes pin the order of the keyword table, so inserting a word in the middle fails
// here.
TEST(MotsCles, KeywordIndexesIgnoreCase) {
  TableMotsCles m;
  EXPECT_EQ(m.Nombre(), NbMotsCles);
  EXPECT_EQ(m.Cherche("push"), 0);
  EXPECT_EQ(m.Cherche("RNZ"), 79);
  EXPECT_EQ(m.Cherche("If"), MotIF);
  EXPECT_EQ(m.Cherche("sysdate"), MotSYSDATE);
  EXPECT_EQ(m.Cherche("RADIX"), 103);
  // Near misses: a longer word, a cut one, two keywords joined, and an accented letter that must
  // not match E.
  for (const char* absent : {"", "PUSHX", "PUS", "RADIXES", "MACROSTRUCT", "ÉQU"})
    EXPECT_EQ(m.Cherche(absent), -1);
  // Getting back the same index for each word also proves that no keyword is entered twice.
  for (int i = 0; i < m.Nombre(); ++i) {
    const std::string& mot = m.Mot(i);
    EXPECT_EQ(m.Cherche(mot), i) << mot;
  }
}

TEST(Contexte, StartsEmptyWithEveryOptionOff) {
  ProprietaireTest p;
  HorlogeFixe h;
  TContexteAsm ctx(p, &h);
  EXPECT_EQ(ctx.IndCode, 0);
  EXPECT_EQ(ctx.Radix, 'N');
  EXPECT_FALSE(ctx.GenListing || ctx.GenCompKorv || ctx.GenSymEmu || ctx.EnregMsg ||
               ctx.SyntaxeKorv || ctx.GenEprom || ctx.GenHex);
  EXPECT_EQ(ctx.EtiqModule, nullptr);
  EXPECT_EQ(ctx.Code[0], 0);
  EXPECT_EQ(ctx.Code[TailleImage - 1], 0);
}

// The first label is at 0, the JMP fills 1 to 3 and the second NOP is at 4, which puts SUITE at 5.
// The refused BOUCLE leaves the jump aimed at 0.
TEST(Etiquettes, LabelsAreEnteredOnceAndPubliclyOutsidePublicRules) {
  DeuxPasses p;
  p.ctx.GenListing = true;  // the module's list is kept for the listing
  p.Lance("boucle\tNOP\n\tJMP Boucle\nBOUCLE\tNOP\nSUITE\tDB 1,2,3");
  EXPECT_EQ(p.Hex(), "00 C3 00 00 00 01 02 03");
  EXPECT_EQ(p.Erreurs(), V{Err(1, "Étiquette BOUCLE redéfinie", 3)});
  // Stops the test here if the name is missing, since the pointer is dereferenced below.
  ASSERT_NE(p.Symbole("BOUCLE"), nullptr);
  EXPECT_EQ(p.ctx.Etiq[0].Nom, "BOUCLE");
  const TUneEtiquette& b = *p.Symbole("BOUCLE");
  EXPECT_EQ(b.Valeur, 0);
  EXPECT_EQ(b.Publique, 1);
  EXPECT_EQ(b.Genre, GenreEtiquette);
  EXPECT_EQ(b.Utilisee, 1);
  const TUneEtiquette& s = *p.Symbole("SUITE");
  EXPECT_EQ(s.Taille, 3);
  EXPECT_EQ(s.Utilisee, 1);  // given its size, though nothing refers to it
  EXPECT_EQ(s.Valeur, 5);
  // The module list holds its own records.
  ASSERT_EQ(p.ctx.EtiqModule->Nombre(), 2);
  EXPECT_EQ(p.ctx.EtiqModule->Nom(1), "SUITE");
  // The size went to the program's record alone; the module's copy, made at definition, keeps 0.
  EXPECT_EQ(p.ctx.EtiqModule->Rec(1).Taille, 0);
}

// An EQU without a label is still entered, so the second one collides with the first and the value
// 1 stays.
TEST(Etiquettes, ConstantsWithoutLabelShareTheEmptyName) {
  DeuxPasses p;
  p.Lance("\tEQU 1\n\tEQU 2");
  EXPECT_EQ(p.Erreurs(), V{Err(1, "Étiquette  redéfinie", 2)});
  ASSERT_EQ(p.ctx.Etiq.Nombre(), 1);
  EXPECT_EQ(p.ctx.Etiq[0].Nom, "");
  EXPECT_EQ(p.ctx.Etiq[0].Rec.Valeur, 1);
  EXPECT_EQ(p.ctx.Etiq[0].Rec.Genre, GenreConstante);
}

// The field S.F gives up its offset 2 for the address 1 of the label, in the same record. EQU 9 is
// refused, so S.G keeps 3, and the count stays at 2.
TEST(Etiquettes, AFieldTakesALabelsAddressButRefusesAConstant) {
  DeuxPasses p;
  AjouteEtiq(p.ctx, "S.F", GenreChamp, 2, 1, 1, 0);
  AjouteEtiq(p.ctx, "S.G", GenreChamp, 3, 1, 1, 0);
  p.Lance("\tNOP\nS.F\tNOP\nS.G\tEQU 9");
  EXPECT_EQ(p.Valeur("S.F"), 1);
  EXPECT_EQ(p.Valeur("S.G"), 3);
  EXPECT_EQ(p.Erreurs(), V{Err(1, "Étiquette S.G redéfinie", 3)});
  EXPECT_EQ(p.ctx.Etiq.Nombre(), 2);
}

// DefinitEtiquette and DefinitConstante on one line, as pass 1 calls them,
// with a listing asked for, so that the module's list is kept.
struct Definition : UneLigne {
  // With IndCode 4 and AdrOrg 100H, a label defined on this line has the value 104H.
  explicit Definition(const std::string& etiquette) : UneLigne("", 1) {
    ctx.GenListing = true;
    ctx.EtiqModule = &module;
    e.EtiqLigne = etiquette;
    ctx.IndCode = 4;
    ctx.AdrOrg = 0x100;
  }
  ListeSymbolesModule module;
};

// The expansion name keeps FIN of the first call apart from FIN of the second, so only the repeat
// inside LIRE0002 is an error. The message drops the star and the number to show the macro as it
// was written.
TEST(Etiquettes, MacroLabelsTakeTheExpansionName) {
  Definition d("FIN");
  d.e.Contexte = "*LIRE0001";
  DefinitEtiquette(d.e);
  d.e.Contexte = "*LIRE0002";
  DefinitEtiquette(d.e);
  DefinitEtiquette(d.e);
  EXPECT_EQ(d.Erreurs(), V{Err(1, "Étiquette FIN redéfinie dans la macro LIRE")});
  ASSERT_EQ(d.ctx.Etiq.Nombre(), 2);
  EXPECT_EQ(d.ctx.Etiq[1].Nom, "*LIRE0002:FIN");
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Genre, GenreEtiquette);
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Publique, 0);
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Valeur, 0x104);
  ASSERT_EQ(d.module.Nombre(), 2);
  EXPECT_EQ(d.module.Nom(0), "*LIRE0001:FIN");
  EXPECT_EQ(d.module.Rec(0).Genre, GenreLocale);
}

// LIRE was declared, so its record is filled in place and stays public. BOUCLE was not, so it is
// entered under the module prefix as T:BOUCLE, while the message and the module's list keep the
// short name.
TEST(Etiquettes, PublicRulesKeepOtherNamesPrivate) {
  Definition d("LIRE");
  d.e.ModePublic = true;
  AjouteEtiq(d.ctx, "LIRE", GenreConstante, 0, 0, 1, 0);  // PUBLIC LIRE
  DefinitEtiquette(d.e);
  EXPECT_TRUE(d.e.EtiqPublique);
  d.e.EtiqLigne = "BOUCLE";
  // The keyword of the line makes this label a macro name: the record gets GenreMacro and the full
  // name goes to NomMacroDef.
  d.e.IndMot = MotMACRO;
  DefinitEtiquette(d.e);
  EXPECT_FALSE(d.e.EtiqPublique);
  EXPECT_EQ(d.e.NomMacroDef, "T:BOUCLE");
  DefinitEtiquette(d.e);
  EXPECT_EQ(d.Erreurs(), V{Err(1, "Étiquette BOUCLE redéfinie")});
  ASSERT_EQ(d.ctx.Etiq.Nombre(), 2);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Genre, GenreEtiquette);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Valeur, 0x104);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Publique, 1);
  EXPECT_EQ(d.ctx.Etiq[1].Nom, "T:BOUCLE");
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Genre, GenreMacro);
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Publique, 0);
  ASSERT_EQ(d.module.Nombre(), 2);
  EXPECT_EQ(d.module.Nom(1), "BOUCLE");
}

// A declaration is recognised by GenreConstante. Defining N changes it to GenreEtiquette, even for
// a constant, which is how the next attempt is seen as a redefinition. P has no declaration and
// becomes T:P, keeping 9.
TEST(Etiquettes, PublicConstantsTakeOverADeclaration) {
  Definition d("N");
  d.e.ModePublic = true;
  AjouteEtiq(d.ctx, "N", GenreConstante, 0, 0, 1, 0);
  DefinitConstante(d.e, 7);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Genre, GenreEtiquette);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Valeur, 7);
  DefinitConstante(d.e, 8);  // no longer a declaration
  d.e.EtiqLigne = "P";
  DefinitConstante(d.e, 9);
  DefinitConstante(d.e, 10);
  EXPECT_EQ(d.Erreurs(), (V{Err(1, "Étiquette N redéfinie"), Err(1, "Étiquette P redéfinie")}));
  EXPECT_EQ(d.ctx.Etiq[1].Nom, "T:P");
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Valeur, 9);
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Genre, GenreEtiquette);
  EXPECT_EQ(d.module.Nombre(), 2);
}

// A constant defined outside PUBLIC rules has the same kind as a declaration, so a module under
// those rules replaces its 3 with 104H without an error. With the rules off, the same definition
// is refused.
TEST(Etiquettes, AConstantOutsidePublicRulesIsTakenOverByAPublicModule) {
  Definition d("C");
  DefinitConstante(d.e, 3);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Genre, GenreConstante);
  d.e.ModePublic = true;
  DefinitEtiquette(d.e);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Genre, GenreEtiquette);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Valeur, 0x104);
  d.e.ModePublic = false;
  DefinitEtiquette(d.e);
  EXPECT_EQ(d.Erreurs(), V{Err(1, "Étiquette C redéfinie")});
}

// T:Z is tried before Z, so a private name gets the size even when a public one exists. An absent
// name changes nothing and adds no record.
TEST(Etiquettes, FixeTailleEtiqPrefersTheModulesOwnName) {
  Definition d("");
  AjouteEtiq(d.ctx, "Z", GenreEtiquette, 0, 0, 1, 0);
  AjouteEtiq(d.ctx, "T:Z", GenreEtiquette, 0, 0, 0, 0);
  FixeTailleEtiq(d.e, "Z", 5);
  EXPECT_EQ(d.ctx.Etiq[0].Rec.Taille, 0);
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Taille, 5);
  EXPECT_EQ(d.ctx.Etiq[1].Rec.Utilisee, 1);
  FixeTailleEtiq(d.e, "ABSENT", 5);
  EXPECT_EQ(d.ctx.Etiq.Nombre(), 2);
}

// The first module fills 0 to 5 and the second starts at 6, so the two private BOUCLE are 3 and 6,
// and AUTRE is 0BH. The third module can use AUTRE because it is public. DECL is declared but
// given no value, so it is written as 00 00 without an error.
TEST(Etiquettes, ModulesShareOrHideNamesByPublic) {
  Assemblage a;
  a.Source("un.asm", "\tPUBLIC LIRE\nLIRE\tJMP BOUCLE\nBOUCLE\tNOP\n\tDW BOUCLE\n")
      .Source("deux.asm", "\tPUBLIC AUTRE\nBOUCLE\tCALL LIRE\n\tDW BOUCLE\nAUTRE\tNOP\n")
      .Source("trois.asm", "\tDW DECL,AUTRE\n\tPUBLIC DECL\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Hexa(a.Binaire()), "C3 03 00 00 03 00 CD 00 00 06 00 00 00 00 0B 00");
  EXPECT_EQ(a.Valeur("UN:BOUCLE"), 3);
  EXPECT_EQ(a.Valeur("DEUX:BOUCLE"), 6);
  EXPECT_EQ(a.Valeur("BOUCLE"), -1000000);
}

// Without PUBLIC the two modules share one name space. The DW writes 00 00, the address in the
// first module; the second definition would have given 02 00.
TEST(Etiquettes, ALabelDefinedTwiceAcrossModulesKeepsItsFirstValue) {
  Assemblage a;
  a.Source("un.asm", "BOUCLE\tNOP\n").Source("deux.asm", "\tNOP\nBOUCLE\tNOP\n\tDW BOUCLE\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{"[1] Fichier deux.asm, Ligne 2, Étiquette BOUCLE redéfinie"});
  EXPECT_EQ(Hexa(a.Binaire()), "00 00 00 00 00");
}

}  // namespace
}  // namespace korv::test
