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

}  // namespace
}  // namespace korv::test
