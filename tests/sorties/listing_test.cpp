/*
 * Checks the text of the assembler's listing, from single helpers up to whole output files. The
 * first tests call the name, order, mark and date functions directly. The Listage tests fill a
 * context by hand, call the listing functions and compare the lines gathered in ctx.Listing, which
 * keeps growing until Vide is called. The bytes a statement shows are those from IndDebCode up to
 * IndCode, so these two indexes must be set before ListeInstruction, which leaves them equal. The
 * last tests run complete projects and compare what they write with golden files.
 */
#include "sorties/listing.h"

#include "enonces/lignes_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "socle/fichiers.h"
#include "socle/journal.h"
#include "outils/projet_test.h"
#include "projet/projet.h"

namespace korv::test {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// Drops the first n lines. n must not exceed the number of lines, since the start iterator would
// then pass the end.
V Apres(const V& lignes, std::size_t n) { return V(lignes.begin() + static_cast<long>(n), lignes.end()); }

// As wide as the address and byte columns: "0200H  01 02 03 04  " is 5 + 2 + 11 + 2 = 20
// characters. It takes their place on lines that have neither.
const std::string B20(20, ' ');
const std::string Etoiles(60, '*');
// The section titles print the time of the fixed clock given to the context, so this text has to
// agree with HorlogeFixe.
const std::string Date = "05/03/2025 09:07:03";

// ---------------------------------------------------------------------------
// Names, markers and orders

TEST(VueNomCourt, KeepsTheTextAfterTheLastColon) {
  // The 300 characters after the colon come back as 255, the longest short name.
  const std::string long300 = "M:" + std::string(300, 'X');
  // A dot does not separate, so P1.X stays whole, while a name that ends with its colon gives an
  // empty text.
  const std::pair<std::string, std::string> cas[] = {
      {"MAIN:BOUCLE", "BOUCLE"}, {"*ATTENTE0003:FIN", "FIN"}, {"A:B:C", "C"},
      {"BOUCLE", "BOUCLE"},      {"P1.X", "P1.X"},            {"", ""},
      {"MAIN:", ""},             {long300, std::string(255, 'X')},
  };
  for (const auto& [nom, attendu] : cas) EXPECT_EQ(VueNomCourt(nom), attendu) << nom;
}

// The sort key starts after the first colon, whereas VueNomCourt cuts at the last one: "A:B:C" is
// sorted as "B:C" but shown as "C".
TEST(CompareEtiq, OrdersKeysAfterTheFirstColonByCharacterCode) {
  struct Cas {
    std::string a, b;
    bool avant, apres;  // CompareEtiq(a, b), CompareEtiq(b, a)
  };
  // Adding A or B changes only character 256, beyond the compared length, so the two names count
  // as equal.
  const std::string base(255, 'K');
  const Cas cas[] = {
      {"AB", "A_B", true, false},         // "_" comes after the capitals
      {"A1", "AB", true, false},          {"A.B", "A1", true, false},
      {"A", "AB", true, false},           {"B", "a", true, false},  // case counts
      {"Z:A", "B", true, false},          // module part ignored
      {"M1:X", "M2:X", false, false},     // equal keys
      {"*M0001:FIN", "FIN", false, false},
      {"A:B:C", "A:B:D", true, false},    // key after the first colon only
      {"", "A", true, false},
      {base + "A", base + "B", false, false},  // 255 characters at most
  };
  // Both directions are checked because a sort sees two keys as equal only when neither comes
  // before the other.
  for (const auto& c : cas) {
    EXPECT_EQ(CompareEtiq(c.a, c.b), c.avant) << c.a << " / " << c.b;
    EXPECT_EQ(CompareEtiq(c.b, c.a), c.apres) << c.b << " / " << c.a;
  }
}

// This order differs from that of CompareEtiq: here A_B comes before A1 and AB, there "_" comes
// after the digits and capitals.
TEST(CompareNomsModule, DotUnderscoreDigitsLettersWithoutCase) {
  const std::pair<std::string, std::string> avant[] = {
      {"A.B", "A_B"}, {"A_B", "A1"}, {"A1", "A9"}, {"A9", "AB"}, {"AB", "ABC"},
      {"ab", "AC"},   {"AC", "ad"},  {"_X", "0"},  {".", "_"},   {"", "A"},
      {"A", "A.B"},   {"Z1", "ZA"},
  };
  for (const auto& [a, b] : avant) {
    EXPECT_TRUE(CompareNomsModule(a, b)) << a << " < " << b;
    EXPECT_FALSE(CompareNomsModule(b, a)) << b << " < " << a;
  }
  // Names that differ only in case are equivalent, so neither direction may be true; a strict
  // order needs this.
  EXPECT_FALSE(CompareNomsModule("ab", "AB"));
  EXPECT_FALSE(CompareNomsModule("AB", "ab"));
}

TEST(MarqueEtiq, TableByFlagsAndKind) {
  // Rows: (Publique, Utilisee); columns: Genre 2, 3, 4, 5, 6, 7.
  const std::uint8_t genres[] = {2, 3, 4, 5, 6, 7};
  // The first character is P only for a symbol both public and used. The second is the letter of
  // the kind, a capital when public and small when only used; kinds 2 and 3 have no letter. A
  // symbol that is neither gets two blanks.
  const struct {
    int pub, uti;
    V marques;
  } lignes[] = {
      {0, 0, {"  ", "  ", "  ", "  ", "  ", "  "}},
      {0, 1, {"  ", "  ", " l", " m", " s", " c"}},
      {1, 0, {"  ", "  ", " L", " M", " S", " C"}},
      {1, 1, {" P", " P", "PL", "PM", "PS", "PC"}},
  };
  for (const auto& l : lignes)
    for (std::size_t g = 0; g < 6; ++g)
      EXPECT_EQ(MarqueEtiq(genres[g], static_cast<std::uint8_t>(l.pub),
                           static_cast<std::uint8_t>(l.uti)),
                l.marques[g])
          << "Genre " << int(genres[g]) << ", " << l.pub << l.uti;
}

// The fields go in as day, month, year, hour, minute, second, and those below ten are padded with
// a zero.
TEST(DateHeureTexte, TwoDigitFieldsAndFourDigitYear) {
  EXPECT_EQ(DateHeureTexte({5, 3, 2025, 9, 7, 3}), "05/03/2025 09:07:03");
  EXPECT_EQ(DateHeureTexte({31, 12, 1999, 23, 59, 58}), "31/12/1999 23:59:58");
}

// ---------------------------------------------------------------------------
// Statement lines, on the state of one call

class Listage : public ::testing::Test {
 protected:
  // Declared before ctx, which takes the owner and the clock's address in its initializer: members
  // are built in this order and destroyed in reverse.
  HorlogeFixe horloge;
  ProprietaireTest proprietaire;
  TContexteAsm ctx{proprietaire, &horloge};
  ListeLignes lignes;

