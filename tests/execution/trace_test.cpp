// The trace of a run without symbols: one line per instruction, the state
// before it, and lines of their own for system calls and interrupts.
#include <gtest/gtest.h>

#include "execution/trace.h"
#include "socle/fichiers.h"

namespace korv::test {
namespace {

struct Trace {
  explicit Trace(std::vector<std::uint8_t> code, std::uint16_t adresse = 0) {
    session.Charge(code.data(), code.size(), adresse);
  }
  RaisonArret Lance(const TControleExecution& controle = {}, std::uint64_t limite = 0) {
    auto fichier = fs.CommenceEcriture("t.txt");
    TTrace trace(*fichier, nullptr, limite);
    const RaisonArret r = ExecuteProgramme(session, &trace, controle);
    std::string raison;
    EXPECT_TRUE(trace.Termine(raison)) << raison;
    lignes = DecoupeLignes(fs.Fichiers["t.txt"]);
    return r;
  }
  TSession session;
  SystemeFichiersMemoire fs;
  ListeLignes lignes;
};

TEST(Trace, OneLinePerInstructionWithTheStateBefore) {
  Trace t({0x3E, 0x80, 0x87, 0x76});  // MVI A,80H; ADD A; HLT
  t.session.Demarre(0);
  EXPECT_EQ(t.Lance(), RaisonArret::Halte);
  EXPECT_EQ(t.lignes, (ListeLignes{
                          "ADR   OCTETS    INSTRUCTION               A  B  C  D  E  H  L  SP    SZKAPVC  ÉTATS T",
                          "0000  3E 80     MVI A,80H                 00 00 00 00 00 00 00 0000  .......  0",
                          "0002  87        ADD A                     80 00 00 00 00 00 00 0000  .......  7",
                          "0003  76        HLT                       00 00 00 00 00 00 00 0000  .ZK.PVC  11",
                      }));
}

TEST(Trace, ACpmCallHasItsLineAndTheRunGoesOnAtItsReturn) {
  // MVI C,2; MVI E,'x'; CALL 5; MVI C,2; CALL 5; RET
  Trace t({0x0E, 0x02, 0x1E, 'x', 0xCD, 0x05, 0x00, 0x0E, 0x02, 0xCD, 0x05, 0x00, 0xC9}, 0x100);
  struct : IConsole {
    std::string texte;
    void Ecrit(std::uint8_t c) override { texte.push_back(static_cast<char>(c)); }
    int Lit() override { return -1; }
    bool Pret() override { return false; }
  } console;
  t.session.Demarre(0x100);
  t.session.PrepareCpm(&console);
  EXPECT_EQ(t.Lance(), RaisonArret::FinCpm);
  EXPECT_EQ(console.texte, "xx");
  ASSERT_EQ(t.lignes.size(), 9u);
  EXPECT_EQ(t.lignes[4], "----  appel système CP/M, fonction 02H  (états T : 32)");
  // The instruction after the return, with the state the call left and
  // the T-states it counts.
  EXPECT_TRUE(t.lignes[5].starts_with("0107  0E 02     MVI C,02H")) << t.lignes[5];
  EXPECT_TRUE(t.lignes[5].ends_with("FDFE  .......  " + std::to_string(32 + EtatsAppelCpm))) << t.lignes[5];
  EXPECT_TRUE(t.lignes[8].starts_with("010C  C9        RET")) << t.lignes[8];
}

TEST(Trace, AnAcceptedInterruptHasItsLine) {
  // 0000H: EI; JMP 0001H. TRAP at 20 T-states goes to 0024H: HLT.
  std::vector<std::uint8_t> code(0x25, 0);
  code[0] = 0xFB, code[1] = 0xC3, code[2] = 0x01, code[3] = 0x00, code[0x24] = 0x76;
  Trace t(code);
  t.session.ProgrammeInterruption({LigneTRAP, 0xFF, 20, 0});
  t.session.Demarre(0);
  t.session.Cpu.Reg.SP = 0x1000;
  EXPECT_EQ(t.Lance(), RaisonArret::Halte);
  ASSERT_GE(t.lignes.size(), 3u);
  EXPECT_EQ(t.lignes[t.lignes.size() - 2], "----  interruption acceptée : 0024H  (états T : 36)");
  EXPECT_TRUE(t.lignes.back().starts_with("0024  76        HLT")) << t.lignes.back();
}

TEST(Trace, AStopAskedEndsTheRunWithOrWithoutATrace) {
  Trace t({0xC3, 0x00, 0x00});  // JMP 0000H
  t.session.Demarre(0);
  volatile std::sig_atomic_t arret = 1;
  EXPECT_EQ(t.Lance({&arret, {}}), RaisonArret::Interrompue);
  EXPECT_EQ(t.lignes.size(), 1u);  // the header only
  EXPECT_EQ(ExecuteProgramme(t.session, nullptr, {&arret, {}}), RaisonArret::Interrompue);
  t.session.LimiteEtats = 1000;
  EXPECT_EQ(ExecuteProgramme(t.session, nullptr, {}), RaisonArret::LimiteEtats);
  EXPECT_GE(t.session.Cpu.Etats, 1000u);
}

// Past its limit the trace ends with a line that says so, every line before
// it whole, and the run goes on to its own end.
TEST(Trace, ATraceStopsAtItsLimitWithALineAndTheRunGoesOn) {
  for (std::uint64_t limite : {100u, 1000u, 4096u, 100000u}) {
    Trace t({0xC3, 0x00, 0x00});  // JMP 0000H
    t.session.Demarre(0);
    t.session.LimiteEtats = 100000;
    EXPECT_EQ(t.Lance({}, limite), RaisonArret::LimiteEtats) << limite;
    const std::string& texte = t.fs.Fichiers["t.txt"];
    ASSERT_FALSE(t.lignes.empty());
    const std::string& derniere = t.lignes.back();
    EXPECT_EQ(derniere.rfind("----  trace arrêtée : limite de " + std::to_string(limite) +
                                 " octets atteinte (--trace-max), l'exécution continue  (états T : ",
                             0),
              0u)
        << derniere;
    const std::size_t avant = texte.size() - derniere.size() - 1;
    EXPECT_LE(avant, limite);
    // Not one line more would have fitted.
    EXPECT_GT(avant + t.lignes[t.lignes.size() > 2 ? 1 : 0].size() + 1, limite) << limite;
    EXPECT_GE(t.session.Cpu.Etats, 100000u);
  }
  // Past the limit the run goes at full speed: a long one ends soon.
  Trace longue({0xC3, 0x00, 0x00});
  longue.session.Demarre(0);
  longue.session.LimiteEtats = 1'000'000'000;
  EXPECT_EQ(longue.Lance({}, 1000), RaisonArret::LimiteEtats);
  EXPECT_GE(longue.session.Cpu.Etats, 1'000'000'000u);
  // Without a limit, every instruction.
  Trace t({0xC3, 0x00, 0x00});
  t.session.Demarre(0);
  t.session.LimiteEtats = 1000;
  EXPECT_EQ(t.Lance(), RaisonArret::LimiteEtats);
  EXPECT_EQ(t.lignes.size(), 1u + 1000 / 10);
}

// A file that fails on every write.
class FichierPlein : public IFichierEnEcriture {
 public:
  void Ajoute(std::string_view) override { echec_ = "plus de place sur le disque"; }
  const std::string& Echec() const override { return echec_; }
  bool Termine(std::string& raison) override {
    raison = echec_;
    return echec_.empty();
  }

 private:
  std::string echec_;
};

TEST(Trace, AWriteErrorStopsTheRunAndATraceCutShortSaysSo) {
  Trace t({0xC3, 0x00, 0x00});  // JMP 0000H: never ends by itself
  t.session.Demarre(0);
  FichierPlein plein;
  TTrace trace(plein, nullptr);
  EXPECT_EQ(ExecuteProgramme(t.session, &trace, {}), RaisonArret::Interrompue);
  EXPECT_TRUE(trace.EnEchec());
  // One buffer of lines at most was run past the error.
  EXPECT_LT(t.session.Cpu.Instructions, 2000u);
  std::string raison;
  EXPECT_FALSE(trace.Termine(raison));
  EXPECT_EQ(raison, "plus de place sur le disque");

  auto fichier = t.fs.CommenceEcriture("c.txt");
  TTrace coupee(*fichier, nullptr);
  coupee.Instruction(t.session);
  coupee.Coupe(1234, "exécution interrompue");
  coupee.Instruction(t.session);
  EXPECT_TRUE(coupee.Termine(raison));
  const ListeLignes l = DecoupeLignes(t.fs.Fichiers["c.txt"]);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2], "----  trace coupée : exécution interrompue  (états T : 1234)");
}

}  // namespace
}  // namespace korv::test
