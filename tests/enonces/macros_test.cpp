/*
 * Runs small sources through both passes of the assembler to check how macros are defined, called,
 * expanded and listed. A call met in pass 1 records its expansion in ListeMacDev, and pass 2 takes
 * the recorded expansions again in the same order, so a call seen by only one pass shifts the
 * pairing. Tests write modules with Source, start the run with Lance, then read the errors,
 * counters, symbols and bytes left in the context. In the expected messages, [1] or [2] is the
 * pass, and lines inside an expansion are numbered from its own first line.
 */
#include "enonces/macros.h"

#include <gtest/gtest.h>

#include "enonces/aide_directives.h"
#include "socle/fichiers.h"
#include "outils/projet_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// Each source ends with its one call to the macro, so the expansion compared is number 0.
struct CasExpansion {
  const char* nom;
  const char* source;
  V expansion;  // the first recorded expansion
};

// Arguments are pasted as text, without the blanks around them. The last one runs to the end of
// the line, comment included, so "5 ; note" turns &P,1 into "5 ; note,1". Quotes are removed, a
// doubled delimiter gives one, and an unclosed string gives an empty argument. A parameter also
// matches inside a longer name: with P=1 and P2=7, &P is replaced in the first &P2, giving 12, and
// the second &P2 then becomes 7.
TEST(AppelMacro, SubstitutesArgumentsIntoTheBody) {
  const CasExpansion cas[] = {
      {"arguments simples", "E\tMACRO A,B\n\tMOV\t&A,&B\n\tENDM\n\tE C,D\n", {"\tMOV\tC,D"}},
      {"blancs autour des arguments", "E\tMACRO A,B\n\tMOV\t&A,&B\n\tENDM\n\tE d , e\n",
       {"\tMOV\td,e"}},
      {"dernier argument d'un caractère", "E\tMACRO A B\n\tDB\t&A,&B\n\tENDM\n\tE X,1",
       {"\tDB\tX,1"}},
      {"commentaire dans le dernier argument", "E\tMACRO P\n\tDB\t&P,1\n\tENDM\n\tE 5 ; note\n",
       {"\tDB\t5 ; note,1"}},
      {"argument entre guillemets", "E\tMACRO S\n\tDB\t'&S'\n\tENDM\n\tE \"A,B\"\n",
       {"\tDB\t'A,B'"}},
      {"délimiteur doublé", "E\tMACRO S\n\tDB\t\"&S\"\n\tENDM\n\tE 'L''A'\n", {"\tDB\t\"L'A\""}},
      {"chaîne non fermée", "E\tMACRO S\n\tDB\t1&S\n\tENDM\n\tE 'ABC\n", {"\tDB\t1"}},
      {"casse ignorée", "E\tMACRO Nb\n\tDB\t&nB+&NB\n\tENDM\n\tE 2\n", {"\tDB\t2+2"}},
      {"préfixe d'un autre paramètre", "E\tMACRO P,P2\n\tDB\t&P2,&P2\n\tENDM\n\tE 1,7\n",
       {"\tDB\t12,7"}},
      {"& sans paramètre", "E\tMACRO P\n\tDB\t&X,&P\n\tENDM\n\tE 3\n", {"\tDB\t&X,3"}},
      {"chaînes et commentaires aussi", "E\tMACRO P\n&P\tDB\t'&P' ; &P\n\tENDM\n\tE Z\n",
       {"Z\tDB\t'Z' ; Z"}},
      {"balayages répétés", "E\tMACRO A,B\n\tDB\t&B\n\tENDM\n\tE 3,&A\n", {"\tDB\t3"}},
      {"lignes vides et commentaires gardés", "E\tMACRO\n\n; rien\n\tNOP\n\tENDM\n\tE   \n",
       {"", "; rien", "\tNOP"}},
  };
  for (const auto& c : cas) {
    Assemblage a;
    a.Source("m.asm", c.source).Lance();
    // Index 0 may only be read if an expansion was recorded. A failed ASSERT leaves the whole
    // test, so the remaining cases do not run.
    ASSERT_EQ(a.ctx.ListeMacDev.size(), 1u) << c.nom;
    EXPECT_EQ(LignesDeveloppement(a.ctx, 0), c.expansion) << c.nom;
    EXPECT_FALSE(a.ctx.Fatal) << c.nom;
  }
}

