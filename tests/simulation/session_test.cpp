// The session's stops: breakpoints, watched addresses, the T-state limit,
// and stepping back through the history to the start.
#include <gtest/gtest.h>

#include <map>

#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

// MVI B,3 at 0100H, the loop's DCR B at 0102H, JNZ at 0103H, HLT at 0106H.
const char* const Boucle = " MVI B,03H\nBOUCLE DCR B\n JNZ BOUCLE\n HLT";

TEST(SimulationSession, BreakpointStopsBeforeTheInstructionAndResumingRunsIt) {
  TProgrammeSimule p(Boucle);
  p.S.AjouteArret(0x0102);
  struct Arret {
    RaisonArret raison;
    const char* etat;
  };
  const Arret arrets[] = {
      {RaisonArret::PointArret, "B=03 PC=0102 T=7 N=1"},
      {RaisonArret::PointArret, "B=02 F:AC PC=0102 T=21 N=3"},
      {RaisonArret::PointArret, "B=01 F:AC PC=0102 T=35 N=5"},
      {RaisonArret::Halte, "B=00 PC=0107 F:Z,AC,P T=51 N=8"},
  };
  for (const auto& a : arrets) {
    SCOPED_TRACE(a.etat);
    EXPECT_EQ(p.S.Execute(1000), a.raison);
    p.Compare(a.etat);
  }
}

TEST(SimulationSession, BreakpointOnTheEntryStopsBeforeAnything) {
  TProgrammeSimule p(Boucle);
  p.S.AjouteArret(0x0100);
  EXPECT_EQ(p.S.Execute(1000), RaisonArret::PointArret);
  p.Compare("PC=0100 T=0 N=0");
  p.S.RetireArret(0x0100);
  p.VerifieFin("B=00 F:Z,AC,P T=51 N=8");
}

// LXI H,2000H; MOV A,M (reads 2000H); MVI M,05H (writes it); MVI B,01H; HLT.
const char* const Acces = " LXI H,2000H\n MOV A,M\n MVI M,05H\n MVI B,01H\n HLT";

TEST(SimulationSession, WatchStopsAfterTheInstructionThatTouchesTheRange) {
  struct Cas {
    bool lecture;
    std::vector<std::pair<const char*, bool>> arrets;  // state at each stop, write or read
  };
  const Cas table[] = {
      {false, {{"H=20 L=00 [2000]=05 A=09 PC=0106 T=27 N=3", true}}},
      {true,
       {{"H=20 L=00 A=09 PC=0104 T=17 N=2", false}, {"H=20 L=00 [2000]=05 A=09 PC=0106 T=27 N=3", true}}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.lecture ? "lecture et écriture" : "écriture");
    TProgrammeSimule p(Acces, "[2000]=09");
    p.S.Surveille(0x2000, 0x2000, c.lecture);
    p.S.Surveille(0x2002, 0x2010, true);
    for (const auto& [etat, ecriture] : c.arrets) {
      EXPECT_EQ(p.S.Execute(1000), RaisonArret::Surveillance);
      p.Compare(etat);
      ASSERT_EQ(p.S.Machine.AccesSurveilles.size(), 1u);
      EXPECT_EQ(p.S.Machine.AccesSurveilles[0].Adresse, 0x2000);
      EXPECT_EQ(p.S.Machine.AccesSurveilles[0].Ecriture, ecriture);
    }
    p.VerifieFin("H=20 L=00 [2000]=05 A=09 B=01 T=39 N=5");
  }
}

// JMP to itself, 10 T-states each: the run stops at the first instruction
// boundary at or past the limit.
TEST(SimulationSession, StateLimitStopsTheRun) {
  const std::pair<std::uint64_t, const char*> cas[] = {{100, "T=100 N=10"}, {95, "T=100 N=10"}, {0, "T=0 N=0"}};
  for (const auto& [limite, etat] : cas) {
    SCOPED_TRACE(limite);
    TProgrammeSimule p("BOUCLE JMP BOUCLE");
    p.S.LimiteEtats = limite;
    EXPECT_EQ(p.S.Execute(), RaisonArret::LimiteEtats);
    p.Compare(etat);
  }
}

