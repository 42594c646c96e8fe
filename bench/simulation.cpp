// Measures the 8085 simulator's core on a program of the kind that CPU
// exercisers spend their time in: a bit-by-bit CRC over memory (rotations,
// 16-bit additions, exclusive or, conditional jumps, the stack), a
// shift-and-add multiplication called as a subroutine, and a block copy.
// Prints instructions and T-states per second and the ratio to a real 8085
// at 3.072 MHz, best of several runs (in the thread's processor time), then
// the same with a periodic interrupt that the program keeps masked, which
// cuts the run at each of its periods (the cost of the interrupts' clock),
// then the same program on the 8080, and the time of a test file's 1,000
// cases of the multiplication, each from a fresh load of the program:
//   korvasm-mesure-sim [SECONDES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <ctime>

#include "assemblage/assemblage.h"
#include "execution/essais.h"
#include "simulation/session.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Programme = R"(; Charge de mesure du simulateur.
	ORG	0
DEBUT	LXI	SP,0FF00H
TOUR	LXI	H,0
	LXI	B,2000H
	CALL	CRC16
	XCHG
	SHLD	RESULTAT
	LXI	D,1234H
	MVI	A,64
MULT	PUSH	PSW
	CALL	MULTIPLIE
	POP	PSW
	DCR	A
	JNZ	MULT
	LXI	H,0
	LXI	D,8000H
	LXI	B,1000H
	CALL	COPIE
	LDA	TOURS
	DCR	A
	STA	TOURS
	JNZ	TOUR
	HLT

; CRC-16 (polynôme 1021H) de BC octets depuis HL, résultat dans DE.
CRC16	LXI	D,0FFFFH
OCTET	MOV	A,M
	XRA	D
	MOV	D,A
	PUSH	B
	MVI	B,8
BIT	XCHG
	DAD	H
	XCHG
	JNC	SUIVANT
	MOV	A,D
	XRI	10H
	MOV	D,A
	MOV	A,E
	XRI	21H
	MOV	E,A
SUIVANT	DCR	B
	JNZ	BIT
	POP	B
	INX	H
	DCX	B
	MOV	A,B
	ORA	C
	JNZ	OCTET
	RET

; HL = DE * A (8 bits), par décalages et additions.
MULTIPLIE	LXI	H,0
	MVI	C,8
MBIT	DAD	H
	RAL
	JNC	MSUITE
	DAD	D
MSUITE	DCR	C
	JNZ	MBIT
	RET

; Copie de BC octets de HL vers DE.
COPIE	MOV	A,M
	STAX	D
	INX	H
	INX	D
	DCX	B
	MOV	A,B
	ORA	C
	JNZ	COPIE
	RET

TOURS	DB	0
RESULTAT	DW	0
)";

class Proprietaire : public korv::IProprietaire {
 public:
  explicit Proprietaire(fs::path dossier) : dossier_(std::move(dossier)) {}
  std::string Destination() override { return (dossier_ / "charge.bin").string(); }
  std::vector<std::string> Sources() override { return {(dossier_ / "charge.asm").string()}; }
  std::string CheminSources() override { return ""; }
  std::string CheminInclus() override { return ""; }
  void MessageAjoute(const korv::EntreeMessage& m) override {
    if (m.Erreur) std::fprintf(stderr, "%s\n", m.Texte.c_str());
  }
  void RafraichitStatut(int) override {}

 private:
  fs::path dossier_;
};

// The thread's processor time: other programs running on the machine slow
// the clock on the wall, not this.
double TempsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr std::uint64_t PeriodeMasquee = 64;

struct Mesure {
  double InstructionsParSeconde = 0;
  double EtatsParInstruction = 0;
  std::uint64_t Instructions = 0;
  std::uint64_t Etats = 0;
  int Essais = 0;
};

// The best of the runs made in that many seconds on that processor; with a
// period, RST 5.5 raised every period T-states (masked from the reset on);
// with historique, the steps kept as the debugger keeps them.
Mesure Chronometre(const std::vector<std::uint8_t>& code, double secondes, std::uint64_t periode,
                   korv::ModeleProcesseur modele = korv::ModeleProcesseur::I8085, std::size_t historique = 0) {
  korv::TSession session;
  session.Cpu.Modele = modele;
  session.GardeHistorique(historique);
  session.Charge(code.data(), code.size(), 0);
  if (periode) session.ProgrammeInterruption({korv::Ligne55, 0xFF, periode, periode});
  Mesure m;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
  do {
    session.Demarre(0);
    const double t0 = TempsProcesseur();
    const korv::RaisonArret raison = session.Execute();
    const double duree = TempsProcesseur() - t0;
    if (raison != korv::RaisonArret::Halte) std::exit(1);
    const double ips = static_cast<double>(session.Cpu.Instructions) / duree;
    if (ips > m.InstructionsParSeconde) {
      m.InstructionsParSeconde = ips;
      m.EtatsParInstruction = static_cast<double>(session.Cpu.Etats) / static_cast<double>(session.Cpu.Instructions);
    }
    m.Instructions = session.Cpu.Instructions;
    m.Etats = session.Cpu.Etats;
    ++m.Essais;
  } while (std::chrono::steady_clock::now() < fin);
  return m;
}

