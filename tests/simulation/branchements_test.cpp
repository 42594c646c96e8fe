// Jumps, calls and returns, taken and not, and the 8085's own T-state counts
// (Intel's 8085AH instruction set summary: Jcc 10/7, Ccc 18/9, Rcc 12/6).
#include <gtest/gtest.h>

#include <string>

#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

// A condition: the flag it tests and whether the flag set makes it hold.
struct CasCondition {
  // The suffix joined to J, C or R to make the mnemonic: "NZ" gives JNZ, CNZ and RNZ.
  const char* code;
  // Name of the flag as Drapeaux takes it. It is not the condition's own name: condition P (plus)
  // tests S, while the parity flag P serves PO and PE.
  const char* drapeau;
  bool siMis;
};

// Each of the four flags appears twice, once for each value of siMis, so both senses of a test are
// run.
const CasCondition Conditions[] = {
    {"NZ", "Z", false}, {"Z", "Z", true},  {"NC", "CY", false}, {"C", "CY", true},
    {"PO", "P", false}, {"PE", "P", true}, {"P", "S", false},   {"M", "S", true},
};

// Every bit of F but bit 3.
constexpr std::uint8_t TousDrapeaux = 0xF7;

// Flags that make the condition hold (pris) or fail: every other flag set
// when it holds and clear when it fails, so that a test of the wrong flag
// shows.
std::string EtatDrapeaux(const CasCondition& c, bool pris) {
  const std::uint8_t bit = Drapeaux(c.drapeau);
  // With Z at 40H, NZ holds with F7H less 40H, which is B7H, and fails with 40H alone; Z holds
  // with F7H and fails with 00H. A jump that looked at CY instead would go the wrong way in all
  // four cases.
  const std::uint8_t f = pris ? (c.siMis ? TousDrapeaux : TousDrapeaux & ~bit) : (c.siMis ? 0 : bit);
  char texte[8];
  std::snprintf(texte, sizeof texte, "F=%02X", f);
  return texte;
}

// Taken: 10 + MVI 7 + HLT 5 = 22. Not taken: 7 + 7 + 5 = 19. Three instructions run either way, so
// N cannot tell the paths apart; the value left in A does.
TEST(SimulationBranchements, ConditionalJumpsTakeTenStatesTakenAndSevenNot) {
  for (const auto& c : Conditions) {
    for (bool pris : {true, false}) {
      const std::string source = std::string(" J") + c.code +
                                 " PRIS\n MVI A,01H\n HLT\nPRIS MVI A,02H\n HLT";
      const std::string f = EtatDrapeaux(c, pris);
      // Sixteen runs share one assertion, so the trace names the program and flags of the one that
      // failed.
      SCOPED_TRACE(source + "\n" + f);
      TProgrammeSimule p(source, f);
      p.VerifieFin(pris ? "A=02 T=22 N=3" : "A=01 T=19 N=3");
    }
  }
}

// The call pushes the address after it: 0103H.
TEST(SimulationBranchements, ConditionalCallsTakeEighteenStatesTakenAndNineNot) {
  // Taken: 18 + MVI C 7 + RET 10 + MVI B 7 + HLT 5 = 47, five instructions. Not taken: 9 + 7 + 5 =
  // 21, and no return address is expected on the stack.
  for (const auto& c : Conditions) {
    for (bool pris : {true, false}) {
      const std::string source = std::string(" C") + c.code +
                                 " SOUS\n MVI B,01H\n HLT\nSOUS MVI C,02H\n RET";
      const std::string f = EtatDrapeaux(c, pris);
      SCOPED_TRACE(source + "\n" + f);
      TProgrammeSimule p(source, f);
      // The high byte of the return address goes to EFFFH and the low byte to EFFEH, just below
      // the initial SP of F000H. RET moves SP back but leaves both bytes in memory.
      p.VerifieFin(pris ? "B=01 C=02 [EFFF]=01 [EFFE]=03 T=47 N=5" : "B=01 T=21 N=3");
    }
  }
}

// Taken: CALL 18 + 12 + HLT 5 = 35. Not taken: 18 + 6 + MVI 7 + RET 10 + 5 = 46. CALL changes no
// flag, so the condition still sees the flags set at the start.
TEST(SimulationBranchements, ConditionalReturnsTakeTwelveStatesTakenAndSixNot) {
  for (const auto& c : Conditions) {
    for (bool pris : {true, false}) {
      const std::string source = std::string(" CALL SOUS\n HLT\nSOUS R") + c.code +
                                 "\n MVI A,01H\n RET";
      const std::string f = EtatDrapeaux(c, pris);
      SCOPED_TRACE(source + "\n" + f);
      TProgrammeSimule p(source, f);
      p.VerifieFin(pris ? "[EFFF]=01 [EFFE]=03 T=35 N=3" : "A=01 [EFFF]=01 [EFFE]=03 T=46 N=5");
    }
  }
}