// A run that writes memory, pushes, sends to a port and takes RST 5.5 (at
// T=30, while MVI M runs), stepped back to the start one step at a time.
TEST(SimulationSession, SteppingBackRestoresEverythingAsAtTheStart) {
  TProgrammeSimule p(" MVI A,08H\n SIM\n EI\n LXI H,2000H\n MVI M,11H\n PUSH H\n OUT 40H\n NOP\n HLT",
                     "[002C]=36 [002D]=22 [002E]=FB [002F]=C9 F:CY [2000]=99");
  p.S.ProgrammeInterruption({Ligne55, 0xFF, 30, 0});
  p.S.GardeHistorique(100);
  const TInterruptions intDebut = p.S.Cpu.Int;
  ASSERT_EQ(p.S.Execute(1000), RaisonArret::Halte);
  p.Compare("A=08 H=20 L=00 [2000]=22 [EFFF]=20 [EFFE]=00 SP=EFFE T=102 N=12");
  ASSERT_EQ(p.S.Machine.JournalSorties.size(), 1u);

  int pas = 0;
  while (p.S.Recule()) ++pas;
  EXPECT_EQ(pas, 13);  // twelve instructions and the interrupt
  EXPECT_EQ(p.S.Cpu.Reg, p.RegDebut);
  EXPECT_EQ(p.S.Cpu.Int, intDebut);
  EXPECT_FALSE(p.S.Cpu.Halte);
  EXPECT_EQ(p.S.Cpu.Etats, 0u);
  EXPECT_EQ(p.S.Cpu.Instructions, 0u);
  EXPECT_TRUE(p.S.Machine.Memoire == p.MemoireDebut);
  p.Compare("T=0 N=0 PC=0100");
  EXPECT_TRUE(p.S.Machine.JournalSorties.empty());
  EXPECT_EQ(p.S.Machine.CptSorties, 0u);
  EXPECT_FALSE(p.S.Machine.PortsEcrits[0x40]);
  EXPECT_EQ(p.S.Machine.DernieresSorties[0x40], 0);

  // Run again from there: the interrupt comes back at the same time.
  ASSERT_EQ(p.S.Execute(1000), RaisonArret::Halte);
  p.Compare("A=08 H=20 L=00 [2000]=22 [EFFF]=20 [EFFE]=00 SP=EFFE T=102 N=12");
}

// Each step back gives the processor's state, interrupt state, halt and
// counters included, exactly as it was at that point of the run.
TEST(SimulationSession, EachStepBackGivesTheStateAsItWasThen) {
  TProgrammeSimule p(" MVI A,0DH\n SIM\n EI\n LXI H,2000H\n INX H\n INX H\n DCR A\n HLT",
                     "[0034]=3C [0035]=FB [0036]=C9 F:CY");
  p.S.ProgrammeInterruption({Ligne65, 0xFF, 30, 0});
  p.S.GardeHistorique(100);
  std::map<std::size_t, TEtatProcesseur> etats = {{0, p.S.Cpu.Etat()}};
  RaisonArret r = RaisonArret::Aucune;
  for (int pas = 0; pas < 20 && r == RaisonArret::Aucune; ++pas) {
    r = p.S.Pas();
    etats[p.S.Historique()->Nombre()] = p.S.Cpu.Etat();
  }
  ASSERT_EQ(r, RaisonArret::Halte);
  p.Compare("A=0D H=20 L=02 F:AC,CY [EFFF]=01 [EFFE]=08 T=76 N=11");
  ASSERT_EQ(p.S.Historique()->Nombre(), 12u);  // eleven instructions and the interrupt
  ASSERT_TRUE(p.S.Cpu.Halte);
  while (p.S.Recule()) {
    const std::size_t n = p.S.Historique()->Nombre();
    SCOPED_TRACE(n);
    if (etats.count(n)) EXPECT_TRUE(p.S.Cpu.Etat() == etats[n]);
  }
  EXPECT_TRUE(p.S.Cpu.Etat() == etats[0]);
}

// Stepping back halfway over a periodic interrupt: running on gives what the
// run gave the first time.
TEST(SimulationSession, SteppingBackRaisesProgrammedInterruptsAgain) {
  const char* const source = " MVI A,08H\n SIM\n EI\n LXI H,2000H\nBOUCLE MOV A,L\n CPI 3\n JNZ BOUCLE\n DI\n HLT";
  TProgrammeSimule p(source, "[003C]=36 [003D]=AA [003E]=23 [003F]=FB [0040]=C9");
  p.S.ProgrammeInterruption({Ligne75, 0xFF, 40, 100});
  p.S.GardeHistorique(1000);
  ASSERT_EQ(p.S.Execute(100000), RaisonArret::Halte);
  const TRegistres fin = p.S.Cpu.Reg;
  const auto etats = p.S.Cpu.Etats;
  const auto memoire = p.S.Machine.Memoire;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(p.S.Recule());
  ASSERT_EQ(p.S.Execute(100000), RaisonArret::Halte);
  EXPECT_EQ(p.S.Cpu.Reg, fin);
  EXPECT_EQ(p.S.Cpu.Etats, etats);
  EXPECT_TRUE(p.S.Machine.Memoire == memoire);
}

}  // namespace
}  // namespace korv::test
