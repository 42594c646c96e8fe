// The 8080 beside the 8085, from Intel's 8080 data sheet and user's manual:
// its flags (bits 5, 3, 1 read 0, 0, 1; AND's AC from bit 3 of the two
// operands ORed; INX and DCX touch no flag), its T-states (HLT 7, so a
// program's total ends with 7), its duplicates of the 8085's own codes, and
// INTR as its only interrupt.
#include <gtest/gtest.h>

#include <string>

#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

// The model is the last constructor argument, so the tests that build a program directly also pass
// OrgProgramme.
constexpr auto I8080 = ModeleProcesseur::I8080;

TEST(SimulationI8080, TheResetLeavesBitOneOfTheFlagsSet) {
  TProgrammeSimule p(" HLT", "", OrgProgramme, I8080);
  // RegDebut holds the registers as they were before the run, so this reads the flags of the reset
  // and not those left by HLT.
  EXPECT_EQ(p.RegDebut[RegF], 0x02);
  p.VerifieFin("T=7 N=1");
}

// F in hexadecimal: S 80, Z 40, AC 10, P 04, bit 1 02, CY 01.
TEST(SimulationI8080, OperationsKeepBitsFiveThreeAndOneAtZeroZeroAndOne) {
  // 7FH+01H gives 80H: S 80 + AC 10 + bit 1 02 = 92H. 80H+80H gives 00H with a carry: 40 + 04 + 02
  // + 01 = 47H. Bit 1 is a constant here and tells nothing of overflow. POP PSW of FFH keeps D7H,
  // as bits 5 and 3 are dropped. The last row starts from FCH, which a program could not load: the
  // push clears bits 5 and 3 and sets bit 1, giving D6H.
  VerifieTable(
      {
          {"ADD 7FH+01H, sans V", " ADD B\n HLT", "A=7F B=01", "A=80 F=92 T=11 N=2"},
          {"ADD 80H+80H, sans K ni V", " ADD B\n HLT", "A=80 B=80", "A=00 F=47"},
          {"ADC avec retenue", " ADC C\n HLT", "A=0F C=00 F=03", "A=10 F=12"},
          {"SUB 80H-01H", " SUB B\n HLT", "A=80 B=01", "A=7F F=02 T=11"},
          {"SBB 00H-00H-1", " SBB C\n HLT", "A=00 C=00 F=03", "A=FF F=87"},
          {"CMP inférieur", " CMP B\n HLT", "A=02 B=05", "F=83"},
          {"SUB M", " SUB M\n HLT", "A=20 H=20 L=00 [2000]=21", "A=FF F=87 T=14"},
          {"ORA efface AC et CY", " ORA B\n HLT", "A=0F B=80 F=13", "A=8F F=82"},
          {"XRA A", " XRA A\n HLT", "A=5A F=93", "A=00 F=46"},
          {"INR 7FH, CY gardé", " INR A\n HLT", "A=7F F=03", "A=80 F=93 T=12"},
          {"DCR 80H", " DCR A\n HLT", "A=80", "A=7F F=02 T=12"},
          {"INR M", " INR M\n HLT", "H=20 L=00 [2000]=FF", "[2000]=00 F=56 T=17"},
          {"DAA", " DAA\n HLT", "A=9A", "A=00 F=57 T=11"},
          {"DAD, CY seul", " DAD B\n HLT", "H=FF L=FF B=00 C=01", "H=00 L=00 F=03 T=17"},
          {"RLC, CY seul", " RLC\n HLT", "A=80", "A=01 F=03 T=11"},
          {"STC", " STC\n HLT", "", "F=03 T=11"},
          {"CMC", " CMC\n HLT", "F=03", "F=02 T=11"},
          {"POP PSW", " POP PSW\n HLT", "[F000]=FF [F001]=12", "A=12 F=D7 SP=F002 T=17"},
          {"PUSH PSW", " PUSH PSW\n HLT", "A=12 F=57", "SP=EFFE [EFFF]=12 [EFFE]=57 T=18"},
          {"PUSH PSW, drapeaux posés du dehors", " PUSH PSW\n HLT", "A=12 F=FC",
           "SP=EFFE [EFFF]=12 [EFFE]=D6 T=18"},
      },
      I8080);
}

