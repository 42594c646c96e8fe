// Programs under the CP/M conventions of PrepareCpm: loaded at 0100H, system
// calls through 0005H (function in C), a RET from the program or a jump to
// 0000H ending the run.
#include <gtest/gtest.h>

#include <string>

#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

class ConsoleTest : public IConsole {
 public:
  std::string Sortie;
  void Ecrit(std::uint8_t caractere) override { Sortie += static_cast<char>(caractere); }
  int Lit() override { return -1; }
  bool Pret() override { return false; }
};

struct ProgrammeCpm {
  explicit ProgrammeCpm(const std::string& source) {
    const std::vector<std::uint8_t> image = Assemble(source, AdresseCpm);
    S.Charge(image.data(), image.size(), AdresseCpm);
    S.Demarre(AdresseCpm);
    S.PrepareCpm(&Console);
  }
  TSession S;
  ConsoleTest Console;
};

TEST(SimulationCpm, PrintsThroughFunctionsNineAndTwoAndEndsOnRet) {
  ProgrammeCpm p(
      " MVI C,09H\n LXI D,TEXTE\n CALL 0005H\n MVI C,02H\n MVI E,21H\n CALL 0005H\n RET\n"
      "TEXTE DB 'Bonjour$ pas ceci$'");
  EXPECT_EQ(p.S.Execute(100000), RaisonArret::FinCpm);
  EXPECT_EQ(p.Console.Sortie, "Bonjour!");
  EXPECT_EQ(p.S.Cpu.Reg.PC, 0x0000);
  EXPECT_EQ(p.S.Cpu.Reg.SP, HautMemoireCpm);
}

TEST(SimulationCpm, FunctionZeroAndAJumpToZeroEndTheRun) {
  const char* const sources[] = {
      " MVI C,00H\n CALL 0005H\n MVI A,01H\n HLT",
      " JMP 0000H\n MVI A,01H\n HLT",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    ProgrammeCpm p(source);
    EXPECT_EQ(p.S.Execute(100000), RaisonArret::FinCpm);
    EXPECT_EQ(p.S.Cpu.Reg[RegA], 0);
  }
}

TEST(SimulationCpm, UnknownFunctionStopsWithItsNumberAndCaller) {
  ProgrammeCpm p(" NOP\n MVI C,63H\n CALL 0005H\n HLT");
  EXPECT_EQ(p.S.Execute(100000), RaisonArret::AppelInconnu);
  EXPECT_NE(p.S.Explication().find("fonction 99 (63H)"), std::string::npos) << p.S.Explication();
  EXPECT_NE(p.S.Explication().find("0103H"), std::string::npos) << p.S.Explication();
  EXPECT_TRUE(p.Console.Sortie.empty());
}

// At the end of the input, function 1 gives CP/M's end of text, 1AH, which
// no one typed: the console echoes nothing.
TEST(SimulationCpm, FunctionOneAtTheEndOfInputGives1AHAndEchoesNothing) {
  ProgrammeCpm p(" MVI C,01H\n CALL 0005H\n STA 0080H\n MVI C,02H\n MVI E,2EH\n CALL 0005H\n RET");
  EXPECT_EQ(p.S.Execute(100000), RaisonArret::FinCpm);
  EXPECT_EQ(p.S.Machine.Memoire[0x0080], 0x1A);
  EXPECT_EQ(p.Console.Sortie, ".");
}

// Each call served counts its T-states, function 9 for each character too,
// so that the run's limit bounds what a program writes through the system.
TEST(SimulationCpm, SystemCallsCountTStatesAndTheLimitBoundsFunctionNine) {
  {
    ProgrammeCpm p(" MVI C,09H\n LXI D,TEXTE\n CALL 0005H\n RET\nTEXTE DB 'abc$'");
    EXPECT_EQ(p.S.Execute(100000), RaisonArret::FinCpm);
    // MVI 7, LXI 10, CALL 18, the call, RET 10.
    EXPECT_EQ(p.S.Cpu.Etats, 7 + 10 + 18 + EtatsAppelCpm + 3 * EtatsCaractereCpm + 10);
    EXPECT_EQ(p.Console.Sortie, "abc");
  }
  {
    // A text without "$" written for ever, through a loop and through 64 Kio
    // of memory that holds no "$".
    ProgrammeCpm p("BOUCLE MVI C,09H\n LXI D,0\n CALL 0005H\n JMP BOUCLE");
    p.S.LimiteEtats = 100000;
    EXPECT_EQ(p.S.Execute(), RaisonArret::LimiteEtats);
    EXPECT_GE(p.S.Cpu.Etats, 100000u);
    EXPECT_LE(p.Console.Sortie.size(), 100000 / EtatsCaractereCpm);
    EXPECT_GE(p.Console.Sortie.size(), 100000 / EtatsCaractereCpm - 100);
  }
  {
    // A loop of calls that write nothing is bounded as well.
    ProgrammeCpm p("BOUCLE MVI C,0BH\n CALL 0005H\n JMP BOUCLE");
    p.S.LimiteEtats = 1000000;
    EXPECT_EQ(p.S.Execute(), RaisonArret::LimiteEtats);
    EXPECT_LT(p.S.Cpu.Instructions, 1000000 / (EtatsAppelCpm + 7 + 18 + 10) * 3 + 10);
  }
}

}  // namespace
}  // namespace korv::test
