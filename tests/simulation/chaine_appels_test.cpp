// The call chain kept beside the history: calls taken and interrupts
// accepted push frames, returns drop them, stepping back puts them back, and
// a frame whose return word went from the stack is left out.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "simulation/historique.h"
#include "simulation/programme_simule.h"

namespace korv::test {
namespace {

// Each frame as "call>target".
std::string Chaine(const TSession& s) {
  std::string t;
  for (const TCadreAppel& c : s.Historique()->ChaineAppels(s.Cpu)) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%04X>%04X", c.Interruption ? "!" : "", c.Appel, c.Cible);
    t += (t.empty() ? "" : " ") + std::string(b);
  }
  return t;
}

// Steps to the HLT, the chain read after each step; then back, each step
// kept giving the chain it had.
std::vector<std::string> ParcourtEtRevient(TProgrammeSimule& p) {
  p.S.GardeHistorique(1000);
  std::vector<std::string> chaines{Chaine(p.S)};
  std::map<std::size_t, std::string> parPas{{0, chaines[0]}};
  RaisonArret r = RaisonArret::Aucune;
  for (int pas = 0; pas < 200 && r == RaisonArret::Aucune; ++pas) {
    r = p.S.Pas();
    chaines.push_back(Chaine(p.S));
    parPas[p.S.Historique()->Nombre()] = chaines.back();
  }
  EXPECT_EQ(r, RaisonArret::Halte);
  while (p.S.Recule()) {
    const std::size_t n = p.S.Historique()->Nombre();
    if (parPas.count(n)) EXPECT_EQ(Chaine(p.S), parPas[n]) << "au pas " << n;
  }
  EXPECT_EQ(Chaine(p.S), "");
  return chaines;
}

TEST(SimulationChaineAppels, CallsRstAndReturnsTakenPushAndDropFramesAndStepBackRestoresThem) {
  // 0100 CALL UN; 0103 HLT; UN=0104: CZ DEUX (not taken) ; 0107 CNZ DEUX;
  // 010A RET; DEUX=010B: RST 1 (0008: RNZ) ; 010C RZ (not taken); 010D RET.
  TProgrammeSimule p(
      " CALL UN\n HLT\nUN: CZ DEUX\n CNZ DEUX\n RET\nDEUX: RST 1\n RZ\n RET",
      "[0008]=C0 F:");
  const std::vector<std::string> chaines = ParcourtEtRevient(p);
  const std::vector<std::string> attendues = {
      "",                                    // CALL UN
      "0100>0104",                           // CZ DEUX, not taken
      "0100>0104",                           // CNZ DEUX
      "0100>0104 0107>010B",                 // RST 1
      "0100>0104 0107>010B 010B>0008",       // RNZ taken
      "0100>0104 0107>010B",                 // RZ not taken
      "0100>0104 0107>010B",                 // RET
      "0100>0104",                           // RET
      "",                                    // HLT
      ""};
  EXPECT_EQ(chaines, attendues);
}

TEST(SimulationChaineAppels, AFrameWhoseReturnWordWasReplacedIsLeftOutAndPushIsNoFrame) {
  // UN pushes a word (no frame), drops it, then replaces its own return
  // word: the frame is left out, though the stack pointer is where it was.
  TProgrammeSimule p(" CALL UN\n HLT\nUN: PUSH B\n POP B\n POP H\n LXI H,0103H\n PUSH D\n PUSH H\n RET",
                     "D=12 E=34");
  const std::vector<std::string> chaines = ParcourtEtRevient(p);
  ASSERT_EQ(chaines.size(), 10u);
  EXPECT_EQ(chaines[1], "0100>0104");  // in UN
  EXPECT_EQ(chaines[2], "0100>0104");  // PUSH B pushed no frame
  EXPECT_EQ(chaines[3], "0100>0104");
  EXPECT_EQ(chaines[4], "");           // POP H took the return word
  EXPECT_EQ(chaines[6], "");           // PUSH D: 1234H where it was
  EXPECT_EQ(chaines[7], "");
  EXPECT_EQ(chaines[8], "");
}

TEST(SimulationChaineAppels, AnInterruptAcceptedIsAFrameNamedByItsVector) {
  // RST 6.5 at 0034H: INX H then RET; unmasked and enabled, raised at T=30.
  TProgrammeSimule p(" MVI A,0DH\n SIM\n EI\n CALL UN\n HLT\nUN: NOP\n NOP\n NOP\n NOP\n NOP\n NOP\n RET",
                     "[0034]=23 [0035]=C9");
  p.S.ProgrammeInterruption({Ligne65, 0xFF, 30, 0});
  const std::vector<std::string> chaines = ParcourtEtRevient(p);
  bool vue = false;
  for (const std::string& c : chaines) {
    if (c.find('!') == std::string::npos) continue;
    vue = true;
    EXPECT_EQ(c.substr(0, 10), "0104>0108 ");
    EXPECT_EQ(c.substr(c.size() - 5), ">0034");
  }
  EXPECT_TRUE(vue);
  EXPECT_EQ(chaines.back(), "");
}

TEST(SimulationChaineAppels, FollowsARunAtFullSpeedPastTheDepthOfTheHistory) {
  // A routine called once, then a loop much longer than the history kept.
  TProgrammeSimule p(" CALL UN\n HLT\nUN: LXI B,0\nBOUCLE: DCX B\n MOV A,B\n ORA C\n JNZ BOUCLE\n HLT");
  p.S.GardeHistorique(100);
  ASSERT_EQ(p.S.Execute(10000000), RaisonArret::Halte);
  EXPECT_EQ(Chaine(p.S), "0100>0104");
}

}  // namespace
}  // namespace korv::test