// F0H AND 3CH is 30H; bit 3 is set in 3CH, so AC is set and F = 10 + 04 + 02 = 16H. With 30H in B
// the result is the same, but bit 3 is in neither operand and F falls to 06H. Rows that start with
// CY set show that AND clears it.
TEST(SimulationI8080, AndTakesACFromBitThreeOfTheOperandsORed) {
  VerifieTable(
      {
          {"bit 3 dans B", " ANA B\n HLT", "A=F0 B=3C F=03", "A=30 F=16 T=11"},
          {"bit 3 nulle part", " ANA B\n HLT", "A=F0 B=30 F=13", "A=30 F=06"},
          {"bit 3 dans A", " ANA B\n HLT", "A=88 B=80", "A=80 F=92"},
          {"ANI", " ANI 08H\n HLT", "A=00", "A=00 F=56 T=14"},
          {"ANI sans bit 3", " ANI 0F7H\n HLT", "A=F0", "A=F0 F=86"},
          {"ANA M", " ANA M\n HLT", "A=08 H=20 L=00 [2000]=01", "A=00 F=56 T=14"},
      },
      I8080);
}

// The pairs wrap round in both directions, where a Z or a carry would be expected if flags were
// touched. DCX SP starts with all the flags set (D7H), which shows that none is cleared either.
TEST(SimulationI8080, IncrementsAndDecrementsOfPairsChangeNoFlag) {
  VerifieTable(
      {
          {"INX B vers 0000H", " INX B\n HLT", "B=FF C=FF", "B=00 C=00 F=02 T=12"},
          {"DCX D vers FFFFH", " DCX D\n HLT", "D=00 E=00", "D=FF E=FF F=02 T=12"},
          {"INX SP vers 0000H", " INX SP\n HLT", "SP=FFFF", "SP=0000 F=02 T=12"},
          {"DCX SP", " DCX SP\n HLT", "SP=0000 F=D7", "SP=FFFF F=D7 T=12"},
      },
      I8080);
}

