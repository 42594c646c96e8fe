// Where the names of an assembly are defined and used, and the lookups over
// that record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assemblage/navigation.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// Two modules: the first includes a file defining a macro with a local
// label, a structure and a constant; the second, found through the source
// path, has a public and a private name.
void EcritProjet(Assemblage& a) {
  // The expected places depend on these line numbers, so adding or removing a line here shifts
  // them: the macro is at 2, the structure at 6, its fields at 7 and 8, the constant at 10. The
  // names in the macro body are recorded from its expansions, not from this file.
  a.dossier.Ecrit("inc/defs.inc",
                  "; definitions\n"
                  "CHARGE\tMACRO V\n"
                  "BOUCLE\tDCR &V\n"
                  "\tJNZ BOUCLE\n"
                  "\tENDM\n"
                  "POINT\tSTRUCT\n"
                  "X\tDB 0\n"
                  "Y\tDW 0\n"
                  "\tENDS\n"
                  "TAILLE\tEQU 10\n");
  // ABSENT is declared public but not defined, which gives a record without a defining module and
  // no error. PRIVE is used one line before its definition and is left out of PUBLIC, so it
  // belongs to the module alone.
  a.dossier.Ecrit("lib/second.asm",
                  "; second module\n"
                  "\tPUBLIC SERVICE, ABSENT\n"
                  "SERVICE\tMVI A,PRIVE\n"
                  "PRIVE\tEQU 7\n"
                  "\tRET\n");
  a.proprietaire.cheminSources = a.dossier / "lib";
  a.proprietaire.cheminInclus = a.dossier / "inc";
  // "taille" and "Service" are written in another case than their definitions to show that case
  // doesn't matter. From 100H (256) the bytes run: MVI to 258, CHARGE to 262, CALL to 265, P to
  // 268, LXI to 271, MVI to 273, CHARGE to 277, JMP to 280, where SERVICE begins.
  a.Source("main.asm",
           "\tORG 100H\n"
           "\tINCLUDE defs\n"
           "DEBUT\tMVI B,taille\n"
           "\tCHARGE B\n"
           "\tCALL Service\n"
           "\tUSE second\n"
           "P\tPOINT\n"
           "\tLXI H,P.Y+INCONNU\n"
           "\tMVI A,SIZE(POINT)\n"
           "\tCHARGE C\n"
           "\tJMP DEBUT ; DEBUT\n");
}

// A path of the record, relative to the scratch folder.
std::string Fichier(const Assemblage& a, std::int32_t ind) {
  // A negative index means no file, as for _END_ and _ORG_, which the run defines itself.
  if (ind < 0) return "-";
  const std::string& chemin = a.ctx.References.Fichiers[ind];
  // The closing slash keeps a neighbouring folder whose name merely starts the same from matching.
  // rfind with position 0 tests the prefix alone, and a path outside the folder is returned whole.
  const std::string dossier = a.dossier.Chemin().string() + "/";
  return chemin.rfind(dossier, 0) == 0 ? chemin.substr(dossier.size()) : chemin;
}

const char* Genre(TGenreDefinition g) {
  // There is no default, so a compiler can warn when a new enumerator has no case here. Until one
  // is added, such a value is rendered as "?".
  switch (g) {
    case TGenreDefinition::Etiquette:
      return "etiquette";
    case TGenreDefinition::Constante:
      return "constante";
    case TGenreDefinition::Macro:
      return "macro";
    case TGenreDefinition::Structure:
      return "structure";
    case TGenreDefinition::Champ:
      return "champ";
    case TGenreDefinition::Publique:
      return "public";
  }
  return "?";
}