  // With this option off the listing functions add nothing, so every expectation on lines depends
  // on it.
  Listage() { ctx.GenListing = true; }
  // The state works on the fixture's own ctx, so lines listed through different states end up in
  // the same ctx.Listing. The context string decides the prefix of those lines.
  std::unique_ptr<EtatLigne> Etat(const std::string& contexte = "") {
    return std::make_unique<EtatLigne>(ctx, lignes, "m.asm", contexte, 2, false);
  }
};

// An empty context gives no prefix and "#" gives "> ", both whatever the depth. A context starting
// with "*" gives one plus sign per level of ProfMacro, then a blank: depth 3 turns X into "+++ X".
TEST_F(Listage, PrefixFollowsTheCallContext) {
  const struct {
    std::string contexte;
    int prof;
    std::string attendu;
  } cas[] = {
      {"", 0, "X"},
      {"", 1, "X"},  // an included file inside an expansion is listed bare
      {"#", 0, "> X"},
      {"#", 2, "> X"},
      {"*ATTENTE0003", 1, "+ X"},
      {"*ATTENTE0004", 2, "++ X"},
      {"*B000A", 3, "+++ X"},
  };
  for (const auto& c : cas) {
    ctx.Listing.Vide();
    ctx.ProfMacro = c.prof;
    // The temporary state lives until the end of this full expression, so the reference passed
    // stays valid during the call.
    AjouteLigneListing(*Etat(c.contexte), "X");
    EXPECT_EQ(ctx.Listing.Lignes(), V{c.attendu}) << c.contexte << " " << c.prof;
  }
  // With the option off, both ways of adding a line must leave the listing empty.
  ctx.GenListing = false;
  ctx.Listing.Vide();
  AjouteLigneListing(*Etat("#"), "X");
  ListeSansAdresse(*Etat(), "; rien");
  EXPECT_TRUE(ctx.Listing.EstVide());
}

// One statement and the lines it should give. debut is the offset of the bytes in ctx.Code, and
// the address shown is adrOrg + debut, as in 0x300 + 8 = 0308H; an EQU shows valEqu there instead.
struct CasInstruction {
  const char* nom;
  int indMot;
  std::int32_t adrOrg, debut;
  std::vector<std::uint8_t> octets;
  std::int32_t valEqu;
  std::string ligne;
  V attendu;
};

// A line holds four bytes at most. Six bytes at 0200H give a second line at 0204H, with the two
// left over and no source text. Reserved zones show their address but no bytes, even for 300 of
// them.
TEST_F(Listage, StatementLinesByKindAndBytes) {
  const std::vector<std::uint8_t> rien;
  // IndMot holds an index into the keyword table, so a word without a constant here is looked up
  // by name.
  const int ret = ctx.MotsCles.Cherche("RET");
  // An empty expected list means that no line at all is added, as for the conditional words. This
  // differs from a line starting with 20 blanks, used for statements without an address, such as
  // PUBLIC or a DS of zero bytes. A five-digit address takes one blank from the padding, but the
  // eight digits of a negative EQU push the source text to the right.
  const CasInstruction cas[] = {
      {"MVI", MotMVI, 0x100, 0, {0x3E, 0x41}, 0, "\tMVI\tA,41H",
       {"0100H  3E 41        \tMVI\tA,41H"}},
      {"DB de six octets", MotDB, 0x200, 0, {1, 2, 3, 4, 5, 6}, 0, "T\tDB\t1,2,3,4,5,6",
       {"0200H  01 02 03 04  T\tDB\t1,2,3,4,5,6", "0204H  05 06" + std::string(8, ' ')}},
      {"DB de quatre octets", MotDB, 0x300, 8, {0xAA, 0xBB, 0xCC, 0xDD}, 0, "\tDB\t'ABCD'",
       {"0308H  AA BB CC DD  \tDB\t'ABCD'"}},
      {"DS", MotDS, 0x400, 2, std::vector<std::uint8_t>(16), 0, "Z\tDS\t16",
       {"0402H               Z\tDS\t16"}},
      {"RES", MotRES, 0, 0, std::vector<std::uint8_t>(300), 0, "R\tRES\t300",
       {"0000H               R\tRES\t300"}},
      {"adresse sur cinq chiffres", ret, 0xFFFE, 2, {0xC9}, 0, "\tRET",
       {"10000H  C9          \tRET"}},
      {"EQU", MotEQU, 0, 0, rien, 0x41, "X\tEQU\t41H", {"0041H               X\tEQU\t41H"}},
      {"EQU négatif", MotEQU, 0, 0, rien, -1, "M\tEQU\t-1",
       {"FFFFFFFFH               M\tEQU\t-1"}},
      {"ORG", MotORG, 0xBFF0, 0x10, rien, 0, "\tORG\t0C000H",
       {"C000H               \tORG\t0C000H"}},
      {"étiquette seule", SansMot, 0x100, 5, rien, 0, "BOUCLE",
       {"0105H               BOUCLE"}},
      {"ligne blanche", SansMot, 0x100, 5, rien, 0, "  \t ", {}},
      {"IF", MotIF, 0, 0, rien, 0, "\tIF\t1", {}},
      {"ELSE", MotELSE, 0, 0, rien, 0, "\tELSE", {}},
      {"ELSEIF", MotELSEIF, 0, 0, rien, 0, "\tELSEIF\t1", {}},
      {"ENDIF", MotENDIF, 0, 0, rien, 0, "\tENDIF", {}},
      {"ENDM", MotENDM, 0, 0, rien, 0, "\tENDM", {}},
      {"INCLUDE", MotINCLUDE, 0, 0, rien, 0, "\tINCLUDE\tx", {}},
      {"ENDS", MotENDS, 0, 0, rien, 0, "\tENDS", {}},
      {"STRUCT", MotSTRUCT, 0, 0, rien, 0, "S\tSTRUCT", {}},
      {"instance", MotInstance, 0, 0, rien, 0, "P1\tPOINT", {}},
      {"PUBLIC", MotPUBLIC, 0, 0, rien, 0, "\tPUBLIC\tA", {B20 + "\tPUBLIC\tA"}},
      {"DS 0", MotDS, 0x100, 3, rien, 0, "\tDS\t0", {B20 + "\tDS\t0"}},
      {"mot inconnu", MotInconnu, 0, 0, rien, 0, "\tFOO", {B20 + "\tFOO"}},
      {"appel déjà listé", MotAppelMacro, 0, 0, rien, 0, "", {B20}},
  };
  for (const auto& c : cas) {
    ctx.Listing.Vide();
    auto e = Etat();
    e->IndMot = c.indMot;
    e->LigneListe = c.ligne;
    e->ValEqu = c.valEqu;
    ctx.AdrOrg = c.adrOrg;
    ctx.IndDebCode = c.debut;
    // IndCode is one past the last byte, so a case without bytes gives an empty range.
    ctx.IndCode = c.debut + static_cast<std::int32_t>(c.octets.size());
    std::copy(c.octets.begin(), c.octets.end(), ctx.Code.begin() + c.debut);
    ListeInstruction(*e);
    EXPECT_EQ(ctx.Listing.Lignes(), c.attendu) << c.nom;
    // ListeInstruction has to bring IndDebCode up to IndCode, or the next statement would list
    // these bytes again.
    EXPECT_EQ(ctx.IndDebCode, ctx.IndCode) << c.nom;
  }
}

// A macro call (or INCLUDE) whose last inner statement is a DS: the call's
// own listing step must not show the zone again.
TEST_F(Listage, CallEndingWithAZoneListsNoBytesUnderTheCall) {
  // The inner line is listed at depth 1 to get its "+ " prefix, and the depth goes back to 0
  // before the call itself is listed.
  ctx.ProfMacro = 1;
  auto interne = Etat("*ZONE0000");
  ctx.IndDebCode = 0x10;
  ctx.IndCode = 0x20;
  interne->IndMot = MotDS;
  interne->LigneListe = "\tDS\t16";
  ListeInstruction(*interne);
  ctx.ProfMacro = 0;
  // Listing the inner DS moved IndDebCode from 0x10 to 0x20, where IndCode already is. The call
  // therefore finds an empty range and gives only the blank columns, its own text being empty.
  auto appel = Etat();
  appel->IndMot = MotAppelMacro;
  appel->LigneListe = {};
  ListeInstruction(*appel);
  EXPECT_EQ(ctx.Listing.Lignes(), (V{"+ 0010H               \tDS\t16", B20}));
}

TEST_F(Listage, ExpansionAndInstanceLinesCarryTheirPrefixErrorsDoNot) {
  ctx.ProfMacro = 2;
  auto e = Etat("*DEUX0001");
  e->IndMot = MotDB;
  e->LigneListe = "\tDB\t1,2,3,4,5";
  ctx.AdrOrg = 0x100;
  ctx.IndDebCode = 0;
  ctx.IndCode = 5;
  // Six bytes are stored but IndCode is 5 for the first statement. The sixth is left for the
  // instance line, which starts at 0x100 + 5 = 0105H.
  for (int k = 0; k < 6; ++k) ctx.Code[k] = static_cast<std::uint8_t>(k + 1);
  // A pending error is copied after all the byte lines of its statement, without the "++ " prefix,
  // and is then cleared so that the next statement does not repeat it.
  ctx.AsmErrMsg = "[2] Fichier m.asm, Ligne 3, Erreur";
  ListeInstruction(*e);
  ListeSansAdresse(*e, "; note");
  auto s = Etat("#");
  s->IndMot = MotDB;
  s->LigneListe = "P1.X\tDB\t0";
  ctx.IndCode = 6;
  ListeInstruction(*s);
  EXPECT_EQ(ctx.Listing.Lignes(), (V{"++ 0100H  01 02 03 04  \tDB\t1,2,3,4,5", "++ 0104H  05" + std::string(11, ' '),
                            "[2] Fichier m.asm, Ligne 3, Erreur", "++ " + B20 + "; note",
                            "> 0105H  06" + std::string(11, ' ') + "P1.X\tDB\t0"}));
  EXPECT_TRUE(ctx.AsmErrMsg.empty());
}

// AsmErrMsg has room for one message, so the second error replaces the first before the statement
// is listed. A later AjouteMessage also drops a pending error, which is why the second listing of
// the statement shows none.
TEST_F(Listage, OnlyTheLastErrorIsCopiedAndNoneAfterAMessage) {
  auto e = Etat();
  e->IndMot = MotPUBLIC;
  e->LigneListe = "\tPUBLIC\tX";
  ErreurAsm(ctx, 2, "m.asm", 1, "première");
  ErreurAsm(ctx, 2, "m.asm", 1, "seconde");
  ListeInstruction(*e);
  ErreurAsm(ctx, 2, "m.asm", 2, "oubliée");
  AjouteMessage(ctx, "Assemblage du fichier x.inc Passe 2");
  ListeInstruction(*e);
  EXPECT_EQ(ctx.Listing.Lignes(), (V{B20 + "\tPUBLIC\tX", "[2] Fichier m.asm, Ligne 1, seconde",
                            B20 + "\tPUBLIC\tX"}));
}

// ---------------------------------------------------------------------------
// Sections

TEST_F(Listage, ModuleSectionShortensSortsAndMarks) {
  // Symbols are added out of order to show the sort, which uses the order of CompareNomsModule:
  // A_B before A1. They fill the lines from left to right, and a value of -1 takes eight digits,
  // which shifts the rest of its line.
  ListeSymbolesModule liste;
  liste.Ajoute("ZETA", {1, 0, GenreEtiquette, 0x10, 0});
  liste.Ajoute("*ATTENTE0003:FIN", {0, 1, GenreLocale, 0x20, 0});
  liste.Ajoute("A_B", {1, 0, GenreMacro, 0x30, 0});
  liste.Ajoute("A1", {1, 1, GenreStructure, 0x40, 0});
  liste.Ajoute("P1.X", {1, 1, GenreChamp, 0x41, 0});
  liste.Ajoute("MOINS", {1, 0, GenreConstante, -1, 0});
  // The context keeps only a pointer, so the list must outlive the call to SymbolesModule.
  ctx.EtiqModule = &liste;
  SymbolesModule(ctx, "m.asm");
  // Longest name 5: width 9, 60 div 17 = 3 per line.
  EXPECT_EQ(ctx.Listing.Lignes(),
            (V{"", Etoiles, Date + " - Symboles du module m.asm", Etoiles, "",
               "0030H  M A_B        0040H PS A1         0020H  l FIN        ",
               "FFFFFFFFH    MOINS      0041H PC P1.X       0010H    ZETA       ", ""}));
}

// An empty list still gives the title block and both empty lines, the one under the title and the
// closing one.
TEST_F(Listage, ModuleSectionWithoutSymbolsOrWithAVeryLongName) {
  ListeSymbolesModule vide;
  ctx.EtiqModule = &vide;
  SymbolesModule(ctx, "vide.asm");
  EXPECT_EQ(ctx.Listing.Lignes(), (V{"", Etoiles, Date + " - Symboles du module vide.asm", Etoiles, "", ""}));

  ctx.Listing.Vide();
  ListeSymbolesModule longue;
  // The 49 characters give a width of 53, and 60 div 61 is 0, yet each line must still take one
  // symbol. Short names are padded to the same width: 1 + 52 = 53.
  const std::string nom49(49, 'N');
  longue.Ajoute(nom49, {});
  longue.Ajoute("B", {});
  longue.Ajoute("A", {});
  ctx.EtiqModule = &longue;
  SymbolesModule(ctx, "l.asm");
  const std::string pad(52, ' ');
  // The title block is five lines long: an empty one, stars, title, stars and an empty one.
  EXPECT_EQ(Apres(ctx.Listing.Lignes(), 5),
            (V{"0000H    A" + pad + "  ", "0000H    B" + pad + "  ",
               "0000H    " + nom49 + "    " + "  ", ""}));

  ctx.Listing.Vide();
  ctx.GenListing = false;
  SymbolesModule(ctx, "l.asm");
  EXPECT_TRUE(ctx.Listing.EstVide());
}

// Unlike the module section, this one does not sort: the symbols come out as they were added, and
// the one with an empty name keeps its place.
TEST_F(Listage, ProjectSectionShowsShortNamesInListOrder) {
  ctx.Etiq.Ajoute("", {0, 0, GenreConstante, 7, 0});
  ctx.Etiq.Ajoute("M:BOUCLE", {0, 0, GenreEtiquette, 0x123, 0});
  ctx.Etiq.Ajoute("ENTREE", {1, 1, GenreEtiquette, 0x8000, 0});
  ctx.Etiq.Ajoute("*MAC0000:FIN", {0, 0, GenreEtiquette, 0x10, 0});
  SymbolesProjet(ctx);
  // Longest short name 6: width 10, 60 div 22 = 2 per line; no empty line after.
  EXPECT_EQ(ctx.Listing.Lignes(),
            (V{"", Etoiles, Date + " - Symboles du projet", Etoiles, "",
               "0007H              " "    " "0123H    BOUCLE        ",
               "8000H  P ENTREE        0010H    FIN           "}));
  // Shortening is for display only, and the list must keep the full name with its module part.
  EXPECT_EQ(ctx.Etiq[1].Nom, "M:BOUCLE");
}

TEST_F(Listage, GeneralInformationCounters) {
  ctx.CptLig = 12;
  // The count of generated bytes is IndCode itself, printed in decimal.
  ctx.IndCode = 345;
  ctx.CptErr = 6;
  EnteteModule(ctx, "a.asm");
  InfosProjet(ctx);
  EXPECT_EQ(ctx.Listing.Lignes(), (V{Etoiles, Date + " - Assemblage du module a.asm", Etoiles, "", "",
                            Etoiles, Date + " - Informations générales du projet", Etoiles, "",
                            "Lignes assemblées : 12", "Octets générés : 345", "Erreurs : 6"}));
}

// ---------------------------------------------------------------------------
// Whole projects against their expected files

std::string LitOctets(const fs::path& p) {
  // Binary mode keeps the CR LF pairs that the byte comparison needs. A file that cannot be opened
  // gives an empty string.
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Cuts at CR LF only. A final pair adds no empty line and a last line without one is kept, so
// "A\r\n" gives {A} and "A\r\nB" gives {A, B}.
V Lignes(const std::string& octets) {
  V r;
  std::size_t debut = 0;
  for (std::size_t p; (p = octets.find("\r\n", debut)) != std::string::npos; debut = p + 2)
    r.push_back(octets.substr(debut, p - debut));
  if (debut < octets.size()) r.push_back(octets.substr(debut));
  return r;
}

::testing::AssertionResult MemesLignes(const V& attendu, const V& obtenu) {
  // The common lines are compared before the counts, so an inserted line is reported where it
  // first appears and not just as a wrong total.
  for (std::size_t i = 0; i < std::min(attendu.size(), obtenu.size()); ++i)
    if (attendu[i] != obtenu[i])
      return ::testing::AssertionFailure() << "ligne " << i + 1 << "\n  attendu : [" << attendu[i]
                                           << "]\n  obtenu  : [" << obtenu[i] << "]";
  if (attendu.size() != obtenu.size())
    return ::testing::AssertionFailure() << attendu.size() << " lignes attendues, "
                                         << obtenu.size() << " obtenues";
  return ::testing::AssertionSuccess();
}

// A folder of the golden data: projet.prj and its sources; attendu.lst and
// attendu_sym.txt hold the expected files, and an absent one means that the
// run must not write that file.
class ProjetGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(ProjetGolden, OutputFilesMatchTheExpectedBytes) {
  const fs::path donnees = fs::path(KORVASM_DONNEES_GOLDEN) / "listing" / GetParam();
  Assemblage a;
  std::string message;
  // A fatal check, as running a project that did not load would only add misleading failures.
  ASSERT_EQ(a.ChargeDossier(donnees, message), ResultatChargement::Charge) << message;
  a.Lance();
  const std::pair<const char*, const char*> sorties[] = {{".lst", "attendu.lst"},
                                                         {"_sym.txt", "attendu_sym.txt"}};
  for (const auto& [fin, fichier] : sorties) {
    // The name is derived from the project's destination, then loses its folder because the
    // scratch folder is asked by bare name.
    const std::string sortie = NomSansRepertoire(NomSortie(a.proprietaire.destination, fin));
    if (!fs::exists(donnees / fichier)) {
      EXPECT_FALSE(a.dossier.Existe(sortie)) << sortie;
      continue;
    }
    const std::string attendu = LitOctets(donnees / fichier);
    ASSERT_TRUE(a.dossier.Existe(sortie)) << sortie;
    // The line comparison gives a readable message. The byte comparison after it also catches a
    // missing final CR LF, which the splitting hides.
    EXPECT_TRUE(MemesLignes(Lignes(attendu), a.LignesSortie(fin))) << sortie;
    EXPECT_EQ(a.dossier.Lit(sortie), attendu) << sortie;
  }
}

// Each value names a folder under "listing" in the golden data, so a new case needs its folder and
// a name here.
INSTANTIATE_TEST_SUITE_P(Listing, ProjetGolden,
                         ::testing::Values("instructions", "conditions", "modules", "colonnes",
                                           "sans_listing", "fatale"));

// GenListing is not set here, so this also checks that listing is off by default, in memory as
// well as on disk.
TEST(ListingProjet, OptionOffLeavesTheListingEmpty) {
  Assemblage a;
  a.Source("m.asm", "; rien\nX\tNOP\n").Lance();
  EXPECT_TRUE(a.ctx.Listing.EstVide());
  EXPECT_FALSE(a.dossier.Existe("prog.lst"));
}

}  // namespace
}  // namespace korv::test