// One instruction and HLT (7): the instruction's own count is T - 7.
TEST(SimulationI8080, EachInstructionTakesThe8080sCount) {
  // Register moves take 5 here against 4 on the 8085, PUSH 11 against 12, XTHL 18 against 16 and
  // SPHL 5 against 6, so a table shared by the two models would fail on these rows.
  VerifieTable(
      {
          {"NOP 4", " NOP\n HLT", "", "T=11 N=2"},
          {"MOV r,r 5", " MOV B,C\n HLT", "C=42", "B=42 T=12"},
          {"MOV r,M 7", " MOV A,M\n HLT", "H=20 L=00 [2000]=5A", "A=5A T=14"},
          {"MOV M,r 7", " MOV M,A\n HLT", "A=77 H=20 L=00", "[2000]=77 T=14"},
          {"MVI r 7", " MVI D,33H\n HLT", "", "D=33 T=14"},
          {"MVI M 10", " MVI M,99H\n HLT", "H=20 L=00", "[2000]=99 T=17"},
          {"INR r 5", " INR B\n HLT", "", "B=01 T=12"},
          {"DCR M 10", " DCR M\n HLT", "H=20 L=00 [2000]=02", "[2000]=01 F=12 T=17"},
          {"LXI 10", " LXI H,1234H\n HLT", "", "H=12 L=34 T=17"},
          {"LDA 13", " LDA 2000H\n HLT", "[2000]=AB", "A=AB T=20"},
          {"STA 13", " STA 2000H\n HLT", "A=CD", "[2000]=CD T=20"},
          {"LHLD 16", " LHLD 2000H\n HLT", "[2000]=34 [2001]=12", "H=12 L=34 T=23"},
          {"SHLD 16", " SHLD 2000H\n HLT", "H=56 L=78", "[2000]=78 [2001]=56 T=23"},
          {"LDAX 7", " LDAX B\n HLT", "B=20 C=01 [2001]=11", "A=11 T=14"},
          {"STAX 7", " STAX D\n HLT", "A=22 D=20 E=02", "[2002]=22 T=14"},
          {"PUSH 11", " PUSH B\n HLT", "B=12 C=34", "SP=EFFE [EFFF]=12 [EFFE]=34 T=18"},
          {"POP 10", " POP D\n HLT", "[F000]=34 [F001]=12", "D=12 E=34 SP=F002 T=17"},
          {"XTHL 18", " XTHL\n HLT", "H=12 L=34 [F000]=78 [F001]=56",
           "H=56 L=78 [F000]=34 [F001]=12 T=25"},
          {"SPHL 5", " SPHL\n HLT", "H=20 L=00", "SP=2000 T=12"},
          {"XCHG 4", " XCHG\n HLT", "D=11 E=22 H=33 L=44", "D=33 E=44 H=11 L=22 T=11"},
          {"DAD 10", " DAD B\n HLT", "B=01 C=02", "H=01 L=02 T=17"},
          {"ADD r 4", " ADD B\n HLT", "", "F=46 T=11"},
          {"ADI 7", " ADI 01H\n HLT", "", "A=01 T=14"},
          {"CMA 4", " CMA\n HLT", "", "A=FF T=11"},
          {"IN 10", " IN 10H\n HLT", "", "A=FF T=17"},
          {"OUT 10", " OUT 10H\n HLT", "", "T=17"},
          {"EI 4, DI 4", " EI\n DI\n HLT", "", "T=15"},
      },
      I8080);
}

// JMP: 10 + 7 = 17. CALL and RET: 17 + 10 + 7 = 34. RST: 11 + 7 = 18. PCHL: 10 for LXI + 5 + 7 =
// 22.
TEST(SimulationI8080, TransfersTakeThe8080sCount) {
  VerifieTable(
      {
          {"JMP 10", " JMP FIN\n MVI A,01H\nFIN HLT", "", "T=17 N=2 PC=0106"},
          {"CALL 17, RET 10", " CALL SOUS\n HLT\nSOUS RET", "", "[EFFF]=01 [EFFE]=03 T=34 N=3 PC=0104"},
          {"RST 11", " RST 1", "[0008]=76", "SP=EFFE [EFFF]=01 [EFFE]=01 T=18 N=2 PC=0009"},
          {"PCHL 5", " LXI H,FIN\n PCHL\n MVI A,01H\nFIN HLT", "", "H=01 L=06 T=22 N=3 PC=0107"},
      },
      I8080);
}

struct CasCondition {
  const char* code;
  // The flag's mask in F itself, where the 8085 tests look it up by name.
  std::uint8_t bit;
  bool siMis;
};

const CasCondition Conditions[] = {
    {"NZ", 0x40, false}, {"Z", 0x40, true},  {"NC", 0x01, false}, {"C", 0x01, true},
    {"PO", 0x04, false}, {"PE", 0x04, true}, {"P", 0x80, false},   {"M", 0x80, true},
};

// The flags that make the condition hold or fail, every other flag the
// other way, bit 1 set.
std::string EtatDrapeaux(const CasCondition& c, bool pris) {
  // S, Z, AC, P and CY set, with bit 1 at its fixed 1 and bits 5 and 3 at 0.
  const unsigned tous = 0xD7;
  // NZ holds with D7H less 40H, which is 97H, and fails with 40H + 02H = 42H. Z holds with D7H and
  // fails with 02H. Keeping bit 1 set in each case means the starting F is one the 8080 can really
  // hold.
  const unsigned f = pris ? (c.siMis ? tous : tous & ~c.bit) : (c.siMis ? 0x02 : c.bit | 0x02);
  char texte[8];
  std::snprintf(texte, sizeof texte, "F=%02X", f);
  return texte;
}

