/*
 * Checks the data directives by the bytes they write, the size they count and the errors they
 * raise in both passes. Table rows run through DeuxPasses over a prefilled image, and later tests
 * cover label sizes, the image limit, the decimal point under other locales and the handlers
 * called directly. The contract behind them is that a handler returns the same byte count whether
 * or not it writes, and leaves the moving of IndCode to its caller.
 */
#include "enonces/donnees.h"

#include <gtest/gtest.h>

#include <clocale>

#include "outils/ligne_test.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

// The last field turns on SyntaxeKorv, without which IND, RES and DATA are unknown instructions
// that write nothing.
struct CasDonnee {
  const char* source;
  const char* octets;
  std::vector<std::string> erreurs;
  bool korvel = false;
};

// GoogleTest finds this overload through the argument's type and shows the source text on failure
// instead of the raw bytes of the struct.
void PrintTo(const CasDonnee& c, std::ostream* os) { *os << c.source; }

// The image is filled with 55H first, so that every byte a statement leaves
// unwritten shows.
DeuxPasses& LanceSurImageSale(DeuxPasses& p, const std::string& source) {
  p.ctx.Code.fill(0x55);
  return p.Lance(source);
}

class Donnee : public ::testing::TestWithParam<CasDonnee> {};

TEST_P(Donnee, WritesTheBytesThatPassOneCounted) {
  const CasDonnee& c = GetParam();
  DeuxPasses p;
  p.ctx.SyntaxeKorv = c.korvel;
  LanceSurImageSale(p, c.source);
  EXPECT_EQ(p.Hex(), c.octets);
  // Labels take their addresses in pass 1, so a statement that counted differently in pass 2 would
  // shift whatever follows it.
  EXPECT_EQ(p.TaillePasse1, p.ctx.IndCode);
  EXPECT_EQ(p.Erreurs(), c.erreurs);
}

const std::string Syntaxe = "Erreur de syntaxe dans une expression";
const std::string Inconnue = "Instruction inconnue";

// Numbers keep their low byte: 300 is 12CH and gives 2C. A string alone is written character by
// character, but inside an expression it is a number, so 'AB'+1 is 4143H and gives 43. An empty
// item or a division by zero writes nothing, and the next value closes up.
const CasDonnee CasDB[] = {
    {"\tDB 1,'AB',0", "01 41 42 00", {}},
    {"\tDB 'é'", "18", {}},
    {"\tDB 'Où'", "4F 12", {}},
    {"\tDB 1,,2", "01 02", {Err(1, Syntaxe), Err(2, Syntaxe)}},
    {"\tDB 300,-1", "2C FF", {}},
    {"\tDB 'AB'+1", "43", {}},
    {"\tDB 'A'", "41", {}},
    {"\tDB ''", "", {}},
    {"\tDB 'ABC',\"D\"\"E\"", "41 42 43 44 22 45", {}},
    {"\tDB 1 2", "01", {Err(2, "Expression mal terminée")}},
    {"\tDB 1,(2", "01 02", {Err(2, "Parenthèse fermante manquante")}},
    {"\tDB 100/0,7", "07", {Err(1, Syntaxe), Err(2, "Division par zéro"), Err(2, Syntaxe)}},
    {"\tDB 1 ; note", "01", {}},
    {"\tORG 1234H\n\tDB LOW($),HIGH($)", "34 12", {}},
};

// Unlike in DB, an empty item keeps its place as FF FF, and so does a string of three characters,
// without a message. 10001H is cut to 1 silently, where IND reports the truncation.
const CasDonnee CasDW[] = {
    {"\tDW 1234H", "34 12", {}},
    {"\tDW 10001H", "01 00", {}},
    {"\tDW 1,,2", "01 00 FF FF 02 00", {}},
    {"\tORG 1000H\n\tDW $,$", "00 10 00 10", {}},
    {"\tDW 'AB'", "42 41", {}},
    {"\tDW 'ABC'", "FF FF", {}},
    {"\tDW", "FF FF", {Err(2, "Expression incomplète ou manquante")}},
    {"\tDW NUL,1", "FF FF 01 00", {Err(2, "Variable NUL inconnue")}},
    {"\tDW -2", "FE FF", {}},
};