// "kind NAME FULL MODULE file:line value size", then the body's kind and
// name, the defining module of a PUBLIC name and "refusee".
std::string Rendu(const Assemblage& a, const TDefinition& d) {
  // Names are stored once in a shared table and the records hold indexes into it. For "champ
  // POINT.Y POINT.Y MAIN inc/defs.inc:8 1 2" the value 1 is the offset of the field and 2 its size
  // in bytes.
  const auto& n = a.ctx.References.Noms;
  std::string r = std::string(Genre(d.Genre)) + " " + n[d.IndNom] + " " + n[d.IndNomComplet] + " " +
                  n[d.IndModule] + " " + Fichier(a, d.IndFichier) + ":" + std::to_string(d.Ligne) +
                  " " + std::to_string(d.Valeur) + " " + std::to_string(d.Taille);
  if (d.GenreCorps != TGenreCorps::Aucun)
    r += (d.GenreCorps == TGenreCorps::Macro ? " dans macro " : " dans structure ") +
         n[d.IndNomCorps];
  // The module index is negative when a PUBLIC name has no definition, so it is tested before it
  // is used to read the table. ABSENT thus ends in "de -".
  if (d.Genre == TGenreDefinition::Publique)
    r += " de " + (d.IndModuleDefinition < 0 ? "-" : n[d.IndModuleDefinition]);
  if (d.Refusee) r += " refusee";
  return r;
}

// Turns the positions returned by a lookup into text, in the order given. at() throws on a
// position out of range, which fails the test instead of reading elsewhere.
V Definitions(const Assemblage& a, const std::vector<std::int32_t>& positions) {
  V r;
  for (std::int32_t k : positions)
    r.push_back(Rendu(a, a.ctx.References.Definitions.at(static_cast<std::size_t>(k))));
  return r;
}

// Keeps the order of recording, so the tests that use it check that order as well as the contents.
V ToutesDefinitions(const Assemblage& a) {
  V r;
  for (const TDefinition& d : a.ctx.References.Definitions) r.push_back(Rendu(a, d));
  return r;
}

// "file:line:column NAME -> RESOLVED" ("-" when undefined).
std::string Rendu(const Assemblage& a, const TUsage& u) {
  const auto& n = a.ctx.References.Noms;
  return Fichier(a, u.IndFichier) + ":" + std::to_string(u.Ligne) + ":" +
         std::to_string(u.Colonne) + " " + n[u.IndNom] + " -> " +
         (u.IndNomResolu < 0 ? "-" : n[u.IndNomResolu]);
}

// A lookup that finds nothing returns -1, which the cast turns into a huge index. at() then
// throws, so the result of UsageA can be passed straight in without a check.
V Usages(const Assemblage& a, const std::vector<std::int32_t>& positions) {
  V r;
  for (std::int32_t k : positions)
    r.push_back(Rendu(a, a.ctx.References.Usages.at(static_cast<std::size_t>(k))));
  return r;
}

// Google Test builds a new fixture for each test, so every one has its own scratch folder and its
// own finished run. A test may run the project again, or change its options, without touching the
// others.
class References : public ::testing::Test {
 protected:
  void SetUp() override {
    EcritProjet(a);
    // Set before Lance because the record is filled during the run; without it the tables stay
    // empty.
    a.ctx.GenReferences = true;
    a.Lance();
  }
  // Lookups take the path under which the run opened the file, so the short names of the tests are
  // completed with the scratch folder.
  std::string Chemin(const std::string& nom) const { return a.dossier / nom; }
  Assemblage a;
};

