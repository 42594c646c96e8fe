/*
 * Checks the instruction cards from two sides. A table of values from Intel's documentation is
 * compared field by field with what the lookup returns, then a list of source lines is run through
 * the real assembler so that bytes, length and T-states can be compared with the encoder and the
 * simulator's tables. The remaining tests cover names resolved by a callback, operands that must
 * give no bytes, and the one-line descriptions of directives.
 */
#include "execution/fiche_instruction.h"

#include <gtest/gtest.h>

#include "outils/ligne_test.h"
#include "simulation/etats.h"
#include "socle/hexa.h"

namespace korv::test {
namespace {

// What Intel's 8085 documentation gives for an instruction.
struct CasFiche {
  const char* mot;
  const char* syntaxe;
  const char* codage;
  // A zero means that the case does not exist for the instruction. For a conditional one, etats is
  // the count when the condition fails and etatsSiPris the full count when it holds: CNZ has 9 and
  // 18. etatsAvecM is the count with M as an operand: MOV has 4 and 7.
  int longueur, etats, etatsSiPris, etatsAvecM;
  const char* drapeaux;
  const char* precision;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the mnemonic in its
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const CasFiche& c, std::ostream* os) { *os << c.mot; }

class Fiche : public ::testing::TestWithParam<CasFiche> {};

TEST_P(Fiche, DonneCodageLongueurEtatsEtDrapeaux) {
  const CasFiche& c = GetParam();
  const auto f = FicheInstruction(c.mot);
  // Stops the case here when there is no card, since the lines below dereference it.
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Syntaxe, c.syntaxe);
  EXPECT_EQ(f->Codage, c.codage);
  EXPECT_EQ(f->Longueur, c.longueur);
  EXPECT_EQ(f->Etats, c.etats);
  EXPECT_EQ(f->EtatsSiPris, c.etatsSiPris);
  EXPECT_EQ(f->EtatsAvecM, c.etatsAvecM);
  EXPECT_EQ(f->Drapeaux, c.drapeaux);
  EXPECT_EQ(f->Precision, c.precision);
  // The wording of the effect is free; only its presence is required.
  EXPECT_FALSE(f->Effet.empty());
}

// The "mvi" row is in lower case on purpose: it must find the card whose syntax reads MVI. An
// empty flags string stands for an instruction that changes none.
const CasFiche CasIntel[] = {
    {"MOV", "MOV r1,r2", "01DDDSSS", 1, 4, 0, 7, "", ""},
    {"mvi", "MVI r,données", "00DDD110 données", 2, 7, 0, 10, "", ""},
    {"LXI", "LXI rp,données16", "00RP0001 données-basses données-hautes", 3, 10, 0, 0, "", ""},
    {"DAD", "DAD rp", "00RP1001", 1, 10, 0, 0, "CY", ""},
    {"INX", "INX rp", "00RP0011", 1, 6, 0, 0, "", ""},
    {"INR", "INR r", "00DDD100", 1, 4, 0, 10, "S Z AC P", ""},
    {"ADD", "ADD r", "10000SSS", 1, 4, 0, 7, "S Z AC P CY", ""},
    {"ANA", "ANA r", "10100SSS", 1, 4, 0, 7, "S Z AC P CY", "CY = 0, AC = 1"},
    {"XRI", "XRI données", "11101110 données", 2, 7, 0, 0, "S Z AC P CY", "CY = 0, AC = 0"},
    {"PUSH", "PUSH rp", "11RP0101", 1, 12, 0, 0, "", ""},
    {"POP", "POP rp", "11RP0001", 1, 10, 0, 0, "", "POP PSW les charge tous depuis la pile"},
    {"CALL", "CALL adresse", "11001101 adr-basse adr-haute", 3, 18, 0, 0, "", ""},
    {"CNZ", "CNZ adresse", "11000100 adr-basse adr-haute", 3, 9, 18, 0, "", ""},
    {"JC", "JC adresse", "11011010 adr-basse adr-haute", 3, 7, 10, 0, "", ""},
    {"JMP", "JMP adresse", "11000011 adr-basse adr-haute", 3, 10, 0, 0, "", ""},
    {"RNZ", "RNZ", "11000000", 1, 6, 12, 0, "", ""},
    {"RET", "RET", "11001001", 1, 10, 0, 0, "", ""},
    {"RST", "RST n", "11NNN111", 1, 12, 0, 0, "", ""},
    {"STA", "STA adresse", "00110010 adr-basse adr-haute", 3, 13, 0, 0, "", ""},
    {"LHLD", "LHLD adresse", "00101010 adr-basse adr-haute", 3, 16, 0, 0, "", ""},
    {"IN", "IN port", "11011011 port", 2, 10, 0, 0, "", ""},
    {"STAX", "STAX rp", "00RP0010", 1, 7, 0, 0, "", ""},
    {"XTHL", "XTHL", "11100011", 1, 16, 0, 0, "", ""},
    {"PCHL", "PCHL", "11101001", 1, 6, 0, 0, "", ""},
    {"HLT", "HLT", "01110110", 1, 5, 0, 0, "", ""},
    {"RAL", "RAL", "00010111", 1, 4, 0, 0, "CY", ""},
    {"DAA", "DAA", "00100111", 1, 4, 0, 0, "S Z AC P CY", ""},
    {"CMA", "CMA", "00101111", 1, 4, 0, 0, "", ""},
    {"STC", "STC", "00110111", 1, 4, 0, 0, "CY", "CY = 1"},
};
INSTANTIATE_TEST_SUITE_P(Intel, Fiche, ::testing::ValuesIn(CasIntel));

// A directive such as EQU is a known word of the language but has no card, just like a plain
// label.
TEST(FicheInstruction, AutreMotSansFiche) {
  EXPECT_FALSE(FicheInstruction("EQU"));
  EXPECT_FALSE(FicheInstruction("BOUCLE"));
  EXPECT_FALSE(FicheInstruction(""));
}

// Every line here is one the encoder reads without error: the bytes read
// off the operands, and the card's length, are the encoder's.
const char* LignesLisibles[] = {
    "PUSH PSW", "POP D",       "LXI SP,1234H", "INX H",    "DCX B",     "DAD SP",
    "STAX D",   "LDAX B",      "INR M",        "DCR A",    "ORA E",     "XRA M",
    "ANA L",    "CMP B",       "ADD H",        "SUB C",    "ADC D",     "SBB A",
    "MOV A,B",  "mov m, c",    "MVI M,0FFH",   "RST 7",    "ADI 10",    "ACI 101X",
    "OUT 12H",  "SUI 17Q",     "IN 0",         "SBI 9N",   "ANI 0F0H",  "XRI 1",
    "ORI 2",    "CPI 3",       "STA 8000H",    "LDA 1",    "JNZ 2",     "JMP 0",
    "CNZ 10",   "JZ 4",        "CZ 5",         "CALL 6",   "JNC 7",     "CNC 8",
    "JC 9",     "LHLD 10",     "SHLD 11",      "CC 12",    "JPO 13",    "CPO 14",
    "JPE 15",   "CPE 16",      "JP 17",        "CP 18",    "JM 19",     "CM 20",
    "NOP",      "RLC",         "RRC",          "RAL",      "RAR",       "RIM",
    "DAA",      "CMA",         "SIM",          "STC",      "CMC",       "HLT",
    "RZ",       "RET",         "RNC",          "RC",       "RPO",       "XTHL",
    "RPE",      "PCHL",        "XCHG",         "RP",       "DI",        "RM",
    "SPHL",     "EI",          "RNZ ; retour", "MVI B,20", "LXI H,0ABCDH",
    "MVI C,0x1F", "LXI D,0XFFFF",
};

// Cuts each line at its first space: "MOV A,B" gives "MOV" and "A,B". "HLT" has no space, so the
// whole line is the word and the operands are empty. "RNZ ; retour" leaves "; retour" as operands,
// so a comment there must be accepted too.
TEST(FicheInstruction, LesOctetsLusSontCeuxDeLEncodeur) {
  for (const char* ligne : LignesLisibles) {
    const std::string_view l = ligne;
    const std::size_t blanc = l.find(' ');
    const std::string_view mot = l.substr(0, blanc);
    const std::string_view operandes = blanc == l.npos ? "" : l.substr(blanc + 1);
    DeuxPasses p;
    p.Lance(std::string("\t") + ligne);
    // Must come before the comparisons: with an error, the bytes the assembler produced would be
    // no reference, and Code[0] is read further down.
    ASSERT_TRUE(p.Erreurs().empty()) << ligne << " " << testing::PrintToString(p.Erreurs());
    EXPECT_EQ(Hexa(OctetsInstruction(mot, operandes)), p.Hex()) << ligne;
    const auto fiche = FicheInstruction(mot);
    ASSERT_TRUE(fiche) << ligne;
    EXPECT_EQ(fiche->Longueur, p.ctx.IndCode) << ligne;
    // The card's T-states are the simulator's for the opcode written, M
    // aside.
    const std::uint8_t opcode = p.ctx.Code[0];
    // A card with an M form holds two counts, and the opcode alone decides which applies: INR M
    // costs 10 while Etats stays 4. Such cards are skipped here even when the line uses a
    // register, as in ADD H.
    if (fiche->EtatsAvecM == 0) {
      EXPECT_EQ(fiche->Etats, EtatsT[opcode]) << ligne;
    }
    // The simulator's table holds the extra states of a taken branch, the card their total: for
    // CNZ, 9 + 9 = 18.
    if (fiche->EtatsSiPris) {
      EXPECT_EQ(fiche->EtatsSiPris, EtatsT[opcode] + EtatsSiPris[opcode]);
    }
  }
}

TEST(FicheInstruction, UnNomSeLitParLAppelant) {
  const TValeurNom valeur = [](std::string_view nom) -> std::optional<std::int32_t> {
    if (nom == "DEBUT") return 0x1234;
    return std::nullopt;
  };
  // The address goes low byte first, so 1234H becomes 34 12.
  EXPECT_EQ(Hexa(OctetsInstruction("CALL", "DEBUT", valeur)), "CD 34 12");
  // MVI has room for one byte and keeps the low one of 1234H, without refusing the value. The
  // space after the comma is accepted.
  EXPECT_EQ(Hexa(OctetsInstruction("MVI", "A, DEBUT", valeur)), "3E 34");
  // A name the callback does not know gives no bytes at all, not even the opcode CD.
  EXPECT_EQ(OctetsInstruction("CALL", "AILLEURS", valeur), std::vector<std::uint8_t>{});
}

TEST(FicheInstruction, DesOperandesIlliblesNeDonnentRien) {
  // Some of these would yield plausible bytes if they were not refused: MOV M,M would encode as
  // 01110110, which is HLT, and RST 8 does not fit the three N bits. 1000000H and 16777216 are the
  // same number, 2^24, the first value that needs a 25th bit.
  const char* cas[][2] = {
      {"MVI", "A,X+1"}, {"MOV", "M,M"},  {"RST", "8"},     {"PUSH", "SP"},  {"PUSH", "A"},
      {"MOV", "A"},     {"INR", "Q"},    {"DB", "1"},      {"NOP", "A"},    {"MVI", "A,'x'"},
      {"ADI", "1FG"},   {"JMP", "$"},    {"ADI", "1,2"},   {"LXI", "B"},    {"CALL", ""},
      {"NOP", "'x'"},   {"RST", "1G"},   {"MVI", "A,99999999999999999999H"},
      // past the 24 bits the assembler's constants hold
      {"LXI", "H,1000000H"}, {"JMP", "16777216"},
  };
  for (const auto& c : cas)
    EXPECT_EQ(OctetsInstruction(c[0], c[1]), std::vector<std::uint8_t>{}) << c[0] << " " << c[1];
}

TEST(FicheInstruction, LesDirectivesOntUneLigne) {
  // The directive is found in lower case as well; words that are not directives, instructions
  // included, get an empty text.
  EXPECT_EQ(DescriptionDirective("equ"), "donne au nom de la ligne la valeur de l'expression");
  EXPECT_FALSE(DescriptionDirective("MACRO").empty());
  EXPECT_TRUE(DescriptionDirective("MOV").empty());
  EXPECT_TRUE(DescriptionDirective("BOUCLE").empty());
}

}  // namespace
}  // namespace korv::test