TEST(SimulationBranchements, UnconditionalTransfers) {
  // Each row gives a label, the source, the state before the run and the state expected after it.
  // The RST rows place 76H, a HLT, at the vector, so the run stops there with PC one past it:
  // 0009H for RST 1, 0039H for RST 7.
  VerifieTable({
      {"JMP", " JMP FIN\n MVI A,01H\nFIN HLT", "", "T=15 N=2 PC=0106"},
      {"CALL et RET", " CALL SOUS\n HLT\nSOUS RET", "", "[EFFF]=01 [EFFE]=03 T=33 N=3 PC=0104"},
      {"RST 1", " RST 1", "[0008]=76", "SP=EFFE [EFFF]=01 [EFFE]=01 T=17 N=2 PC=0009"},
      {"RST 7", " NOP\n RST 7", "[0038]=76", "SP=EFFE [EFFF]=01 [EFFE]=02 T=21 N=3 PC=0039"},
      {"PCHL", " LXI H,FIN\n PCHL\n MVI A,01H\nFIN HLT", "", "H=01 L=06 T=21 N=3 PC=0107"},
  });
}

// One instruction and HLT (5): the instruction's own count is T - 5.
TEST(SimulationBranchements, EachInstructionTakesItsOwnCount) {
  // Operands are chosen so that swapped bytes or a lost carry show: INX B takes 12FFH to 1300H,
  // and PUSH B puts B above C. RIM reads 07H because the three interrupt masks are set at reset.
  VerifieTable({
      {"NOP 4", " NOP\n HLT", "", "T=9 N=2"},
      {"HLT 5", " HLT", "", "T=5 N=1 PC=0101"},
      {"MOV r,r 4", " MOV B,C\n HLT", "C=42", "B=42 T=9"},
      {"MOV r,M 7", " MOV A,M\n HLT", "H=20 L=00 [2000]=5A", "A=5A T=12"},
      {"MOV M,r 7", " MOV M,A\n HLT", "A=77 H=20 L=00", "[2000]=77 T=12"},
      {"MVI r 7", " MVI D,33H\n HLT", "", "D=33 T=12"},
      {"MVI M 10", " MVI M,99H\n HLT", "H=20 L=00", "[2000]=99 T=15"},
      {"LXI 10", " LXI H,1234H\n HLT", "", "H=12 L=34 T=15"},
      {"LXI SP 10", " LXI SP,2000H\n HLT", "", "SP=2000 T=15"},
      {"LDA 13", " LDA 2000H\n HLT", "[2000]=AB", "A=AB T=18"},
      {"STA 13", " STA 2000H\n HLT", "A=CD", "[2000]=CD T=18"},
      {"LHLD 16", " LHLD 2000H\n HLT", "[2000]=34 [2001]=12", "H=12 L=34 T=21"},
      {"SHLD 16", " SHLD 2000H\n HLT", "H=56 L=78", "[2000]=78 [2001]=56 T=21"},
      {"LDAX 7", " LDAX B\n HLT", "B=20 C=01 [2001]=11", "A=11 T=12"},
      {"STAX 7", " STAX D\n HLT", "A=22 D=20 E=02", "[2002]=22 T=12"},
      {"INX 6", " INX B\n HLT", "B=12 C=FF", "B=13 C=00 T=11"},
      {"DCX 6", " DCX D\n HLT", "D=13 E=00", "D=12 E=FF T=11"},
      {"INX SP 6", " INX SP\n HLT", "", "SP=F001 T=11"},
      {"PUSH 12", " PUSH B\n HLT", "B=12 C=34", "SP=EFFE [EFFF]=12 [EFFE]=34 T=17"},
      {"POP 10", " POP D\n HLT", "[F000]=34 [F001]=12", "D=12 E=34 SP=F002 T=15"},
      {"XTHL 16", " XTHL\n HLT", "H=12 L=34 [F000]=78 [F001]=56",
       "H=56 L=78 [F000]=34 [F001]=12 T=21"},
      {"SPHL 6", " SPHL\n HLT", "H=20 L=00", "SP=2000 T=11"},
      {"XCHG 4", " XCHG\n HLT", "D=11 E=22 H=33 L=44", "D=33 E=44 H=11 L=22 T=9"},
      {"DAD 10", " DAD B\n HLT", "B=01 C=02", "H=01 L=02 T=15"},
      {"RIM 4", " RIM\n HLT", "", "A=07 T=9"},
      {"SIM 4", " SIM\n HLT", "", "T=9"},
      {"IN 10", " IN 10H\n HLT", "", "A=FF T=15"},
      {"OUT 10", " OUT 10H\n HLT", "", "T=15"},
      {"EI 4, DI 4", " EI\n DI\n HLT", "", "T=13"},
      {"ADI 7", " ADI 01H\n HLT", "", "A=01 T=12"},
  });
}

// The total of a program is the sum of its instructions, HLT included:
// 10 + 10 + 7 + 4 + 13 + 12 + 10 + 6 + 5.
TEST(SimulationBranchements, ProgramTotalIsTheSumOfItsInstructions) {
  // 05H doubled is 0AH, whose two set bits give even parity, so F is 04H. PUSH PSW then POP B
  // carries A and F into B and C, which makes the flags visible as C=04.
  VerifieTable({
      {"somme", " LXI H,2000H\n MVI M,05H\n MOV A,M\n ADD A\n STA 2001H\n PUSH PSW\n POP B\n"
                " INX H\n HLT",
       "", "A=0A B=0A C=04 H=20 L=01 F:P [2000]=05 [2001]=0A [EFFF]=0A [EFFE]=04 T=77 N=9"},
  });
}

}  // namespace
}  // namespace korv::test
