// Read-only memory, input ports and the journal of outputs.
#include <gtest/gtest.h>

#include <vector>

#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

// Writes into read-only memory are dropped, each address reported once, and
// the run goes on; a byte next to the range is written as usual.
TEST(SimulationMemoire, WritesToReadOnlyMemoryAreIgnoredAndReportedOnce) {
  TProgrammeSimule p(
      " LXI H,2000H\n MVI M,55H\n MVI M,66H\n INX H\n MOV M,A\n INX H\n MOV M,A\n"
      " PUSH B\n STA 3000H\n HLT",
      "A=11 B=22 C=33 [2000]=AA [2001]=BB SP=2100");
  p.S.AjouteMemoireMorte(0x2000, 0x2001);
  p.S.AjouteMemoireMorte(0x20FE, 0x20FF);
  p.VerifieFin("H=20 L=02 [2002]=11 [3000]=11 SP=20FE T=86 N=10");
  EXPECT_EQ(p.S.Machine.EcrituresRefusees, (std::vector<std::uint16_t>{0x2000, 0x2001, 0x20FF, 0x20FE}));
}

// A restart forgets what the run left besides memory: a write refused in the
// run before is reported again, the ports' outputs and log start empty; the
// read-only ranges and the values set for IN stay.
TEST(SimulationMemoire, ARestartForgetsTheRunsRecordsAndKeepsTheMachinesSettings) {
  TProgrammeSimule p(" IN 20H\n OUT 30H\n STA 2000H\n HLT", "[2000]=AA");
  p.S.AjouteMemoireMorte(0x2000, 0x2000);
  p.S.Machine.ValeursEntree[0x20] = 0x5A;
  for (int tour = 0; tour < 2; ++tour) {
    SCOPED_TRACE(tour);
    p.S.Demarre(OrgProgramme);
    EXPECT_TRUE(p.S.Machine.EcrituresRefusees.empty());
    EXPECT_FALSE(p.S.Machine.PortsEcrits[0x30]);
    EXPECT_EQ(p.S.Machine.DernieresSorties[0x30], 0);
    EXPECT_EQ(p.S.Machine.CptSorties, 0u);
    ASSERT_EQ(p.S.Execute(1000), RaisonArret::Halte);
    EXPECT_EQ(p.S.Cpu.Reg[RegA], 0x5A);
    EXPECT_EQ(p.S.Machine.Memoire[0x2000], 0xAA);
    EXPECT_EQ(p.S.Machine.EcrituresRefusees, std::vector<std::uint16_t>{0x2000});
    EXPECT_EQ(p.S.Machine.DernieresSorties[0x30], 0x5A);
    EXPECT_EQ(p.S.Machine.JournalSorties.size(), 1u);
  }
}

TEST(SimulationMemoire, InReadsTheValueSetForItsPortOrFFH) {
  TProgrammeSimule p(" IN 10H\n MOV B,A\n IN 20H\n MOV C,A\n IN 0FFH\n HLT");
  p.S.Machine.ValeursEntree[0x20] = 0x5A;
  p.S.Machine.ValeursEntree[0xFF] = 0x00;
  p.VerifieFin("B=FF C=5A A=00 T=43 N=6");
}

TEST(SimulationMemoire, OutIsRecordedWithItsPortValueAndTime) {
  TProgrammeSimule p(" MVI A,41H\n OUT 80H\n MVI A,42H\n OUT 81H\n OUT 80H\n HLT");
  p.VerifieFin("A=42 T=49");
  const auto& j = p.S.Machine.JournalSorties;
  ASSERT_EQ(j.size(), 3u);
  const std::uint64_t etats[] = {7, 24, 34};
  const std::uint8_t ports[] = {0x80, 0x81, 0x80};
  const std::uint8_t valeurs[] = {0x41, 0x42, 0x42};
  for (std::size_t i = 0; i < j.size(); ++i) {
    EXPECT_EQ(j[i].Etats, etats[i]) << i;
    EXPECT_EQ(j[i].Port, ports[i]) << i;
    EXPECT_EQ(j[i].Valeur, valeurs[i]) << i;
  }
  EXPECT_EQ(p.S.Machine.CptSorties, 3u);
  EXPECT_EQ(p.S.Machine.DernieresSorties[0x80], 0x42);
  EXPECT_TRUE(p.S.Machine.PortsEcrits[0x81]);
  EXPECT_FALSE(p.S.Machine.PortsEcrits[0x82]);
}

}  // namespace
}  // namespace korv::test
