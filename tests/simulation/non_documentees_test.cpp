// The ten undocumented opcodes, written with DB, with the behaviour this
// project chose for them, and the K flag after the instructions that set it.
#include <gtest/gtest.h>

#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

// DSUB: HL - BC; Z for the whole result, S and P from the high byte, AC the
// carry out of bit 3 of the high byte's H + NOT B + NOT borrow, K = S XOR V.
TEST(SimulationNonDocumentees, DsubSubtractsBCFromHL) {
  VerifieTable({
      {"5000H-1234H", " DB 08H\n HLT", "H=50 L=00 B=12 C=34 F:Z,CY", "H=3D L=CC F: T=15 N=2"},
      {"égaux", " DB 08H\n HLT", "H=10 L=00 B=10 C=00", "H=00 L=00 F:Z,AC,P"},
      {"0000H-0001H", " DB 08H\n HLT", "H=00 L=00 B=00 C=01", "H=FF L=FF F:S,K,P,CY"},
      {"8000H-0001H", " DB 08H\n HLT", "H=80 L=00 B=00 C=01", "H=7F L=FF F:K,V"},
      {"octet haut nul, résultat non nul", " DB 08H\n HLT", "H=12 L=34 B=12 C=00",
       "H=00 L=34 F:AC,P"},
      {"7FFFH-FFFFH", " DB 08H\n HLT", "H=7F L=FF B=FF C=FF", "H=80 L=00 F:S,AC,V,CY"},
  });
}

TEST(SimulationNonDocumentees, ArhlShiftsHLRightKeepingTheSign) {
  VerifieTable({
      {"négatif", " DB 10H\n HLT", "H=80 L=01 F:Z,AC", "H=C0 L=00 F:Z,AC,CY T=12 N=2"},
      {"positif", " DB 10H\n HLT", "H=40 L=02 F:CY,S", "H=20 L=01 F:S"},
      {"bit 8 vers bit 7", " DB 10H\n HLT", "H=01 L=00 F:K,V", "H=00 L=80 F:K,V"},
  });
}

TEST(SimulationNonDocumentees, RdelRotatesDELeftThroughCarry) {
  VerifieTable({
      {"bit 15 perdu", " DB 18H\n HLT", "D=80 E=01 F:CY", "D=00 E=03 F:V,CY T=15 N=2"},
      {"bit 15 gagné", " DB 18H\n HLT", "D=40 E=00 F:S,Z", "D=80 E=00 F:S,Z,V"},
      {"bit 15 gardé", " DB 18H\n HLT", "D=C0 E=80 F:V", "D=81 E=00 F:CY"},
      {"bit 7 vers bit 8", " DB 18H\n HLT", "D=00 E=80 F:AC,P,K", "D=01 E=00 F:AC,P,K"},
  });
}

TEST(SimulationNonDocumentees, LdhiAndLdsiAddAnOffset) {
  VerifieTable({
      {"LDHI", " DB 28H,05H\n HLT", "H=12 L=FE F:S,Z,CY", "D=13 E=03 T=15 N=2"},
      {"LDHI FFH", " DB 28H,0FFH\n HLT", "H=FF L=10", "D=00 E=0F"},
      {"LDSI", " DB 38H,10H\n HLT", "F:V", "D=F0 E=10 T=15"},
      {"LDSI retour à zéro", " DB 38H,10H\n HLT", "SP=FFF8", "D=00 E=08"},
  });
}

TEST(SimulationNonDocumentees, RstvCallsFortyHexWhenOverflowIsSet) {
  VerifieTable({
      {"V mis", " DB 0CBH\n HLT", "F:V [0040]=76", "SP=EFFE [EFFF]=01 [EFFE]=01 T=17 N=2 PC=0041"},
      {"V clair", " DB 0CBH\n HLT", "F:S,Z,K,AC,P,CY [0040]=76", "T=11 N=2 PC=0102"},
  });
}

TEST(SimulationNonDocumentees, ShlxAndLhlxMoveHLThroughDE) {
  VerifieTable({
      {"SHLX", " DB 0D9H\n HLT", "D=20 E=00 H=12 L=34", "[2000]=34 [2001]=12 T=15 N=2"},
      {"SHLX en FFFFH", " DB 0D9H\n HLT", "D=FF E=FF H=AB L=CD", "[FFFF]=CD [0000]=AB"},
      {"LHLX", " DB 0EDH\n HLT", "D=20 E=00 [2000]=78 [2001]=56", "H=56 L=78 T=15 N=2"},
  });
}

TEST(SimulationNonDocumentees, JnkAndJkFollowK) {
  const char* const jnk = " DB 0DDH\n DW PRIS\n MVI A,01H\n HLT\nPRIS MVI A,02H\n HLT";
  const char* const jk = " DB 0FDH\n DW PRIS\n MVI A,01H\n HLT\nPRIS MVI A,02H\n HLT";
  VerifieTable({
      {"JNK, K clair", jnk, "F=D7", "A=02 T=22 N=3"},
      {"JNK, K mis", jnk, "F=20", "A=01 T=19 N=3"},
      {"JK, K mis", jk, "F=20", "A=02 T=22 N=3"},
      {"JK, K clair", jk, "F=D7", "A=01 T=19 N=3"},
  });
}

// K after 8-bit operations is S XOR V (the flag tables show it); after INX
// it marks a result of 0000H, after DCX one of FFFFH, other flags kept.
TEST(SimulationNonDocumentees, KAfterIncrementAndDecrementOfPairs) {
  VerifieTable({
      {"INX vers 0000H", " INX B\n HLT", "B=FF C=FF F:S", "B=00 C=00 F:S,K"},
      {"INX ailleurs", " INX B\n HLT", "B=00 C=01 F:K,Z", "C=02 F:Z"},
      {"INX D vers 0000H", " INX D\n HLT", "D=FF E=FF F:CY", "D=00 E=00 F:K,CY"},
      {"INX H vers 0000H", " INX H\n HLT", "H=FF L=FF", "H=00 L=00 F:K"},
      {"INX SP vers 0000H", " INX SP\n HLT", "SP=FFFF F:V", "SP=0000 F:K,V"},
      {"INX SP ailleurs", " INX SP\n HLT", "SP=FFFE F:K", "SP=FFFF F:"},
      {"DCX vers FFFFH", " DCX D\n HLT", "D=00 E=00 F:Z", "D=FF E=FF F:Z,K"},
      {"DCX ailleurs", " DCX D\n HLT", "D=00 E=01 F:K,Z", "E=00 F:Z"},
      {"DCX B vers FFFFH", " DCX B\n HLT", "", "B=FF C=FF F:K"},
      {"DCX H vers FFFFH", " DCX H\n HLT", "H=00 L=00 F:K,AC", "H=FF L=FF F:K,AC"},
      {"DCX SP vers FFFFH", " DCX SP\n HLT", "SP=0000 F:P", "SP=FFFF F:K,P"},
      {"DCX SP ailleurs", " DCX SP\n HLT", "F:K", "SP=EFFF F:"},
  });
}

}  // namespace
}  // namespace korv::test