TEST_F(References, EveryDefinitionWithItsKindModuleValueSizeAndPlace) {
  // The one expected error comes from INCONNU, which has to stay undefined for the tests of
  // unresolved uses. With other errors the addresses below would mean little, so the test stops
  // here.
  ASSERT_EQ(a.Erreurs(), (V{"[2] Fichier main.asm, Ligne 8, Variable INCONNU inconnue"}));
  // A macro and a structure take the location counter at their line, 256, as nothing has been
  // produced yet. POINT measures 3, one byte for X and two for Y, so the instance P at 265 has P.Y
  // at 266. The PUBLIC record of SERVICE carries 280 although its line comes before the label.
  EXPECT_EQ(ToutesDefinitions(a),
            (V{
                "macro CHARGE CHARGE MAIN inc/defs.inc:2 256 0",
                "structure POINT POINT MAIN inc/defs.inc:6 256 3",
                "champ POINT.X POINT.X MAIN inc/defs.inc:7 0 1",
                "champ POINT.Y POINT.Y MAIN inc/defs.inc:8 1 2",
                "constante TAILLE TAILLE MAIN inc/defs.inc:10 10 0",
                "etiquette DEBUT DEBUT MAIN main.asm:3 256 0",
                // A macro's label lies at the call line and keeps the macro's name.
                "etiquette BOUCLE *CHARGE0000:BOUCLE MAIN main.asm:4 258 0 dans macro CHARGE",
                "etiquette P P MAIN main.asm:7 265 0",
                "etiquette P.X P.X MAIN main.asm:7 265 1 dans structure POINT",
                "etiquette P.Y P.Y MAIN main.asm:7 266 2 dans structure POINT",
                "etiquette BOUCLE *CHARGE0001:BOUCLE MAIN main.asm:10 273 0 dans macro CHARGE",
                "public SERVICE SERVICE SECOND lib/second.asm:2 280 0 de SECOND",
                "public ABSENT ABSENT SECOND lib/second.asm:2 0 0 de -",
                "etiquette SERVICE SERVICE SECOND lib/second.asm:3 280 0",
                // Not named by PUBLIC: the module's own.
                "constante PRIVE SECOND:PRIVE SECOND lib/second.asm:4 7 0",
                "constante _END_ _END_ _ORGEND_ -:0 283 0",
                "constante _ORG_ _ORG_ _ORGEND_ -:0 256 0",
            }));
}

TEST_F(References, UsesByFileLineAndColumnWithTheirResolvedName) {
  EXPECT_EQ(Usages(a,
                   [&] {
                     // Lists the positions 0 to size - 1, so that the whole record goes through
                     // the same rendering as a lookup result.
                     std::vector<std::int32_t> tous(a.ctx.References.Usages.size());
                     for (std::size_t k = 0; k < tous.size(); ++k)
                       tous[k] = static_cast<std::int32_t>(k);
                     return tous;
                   }()),
            (V{
                "main.asm:3:13 TAILLE -> TAILLE",
                "main.asm:4:2 CHARGE -> CHARGE",
                // In an expansion: at the call line, without a column.
                "main.asm:4:0 BOUCLE -> *CHARGE0000:BOUCLE",
                "main.asm:5:7 SERVICE -> SERVICE",
                "main.asm:7:3 POINT -> POINT",
                "main.asm:8:8 P.Y -> P.Y",
                "main.asm:8:12 INCONNU -> -",
                "main.asm:9:13 POINT -> POINT",
                "main.asm:10:2 CHARGE -> CHARGE",
                "main.asm:10:0 BOUCLE -> *CHARGE0001:BOUCLE",
                "main.asm:11:6 DEBUT -> DEBUT",
                "lib/second.asm:3:15 PRIVE -> SECOND:PRIVE",
            }));
}

TEST_F(References, IncludedAndUsedFilesAsOpenedFromTheirLine) {
  const auto& refs = a.ctx.References;
  // The size is asserted first because the lookups below answer with positions in this list.
  ASSERT_EQ(refs.Inclusions.size(), 2u);
  V r;
  for (const TInclusion& i : refs.Inclusions)
    r.push_back(Fichier(a, i.IndFichier) + ":" + std::to_string(i.Ligne) +
                (i.Module ? " USE " : " INCLUDE ") + Fichier(a, i.IndCible));
  EXPECT_EQ(r, (V{"main.asm:2 INCLUDE inc/defs.inc", "main.asm:6 USE lib/second.asm"}));
  EXPECT_EQ(InclusionA(refs, Chemin("main.asm"), 6), 1);
  EXPECT_EQ(InclusionA(refs, Chemin("main.asm"), 5), -1);
  EXPECT_EQ(InclusionA(refs, Chemin("autre.asm"), 6), -1);
}