// IND writes a single word and ignores the 5 after the comma. -1 is reported as truncated although
// FF FF is written, and these value errors come in pass 2 alone.
const CasDonnee CasIND[] = {
    {"\tIND 1234H", "34 12", {}, true},
    {"\tIND 10001H", "01 00", {Err(2, "Valeur supérieure à 65535 donc tronquée")}, true},
    {"\tIND 1234H,5", "34 12", {}, true},
    {"\tIND -1", "FF FF", {Err(2, "Valeur supérieure à 65535 donc tronquée")}, true},
    {"\tIND 1", "", {Err(1, Inconnue), Err(2, Inconnue)}},
};

// The zeros must really be written, since an untouched zone would show the 55H prefill.
const CasDonnee CasZones[] = {
    {"\tDB 1\n\tDS 3\n\tDB 2", "01 00 00 00 02", {}},
    {"\tDS 0", "", {}},
    {"\tRES 2", "00 00", {}, true},
    {"\tRES 2", "", {Err(1, Inconnue), Err(2, Inconnue)}},
    {"\tDS 2 X", "00 00", {Err(2, "Expression mal terminée")}},
};

// The eight bytes are an IEEE 754 double, highest byte first: -2.5 is -1.25 times 2, which gives
// C0 04. Reading stops at a comma or at the X of 1.5X, and 1E-400 becomes zero without an error.
// An overflow or a malformed number is reported in both passes but still takes eight zero bytes,
// so the addresses after it hold.
const CasDonnee CasDF[] = {
    {"\tDF 1", "3F F0 00 00 00 00 00 00", {}},
    {"\tDF -2.5", "C0 04 00 00 00 00 00 00", {}},
    {"\tDF 0.1", "3F B9 99 99 99 99 99 9A", {}},
    {"\tDF -0", "80 00 00 00 00 00 00 00", {}},
    {"\tDF +3", "40 08 00 00 00 00 00 00", {}},
    {"\tDF .5", "3F E0 00 00 00 00 00 00", {}},
    {"\tDF 2.5E-1", "3F D0 00 00 00 00 00 00", {}},
    {"\tDF 25e-2", "3F D0 00 00 00 00 00 00", {}},
    {"\tDF 1,5", "3F F0 00 00 00 00 00 00", {}},
    {"\tDF 1.5, 2.5", "3F F8 00 00 00 00 00 00", {}},
    {"\tDF 1.5X", "3F F8 00 00 00 00 00 00", {}},
    {"\tDF 1.7E308", "7F EE 42 D1 30 77 3B 76", {}},
    {"\tDF 1E-310", "00 00 12 68 8B 70 E6 2B", {}},
    {"\tDF 1E-400", "00 00 00 00 00 00 00 00", {}},
    {"\tDF 1E999", "00 00 00 00 00 00 00 00",
     {Err(1, "Mauvaise valeur en virgule flottante"), Err(2, "Mauvaise valeur en virgule flottante")}},
    {"\tDF -1.8E308", "00 00 00 00 00 00 00 00",
     {Err(1, "Mauvaise valeur en virgule flottante"), Err(2, "Mauvaise valeur en virgule flottante")}},
    {"\tDF", "00 00 00 00 00 00 00 00",
     {Err(1, "Mauvaise valeur en virgule flottante"), Err(2, "Mauvaise valeur en virgule flottante")}},
    {"\tDF 1.2.3", "00 00 00 00 00 00 00 00",
     {Err(1, "Mauvaise valeur en virgule flottante"), Err(2, "Mauvaise valeur en virgule flottante")}},
    {"\tDF 1E", "00 00 00 00 00 00 00 00",
     {Err(1, "Mauvaise valeur en virgule flottante"), Err(2, "Mauvaise valeur en virgule flottante")}},
    {"\tDF 1,5E", "3F F0 00 00 00 00 00 00", {}},
};