TEST(AppelMacro, ExpansionsAreAssembledAtTheCall) {
  Assemblage a;
  a.Source("m.asm",
           "E\tMACRO A,B\n\tMOV\t&A,&B\n\tENDM\n\tE C,D\n\tE d , e\n"
           "P\tMACRO P,P2\n\tDB\t&P2\n\tENDM\n\tP 1,7\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  // MOV C,D is 4A and MOV D,E is 53. The last call gives DB 12, not DB 7, because &P is replaced
  // inside &P2, hence 0C.
  EXPECT_EQ(Hexa(a.Image()), "4A 53 0C");
}

// Trailing blanks are not an argument, but a comment is, so "VIDE ; c" passes one argument to a
// macro that takes none. A run of commas separates once: "1,,,2" is two arguments, not four.
TEST(AppelMacro, ArgumentCountMustMatch) {
  const std::pair<const char*, bool> cas[] = {
      {"\tVIDE\n", true},   {"\tVIDE   \n", true},     {"\tVIDE 1\n", false},
      {"\tVIDE ; c\n", false}, {"\tDEUX 1\n", false}, {"\tDEUX 1,,,2\n", true},
      {"\tDEUX 1,2,3\n", false},
  };
  for (const auto& [appel, bon] : cas) {
    Assemblage a;
    a.Source("m.asm", std::string("VIDE\tMACRO\n\tNOP\n\tENDM\nDEUX\tMACRO A,B\n\tDB &A,&B\n"
                                  "\tENDM\n") + appel)
        .Lance();
    if (bon) {
      EXPECT_EQ(a.Erreurs(), V{}) << appel;
    } else {
      std::string nom = std::string(appel).find("VIDE") != std::string::npos ? "VIDE" : "DEUX";
      EXPECT_EQ(a.Erreurs(),
                V{"[1] Fichier m.asm, Ligne 7, Mauvais nombre de paramètres pour la macro " + nom})
          << appel;
      EXPECT_TRUE(a.ctx.Fatal);
      EXPECT_EQ(a.ctx.IndMacDev, 0) << "no expansion assembled";
    }
  }
}

// Substitution is repeated until nothing is left to replace, so an argument that contains its own
// parameter would go on forever. The first case keeps the same length, which means that a limit on
// text size alone would not stop it.
TEST(AppelMacro, EndlessSubstitutionIsFatal) {
  const char* cas[] = {
      "\tM \"&A\"\n",      // the same text again and again
      "\tM \"x&A\"\n",     // grows by one character per sweep
      "\tM \"&A&A\"\n",    // doubles at every sweep
  };
  for (const char* appel : cas) {
    Assemblage a;
    a.Source("m.asm", std::string("M\tMACRO A\n\tDB\t&A\n\tENDM\n") + appel).Lance();
    EXPECT_EQ(a.Erreurs(),
              V{"[1] Fichier m.asm, Ligne 4, Erreur fatale : substitution sans fin dans la macro M"})
        << appel;
  }
}

TEST(AppelMacro, ContextStringsNumberExpansionsOverTheWholeProject) {
  // The number is in hexadecimal on at least four digits and is not cut when it needs more: 10
  // gives 000A, while 0x12345 gives five digits.
  EXPECT_EQ(ContexteExpansion("ATTENTE", 10), "*ATTENTE000A");
  EXPECT_EQ(ContexteExpansion("X", 0x12345), "*X12345");
  Assemblage a;
  std::string appels;
  for (int i = 0; i < 10; ++i) appels += "\tATTENTE\n";
  a.Source("un.asm", "ATTENTE\tMACRO\nFIN\tJMP FIN\n\tENDM\n" + appels)
      .Source("deux.asm", "\tATTENTE\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(a.Valeur("*ATTENTE0000:FIN"), 0);
  // An expansion is one JMP of three bytes, so number 9 starts at 9 * 3 = 27 and number 10 at 30.
  EXPECT_EQ(a.Valeur("*ATTENTE0009:FIN"), 27);
  EXPECT_EQ(a.Valeur("*ATTENTE000A:FIN"), 30);  // in the second module
  EXPECT_EQ(a.ctx.IndMacDev, 11);
  // Each jump goes to its own expansion's label.
  EXPECT_EQ(Hexa(std::vector<std::uint8_t>(a.ctx.Code.begin() + 27, a.ctx.Code.begin() + 33)),
            "C3 1B 00 C3 1E 00");
}

TEST(AppelMacro, LocalLabelsAndConstants) {
  Assemblage a;
  a.Source("m.asm",
           "M\tMACRO\nFIN\tNOP\nFIN\tNOP\nK\tEQU 5\n\tENDM\n\tM\n\tM\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier m.asm, Ligne 2, Étiquette FIN redéfinie dans la macro M",
                            "[1] Fichier m.asm, Ligne 2, Étiquette FIN redéfinie dans la macro M",
                            "[1] Fichier m.asm, Ligne 3, Étiquette K redéfinie"}));
  EXPECT_EQ(a.Valeur("*M0000:FIN"), 0);
  // The refused second FIN still leaves its NOP in the code, so an expansion takes two bytes.
  EXPECT_EQ(a.Valeur("*M0001:FIN"), 2);
}

