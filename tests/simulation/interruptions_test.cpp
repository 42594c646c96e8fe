// The 8085's interrupts as Intel documents them: TRAP (0024H, not maskable),
// RST 7.5 (a latched edge, 003CH), RST 6.5 and 5.5 (levels, 0034H, 002CH),
// INTR with the RST n its device supplies; that order of priority; SIM, RIM,
// EI taking effect after the next instruction, and HLT.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

// An interrupt routine at its vector: MVI M,id; INX H; [EI;] RET, which
// records its id at HL and moves HL on (26 T-states, 30 with EI).
std::string Routine(unsigned vecteur, unsigned id, bool ei) {
  std::vector<unsigned> octets = {0x36, id, 0x23};
  if (ei) octets.push_back(0xFB);
  octets.push_back(0xC9);
  std::string r;
  char item[16];
  for (std::size_t i = 0; i < octets.size(); ++i) {
    std::snprintf(item, sizeof item, " [%04X]=%02X", static_cast<unsigned>(vecteur + i), octets[i]);
    r += item;
  }
  return r;
}

struct CasInterruption {
  const char* nom;
  const char* source;
  std::string avant;
  // Raised by LeveLigne before the run (TRAP and RST 7.5 lowered at once:
  // their request stays latched), with the RST n for INTR.
  std::vector<std::pair<LigneInterruption, std::uint8_t>> lignes;
  std::vector<TInterruptionProgrammee> programme;  // raised at their T-state
  const char* apres;
  bool sid = false;
  // The devices lower their level lines once served or masked.
  bool baisseAuService = true;
};

void VerifieInterruptions(const std::vector<CasInterruption>& table) {
  for (const auto& c : table) {
    SCOPED_TRACE(std::string(c.nom) + "\n" + c.source + "\navant :" + c.avant + "\naprès : " + c.apres);
    TProgrammeSimule p(c.source, "H=20 L=00 " + c.avant);
    p.S.Cpu.Int.SID = c.sid;
    p.S.Cpu.BaisseAuService = c.baisseAuService;
    for (const auto& [ligne, instruction] : c.lignes) {
      p.S.Cpu.LeveLigne(ligne, true, instruction);
      if (ligne == LigneTRAP || ligne == Ligne75) p.S.Cpu.LeveLigne(ligne, false);
    }
    for (const auto& i : c.programme) p.S.ProgrammeInterruption(i);
    p.VerifieFin(c.apres);
  }
}

// The main program of several cases: masks cleared with MSE, EI, one more
// instruction, HLT at 0105H.
const char* const Demasque = " MVI A,08H\n SIM\n EI\n NOP\n HLT";

TEST(SimulationInterruptions, EachSourceGoesToItsVector) {
  VerifieInterruptions({
      {"TRAP, interruptions interdites", " NOP\n HLT", Routine(0x24, 1, false), {{LigneTRAP, 0}}, {},
       "[2000]=01 L=01 [EFFF]=01 [EFFE]=00 T=47 N=5"},
      {"RST 7.5 verrouillée, verrou effacé à l'acceptation", Demasque, "[003C]=20 [003D]=C9",
       {{Ligne75, 0}}, {}, "A=00 [EFFF]=01 [EFFE]=05 T=50 N=7"},
      {"RST 6.5", Demasque, Routine(0x34, 3, false), {{Ligne65, 0}}, {},
       "A=08 [2000]=03 L=01 [EFFF]=01 [EFFE]=05 T=62 N=8"},
      {"RST 5.5", Demasque, Routine(0x2C, 4, false), {{Ligne55, 0}}, {},
       "A=08 [2000]=04 L=01 [EFFF]=01 [EFFE]=05 T=62 N=8"},
      {"INTR avec RST 5", " EI\n NOP\n HLT", Routine(0x28, 5, false), {{LigneINTR, 0xEF}}, {},
       "[2000]=05 L=01 [EFFF]=01 [EFFE]=02 T=51 N=6"},
      {"EI agit après l'instruction suivante", " EI\n MVI B,01H\n HLT", "[0038]=48 [0039]=C9",
       {{LigneINTR, 0xFF}}, {}, "B=01 C=01 [EFFF]=01 [EFFE]=03 T=42 N=5"},
  });
}

