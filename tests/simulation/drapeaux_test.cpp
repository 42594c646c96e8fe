// The flags of the 8085's arithmetic and logical instructions, worked out
// from Intel's rules: subtraction as A + NOT b + NOT borrow (CY the borrow,
// AC the carry out of bit 3 of that sum), AND setting AC, OR and XOR clearing
// AC and CY, INR and DCR keeping CY; V the signed overflow and K = S XOR V.
#include <gtest/gtest.h>

#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

// Overflow means both operands share a sign that the result lacks: 7FH+01H gives 80H with S and V,
// so K stays clear, while 80H+80H gives 00H with V alone, so K is set. In the row 0FH+00H+1 the
// half carry comes from the incoming CY.
TEST(SimulationDrapeaux, AdditionsSetCarryHalfCarryParitySignZeroAndOverflow) {
  // A register or byte missing from the last string must keep its starting value, and a flag
  // missing from an F: list must be clear. T includes the closing HLT: 4 + 5 = 9 for ADD B, 7 + 5
  // = 12 for ADD M.
  VerifieTable({
      {"ADD vers zéro", " ADD B\n HLT", "A=3A B=C6", "A=00 F:Z,AC,P,CY T=9 N=2"},
      {"ADD 7FH+01H", " ADD B\n HLT", "A=7F B=01", "A=80 F:S,AC,V"},
      {"ADD 80H+80H", " ADD B\n HLT", "A=80 B=80", "A=00 F:Z,K,P,V,CY"},
      {"ADD efface les drapeaux", " ADD B\n HLT", "A=01 B=02 F:S,Z,K,AC,P,V,CY", "A=03 F:P"},
      {"ADC avec retenue", " ADC C\n HLT", "A=12 C=34 F:CY", "A=47 F:P"},
      {"ADC, AC par la retenue", " ADC C\n HLT", "A=0F C=00 F:CY", "A=10 F:AC"},
      {"ADI", " ADI 0FFH\n HLT", "A=01", "A=00 F:Z,AC,P,CY T=12"},
      {"ACI avec retenue", " ACI 00H\n HLT", "A=FF F:CY", "A=00 F:Z,AC,P,CY"},
      {"ADD M", " ADD M\n HLT", "A=03 H=20 L=00 [2000]=05", "A=08 F: T=12"},
  });
}

// For 05H-03H the low digits add up to 5 + CH + 1 = 12H, so AC is set; for 03H-05H they give 3 +
// AH + 1 = EH and AC is clear. The compare rows do not name A, so a changed A fails them.
TEST(SimulationDrapeaux, SubtractionsTakeCarryAsBorrowAndACFromTheComplementSum) {
  VerifieTable({
      {"SUB sans emprunt", " SUB B\n HLT", "A=05 B=03", "A=02 F:AC T=9"},
      {"SUB avec emprunt", " SUB B\n HLT", "A=03 B=05", "A=FE F:S,K,CY"},
      {"SUB A", " SUB A\n HLT", "A=3E F:S,CY", "A=00 F:Z,AC,P"},
      {"SUB 80H-01H", " SUB B\n HLT", "A=80 B=01", "A=7F F:K,V"},
      {"SUB 7FH-FFH", " SUB B\n HLT", "A=7F B=FF", "A=80 F:S,AC,V,CY"},
      {"SBB, l'emprunt annule", " SBB C\n HLT", "A=10 C=0F F:CY", "A=00 F:Z,P"},
      {"SBB 00H-00H-1", " SBB C\n HLT", "A=00 C=00 F:CY", "A=FF F:S,K,P,CY"},
      {"SBB sans emprunt", " SBB C\n HLT", "A=10 C=01", "A=0F F:P"},
      {"SUI", " SUI 01H\n HLT", "A=00", "A=FF F:S,K,P,CY T=12"},
      {"SBI avec emprunt", " SBI 01H\n HLT", "A=05 F:CY", "A=03 F:AC,P"},
      {"SUB M", " SUB M\n HLT", "A=20 H=20 L=00 [2000]=21", "A=FF F:S,K,P,CY T=12"},
      {"CMP égal", " CMP B\n HLT", "A=0A B=0A", "F:Z,AC,P"},
      {"CMP inférieur", " CMP B\n HLT", "A=02 B=05", "F:S,K,CY"},
      {"CMP supérieur", " CMP B\n HLT", "A=05 B=02", "F:AC,P"},
      {"CPI, signe sans débordement", " CPI 40H\n HLT", "A=C0", "F:S,K,AC T=12"},
      {"CPI, débordement", " CPI 01H\n HLT", "A=80", "F:K,V"},
      {"CMP M", " CMP M\n HLT", "A=40 H=20 L=00 [2000]=40", "F:Z,AC,P T=12"},
  });
}