// Jumps 10 either way; calls 17 taken, 11 not; returns 11 taken, 5 not.
TEST(SimulationI8080, ConditionalTransfersTakeThe8080sCounts) {
  // One program shape: the condition code goes between avant and apres, and each outcome has its
  // own expected end state.
  struct Forme {
    const char* avant;
    const char* apres;
    const char* etatPris;
    const char* etatNonPris;
  };
  // Jumps: 10 + 7 + 7 = 24 on both paths. Calls: 17 + 7 + 10 + 7 + 7 = 48 taken, 11 + 7 + 7 = 25
  // not. Returns: 17 + 11 + 7 = 35 taken, 17 + 5 + 7 + 10 + 7 = 46 not. The return totals equal
  // the 8085's, since the differences cancel out; the other two shapes tell the models apart.
  const Forme formes[] = {
      {" J", " PRIS\n MVI A,01H\n HLT\nPRIS MVI A,02H\n HLT", "A=02 T=24 N=3", "A=01 T=24 N=3"},
      {" C", " SOUS\n MVI B,01H\n HLT\nSOUS MVI C,02H\n RET", "B=01 C=02 [EFFF]=01 [EFFE]=03 T=48 N=5",
       "B=01 T=25 N=3"},
      {" CALL SOUS\n HLT\nSOUS R", "\n MVI A,01H\n RET", "[EFFF]=01 [EFFE]=03 T=35 N=3",
       "A=01 [EFFF]=01 [EFFE]=03 T=46 N=5"},
  };
  for (const auto& forme : formes)
    for (const auto& c : Conditions)
      for (bool pris : {true, false}) {
        // The code is made a std::string first, because two C strings cannot be joined with +.
        const std::string source = forme.avant + std::string(c.code) + forme.apres;
        const std::string f = EtatDrapeaux(c, pris);
        SCOPED_TRACE(source + "\n" + f);
        TProgrammeSimule p(source, f, OrgProgramme, I8080);
        p.VerifieFin(pris ? forme.etatPris : forme.etatNonPris);
      }
}

// The codes of the 8085's RIM, SIM and undocumented instructions are the
// 8080's duplicates of NOP, JMP, RET and CALL.
TEST(SimulationI8080, TheEightyFivesOwnCodesRunAsTheDuplicatesTheyAreOnThe8080) {
  // DB places the code directly, as most of these have no mnemonic. A=C8H is chosen for 30H: an
  // 8085 SIM would take it as an order to raise SOD and clear the three masks, so the checks below
  // would fail if SIM ran.
  for (const char* code : {"08H", "10H", "18H", "20H", "28H", "30H", "38H"}) {
    SCOPED_TRACE(code);
    TProgrammeSimule p(std::string(" DB ") + code + "\n HLT", "A=C8 B=12 C=34 D=56 E=78 H=9A L=BC F=13",
                       OrgProgramme, I8080);
    p.VerifieFin("T=11 N=2 PC=0102");
    EXPECT_FALSE(p.S.Cpu.Int.SOD);
    EXPECT_EQ(p.S.Cpu.Int.Masques, 7);
  }
  // The skipped or reached MVI tells jumps from calls. For D9H the start state puts 0103H on the
  // stack, so the return passes over the MVI at 0101H and lands on the HLT. DDH runs 17 + 7 + 10 +
  // 7 = 41.
  VerifieTable(
      {
          {"CBH : JMP", " DB 0CBH\n DW FIN\n MVI A,01H\nFIN HLT", "", "T=17 N=2 PC=0106"},
          {"D9H : RET", " DB 0D9H\n MVI A,01H\n HLT", "[F000]=03 [F001]=01", "SP=F002 T=17 N=2 PC=0104"},
          {"DDH : CALL", " DB 0DDH\n DW SOUS\n HLT\nSOUS MVI C,02H\n RET", "",
           "C=02 [EFFF]=01 [EFFE]=03 T=41 N=4 PC=0104"},
          {"EDH : CALL", " DB 0EDH\n DW SOUS\n HLT\nSOUS RET", "", "[EFFF]=01 [EFFE]=03 T=34 N=3 PC=0104"},
          {"FDH : CALL", " DB 0FDH\n DW SOUS\n HLT\nSOUS RET", "", "[EFFF]=01 [EFFE]=03 T=34 N=3 PC=0104"},
      },
      I8080);
}

