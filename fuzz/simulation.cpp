// Fuzz target: random bytes run as a program for a bounded number of
// T-states. The first bytes choose the set-up (history, CP/M, read-only
// memory, a watched range, the console port, the 8080 or the 8085, two
// interrupts at set times);
// the rest is the program, at 0000H. With the history kept, stepping back to
// the start must give the starting state again, memory included; on the
// 8080, the flags' fixed bits must read 0, 0, 1; every instruction of the
// program also goes through the disassembler.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "simulation/desassembleur.h"
#include "simulation/session.h"

namespace {

class ConsoleMuette : public korv::IConsole {
 public:
  void Ecrit(std::uint8_t) override {}
  int Lit() override { return lus_++ < 4 ? 'A' + lus_ : -1; }
  bool Pret() override { return lus_ < 4; }

 private:
  int lus_ = 0;
};

constexpr std::size_t Entete = 12;
constexpr std::uint64_t Budget = 100000;
// Steps a run of Budget T-states may take: instructions of 4 T-states at
// least, and an interrupt every 1000 T-states at most for each of two lines.
constexpr std::size_t Pas = Budget / 4 + 2 * Budget / 1000 + 16;

std::uint16_t Mot(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  if (taille < Entete) return 0;
  const std::uint8_t options = donnees[0];
  korv::TSession session;
  ConsoleMuette console;
  const std::uint8_t* programme = donnees + Entete;
  const std::size_t longueur = std::min<std::size_t>(taille - Entete, 65536);
  if (options & 128) session.Cpu.Modele = korv::ModeleProcesseur::I8080;
  session.Charge(programme, longueur, 0);
  session.Demarre(0);
  if (options & 1) session.GardeHistorique(Pas);
  if (options & 2) session.PrepareCpm(&console);
  if (options & 4) session.AjouteMemoireMorte(Mot(donnees + 1), Mot(donnees + 1) | 0xFF);
  if (options & 8) session.Surveille(Mot(donnees + 3), Mot(donnees + 3), options & 16);
  if (options & 32) session.BrancheConsole(donnees[5], &console);
  static constexpr korv::LigneInterruption Lignes[] = {korv::LigneTRAP, korv::Ligne75, korv::Ligne65,
                                                      korv::Ligne55, korv::LigneINTR};
  for (int i = 0; i < 2; ++i) {
    const std::uint8_t* p = donnees + 6 + 3 * i;
    session.ProgrammeInterruption({Lignes[p[0] % 5], static_cast<std::uint8_t>(0xC7 | (p[0] & 0x38)),
                                   std::uint64_t{Mot(p + 1)} * 4, (p[0] & 0x40) ? 1000u + p[1] : 0u});
  }
  session.LimiteEtats = Budget;

  const korv::TRegistres depart = session.Cpu.Reg;
  const auto memoire = session.Machine.Memoire;
  korv::RaisonArret raison;
  int arrets = 0;
  do {
    raison = session.Execute();
  } while ((raison == korv::RaisonArret::PointArret || raison == korv::RaisonArret::Surveillance) &&
           ++arrets < 1000);
  if (session.Cpu.Etats > Budget + 64 && raison == korv::RaisonArret::LimiteEtats) std::abort();
  if ((options & 128) && (session.Cpu.Reg[korv::RegF] & 0x2A) != korv::DrapeauxFixes8080) std::abort();

  for (std::size_t a = 0; a < longueur; a += 3) {
    const std::array<std::uint8_t, 3> octets = {programme[a], a + 1 < longueur ? programme[a + 1] : std::uint8_t{0},
                                                a + 2 < longueur ? programme[a + 2] : std::uint8_t{0}};
    if (korv::Desassemble(octets, static_cast<std::uint16_t>(a)).Texte.empty()) std::abort();
  }

  if (options & 1) {
    while (session.Recule()) {
    }
    if (!(session.Cpu.Reg == depart) || session.Cpu.Etats != 0 || session.Cpu.Instructions != 0 ||
        session.Machine.Memoire != memoire)
      std::abort();
  }
  return 0;
}