// Several rows start with CY, V or AC set, to catch an instruction that leaves them alone. With V
// cleared, K follows S: 81H AND 80H gives 80H with both set.
TEST(SimulationDrapeaux, AndSetsACWhileOrAndXorClearACAndCarry) {
  VerifieTable({
      {"ANA", " ANA B\n HLT", "A=F0 B=3C F:CY,V", "A=30 F:AC,P T=9"},
      {"ANA signe", " ANA B\n HLT", "A=81 B=80", "A=80 F:S,K,AC"},
      {"ANI zéro", " ANI 00H\n HLT", "A=FF F:S,CY,V", "A=00 F:Z,AC,P T=12"},
      {"ANA M", " ANA M\n HLT", "A=0F H=20 L=00 [2000]=03", "A=03 F:AC,P T=12"},
      {"ORA", " ORA B\n HLT", "A=0F B=80 F:AC,CY,V", "A=8F F:S,K"},
      {"ORI zéro", " ORI 00H\n HLT", "A=00 F:AC,CY,V", "A=00 F:Z,P"},
      {"XRA A", " XRA A\n HLT", "A=5A F:S,AC,CY", "A=00 F:Z,P"},
      {"XRI", " XRI 0FFH\n HLT", "A=0F F:AC,CY", "A=F0 F:S,K,P"},
      {"XRA M", " XRA M\n HLT", "A=01 H=20 L=00 [2000]=03 F:AC", "A=02 F: T=12"},
  });
}

// DCR adds FFH, so AC is set unless the low digit was 0: 01H gives 00H with AC, 10H gives 0FH
// without it. FFH is incremented with CY clear and with CY set, to tell a kept carry from a
// computed one.
TEST(SimulationDrapeaux, IncrementAndDecrementKeepCarryAndFlagOverflow) {
  VerifieTable({
      {"INR 7FH", " INR A\n HLT", "A=7F F:CY", "A=80 F:S,AC,V,CY T=9"},
      {"INR FFH", " INR B\n HLT", "B=FF", "B=00 F:Z,AC,P"},
      {"INR FFH, CY gardé", " INR B\n HLT", "B=FF F:CY", "B=00 F:Z,AC,P,CY"},
      {"INR sans demi-retenue", " INR E\n HLT", "E=40 F:Z,AC,V", "E=41 F:P"},
      {"DCR 80H", " DCR C\n HLT", "C=80", "C=7F F:K,V"},
      {"DCR 01H", " DCR C\n HLT", "C=01 F:CY", "C=00 F:Z,AC,P,CY"},
      {"DCR 00H", " DCR D\n HLT", "D=00", "D=FF F:S,K,P"},
      {"DCR 10H", " DCR L\n HLT", "L=10 F:AC", "L=0F F:P"},
      {"INR M", " INR M\n HLT", "H=20 L=00 [2000]=0F", "[2000]=10 F:AC T=15"},
      {"DCR M", " DCR M\n HLT", "H=20 L=00 [2000]=10 F:CY", "[2000]=0F F:P,CY T=15"},
  });
}

// DAA after additions: Intel documents S, Z, AC, P and CY only, so V and K
// are left out of the comparison (F?=D5).
TEST(SimulationDrapeaux, DecimalAdjustAfterAdditions) {
  // 09H+09H leaves 12H with AC, so the low digit is corrected although 2 is a valid digit, giving
  // 18H. The AC expected is that of the correction, not of the ADD: 99H+99H leaves 32H, and adding
  // 66H gives 98H without a half carry.
  VerifieTable({
      {"99H+01H", " ADD B\n DAA\n HLT", "A=99 B=01", "A=00 F:Z,AC,P,CY F?=D5 T=13 N=3"},
      {"09H+09H, AC", " ADD B\n DAA\n HLT", "A=09 B=09", "A=18 F:P F?=D5"},
      {"90H+90H, CY", " ADD B\n DAA\n HLT", "A=90 B=90", "A=80 F:S,CY F?=D5"},
      {"15H+27H, chiffre bas", " ADD B\n DAA\n HLT", "A=15 B=27", "A=42 F:AC,P F?=D5"},
      {"99H+99H", " ADD B\n DAA\n HLT", "A=99 B=99", "A=98 F:S,CY F?=D5"},
      {"38H+45H", " ADD B\n DAA\n HLT", "A=38 B=45", "A=83 F:S,AC F?=D5"},
      {"12H+34H, rien à corriger", " ADD B\n DAA\n HLT", "A=12 B=34", "A=46 F: F?=D5"},
      {"ADC 58H+46H+1", " ADC B\n DAA\n HLT", "A=58 B=46 F:CY", "A=05 F:AC,P,CY F?=D5"},
  });
}