// TRAP, RST 7.5, 6.5 and 5.5 are not there: raised, they neither interrupt
// nor wake a halt. INTR is served with the RST its device supplies, in 11
// states.
TEST(SimulationI8080, IntrIsTheOnlyInterrupt) {
  for (const LigneInterruption ligne : {LigneTRAP, Ligne75, Ligne65, Ligne55}) {
    SCOPED_TRACE(int{ligne});
    TProgrammeSimule p(" EI\n NOP\n NOP\n HLT", "", OrgProgramme, I8080);
    // The lines are unmasked and the program enables interrupts, so nothing but the processor
    // model can hold the request back.
    p.S.Cpu.Int.Masques = 0;
    p.S.ProgrammeInterruption({ligne, 0xFF, 5, 0});
    // The first request falls during the program, at T=5; this one falls after the HLT, which ends
    // at 4 + 4 + 4 + 7 = 19. T=19 and PC=0104 show that neither had an effect.
    p.S.ProgrammeInterruption({ligne, 0xFF, 100, 0});
    p.VerifieFin("T=19 N=4 PC=0104");
    // The refused requests must not stay pending either.
    EXPECT_EQ(p.S.Cpu.Int.Lignes, 0);
  }
  TProgrammeSimule p(" EI\n NOP\n NOP\n HLT", "[0038]=76", OrgProgramme, I8080);
  // FFH is the code of RST 7. Raised at T=5, it is taken after the first NOP, at T=8, so 0102H is
  // pushed. 8 + 11 + 7 = 26, and N=3 counts EI, NOP and the HLT at 0038H, not the supplied RST.
  p.S.ProgrammeInterruption({LigneINTR, 0xFF, 5, 0});
  p.VerifieFin("SP=EFFE [EFFF]=01 [EFFE]=02 T=26 N=3 PC=0039");
  // Acceptance disables interrupts, and the routine has no EI to enable them again.
  EXPECT_FALSE(p.S.Cpu.Int.IE);
}

// The same program on the 8085 keeps its own counts and flags.
TEST(SimulationI8080, TheEightyFiveIsUnchangedBesideIt) {
  // Each of the four instructions but ANA has a different count: 4 + 6 + 4 + 5 = 19 on the 8085, 4
  // + 5 + 5 + 7 = 21 on the 8080. On the 8085 ANA sets AC and INX wrapping to 0000H sets bit 5, so
  // F is 20 + 10 + 04 = 34H; on the 8080 only parity and bit 1 remain, 06H. MOV replaces A but
  // leaves the flags to be read.
  const char* const source = " ANA B\n INX D\n MOV A,C\n HLT";
  TProgrammeSimule p8085(source, "A=F0 B=30 C=80 D=FF E=FF");
  p8085.VerifieFin("A=80 D=00 E=00 F=34 T=19");
  TProgrammeSimule p8080(source, "A=F0 B=30 C=80 D=FF E=FF", OrgProgramme, I8080);
  p8080.VerifieFin("A=80 D=00 E=00 F=06 T=21");
}

}  // namespace
}  // namespace korv::test