// All pending at once: TRAP, then RST 7.5, 6.5, 5.5 and INTR, each routine
// ending with EI; RET, after which the next one is accepted.
TEST(SimulationInterruptions, PendingInterruptsAreTakenInOrderOfPriority) {
  VerifieInterruptions({
      {"priorités", Demasque,
       Routine(0x24, 1, false) + Routine(0x3C, 2, true) + Routine(0x34, 3, true) +
           Routine(0x2C, 4, true) + Routine(0x08, 5, true),
       {{LigneINTR, 0xCF}, {Ligne55, 0}, {Ligne65, 0}, {Ligne75, 0}, {LigneTRAP, 0}}, {},
       "A=08 [2000]=01 [2001]=02 [2002]=03 [2003]=04 [2004]=05 L=05 [EFFF]=01 [EFFE]=05 T=230 N=24"},
  });
}

TEST(SimulationInterruptions, SimSetsMasksOnlyWithMseAndResetsTheLatch) {
  VerifieInterruptions({
      {"sans MSE, les masques restent", " MVI A,00H\n SIM\n EI\n NOP\n RIM\n HLT", "", {{Ligne55, 0}},
       {}, "A=1F T=28 N=6"},
      {"avec MSE, RST 5.5 démasquée seule", " MVI A,0EH\n SIM\n EI\n NOP\n HLT",
       Routine(0x2C, 4, false) + Routine(0x3C, 2, false), {{Ligne55, 0}, {Ligne75, 0}}, {},
       "A=0E [2000]=04 L=01 [EFFF]=01 [EFFE]=05"},
      {"R7.5 efface le verrou", " MVI A,10H\n SIM\n RIM\n HLT", "", {{Ligne75, 0}}, {}, "A=07 T=20"},
      {"sans R7.5, le verrou reste", " MVI A,00H\n SIM\n RIM\n HLT", "", {{Ligne75, 0}}, {}, "A=47"},
      {"le verrou se prend masqué", " RIM\n MOV B,A\n MVI A,0BH\n SIM\n EI\n NOP\n HLT",
       Routine(0x3C, 2, false), {{Ligne75, 0}}, {},
       "A=0B B=47 [2000]=02 L=01 [EFFF]=01 [EFFE]=07"},
  });
}

// Masking does not reach the pins: a level line held high while masked is
// shown pending by RIM and taken once unmasked (here after the SIM that
// unmasks it, EI having come two instructions before). A device that lowers
// its line when masked withdraws the request instead: RIM shows nothing
// pending and the interrupt is never taken.
TEST(SimulationInterruptions, AMaskedLevelLineStaysPendingUnlessItsDeviceLowersIt) {
  const char* const source = " SIM\n RIM\n MOV B,A\n EI\n MVI A,08H\n SIM\n NOP\n HLT";
  VerifieInterruptions({
      {"RST 6.5 tenue", source, "A=0A" + Routine(0x34, 3, false), {{Ligne65, 0}}, {},
       "A=08 B=22 [2000]=03 L=01 [EFFF]=01 [EFFE]=07 T=74 N=11", false, false},
      {"RST 5.5 tenue", source, "A=09" + Routine(0x2C, 4, false), {{Ligne55, 0}}, {},
       "A=08 B=11 [2000]=04 L=01 [EFFF]=01 [EFFE]=07 T=74 N=11", false, false},
      {"RST 6.5 baissée", source, "A=0A" + Routine(0x34, 3, false), {{Ligne65, 0}}, {},
       "A=08 B=02 T=36 N=8"},
      {"RST 5.5 baissée", source, "A=09" + Routine(0x2C, 4, false), {{Ligne55, 0}}, {},
       "A=08 B=01 T=36 N=8"},
  });
}

TEST(SimulationInterruptions, RimShowsSidPendingRequestsIEAndMasks) {
  VerifieInterruptions({
      {"disposition", " MVI A,0EH\n SIM\n RIM\n HLT", "", {{Ligne75, 0}},
       {{Ligne65, 0xFF, 11, 0}, {Ligne55, 0xFF, 11, 0}}, "A=F6 T=20", true},
      {"IE", " EI\n RIM\n HLT", "", {}, {}, "A=0F T=13"},
      {"masques à la remise à zéro", " RIM\n HLT", "", {}, {}, "A=07 T=9"},
      // The routine reads RIM twice: IE as before the TRAP, then as it is.
      {"après TRAP, IE mis avant", " EI\n NOP\n HLT", "[0024]=20 [0025]=47 [0026]=20 [0027]=C9",
       {}, {{LigneTRAP, 0xFF, 4, 0}}, "A=07 B=0F [EFFF]=01 [EFFE]=01 T=47 N=7"},
      {"après TRAP, IE clair avant", " EI\n NOP\n HLT", "[0024]=20 [0025]=47 [0026]=20 [0027]=C9",
       {{LigneTRAP, 0}}, {}, "A=07 B=07 [EFFF]=01 [EFFE]=00 T=47 N=7"},
  });
}