// The first letter picks the form even when the text is glued to it: ABC is form A with the text
// BC. Form A adds 0D at the end, B adds nothing, and H reads hexadecimal bytes, keeping the low
// one, so 123 gives 23. The letter is case sensitive, and the blank before a comment belongs to
// the text.
const CasDonnee CasDATA[] = {
    {"\tDATA A OUI ; commentaire", "4F 55 49 20 0D", {}, true},
    {"\tDATA B OUI", "4F 55 49", {}, true},
    {"\tDATA A", "0D", {}, true},
    {"\tDATA ABC", "42 43 0D", {}, true},
    {"\tDATA Bonjour", "6F 6E 6A 6F 75 72", {}, true},
    {"\tDATA B Où.", "4F 12", {}, true},
    {"\tDATA H 01 2 FF", "01 02 FF", {}, true},
    {"\tDATA H 01,02", "01", {}, true},
    {"\tDATA H 123 ff 0a ; fin", "23 FF 0A", {}, true},
    {"\tDATA H", "", {}, true},
    {"\tDATA X 1", "", {Err(1, "Erreur dans une directive DATA"), Err(2, "Erreur dans une directive DATA")}, true},
    {"\tDATA a x", "", {Err(1, "Erreur dans une directive DATA"), Err(2, "Erreur dans une directive DATA")}, true},
    {"\tDATA", "", {Err(1, "Erreur dans une directive DATA"), Err(2, "Erreur dans une directive DATA")}, true},
    {"\tDATA A OUI", "", {Err(1, Inconnue), Err(2, Inconnue)}},
};

INSTANTIATE_TEST_SUITE_P(DB, Donnee, ::testing::ValuesIn(CasDB));
INSTANTIATE_TEST_SUITE_P(DW, Donnee, ::testing::ValuesIn(CasDW));
INSTANTIATE_TEST_SUITE_P(IND, Donnee, ::testing::ValuesIn(CasIND));
INSTANTIATE_TEST_SUITE_P(DS, Donnee, ::testing::ValuesIn(CasZones));
INSTANTIATE_TEST_SUITE_P(DF, Donnee, ::testing::ValuesIn(CasDF));
INSTANTIATE_TEST_SUITE_P(DATA, Donnee, ::testing::ValuesIn(CasDATA));

TEST(Donnees, LabelsGetTheSizeOfTheirData) {
  DeuxPasses p;
  // TEXTE and REF use DATA and IND, which need this syntax.
  p.ctx.SyntaxeKorv = true;
  p.Lance("OCT\tDB 1,'AB'\nMOT\tDW 1,2\nFLOT\tDF 1\nZONE\tDS 5\nTEXTE\tDATA A AB\nREF\tIND 0\n"
          "\tDB SIZE(OCT),SIZE(MOT),SIZE(FLOT),SIZE(ZONE),SIZE(TEXTE),SIZE(REF)");
  EXPECT_EQ(p.Erreurs(), V{});
  // The final DB wrote the six sizes, so they are the six bytes just before IndCode. TEXTE counts
  // 3: A, B and the added 0D.
  EXPECT_EQ(Hexa({p.ctx.Code.begin() + p.ctx.IndCode - 6, p.ctx.Code.begin() + p.ctx.IndCode}),
            "03 04 08 05 03 02");
  EXPECT_EQ(p.Symbole("ZONE")->Utilisee, 1);
}

