// Measures the 8085 simulator's core on a program of the kind that CPU
// exercisers spend their time in: a bit-by-bit CRC over memory (rotations,
// 16-bit additions, exclusive or, conditional jumps, the stack), a
// shift-and-add multiplication called as a subroutine, and a block copy.
// Prints, for the 8085 and then for the 8080, instructions and T-states per
// second and the ratio to the real chip at 3.072 MHz, best of several runs
// (in the thread's processor time), each processor for SECONDES seconds;
// then the time of a test file's 1,000 cases of the multiplication, each
// from a fresh load of the program:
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

// Runs the program on one processor for that many seconds and prints its
// figures; false when a run does not end on its HLT.
bool Mesure(korv::ModeleProcesseur modele, const std::uint8_t* code, std::size_t taille, double secondes) {
  korv::TSession session;
  session.Cpu.Modele = modele;
  session.Charge(code, taille, 0);
  double meilleur = 0, etatsParInstruction = 0;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
  int essais = 0;
  do {
    session.Demarre(0);
    const double t0 = TempsProcesseur();
    const korv::RaisonArret raison = session.Execute();
    const double duree = TempsProcesseur() - t0;
    if (raison != korv::RaisonArret::Halte) return false;
    const double ips = static_cast<double>(session.Cpu.Instructions) / duree;
    if (ips > meilleur) {
      meilleur = ips;
      etatsParInstruction = static_cast<double>(session.Cpu.Etats) / static_cast<double>(session.Cpu.Instructions);
    }
    ++essais;
  } while (std::chrono::steady_clock::now() < fin);
  const double etatsParSeconde = meilleur * etatsParInstruction;
  const char* nom = modele == korv::ModeleProcesseur::I8080 ? "8080" : "8085";
  std::printf("%s\n", nom);
  std::printf("Programme : %llu instructions, %llu états T (%.2f par instruction), %d essais\n",
              static_cast<unsigned long long>(session.Cpu.Instructions),
              static_cast<unsigned long long>(session.Cpu.Etats), etatsParInstruction, essais);
  std::printf("Instructions par seconde : %.1f millions\n", meilleur / 1e6);
  std::printf("États T par seconde : %.1f millions\n", etatsParSeconde / 1e6);
  std::printf("Rapport au temps réel d'un %s à 3,072 MHz : %.1f fois plus rapide\n", nom,
              etatsParSeconde / 3.072e6);
  return true;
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

  for (const auto modele : {korv::ModeleProcesseur::I8085, korv::ModeleProcesseur::I8080})
    if (!Mesure(modele, code.data(), code.size(), secondes)) return 1;
  if (!MesureEssais(programme)) return 1;
  return 0;
}
