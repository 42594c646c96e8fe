// Unit tests of 8085 (or 8080) routines: a test file (".essais") holds cases
// in sections; each case starts from a fresh load of the program with the
// project's machine settings, sets registers, memory and inputs, runs a
// routine or a stretch of code, and checks registers, flags, memory, ports,
// console output and T-states.
//
//   ; essais de MULT8 (HL = A * B)
//   [MULT8 5 x 7]
//   Appel = MULT8                 ; CALL the routine, to its return
//   Registres = A=5 B=7 CY=1      ; before
//   Memoire = TABLE: 1, 2, W 1234H
//   Attendu = HL=35 CY=0          ; after
//   Attendu memoire = RESULTAT: 23H, 0
//   Etats max = 400               ; or "Etats = 353"
//   [MULT8, table]
//   Appel = MULT8
//   Cas = A=0 B=9 -> HL=0         ; one case each, over the section's keys
//
// The other keys: Depuis and Jusqua (from an address to another, or to a
// HLT), Entrees (port: what each IN reads, in order), Attendu sorties (port:
// the OUTs expected there, in order), Console and Console entree (quoted
// texts: what the program must write on the console port, what it reads
// there), Interruption (as korvasm-sim takes them), Limite (T-states after
// which the case is a runaway, 10 million by default), Processeur (8085 or
// 8080). Numbers and addresses are expressions read as the assembler reads
// them, over the program's symbols (register names come first, as in
// breakpoint conditions). Keys take no account of case, accents or spaces.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "execution/programme.h"
#include "execution/reglages_sim.h"
#include "simulation/session.h"
#include "socle/systeme_fichiers.h"

namespace korv {

class TNommeur;
class TTrace;

// A register (A..L), a pair (BC DE HL), SP, PC (expected only) or a flag
// (S Z K AC P V CY, 0 or 1), by its name in upper case.
struct TValeurRegistre {
  std::string Nom;
  std::uint16_t Valeur = 0;
};

struct TOctetsEssai {
  std::uint16_t Adresse = 0;
  std::vector<std::uint8_t> Octets;
};

struct TValeursPort {
  std::uint8_t Port = 0;
  std::vector<std::uint8_t> Valeurs;
};

struct TEssai {
  std::string Nom;
  std::string Fichier;  // the test file as named to the reader
  int Ligne = 0;        // its section's line, or its Cas line
  std::optional<std::uint16_t> Appel, Depuis, Jusqua;
  std::vector<TValeurRegistre> Registres, Attendu;
  std::vector<TOctetsEssai> Memoire, AttenduMemoire;
  std::vector<TValeursPort> Entrees, AttenduSorties;
  std::optional<std::string> Console;
  std::string ConsoleEntree;
  std::vector<TInterruptionProgrammee> Interruptions;
  std::optional<std::uint64_t> Etats, EtatsMax;
  std::uint64_t Limite = 10'000'000;
  std::optional<ModeleProcesseur> Processeur;  // none: the settings'
};

// Reads a test file over the program's symbols. False, with "Fichier NOM,
// ligne N : raison" in message, for a file that cannot be read or a line
// that cannot be understood; ligne, when given, receives N (0 for a file
// that cannot be read).
bool LitEssais(const std::string& fichier, const std::vector<TSymboleProgramme>& symboles,
               std::vector<TEssai>& essais, std::string& message, ISystemeFichiers& fs = Disque(),
               int* ligne = nullptr);
// The same over lines already read; nom names the file in the messages.
bool LitLignesEssais(const std::vector<std::string>& lignes, const std::string& nom,
                     const std::vector<TSymboleProgramme>& symboles, std::vector<TEssai>& essais,
                     std::string& message, int* ligne = nullptr);

// What the IN instructions of a case read: on each port given, the next
// value of the case's list, FFH once they are spent. It must live as long
// as the session it is attached to.
class TEntreesEssai : public IPeripherique {
 public:
  void Ajoute(const TValeursPort& p);
  std::uint8_t Entree(std::uint8_t port) override;
  void Sortie(std::uint8_t, std::uint8_t) override {}

 private:
  std::map<std::uint8_t, std::deque<std::uint8_t>> valeurs_;
};

// The settings a case runs with: the project's, its processor replaced by
// the case's own when it names one.
TReglagesSim ReglagesEssai(const TReglagesSim& reglages, const TEssai& essai);

// The test files of a project: those its settings name, else every
// ".essais" file (any case) in the project file's folder, by name; none for
// a project never saved.
std::vector<std::string> FichiersEssaisProjet(const std::string& projet, const TReglagesSim& reglages);

// Sets up a case on a session where the program is loaded with
// ReglagesEssai's settings and started at its entry (the console, or the
// CP/M system, already in place): the case's interrupts and T-state limit,
// its inputs (through entrees, attached to their ports), registers and
// memory; PC at its start (the entry when it names none), and for Appel a
// return address pushed. Gives the addresses where the case ends: the
// return address for Appel, Jusqua's; the run stops there.
std::vector<std::uint16_t> MonteEssai(TSession& session, const TEssai& essai, TEntreesEssai& entrees);

struct TResultatEssai {
  bool Reussi = false;
  std::uint64_t Etats = 0;
  // Each difference in French: "HL attendu 0023H (35), obtenu 0022H (34)".
  std::vector<std::string> Ecarts;
  double Secondes = 0;  // processor time of the run
};

// A case prepared in a session as the runner prepares it, for the runner
// and for a debugger: the program loaded anew with the settings and started
// at its entry, then the case set up (MonteEssai). The session's console is
// the case's (its input given, its output kept for the verdict, and written
// to echo too when given). The session must not run past this object's life.
class TEssaiPrepare {
 public:
  TEssaiPrepare(TSession& s, const TProgramme& programme, const TReglagesSim& reglages, const TEssai& e,
                IConsole* echo = nullptr);
  ~TEssaiPrepare();
  TEssaiPrepare(const TEssaiPrepare&) = delete;
  TEssaiPrepare& operator=(const TEssaiPrepare&) = delete;

  const TEssai& Essai() const;
  // Where the case ends, as MonteEssai gives them (the run is to stop there).
  const std::vector<std::uint16_t>& Fins() const;
  // Its end reached: back from the routine, or at its Jusqua.
  bool Arrive(const TSession& s) const;
  // The verdict of the run stopped for that reason.
  TResultatEssai Juge(const TSession& s, RaisonArret raison, const TNommeur* nommeur) const;

 private:
  struct Etat;
  std::unique_ptr<Etat> e_;
};

// Runs one case. nommeur, when given, names the addresses in the
// differences; trace, when given, receives each instruction run.
TResultatEssai ExecuteEssai(const TProgramme& programme, const TReglagesSim& reglages, const TEssai& essai,
                            const TNommeur* nommeur = nullptr, TTrace* trace = nullptr);

// "OK  nom (353 états T)" or "ÉCHEC nom : écart ; écart".
std::string LigneResultat(const TEssai& essai, const TResultatEssai& resultat);
// "3 réussis, 1 échoués".
std::string LigneBilanEssais(std::size_t reussis, std::size_t echoues);

// A JUnit XML report: one test suite per file, in the order given.
struct TSuiteEssais {
  std::string Nom;
  std::vector<TEssai> Essais;
  std::vector<TResultatEssai> Resultats;
};
std::string RapportJUnit(const std::vector<TSuiteEssais>& suites);

}  // namespace korv