// RAL of 80H leaves 00H with Z still clear, since the result is not tested. RLC ignores the old CY
// (41H gives 82H), whereas RAL shifts it into bit 0 (40H gives 81H).
TEST(SimulationDrapeaux, RotationsChangeOnlyCarry) {
  VerifieTable({
      {"RLC", " RLC\n HLT", "A=85 F:Z,K,AC,V", "A=0B F:Z,K,AC,V,CY T=9"},
      {"RLC sans retenue", " RLC\n HLT", "A=41 F:CY", "A=82 F:"},
      {"RRC", " RRC\n HLT", "A=01 F:S,P", "A=80 F:S,P,CY"},
      {"RAL", " RAL\n HLT", "A=80 F:S,K,V", "A=00 F:S,K,V,CY"},
      {"RAL avec retenue", " RAL\n HLT", "A=40 F:CY", "A=81 F:"},
      {"RAR avec retenue", " RAR\n HLT", "A=02 F:CY,Z", "A=81 F:Z"},
      {"RAR", " RAR\n HLT", "A=01 F:AC", "A=00 F:AC,CY"},
  });
}

// The CMA row has no F: item, so its flags must come out as they went in. STC also runs with CY
// already set, to tell setting from toggling.
TEST(SimulationDrapeaux, ComplementAndCarryInstructions) {
  VerifieTable({
      {"CMA", " CMA\n HLT", "A=51 F:S,Z,CY", "A=AE T=9"},
      {"STC", " STC\n HLT", "F:Z", "F:Z,CY T=9"},
      {"STC déjà mise", " STC\n HLT", "F:CY,V", "F:CY,V"},
      {"CMC", " CMC\n HLT", "F:CY,P", "F:P T=9"},
      {"CMC à zéro", " CMC\n HLT", "F:K", "F:K,CY"},
  });
}

// A sum of 0000H leaves Z as it was: set in the first row, clear in the DAD SP row.
TEST(SimulationDrapeaux, DoubleAddChangesOnlyCarry) {
  VerifieTable({
      {"DAD B, retenue", " DAD B\n HLT", "H=FF L=FF B=00 C=01 F:S,Z,K,AC,P,V",
       "H=00 L=00 F:S,Z,K,AC,P,V,CY T=15"},
      {"DAD H", " DAD H\n HLT", "H=12 L=34 F:CY", "H=24 L=68 F:"},
      {"DAD D", " DAD D\n HLT", "H=0F L=FF D=00 E=01 F:Z", "H=10 L=00 F:Z"},
      {"DAD SP", " DAD SP\n HLT", "H=10 L=00 SP=F000", "H=00 L=00 F:CY"},
  });
}

// The flags byte as a word on the stack: bit 3 reads 0, the seven others
// (the undocumented K and V included) go through unchanged.
TEST(SimulationDrapeaux, PopPswThenPushPswKeepsSevenBits) {
  // F lies at the lower address and A at the higher one. FFH popped from F000H goes back as F7H;
  // S, AC and CY make 80H + 10H + 01H = 91H.
  VerifieTable({
      {"tous les bits", " POP PSW\n PUSH PSW\n HLT", "[F000]=FF [F001]=12",
       "A=12 F:S,Z,K,AC,P,V,CY [F000]=F7 T=27 N=3"},
      {"bit 3 seul", " POP PSW\n PUSH PSW\n HLT", "A=55 F:CY [F000]=08 [F001]=00",
       "A=00 F: [F000]=00"},
      {"K et V", " POP PSW\n PUSH PSW\n HLT", "[F000]=22 [F001]=80", "A=80 F:K,V"},
      {"PUSH PSW", " PUSH PSW\n HLT", "A=C3 F:S,AC,CY", "SP=EFFE [EFFF]=C3 [EFFE]=91 T=17"},
  });
}

}  // namespace
}  // namespace korv::test
