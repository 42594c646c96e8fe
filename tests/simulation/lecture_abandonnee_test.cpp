// A console that gives up a read (IConsole::Abandon): the run stops before
// the IN of the console port, or before the CP/M read at 0005H, as if the
// read had not begun, and resuming reads again.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "simulation/historique.h"
#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

constexpr std::uint8_t PortConsole = 0x10;

// Gives the keys queued; with none, gives up the read after asking the run
// to stop, as the window's pause does.
class ConsoleAbandon : public IConsole {
 public:
  TSession* Session = nullptr;
  std::deque<int> Touches;
  std::string Sortie;
  int Lectures = 0;
  void Ecrit(std::uint8_t caractere) override { Sortie += static_cast<char>(caractere); }
  int Lit() override {
    ++Lectures;
    if (Touches.empty()) {
      if (Session) Session->DemandeArret();
      return Abandon;
    }
    const int c = Touches.front();
    Touches.pop_front();
    return c;
  }
  bool Pret() override { return !Touches.empty(); }
};

// MVI A (7 T-states), IN (10), MOV B,A (4), HLT (5).
constexpr const char* LecturePort = " MVI A,55H\n IN 10H\n MOV B,A\n HLT";
constexpr std::uint16_t AdresseIn = OrgProgramme + 2;

struct LectureAuPort {
  explicit LectureAuPort(bool historique) : p(LecturePort, "F=D5") {
    console.Session = &p.S;
    p.S.BrancheConsole(PortConsole, &console);
    if (historique) p.S.GardeHistorique(100);
  }
  TProgrammeSimule p;
  ConsoleAbandon console;
};

TEST(LectureAbandonnee, AtTheConsolePortTheInIsUndone) {
  for (bool historique : {false, true}) {
    SCOPED_TRACE(historique ? "historique gardé" : "sans historique");
    LectureAuPort l(historique);
    TSession& s = l.p.S;
    EXPECT_EQ(s.Execute(100000), RaisonArret::Interrompue);
    EXPECT_TRUE(s.LectureAbandonnee());
    EXPECT_EQ(l.console.Lectures, 1);
    // As before the IN: PC on it, A and the flags kept, only MVI counted.
    EXPECT_EQ(s.Cpu.Reg.PC, AdresseIn);
    EXPECT_EQ(s.Cpu.Reg[RegA], 0x55);
    EXPECT_EQ(s.Cpu.Reg[RegF], 0xD5);
    EXPECT_EQ(s.Cpu.Etats, 7u);
    EXPECT_EQ(s.Cpu.Instructions, 1u);
    if (historique) {
      // Only the step that ran is kept: the MVI.
      ASSERT_NE(s.Historique(), nullptr);
      EXPECT_EQ(s.Historique()->Nombre(), 1u);
      EXPECT_EQ(s.Historique()->RegistresAvantDernier()->PC, OrgProgramme);
    }
    // Again without a key: the same stop, nothing more counted.
    EXPECT_EQ(s.Pas(), RaisonArret::Interrompue);
    EXPECT_EQ(s.Cpu.Reg.PC, AdresseIn);
    EXPECT_EQ(s.Cpu.Instructions, 1u);
    // A key typed: the IN reads it, the run goes on to the HLT.
    l.console.Touches.push_back('k');
    EXPECT_EQ(s.Execute(100000), RaisonArret::Halte);
    EXPECT_FALSE(s.LectureAbandonnee());
    EXPECT_EQ(s.Cpu.Reg[RegA], 'k');
    EXPECT_EQ(s.Cpu.Reg[RegB], 'k');
    EXPECT_EQ(s.Cpu.Etats, 7u + 10u + 4u + 5u);
    EXPECT_EQ(s.Cpu.Instructions, 4u);
    if (historique) {
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.Recule());
      EXPECT_EQ(s.Cpu.Reg.PC, OrgProgramme);
      EXPECT_EQ(s.Cpu.Etats, 0u);
      EXPECT_FALSE(s.Recule());
    }
  }
}

// The run stopped at the IN ends as the one that found the key there at once.
TEST(LectureAbandonnee, ResumingEndsAsARunThatWasNeverStopped) {
  LectureAuPort arretee(true), directe(true);
  directe.console.Touches.push_back('z');
  ASSERT_EQ(directe.p.S.Execute(100000), RaisonArret::Halte);
  ASSERT_EQ(arretee.p.S.Execute(100000), RaisonArret::Interrompue);
  arretee.console.Touches.push_back('z');
  ASSERT_EQ(arretee.p.S.Execute(100000), RaisonArret::Halte);
  EXPECT_EQ(arretee.p.S.Cpu.Reg, directe.p.S.Cpu.Reg);
  EXPECT_EQ(arretee.p.S.Cpu.Etats, directe.p.S.Cpu.Etats);
  EXPECT_EQ(arretee.p.S.Cpu.Instructions, directe.p.S.Cpu.Instructions);
  EXPECT_EQ(arretee.p.S.Historique()->Nombre(), directe.p.S.Historique()->Nombre());
}

// The end of the input is not a read given up: IN reads 00H and goes on.
TEST(LectureAbandonnee, TheEndOfTheInputStillReadsZero) {
  LectureAuPort l(false);
  l.console.Touches.push_back(-1);
  EXPECT_EQ(l.p.S.Execute(100000), RaisonArret::Halte);
  EXPECT_FALSE(l.p.S.LectureAbandonnee());
  EXPECT_EQ(l.p.S.Cpu.Reg[RegB], 0x00);
}

// CP/M function 1 given up: the call is not served, PC stays at 0005H with
// the return address on the stack; resuming serves it.
TEST(LectureAbandonnee, ACpmReadIsNotServed) {
  // MVI C (7), CALL (18), then MOV B,A and the RET that ends the program.
  const std::vector<std::uint8_t> image = Assemble(" MVI C,01H\n CALL 0005H\n MOV B,A\n RET", AdresseCpm);
  TSession s;
  ConsoleAbandon console;
  console.Session = &s;
  s.Charge(image.data(), image.size(), AdresseCpm);
  s.Demarre(AdresseCpm);
  s.PrepareCpm(&console);
  s.Cpu.Reg[RegA] = 0x33;
  for (int fois = 0; fois < 2; ++fois) {
    EXPECT_EQ(s.Execute(100000), RaisonArret::Interrompue);
    EXPECT_TRUE(s.LectureAbandonnee());
    EXPECT_EQ(s.Cpu.Reg.PC, 0x0005);
    EXPECT_EQ(s.Cpu.Reg.SP, HautMemoireCpm - 4);
    EXPECT_EQ(s.Cpu.Reg[RegA], 0x33);
    EXPECT_EQ(s.Cpu.Etats, 7u + 18u);
    EXPECT_EQ(s.Cpu.Instructions, 2u);
    EXPECT_TRUE(console.Sortie.empty());
  }
  EXPECT_EQ(console.Lectures, 2);
  console.Touches.push_back('q');
  EXPECT_EQ(s.Execute(100000), RaisonArret::FinCpm);
  EXPECT_EQ(s.Cpu.Reg[RegB], 'q');
  EXPECT_EQ(console.Sortie, "q");  // function 1 echoes the key
  EXPECT_EQ(console.Lectures, 3);
}

}  // namespace
}  // namespace korv::test