// After 65530 bytes, ten more would reach 65540, so the zone is refused and ICI stays at 65530.
// The NOP makes 65531, and five more would reach 65536, which is refused too. Both passes must
// refuse the same zones or the addresses would disagree.
TEST(Donnees, AZoneThatDoesNotFitCountsNothing) {
  DeuxPasses p;
  p.Lance("\tDS 65530\n\tDS 10\nICI\tNOP\n\tDS 5");
  const std::string trop = "Zone réservée trop grande (10 octets)";
  const std::string cinq = "Zone réservée trop grande (5 octets)";
  EXPECT_EQ(p.Erreurs(), (V{Err(1, trop, 2), Err(1, cinq, 4), Err(2, trop, 2), Err(2, cinq, 4)}));
  EXPECT_EQ(p.Valeur("ICI"), 65530);
  EXPECT_EQ(p.ctx.IndCode, 65531);
  EXPECT_FALSE(p.ctx.Fatal);

  // 65535 bytes fit and one more does not; the two errors are the same refusal, once per pass.
  DeuxPasses limite;
  limite.Lance("\tDS 65535\n\tDS 1");
  EXPECT_EQ(limite.ctx.IndCode, 65535);
  EXPECT_EQ(limite.Erreurs().size(), 2u);
}

// Later addresses depend on the size of the zone, so pass 1 cannot wait for FIN to be defined.
TEST(Donnees, AZoneSizeUnknownInPassOneIsFatal) {
  DeuxPasses p;
  p.Lance("\tDS FIN\nFIN\tNOP");
  EXPECT_TRUE(p.ctx.Fatal);
  EXPECT_EQ(p.Erreurs(), V{Err(1, "Erreur fatale : taille de zone indéfinie")});
  EXPECT_EQ(p.TaillePasse1, 0);
}

TEST(Donnees, DfReadsAPointWhateverTheLocale) {
  const char* avant = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string behind the pointer.
  std::string ancien = avant ? avant : "C";
  bool change = false;
  // Locale names vary between systems, so the first one that is installed is used.
  for (const char* nom : {"fr_FR.UTF-8", "fr_FR.utf8", "fr_FR", "de_DE.UTF-8", "de_DE.utf8"})
    if (std::setlocale(LC_NUMERIC, nom)) {
      change = true;
      break;
    }
  if (!change) GTEST_SKIP() << "no locale with a decimal comma on this system";
  DeuxPasses p;
  p.Lance("\tDF 1.5");
  // Put back as soon as the run is over, so that later tests do not inherit the decimal comma. A
  // reading that followed the locale would have stopped at 1 and given 3F F0.
  std::setlocale(LC_NUMERIC, ancien.c_str());
  EXPECT_EQ(p.Hex(), "3F F8 00 00 00 00 00 00");
  EXPECT_EQ(p.Erreurs(), V{});
}

// The handlers themselves: a write flag in, the byte count out, IndCode
// left where it was.
TEST(Donnees, HandlersNeverMoveIndCode) {
  struct Cas {
    std::int32_t (*genere)(EtatLigne&, bool);
    const char* operande;
    std::int32_t taille;
  } cas[] = {{GenereOctets, " 1,'AB'", 3}, {GenereMots, " 1,2,3", 6}, {GenereInd, " 1", 2},
             {GenereFlottant, " 1.5", 8},  {ReserveZone, " 4", 4},   {GenereData, " H 1 2", 2}};
  // The first byte of these operands is never 55H, so Code[10] alone tells whether the handler
  // wrote. Bytes 9 and 10 + taille are sentinels against writing before or past the counted range.
  for (const auto& c : cas)
    for (bool ecrit : {false, true}) {
      UneLigne l(c.operande, ecrit ? 2 : 1);
      l.ctx.IndCode = 10;
      l.ctx.Code.fill(0x55);
      EXPECT_EQ(c.genere(l.e, ecrit), c.taille) << c.operande;
      EXPECT_EQ(l.ctx.IndCode, 10);
      EXPECT_EQ(l.ctx.Code[10] != 0x55, ecrit) << c.operande;
      EXPECT_EQ(l.ctx.Code[9], 0x55);
      EXPECT_EQ(l.ctx.Code[10 + static_cast<std::size_t>(c.taille)], 0x55) << c.operande;
    }
}

}  // namespace
}  // namespace korv::test
