/*
 * Checks the encoding of the processor instructions, from mnemonic and operands to bytes. Table
 * rows run through both passes and compare the bytes, the size counted by pass 1 and the messages
 * of pass 2; one test then walks the same tables to prove that no mnemonic lacks a row. The others
 * cover the meaning of $, forward references and the register lookup. An instruction in error
 * still takes its full length, filled with FF where nothing valid is known, so the labels after it
 * keep their addresses.
 */
#include "enonces/encodeur.h"

#include <gtest/gtest.h>

#include <set>

#include "outils/ligne_test.h"
#include "lecture/scanner.h"

namespace korv::test {
namespace {

using V = std::vector<std::string>;

struct CasInstr {
  const char* ligne;    // the statement, written after a tab
  const char* octets;   // the bytes generated
  std::vector<const char*> messages;  // pass 2 errors of line 1
  bool korvel = false;  // SyntaxeKorv
};

// Lets GoogleTest name the failing case by its statement.
void PrintTo(const CasInstr& c, std::ostream* os) { *os << c.ligne; }

class Encodage : public ::testing::TestWithParam<CasInstr> {};

TEST_P(Encodage, WritesTheBytesPassOneCountedAndReports) {
  const CasInstr& c = GetParam();
  DeuxPasses p;
  // Must precede the run, since it decides whether A is accepted as a register of PUSH and POP.
  p.ctx.SyntaxeKorv = c.korvel;
  p.Lance(std::string("\t") + c.ligne);
  EXPECT_EQ(p.Hex(), c.octets);
  EXPECT_EQ(p.TaillePasse1, p.ctx.IndCode) << "pass 1 counted another size";
  V attendus;
  // Attributing the messages to pass 2 also checks that pass 1 stays silent about bad operands.
  for (const char* m : c.messages) attendus.push_back(Err(2, m));
  EXPECT_EQ(p.Erreurs(), attendus);
}

constexpr const char* Virgule = "Virgule manquante";
constexpr const char* FinMal = "Ligne mal terminée";

// The register code is added into the opcode: for pairs it sits in bits 4 and 5, so PUSH D is C5
// plus 10H, D5. A bad register turns the whole instruction into FF and leaves the rest unread,
// hence the second message for LXI X,5. When just the comma is missing, the opcode is kept and the
// operand becomes FF FF.
const CasInstr CasRegistres[] = {
    {"PUSH B", "C5", {}},
    {"PUSH D", "D5", {}},
    {"PUSH H", "E5", {}},
    {"PUSH PSW", "F5", {}},
    {"push psw", "F5", {}},
    {"PUSH PSW", "F5", {}, true},
    {"PUSH A", "F5", {}, true},
    {"PUSH A", "FF", {"Mauvais nom de registre (A)"}},
    {"PUSH SP", "FF", {"Mauvais nom de registre (SP)"}, true},
    {"PUSH", "FF", {"Mauvais nom de registre ()"}},
    {"POP B", "C1", {}},
    {"POP D", "D1", {}},
    {"POP H", "E1", {}},
    {"POP PSW", "F1", {}},
    {"POP A", "F1", {}, true},
    {"POP A", "FF", {"Mauvais nom de registre (A)"}},
    {"LXI B,1234H", "01 34 12", {}},
    {"LXI D, 1", "11 01 00", {}},
    {"LXI H ,,0FFFFH", "21 FF FF", {}},
    {"LXI SP,1234H", "31 34 12", {}},
    {"LXI H", "21 FF FF", {Virgule}},
    {"LXI H 5", "21 FF FF", {Virgule, FinMal}},
    {"LXI X,5", "FF FF FF", {"Mauvais nom de registre (X)", FinMal}},
    {"LXI PSW,5", "FF FF FF", {"Mauvais nom de registre (PSW)", FinMal}},
    {"INX B", "03", {}},
    {"INX D", "13", {}},
    {"INX H", "23", {}},
    {"INX SP", "33", {}},
    {"INX PSW", "FF", {"Mauvais nom de registre (PSW)"}},
    {"DCX B", "0B", {}},
    {"DCX SP", "3B", {}},
    {"DAD B", "09", {}},
    {"DAD D", "19", {}},
    {"DAD H", "29", {}},
    {"DAD SP", "39", {}},
    {"STAX B", "02", {}},
    {"STAX D", "12", {}},
    {"STAX H", "FF", {"Mauvais nom de registre (H)"}},
    {"LDAX B", "0A", {}},
    {"LDAX D", "1A", {}},
    {"LDAX SP", "FF", {"Mauvais nom de registre (SP)"}},
    {"INR B", "04", {}},
    {"INR C", "0C", {}},
    {"INR D", "14", {}},
    {"INR E", "1C", {}},
    {"INR H", "24", {}},
    {"INR L", "2C", {}},
    {"INR M", "34", {}},
    {"INR A", "3C", {}},
    {"DCR A", "3D", {}},
    {"DCR M", "35", {}},
    {"DCR PSW", "FF", {"Mauvais nom de registre (PSW)"}},
    {"ORA B", "B0", {}},
    {"ORA A", "B7", {}},
    {"XRA A", "AF", {}},
    {"ANA M", "A6", {}},
    {"CMP C", "B9", {}},
    {"ADD D", "82", {}},
    {"SUB E", "93", {}},
    {"ADC H", "8C", {}},
    {"SBB L", "9D", {}},
    {"ADD X", "FF", {"Mauvais nom de registre (X)"}},
    {"ADD B C", "80", {FinMal}},
};

// MOV A,B is 40H plus 38H for the destination and 0 for the source, 78H. By the same sum MOV M,M
// gives 76H, the code of HLT, so it is written but reported. MVI keeps the low byte of its value
// without a message: 1234H gives 34.
const CasInstr CasMovMvi[] = {
    {"MOV A,B", "78", {}},
    {"MOV B,A", "47", {}},
    {"MOV M,A", "77", {}},
    {"mov e,h", "5C", {}},
    {"MOV A , B", "78", {}},
    {"MOV A,,B", "78", {}},
    {"MOV A,B ; copie", "78", {}},
    {"MOV M,M", "76", {"Utiliser HLT plutôt que MOV M,M"}},
    {"MOV A B", "FF", {Virgule, FinMal}},
    {"MOV A", "FF", {Virgule}},
    {"MOV X,A", "FF", {"Mauvais nom de registre (X)"}},
    {"MOV A,X", "FF", {"Mauvais nom de registre (X)"}},
    {"MOV ,A", "FF", {"Mauvais nom de registre ()"}},
    {"MOV A,SP", "FF", {"Mauvais nom de registre (SP)"}},
    {"MVI A,10", "3E 0A", {}},
    {"mvi a,10", "3E 0A", {}},
    {"MVI A,1234H", "3E 34", {}},
    {"MVI M,0FFH", "36 FF", {}},
    {"MVI B,-1", "06 FF", {}},
    {"MVI C,'Z'", "0E 5A", {}},
    {"MVI A", "3E FF", {Virgule}},
    {"MVI A 5", "3E FF", {Virgule, FinMal}},
    {"MVI X,5", "FF FF", {"Mauvais nom de registre (X)", FinMal}},
    {"MVI A,5 X", "3E 05", {"Expression mal terminée"}},
    {"MVI A,5,X", "3E 05", {FinMal}},
};

// RST puts its number in bits 3 to 5, so RST 1 is C7 plus 8, CF. RST 7 is FF, the same byte as the
// error filler, which means that only the message tells RST 8 from it. A missing operand counts as
// 65535, and -1 is shown as 16777215, its 24-bit form. Jumps cut 10000H to 0 silently.
const CasInstr CasOperandes[] = {
    {"RST 0", "C7", {}},
    {"RST 1", "CF", {}},
    {"RST 7", "FF", {}},
    {"RST 3+4", "FF", {}},
    {"RST 8", "FF", {"Mauvais paramètre pour RST (8)"}},
    {"RST -1", "FF", {"Mauvais paramètre pour RST (16777215)"}},
    {"RST", "FF", {"Expression incomplète ou manquante", "Mauvais paramètre pour RST (65535)"}},
    {"ADI 1", "C6 01", {}},
    {"ACI 2", "CE 02", {}},
    {"OUT 10H", "D3 10", {}},
    {"SUI 3", "D6 03", {}},
    {"IN 20H", "DB 20", {}},
    {"SBI 4", "DE 04", {}},
    {"ANI 0FH", "E6 0F", {}},
    {"XRI 80H", "EE 80", {}},
    {"ORI 1", "F6 01", {}},
    {"CPI 'A'", "FE 41", {}},
    {"CPI 300", "FE 2C", {}},
    {"ADI", "C6 FF", {"Expression incomplète ou manquante"}},
    {"STA 1234H", "32 34 12", {}},
    {"LDA 1234H", "3A 34 12", {}},
    {"JNZ 1", "C2 01 00", {}},
    {"JMP 1234H", "C3 34 12", {}},
    {"CNZ 1", "C4 01 00", {}},
    {"JZ 1", "CA 01 00", {}},
    {"CZ 1", "CC 01 00", {}},
    {"CALL 0ABCDH", "CD CD AB", {}},
    {"JNC 1", "D2 01 00", {}},
    {"CNC 1", "D4 01 00", {}},
    {"JC 1", "DA 01 00", {}},
    {"LHLD 1", "2A 01 00", {}},
    {"SHLD 1", "22 01 00", {}},
    {"CC 1", "DC 01 00", {}},
    {"JPO 1", "E2 01 00", {}},
    {"CPO 1", "E4 01 00", {}},
    {"JPE 1", "EA 01 00", {}},
    {"CPE 1", "EC 01 00", {}},
    {"JP 1", "F2 01 00", {}},
    {"CP 1", "F4 01 00", {}},
    {"JM 1", "FA 01 00", {}},
    {"CM 1", "FC 01 00", {}},
    {"JMP 10000H", "C3 00 00", {}},
    {"JMP NUL", "C3 FF FF", {"Variable NUL inconnue"}},
    {"JMP 1,2", "C3 01 00", {FinMal}},
    {"JMP 1 ; boucle", "C3 01 00", {}},
};

// Text after an instruction without operand is reported, but the byte is written all the same; a
// comment or a final dot is accepted.
const CasInstr CasSeuls[] = {
    {"NOP", "00", {}},  {"RLC", "07", {}},  {"RRC", "0F", {}},  {"RAL", "17", {}},
    {"RAR", "1F", {}},  {"RIM", "20", {}},  {"DAA", "27", {}},  {"CMA", "2F", {}},
    {"SIM", "30", {}},  {"STC", "37", {}},  {"CMC", "3F", {}},  {"HLT", "76", {}},
    {"RZ", "C8", {}},   {"RET", "C9", {}},  {"RNC", "D0", {}},  {"RC", "D8", {}},
    {"RPO", "E0", {}},  {"XTHL", "E3", {}}, {"RPE", "E8", {}},  {"PCHL", "E9", {}},
    {"XCHG", "EB", {}}, {"RP", "F0", {}},   {"DI", "F3", {}},   {"RM", "F8", {}},
    {"SPHL", "F9", {}}, {"EI", "FB", {}},   {"RNZ", "C0", {}},  {"nop", "00", {}},
    {"NOP X", "00", {FinMal}},
    {"NOP ; commentaire", "00", {}},
    {"NOP.", "00", {}},
    {"RET 1", "C9", {FinMal}},
};

INSTANTIATE_TEST_SUITE_P(Registres, Encodage, ::testing::ValuesIn(CasRegistres));
INSTANTIATE_TEST_SUITE_P(MovMvi, Encodage, ::testing::ValuesIn(CasMovMvi));
INSTANTIATE_TEST_SUITE_P(Operandes, Encodage, ::testing::ValuesIn(CasOperandes));
INSTANTIATE_TEST_SUITE_P(SansOperande, Encodage, ::testing::ValuesIn(CasSeuls));

// A mnemonic added to the keyword table without a row above fails here. Mnemonics hold the first
// NbMnemoniques indexes, which is what the last loop relies on.
TEST(Encodeur, TheTablesCoverEveryMnemonic) {
  TableMotsCles mots;
  std::set<int> vus;
  auto note = [&](const char* ligne) {
    std::string s(ligne);
    // The name ends at the first blank, comma or dot, so "NOP." gives NOP; without any of them the
    // whole text is taken. The lookup ignores case, so rows in small letters count too.
    vus.insert(mots.Cherche(s.substr(0, s.find_first_of(" ,."))));
  };
  for (const auto& c : CasRegistres) note(c.ligne);
  for (const auto& c : CasMovMvi) note(c.ligne);
  for (const auto& c : CasOperandes) note(c.ligne);
  for (const auto& c : CasSeuls) note(c.ligne);
  for (int i = 0; i < NbMnemoniques; ++i) EXPECT_TRUE(vus.count(i)) << mots.Mot(i);
}

// JMP at 100H and LXI at 107H see their own address. CPI at 103H and MVI at 105H see that of their
// operand byte, 104H and 106H. RST stands at 10AH, so $-10AH is 0 and gives C7.
TEST(Encodeur, DollarIsTheInstructionOrTheOperandByteAddress) {
  DeuxPasses p;
  p.Lance("\tORG 100H\n\tJMP $\n\tCPI LOW($)\n\tMVI A,LOW($)\n\tLXI H,$\n\tRST $-10AH");
  EXPECT_EQ(p.Hex(), "C3 00 01 FE 04 3E 06 21 07 01 C7");
  EXPECT_EQ(p.Erreurs(), V{});
}

// The lengths are 2, 3, 1, 3 and 1, which puts FIN at 10, and the valid JMP in the middle proves
// it with 0A 00. MVI and MOV give two messages each, LXI and PUSH one, six in all.
TEST(Encodeur, ErroneousInstructionsKeepTheLayout) {
  DeuxPasses p;
  p.Lance("\tMVI X,5\n\tLXI Q\n\tMOV A B\n\tJMP FIN\n\tPUSH A\nFIN\tNOP");
  EXPECT_EQ(p.Hex(), "FF FF FF FF FF FF C3 0A 00 FF 00");
  EXPECT_EQ(p.Valeur("FIN"), 10);
  EXPECT_EQ(p.ctx.CptErr, 6);
}

// CALL and LXI take three bytes each, so SOUS is 6 and DONNEE is 7, known only once pass 1 is
// over.
TEST(Encodeur, ForwardReferencesAreResolvedInPassTwo) {
  DeuxPasses p;
  p.Lance("\tCALL SOUS\n\tLXI D,DONNEE\nSOUS\tRET\nDONNEE\tNOP");
  EXPECT_EQ(p.Hex(), "CD 06 00 11 07 00 C9 00");
  EXPECT_EQ(p.Erreurs(), V{});
}

// The lookup is case sensitive, so names must be capitalised before it. The code depends on the
// use: A is 7 shifted by 3 as a destination, 38H, but 30H for PUSH and POP, the pair code that
// turns C5 into F5. A failed lookup leaves CodeReg as it was, so callers must test the result.
TEST(Encodeur, ChercheRegistreLeavesTheCodeWhenTheNameIsAbsent) {
  UneLigne l("");
  l.e.CodeReg = 0x55;
  EXPECT_FALSE(ChercheRegistre(l.e, "a", RegDest));
  EXPECT_EQ(l.e.CodeReg, 0x55);
  EXPECT_TRUE(ChercheRegistre(l.e, "A", RegDest));
  EXPECT_EQ(l.e.CodeReg, 0x38);
  EXPECT_TRUE(ChercheRegistre(l.e, "A", RegPile));
  EXPECT_EQ(l.e.CodeReg, 0x30);
  EXPECT_FALSE(ChercheRegistre(l.e, "H", RegStax));
}

}  // namespace
}  // namespace korv::test