TEST(SimulationInterruptions, HaltWaitsForAnInterruptThatCanWakeIt) {
  VerifieInterruptions({
      {"réveillé par RST 5.5", " MVI A,08H\n SIM\n EI\n HLT\n MVI B,01H\n HLT", "[002C]=0E [002D]=02 [002E]=C9",
       {}, {{Ligne55, 0xFF, 100, 0}}, "A=08 B=01 C=02 [EFFF]=01 [EFFE]=05 T=141 N=8"},
      {"réveillé par TRAP, interruptions interdites", " DI\n HLT\n MVI B,01H\n HLT", "[0024]=C9",
       {}, {{LigneTRAP, 0xFF, 50, 0}}, "B=01 [EFFF]=01 [EFFE]=02 T=84 N=5"},
      {"interdites, rien ne réveille", " DI\n HLT\n MVI B,01H", "", {},
       {{LigneINTR, 0xFF, 50, 0}}, "T=9 N=2 PC=0102"},
      {"permises, RST 5.5 masquée", " EI\n HLT\n MVI B,01H", "", {},
       {{Ligne55, 0xFF, 50, 0}}, "T=9 N=2 PC=0102"},
  });
}

// A halt that lasts 10^12 T-states while a masked RST 7.5 comes at every
// one: the latch is set, the TRAP wakes the processor at its time, and the
// RST 7.5 comes next just after (time passes in one step, however many of
// its periods went by; one at a time, this run would last an hour).
TEST(SimulationInterruptions, ALongHaltPassesInOneStepWhateverThePeriods) {
  TProgrammeSimule p(" DI\n HLT\n MVI B,01H\n HLT", "[0024]=C9");
  constexpr std::uint64_t Reveil = 1000000000000;
  p.S.ProgrammeInterruption({Ligne75, 0xFF, 0, 1});
  p.S.ProgrammeInterruption({LigneTRAP, 0xFF, Reveil, 0});
  EXPECT_EQ(p.S.Execute(), RaisonArret::Halte);
  p.Compare("B=01 [EFFF]=01 [EFFE]=02 T=" + std::to_string(Reveil + 34) + " N=5");
  EXPECT_TRUE(p.S.Cpu.Int.Lignes & Ligne75);
  // One more period: the RST 7.5 raised again, a TRAP that comes once not.
  p.S.Cpu.Int.Lignes = 0;
  EXPECT_EQ(p.S.Execute(1), RaisonArret::Halte);
  EXPECT_EQ(p.S.Cpu.Int.Lignes, Ligne75);
}

TEST(SimulationInterruptions, SimSendsBit7ToSodOnlyWithSde) {
  const std::pair<const char*, bool> cas[] = {
      {" MVI A,0C0H\n SIM\n HLT", true},
      {" MVI A,80H\n SIM\n HLT", false},
      {" MVI A,0C0H\n SIM\n MVI A,40H\n SIM\n HLT", false},
      {" MVI A,0C0H\n SIM\n MVI A,0BFH\n SIM\n HLT", true},
  };
  for (const auto& [source, sod] : cas) {
    SCOPED_TRACE(source);
    TProgrammeSimule p(source);
    EXPECT_EQ(p.S.Execute(1000), RaisonArret::Halte);
    EXPECT_EQ(p.S.Cpu.Int.SOD, sod);
  }
}

TEST(SimulationInterruptions, ResetSetsTheMasksAndDisablesInterrupts) {
  TProgrammeSimule p(" EI\n MVI A,08H\n SIM\n HLT");
  ASSERT_EQ(p.S.Execute(1000), RaisonArret::Halte);
  ASSERT_EQ(p.S.Cpu.Int.Masques, 0);
  ASSERT_TRUE(p.S.Cpu.Int.IE);
  p.S.Demarre(OrgProgramme);
  EXPECT_EQ(p.S.Cpu.Int.Masques, 7);
  EXPECT_FALSE(p.S.Cpu.Int.IE);
  EXPECT_EQ(p.S.Cpu.LitRim(), 0x07);
}

}  // namespace
}  // namespace korv::test