// 1,000 cases of MULTIPLIE (HL = DE * A), read from a test file's text and
// run; prints the best time of several rounds. False when one fails.
bool MesureEssais(const korv::TProgramme& programme) {
  std::vector<std::string> lignes = {"[MULTIPLIE]", "Appel = MULTIPLIE", "Registres = SP=0FF00H"};
  for (unsigned k = 0; k < 1000; ++k) {
    const unsigned a = k % 256, de = (k * 37) & 0xFFFF;
    lignes.push_back("Cas = A=" + std::to_string(a) + " DE=" + std::to_string(de) +
                     " -> HL=" + std::to_string((a * de) & 0xFFFF));
  }
  double meilleur = 1e9;
  std::uint64_t etats = 0;
  for (int tour = 0; tour < 5; ++tour) {
    const double t0 = TempsProcesseur();
    std::vector<korv::TEssai> essais;
    std::string message;
    if (!korv::LitLignesEssais(lignes, "mesure.essais", programme.Symboles, essais, message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return false;
    }
    etats = 0;
    for (const korv::TEssai& e : essais) {
      const korv::TResultatEssai r = korv::ExecuteEssai(programme, {}, e);
      if (!r.Reussi) {
        std::fprintf(stderr, "%s\n", korv::LigneResultat(e, r).c_str());
        return false;
      }
      etats += r.Etats;
    }
    meilleur = std::min(meilleur, TempsProcesseur() - t0);
  }
  std::printf("Essais\n1000 cas de MULTIPLIE (%llu états T en tout), lus et exécutés en %.1f ms\n",
              static_cast<unsigned long long>(etats), meilleur * 1e3);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const double secondes = argc > 1 ? std::atof(argv[1]) : 2.0;
  const fs::path dossier = fs::temp_directory_path() / ("korvasm-mesure-sim-" + std::to_string(getpid()));
  fs::create_directories(dossier);
  std::ofstream(dossier / "charge.asm") << Programme;
  Proprietaire proprietaire(dossier);
  korv::TContexteAsm ctx(proprietaire);
  korv::TProgramme programme;
  std::string message;
  const korv::IssueChargement issue = korv::AssembleProgramme(ctx, "charge", programme, message);
  fs::remove_all(dossier);
  if (issue != korv::IssueChargement::Charge || programme.Blocs.size() != 1) return 1;
  const std::vector<std::uint8_t>& code = programme.Blocs.front().Octets;

  const Mesure libre = Chronometre(code, secondes / 2, 0);
  const Mesure periodique = Chronometre(code, secondes / 2, PeriodeMasquee);
  const Mesure i8080 = Chronometre(code, secondes / 2, 0, korv::ModeleProcesseur::I8080);
  const Mesure debogage = Chronometre(code, secondes / 2, 0, korv::ModeleProcesseur::I8085, 100000);
  std::printf("Programme : %llu instructions, %llu états T (%.2f par instruction), %d essais\n",
              static_cast<unsigned long long>(libre.Instructions), static_cast<unsigned long long>(libre.Etats),
              libre.EtatsParInstruction, libre.Essais);
  std::printf("Instructions par seconde : %.1f millions\n", libre.InstructionsParSeconde / 1e6);
  const double etatsParSeconde = libre.InstructionsParSeconde * libre.EtatsParInstruction;
  std::printf("États T par seconde : %.1f millions\n", etatsParSeconde / 1e6);
  std::printf("Rapport au temps réel à 3,072 MHz : %.1f fois plus rapide\n", etatsParSeconde / 3.072e6);
  std::printf("Avec RST 5.5 masquée levée tous les %llu états T : %.1f millions d'instructions par seconde (%.0f %%)\n",
              static_cast<unsigned long long>(PeriodeMasquee), periodique.InstructionsParSeconde / 1e6,
              100 * periodique.InstructionsParSeconde / libre.InstructionsParSeconde);
  const double etats8080 = i8080.InstructionsParSeconde * i8080.EtatsParInstruction;
  std::printf("Sur le 8080 : %.1f millions d'instructions par seconde, %.1f millions d'états T (%.1f fois "
              "le temps réel d'un 8080 à 3,072 MHz)\n",
              i8080.InstructionsParSeconde / 1e6, etats8080 / 1e6, etats8080 / 3.072e6);
  std::printf("Sous le débogueur (historique de 100 000 pas) : %.1f millions d'instructions par seconde "
              "(%.0f %%)\n",
              debogage.InstructionsParSeconde / 1e6, 100 * debogage.InstructionsParSeconde / libre.InstructionsParSeconde);
  return MesureEssais(programme) ? 0 : 1;
}