TEST_F(References, DefinitionsOfANameWithOrWithoutItsModule) {
  const auto& refs = a.ctx.References;
  struct Cas {
    const char* nom;
    V attendu;
  };
  // Case is ignored, and a plain name finds a private one without its module. With a module before
  // the colon the name must belong to it, so MAIN:PRIVE finds nothing, while SECOND:SERVICE is
  // found even though the full name of SERVICE carries no module. An empty name matches nothing.
  const Cas cas[] = {
      {"prive", {"constante PRIVE SECOND:PRIVE SECOND lib/second.asm:4 7 0"}},
      {"Second:Prive", {"constante PRIVE SECOND:PRIVE SECOND lib/second.asm:4 7 0"}},
      {"MAIN:PRIVE", {}},
      // A public name written in its module: the declaration and the label.
      {"SECOND:SERVICE",
       {"public SERVICE SERVICE SECOND lib/second.asm:2 280 0 de SECOND",
        "etiquette SERVICE SERVICE SECOND lib/second.asm:3 280 0"}},
      {"point.y", {"champ POINT.Y POINT.Y MAIN inc/defs.inc:8 1 2"}},
      {"*CHARGE0001:BOUCLE",
       {"etiquette BOUCLE *CHARGE0001:BOUCLE MAIN main.asm:10 273 0 dans macro CHARGE"}},
      {"INCONNU", {}},
      {"", {}},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(Definitions(a, DefinitionsDe(refs, c.nom)), c.attendu) << c.nom;
  // A plain name covers the labels of all expansions, here one for each of the two calls of
  // CHARGE.
  EXPECT_EQ(DefinitionsDe(refs, "boucle").size(), 2u);
}

TEST_F(References, UsesOfANameWrittenPlainOrByItsFullName) {
  const auto& refs = a.ctx.References;
  EXPECT_EQ(Usages(a, UsagesDe(refs, "point")),
            (V{"main.asm:7:3 POINT -> POINT", "main.asm:9:13 POINT -> POINT"}));
  EXPECT_EQ(Usages(a, UsagesDe(refs, "SECOND:PRIVE")),
            (V{"lib/second.asm:3:15 PRIVE -> SECOND:PRIVE"}));
  EXPECT_EQ(Usages(a, UsagesDe(refs, "*CHARGE0000:BOUCLE")),
            (V{"main.asm:4:0 BOUCLE -> *CHARGE0000:BOUCLE"}));
  // Both expansions use their own BOUCLE, and the plain name gathers the two where the full name
  // above gives one.
  EXPECT_EQ(UsagesDe(refs, "BOUCLE").size(), 2u);
  // An undefined name has no resolved name, so it is found by the way it was written.
  EXPECT_EQ(Usages(a, UsagesDe(refs, "inconnu")), (V{"main.asm:8:12 INCONNU -> -"}));
  // Names are compared whole: TAILLE is used, but TAILLE_ is another name.
  EXPECT_EQ(UsagesDe(refs, "TAILLE_").size(), 0u);
  // The use under a column, anywhere in its name.
  EXPECT_EQ(UsageA(refs, Chemin("main.asm"), 8, 7), -1);
  for (int colonne : {8, 10})
    EXPECT_EQ(Usages(a, {UsageA(refs, Chemin("main.asm"), 8, colonne)}),
              (V{"main.asm:8:8 P.Y -> P.Y"}));
  EXPECT_EQ(UsageA(refs, Chemin("main.asm"), 8, 11), -1);  // the operator between two names
  EXPECT_EQ(Usages(a, {UsageA(refs, Chemin("main.asm"), 8, 18)}),
            (V{"main.asm:8:12 INCONNU -> -"}));
  EXPECT_EQ(UsageA(refs, Chemin("main.asm"), 8, 19), -1);
  EXPECT_EQ(UsageA(refs, Chemin("main.asm"), 7, 8), -1);
}

TEST_F(References, OutlineOfAFileByLine) {
  const auto& refs = a.ctx.References;
  // The entries follow the lines of the included file itself, although it was assembled as part of
  // main.
  EXPECT_EQ(Definitions(a, PlanDuFichier(refs, Chemin("inc/defs.inc"))),
            (V{
                "macro CHARGE CHARGE MAIN inc/defs.inc:2 256 0",
                "structure POINT POINT MAIN inc/defs.inc:6 256 3",
                "champ POINT.X POINT.X MAIN inc/defs.inc:7 0 1",
                "champ POINT.Y POINT.Y MAIN inc/defs.inc:8 1 2",
                "constante TAILLE TAILLE MAIN inc/defs.inc:10 10 0",
            }));
  // Neither the labels of expansions and instances nor PUBLIC lines.
  EXPECT_EQ(
      Definitions(a, PlanDuFichier(refs, Chemin("main.asm"))),
      (V{"etiquette DEBUT DEBUT MAIN main.asm:3 256 0", "etiquette P P MAIN main.asm:7 265 0"}));
  EXPECT_EQ(Definitions(a, PlanDuFichier(refs, Chemin("lib/second.asm"))),
            (V{"etiquette SERVICE SERVICE SECOND lib/second.asm:3 280 0",
               "constante PRIVE SECOND:PRIVE SECOND lib/second.asm:4 7 0"}));
  EXPECT_EQ(PlanDuFichier(refs, Chemin("absent.asm")).size(), 0u);
}

TEST_F(References, NamesHoldingAFragment) {
  const auto& refs = a.ctx.References;
  // The fragment may stand anywhere in the name and in either case, so the fields are found
  // through the POINT that begins their names.
  EXPECT_EQ(Definitions(a, NomsContenant(refs, "oI")),
            (V{"structure POINT POINT MAIN inc/defs.inc:6 256 3",
               "champ POINT.X POINT.X MAIN inc/defs.inc:7 0 1",
               "champ POINT.Y POINT.Y MAIN inc/defs.inc:8 1 2"}));
  // SERVICE comes back once, as its label, although its PUBLIC declaration has the same name.
  EXPECT_EQ(Definitions(a, NomsContenant(refs, "ice")),
            (V{"etiquette SERVICE SERVICE SECOND lib/second.asm:3 280 0"}));
  // Every name of a file, and the _END_ and _ORG_ of the run.
  EXPECT_EQ(NomsContenant(refs, "").size(), 11u);
  // BOUCLE is defined in expansions alone, and those labels are left out, even when the name is
  // given in full.
  EXPECT_EQ(NomsContenant(refs, "BOUCLE").size(), 0u);
  EXPECT_EQ(NomsContenant(refs, "ZZ").size(), 0u);
}

TEST_F(References, ASecondRunDoesNotAccumulate) {
  // Rendered to text before the second run, so the comparison doesn't depend on tables that the
  // run fills again.
  const auto definitions = ToutesDefinitions(a);
  const auto usages = a.ctx.References.Usages.size();
  // The size of the name table is compared too, since names left over from the first run would
  // lengthen it without changing the definitions.
  const auto noms = a.ctx.References.Noms.Textes.size();
  a.Lance();
  EXPECT_EQ(ToutesDefinitions(a), definitions);
  EXPECT_EQ(a.ctx.References.Usages.size(), usages);
  EXPECT_EQ(a.ctx.References.Inclusions.size(), 2u);
  EXPECT_EQ(a.ctx.References.Noms.Textes.size(), noms);
  // Nor is anything left when the next run does not ask.
  a.ctx.GenReferences = false;
  a.Lance();
  EXPECT_TRUE(a.ctx.References.Definitions.empty());
}

// GenReferences is left as a new context has it. The project is the same as in the other tests, so
// the empty tables come from the option and not from a lack of names.
TEST(ReferencesSansDemande, NothingIsRecorded) {
  Assemblage a;
  EcritProjet(a);
  a.Lance();
  const auto& refs = a.ctx.References;
  EXPECT_TRUE(refs.Definitions.empty());
  EXPECT_TRUE(refs.Usages.empty());
  EXPECT_TRUE(refs.Inclusions.empty());
  EXPECT_TRUE(refs.Noms.Textes.empty());
  EXPECT_TRUE(refs.Fichiers.Textes.empty());
}

TEST(ReferencesRedefinies, ANameDefinedTwiceIsRecordedTwice) {
  Assemblage a;
  a.Source("m.asm",
           "A\tNOP\n"
           "A\tNOP\n"
           "K\tEQU 1\n"
           "K\tEQU 2\n"
           "\tJMP A\n");
  a.ctx.GenReferences = true;
  a.Lance();
  EXPECT_EQ(a.Erreurs().size(), 2u);
  EXPECT_EQ(Definitions(a, DefinitionsDe(a.ctx.References, "a")),
            (V{"etiquette A A M m.asm:1 0 0", "etiquette A A M m.asm:2 1 0 refusee"}));
  // The refused one keeps the value its line gave.
  EXPECT_EQ(Definitions(a, DefinitionsDe(a.ctx.References, "K")),
            (V{"constante K K M m.asm:3 1 0", "constante K K M m.asm:4 2 0 refusee"}));
  // The list of names shows A once, where the lookup by name above gives both records.
  EXPECT_EQ(NomsContenant(a.ctx.References, "A").size(), 1u);
}

// The function works on the text of one line and needs no assembly. Columns start at 1, a tab
// counts as one, and the result gives the column where the name begins. A start of 0 with an empty
// text means there is no name there.
TEST(NomALaColonne, TheNameUnderAColumnAsTheScannerReadsIt) {
  struct Cas {
    const char* ligne;
    int colonne;
    int debut;
    const char* texte;
  };
  // Strings and comments must be followed from the start of the line to know what a column holds.
  // In the line with 'A''B' the two inner quotes don't close the string, so it ends at column 10
  // and NOM begins at 12. The text comes back as written, "_n2" staying in lower case.
  const Cas cas[] = {
      {"DEBUT:\tMVI A,P.Y+1", 1, 1, "DEBUT"},
      {"DEBUT:\tMVI A,P.Y+1", 5, 1, "DEBUT"},
      {"DEBUT:\tMVI A,P.Y+1", 6, 0, ""},  // the colon
      {"DEBUT:\tMVI A,P.Y+1", 9, 8, "MVI"},
      {"DEBUT:\tMVI A,P.Y+1", 16, 14, "P.Y"},  // a field: the dot belongs to the name
      {"DEBUT:\tMVI A,P.Y+1", 18, 0, ""},      // a number
      {"\tLXI H,0FFH", 9, 0, ""},              // a number starting with a digit
      {"\tLXI H,ABCH", 9, 8, "ABCH"},          // a name, though it reads as hexadecimal
      {"\tDB 'AB',NOM", 6, 0, ""},             // a string
      {"\tDB 'A''B',NOM", 13, 12, "NOM"},      // a doubled quote
      {"\tDB \"X;Y\",Z", 11, 11, "Z"},         // a semicolon in a string
      {"\tJMP X ; Y", 10, 0, ""},              // a comment
      {"\tJMP X . Y", 10, 0, ""},              // a comment after a dot
      {"\tDCR &V", 7, 0, ""},                  // a macro parameter
      {"\tmvi a,_n2", 10, 8, "_n2"},
      {"\tJMP X", 0, 0, ""},
      {"\tJMP X", 7, 0, ""},  // past the end
      {"", 1, 0, ""},
  };
  for (const Cas& c : cas) {
    const TNomEnColonne n = NomALaColonne(c.ligne, c.colonne);
    // The line and column are added to the message because many cases share the same text.
    EXPECT_EQ(n.Debut, c.debut) << c.ligne << " @" << c.colonne;
    EXPECT_EQ(n.Texte, c.texte) << c.ligne << " @" << c.colonne;
  }
}

}  // namespace
}  // namespace korv::test