TEST(AppelMacro, LocalLabelHidesModuleLabelAndNestedExpansionsSeeTheirOwn) {
  Assemblage a;
  a.Source("m.asm",
           "ICI\tNOP\n"
           "DEDANS\tMACRO\n\tDW ICI\n\tENDM\n"
           "DEHORS\tMACRO\nICI\tDW ICI\n\tDEDANS\n\tENDM\n"
           "\tDEHORS\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  // DEHORS's ICI is local at 1; DEDANS, nested, sees the module's ICI at 0.
  EXPECT_EQ(Hexa(a.Image()), "00 01 00 00 00");
}

TEST(AppelMacro, RecursionGuardedByIfEnds) {
  Assemblage a;
  a.ctx.GenListing = true;
  a.Source("m.asm",
           "COMPTE\tMACRO N\n\tIF &N\n\tDB &N\n\tCOMPTE &N-1\n\tENDIF\n\tENDM\n\tCOMPTE 3\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Hexa(a.Image()), "03 02 01");
  EXPECT_EQ(a.ctx.ListeMacDev.size(), 4u);
  // Arguments are passed on as text and not as values, so N grows to 3-1-1-1, which IF evaluates
  // to 0. The record keeps the lines that this IF skips, but the skipped call is not expanded,
  // which is why there are four expansions and not five.
  EXPECT_EQ(LignesDeveloppement(a.ctx, 3),
            (V{"\tIF 3-1-1-1", "\tDB 3-1-1-1", "\tCOMPTE 3-1-1-1-1", "\tENDIF"}));
  EXPECT_EQ(a.ctx.ProfMacro, 0);
}

// A macro that calls itself while $ is below a limit: one NOP per level.
std::string Recursion(int limite) {
  return "PROF\tMACRO\n\tIF $ < " + std::to_string(limite) + "\n\tNOP\n\tPROF\n\tENDIF\n\tENDM\n\tPROF\n";
}

// Checks the deepest nesting allowed, with the listing on as well. With the limit at 999, the
// levels see $ from 0 to 998 and emit one NOP each; the thousandth sees 999 and emits nothing.
TEST(Imbrication, AThousandNestedExpansionsWork) {
  Assemblage a;
  a.ctx.GenListing = true;
  a.Source("m.asm", Recursion(999)).Lance();  // expansions 1 to 1000, the last one empty
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(a.ctx.ListeMacDev.size(), 1000u);
  EXPECT_EQ(a.ctx.IndCode, 999);
  ASSERT_TRUE(a.dossier.Existe("prog.lst"));
  EXPECT_EQ(a.ctx.ProfMacro, 0);
}

// Twenty macros each calling the one below twice would make two million
// expansions: the run stops at one million.
TEST(Imbrication, AMillionExpansionsAtMost) {
  Assemblage a;
  a.Source("m.asm", ArbreDeMacros(20, "")).Lance();
  EXPECT_EQ(a.Erreurs(),
            V{"[1] Fichier m.asm, Ligne 2, Erreur fatale : trop de développements de macros"});
  // The expansion refused here is not recorded, unlike the one refused for its depth in
  // DeeperEndsWithOneFatalErrorAndNoCrash.
  EXPECT_EQ(a.ctx.ListeMacDev.size(), DeveloppementsMax);
}

// A recursion whose argument grows at every level: the expanded lines are
// bounded in all, and the run stops when the next line would pass the bound.
TEST(Imbrication, ExpandedLinesAreBoundedInAll) {
  // A level adds 60 characters to S, and 990 levels plus the last one, where N is 0, stay within
  // the depth limit of 1000. One chain writes about 29 million characters through S alone, and
  // eight calls repeat that, so the volume limit is the one reached.
  std::string source =
      "R\tMACRO N,S\n\tIF &N\n\tR &N-1,&S+" + std::string(59, '0') + "\n\tENDIF\n\tENDM\n";
  for (int i = 0; i < 8; ++i) source += "\tR 990,1\n";
  Assemblage a;
  a.Source("m.asm", source).Lance();
  V erreurs = a.Erreurs();
  ASSERT_FALSE(erreurs.empty());
  EXPECT_EQ(erreurs[0],
            "[1] Fichier m.asm, Ligne 2, Erreur fatale : développements de macros trop volumineux");
  EXPECT_LE(a.ctx.CarMacDev, CarDeveloppementsMax);
  // The total stops less than one line short of the bound. The longest line has about 59,500
  // characters of S and 2,000 of N, which is below 70000.
  EXPECT_GT(a.ctx.CarMacDev, CarDeveloppementsMax - 70000);
}

// Blank body lines are stored with their line ends, and counted so: a body
// of blank lines cannot pass the bound for free.
TEST(Imbrication, EveryExpandedLineCountsItsLineEnd) {
  Assemblage a;
  a.Source("m.asm", "M\tMACRO\n\n\n\tNOP\n\tENDM\n\tM\n").Lance();
  EXPECT_EQ(LignesDeveloppement(a.ctx, 0), (V{"", "", "\tNOP"}));
  EXPECT_EQ(a.ctx.CarMacDev, 1 + 1 + 5);
}

TEST(Imbrication, DeeperEndsWithOneFatalErrorAndNoCrash) {
  Assemblage a;
  a.Source("m.asm", "BOUCLE\tMACRO\n\tNOP\n\tBOUCLE\n\tENDM\n\tBOUCLE\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{"[1] Fichier m.asm, Ligne 2, Erreur fatale : imbrication trop profonde"});
  EXPECT_EQ(a.ctx.ListeMacDev.size(), 1001u);  // the refused one is recorded, not assembled
  EXPECT_EQ(LignesDeveloppement(a.ctx, 999), (V{"\tNOP", "\tBOUCLE"}));
  EXPECT_EQ(a.ctx.Profondeur, 0);

  Assemblage b;
  // One level more than in AThousandNestedExpansionsWork: $ is 999 in the thousandth expansion,
  // still below 1000, so it calls a 1001st. The levels stop inside an open IF, and only the first
  // message is compared.
  b.Source("m.asm", Recursion(1000)).Lance();
  ASSERT_FALSE(b.Erreurs().empty());
  EXPECT_EQ(b.Erreurs()[0], "[1] Fichier m.asm, Ligne 3, Erreur fatale : imbrication trop profonde");
  EXPECT_TRUE(b.ctx.Fatal);
}

// Reading goes on after a bad parameter or a forbidden directive, so one run can report several.
// In the nested case the inner MACRO opens no body of its own, and the single ENDM closes M.
TEST(DefinitMacro, MessagesAndFatalErrors) {
  const std::pair<const char*, V> cas[] = {
      {"\tMACRO\n\tNOP\n\tENDM\n",
       {"[1] Fichier m.asm, Ligne 1, Directive MACRO : absence du nom de la macro"}},
      {"M\tMACRO A,1B\n\tENDM\n",
       {"[1] Fichier m.asm, Ligne 1, Mauvais paramètre pour la macro M"}},
      // Characters that no reader takes are reported and stepped over.
      {"M\tMACRO &A,+,B\n\tENDM\n",
       {"[1] Fichier m.asm, Ligne 1, Mauvais paramètre pour la macro M",
        "[1] Fichier m.asm, Ligne 1, Mauvais paramètre pour la macro M"}},
      {"M\tMACRO\nN\tMACRO\n\tPUBLIC X\n\tNOP\n\tENDM\n\tNOP\n",
       {"[1] Fichier m.asm, Ligne 2, Directive MACRO interdite dans une macro",
        "[1] Fichier m.asm, Ligne 3, Directive PUBLIC interdite dans une macro"}},
      {"\tNOP\n\tENDM\n", {"[1] Fichier m.asm, Ligne 2, Directive ENDM mal placée"}},
  };
  for (const auto& [source, attendu] : cas) {
    Assemblage a;
    a.Source("m.asm", source).Lance();
    EXPECT_EQ(a.Erreurs(), attendu) << source;
    EXPECT_TRUE(a.ctx.Fatal) << source;
  }
}

// Names are put in upper case, and blanks and commas both separate parameters, so "a b,,c" gives
// three. Here a comment ends the list, whereas in a call it would be part of the last argument.
// Text after ENDM is ignored.
TEST(DefinitMacro, ParametersAndBodyAreRecorded) {
  Assemblage a;
  a.Source("m.asm", "m\tmacro a b,,c ; fin\nX\tNOP\nENDM\n; c\n\tendm suite\n\tNOP\n").Lance();
  ASSERT_EQ(a.ctx.ListeStrMac.size(), 1u);
  const TUneMacro& m = a.ctx.ListeStrMac[0];
  EXPECT_EQ(m.Nom, "M");
  EXPECT_EQ(m.Params, (std::vector<std::string>{"A", "B", "C"}));
  // ENDM in column 1 is a label: the body goes on.
  EXPECT_EQ(Textes(m.Code), (V{"X\tNOP", "ENDM", "; c"}));
  EXPECT_EQ(Hexa(a.Image()), "00");
  EXPECT_EQ(a.Valeur("X"), -1000000);  // body labels are not entered
  // The macro's name is also entered as a label, at the address of its MACRO line.
  EXPECT_EQ(a.Valeur("M"), 0);
}

TEST(DefinitMacro, WithoutEndmTheRestOfTheFileIsTheBody) {
  Assemblage a;
  a.Source("m.asm", "\tNOP\nM\tMACRO\n\tNOP\n\tNOP\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(a.ctx.IndCode, 1);
  EXPECT_EQ(a.ctx.ListeStrMac[0].Code.size(), 2u);
}

TEST(DefinitMacro, RedefinitionKeepsTheFirstAndMnemonicsWin) {
  Assemblage a;
  a.Source("m.asm",
           "M\tMACRO\n\tDB 1\n\tENDM\nM\tMACRO\n\tDB 2\n\tENDM\n\tM\n"
           "MOV\tMACRO\n\tDB 3\n\tENDM\n\tMOV A,B\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{"[1] Fichier m.asm, Ligne 4, Étiquette M redéfinie"});
  // The refused definition stays in the list under an empty name, which ChercheMacro does not
  // match, so the call to M gives 01 from the first body. MOV A,B gives 78, the machine
  // instruction, despite the macro of that name.
  EXPECT_EQ(a.ctx.ListeStrMac[1].Nom, "");
  EXPECT_EQ(Hexa(a.Image()), "01 78");
}

TEST(AppelMacro, CallBeforeTheDefinition) {
  Assemblage a;
  a.Source("m.asm", "\tM\nM\tMACRO\n\tDB 1\n\tENDM\n").Lance();
  // In pass 1 the macro is not yet known. In pass 2 it is, but no expansion was recorded for the
  // call, hence the different message.
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier m.asm, Ligne 1, Instruction inconnue",
                            "[2] Fichier m.asm, Ligne 1, Macro M inexistante"}));
  EXPECT_EQ(a.ctx.IndCode, 0);

  // Pass 2 pairs the early call with the next recorded expansion.
  Assemblage b;
  b.Source("m.asm", "\tM 1\nM\tMACRO A\n\tDB &A\n\tENDM\n\tM 2\n").Lance();
  // The byte that pass 1 did not count moves the label of the MACRO line.
  EXPECT_EQ(b.Erreurs(), (V{"[1] Fichier m.asm, Ligne 1, Instruction inconnue",
                            "[2] Fichier m.asm, Ligne 2, Erreur de phase : l'étiquette M n'a pas "
                            "la même adresse dans les deux passes",
                            "[2] Fichier m.asm, Ligne 5, Macro M inexistante"}));
  EXPECT_EQ(Hexa(b.Image()), "02");
}

// A macro matches under its plain name or under the name prefixed with the module, and the lower
// index wins: A at 0 comes before MOD:A at 4, and MOD:B at 1 before B at 2. The list grows between
// searches, so entries added after an earlier search must be found too.
TEST(ChercheMacro, FirstMatchInDefinitionOrderWithModuleNames) {
  ProprietaireTest proprietaire;
  TContexteAsm ctx(proprietaire);
  ctx.ListeStrMac.push_back({"A", {}, {}});
  EXPECT_EQ(ChercheMacro(ctx, "MOD", "A"), 0);
  ctx.ListeStrMac.push_back({"MOD:B", {}, {}});
  ctx.ListeStrMac.push_back({"B", {}, {}});
  ctx.ListeStrMac.push_back({"", {}, {}});
  ctx.ListeStrMac.push_back({"MOD:A", {}, {}});
  EXPECT_EQ(ChercheMacro(ctx, "MOD", "B"), 1);
  EXPECT_EQ(ChercheMacro(ctx, "AUTRE", "B"), 2);
  EXPECT_EQ(ChercheMacro(ctx, "MOD", "A"), 0);
  EXPECT_EQ(ChercheMacro(ctx, "AUTRE", "MOD:A"), 4);
  EXPECT_EQ(ChercheMacro(ctx, "MOD", ""), -1);
  EXPECT_EQ(ChercheMacro(ctx, "MOD", "C"), -1);
  // After LibereMacros the old names must be gone and indices start again at 0.
  ctx.LibereMacros();
  ctx.ListeStrMac.push_back({"C", {}, {}});
  EXPECT_EQ(ChercheMacro(ctx, "MOD", "A"), -1);
  EXPECT_EQ(ChercheMacro(ctx, "MOD", "C"), 0);
}

// PUBLIC makes the names it does not list private to the module. The macro is stored as UN:M, that
// name goes into the context of its local labels, and the other module finds no M in either pass.
TEST(AppelMacro, PrivateMacroUnderPublicRules) {
  Assemblage a;
  a.Source("un.asm", "\tPUBLIC X\nM\tMACRO\nL\tDB 1\n\tENDM\nX\tM\n")
      .Source("deux.asm", "\tM\n")
      .Lance();
  EXPECT_EQ(a.ctx.ListeStrMac[0].Nom, "UN:M");
  EXPECT_EQ(a.Valeur("*UN:M0000:L"), 0);
  EXPECT_EQ(a.Erreurs(), (V{"[1] Fichier deux.asm, Ligne 1, Instruction inconnue",
                            "[2] Fichier deux.asm, Ligne 1, Instruction inconnue"}));
}

TEST(AppelMacro, MacrosAreKnownToLaterModules) {
  Assemblage a;
  a.Source("un.asm", "M\tMACRO V\n\tDB &V\n\tENDM\n").Source("deux.asm", "\tM 9\n").Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(Hexa(a.Image()), "09");
}

// One plus sign is printed per level of nesting. An expansion is followed by a blank line at the
// level of its caller, so the one after DEDANS has a single plus. A definition is followed by a
// blank line too.
TEST(ListingMacro, DefinitionCallAndExpansionLines) {
  Assemblage a;
  a.ctx.GenListing = true;
  a.Source("m.asm",
           "DEDANS\tMACRO\n\tNOP\n\tENDM\n"
           "DEHORS\tMACRO X\n\tDB &X\n\tDEDANS\n\tENDM\n"
           "\tDEHORS 7\n")
      .Lance();
  EXPECT_EQ(a.Erreurs(), V{});
  EXPECT_EQ(LignesModule(a.ctx),
            (V{SansAdresse("DEDANS\tMACRO"), SansAdresse("\tNOP"), SansAdresse("\tENDM"),
               SansAdresse(""), SansAdresse("DEHORS\tMACRO X"), SansAdresse("\tDB &X"),
               SansAdresse("\tDEDANS"), SansAdresse("\tENDM"), SansAdresse(""),
               SansAdresse("\tDEHORS 7"), "+ " + AvecOctets("0000H  07 ", "\tDB 7"),
               "+ " + SansAdresse("\tDEDANS"), "++ " + AvecOctets("0001H  00 ", "\tNOP"),
               "+ " + SansAdresse(""), SansAdresse("")}));
  EXPECT_EQ(a.ctx.ProfMacro, 0);
}

TEST(ListingMacro, LinesCountedExcludeTheBodies) {
  Assemblage a;
  // Ten lines, of which three are a macro body and one its ENDM.
  a.Source("m.asm",
           "; dix lignes\nM\tMACRO\n\tNOP\n\tNOP\n\tNOP\n\tENDM\n\tNOP\n\n\tNOP\n\tNOP\n")
      .Lance();
  // The comment, the blank line and the MACRO line count; the three body lines and ENDM do not: 10
  // - 4 = 6.
  EXPECT_EQ(a.ctx.CptLig, 6);
  Assemblage b;
  b.Source("m.asm", "M\tMACRO\n\tNOP\n\tNOP\n\tENDM\n\tM\n\tM\n").Lance();
  EXPECT_EQ(b.ctx.CptLig, 1 + 2 + 2 * 2);  // MACRO line, two calls, their expansion lines
}

}  // namespace
}  // namespace korv::test
