// A run of a program in the simulated 8085, as the command line and the
// window drive it: load, run for a budget or a step, stop conditions,
// breakpoints, interrupts at set times, the console and CP/M devices, and a
// history for stepping back.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simulation/historique.h"
#include "simulation/machine.h"
#include "simulation/processeur.h"

namespace korv {

enum class RaisonArret : std::uint8_t {
  Aucune,        // the budget asked for was spent; the run can go on
  Halte,         // HLT, and nothing can wake the processor
  FinCpm,        // under CP/M: a jump to 0000H or system call 0
  PointArret,    // PC reached a breakpoint
  LimiteEtats,   // the T-state limit of the run was reached
  // An instruction touched a watched address, or wrote to read-only memory
  // when Machine.ArretSurRefus is set (Machine.RefusArret then says where).
  Surveillance,
  AppelInconnu,  // under CP/M: a system call that is not served
  // Stopped on request (DemandeArret), or because the console gave up a
  // read (TSession::LectureAbandonnee then says so).
  Interrompue,
};

// The console of a run: what the program writes and reads through the
// console port or the CP/M system calls.
class IConsole {
 public:
  virtual ~IConsole() = default;
  virtual void Ecrit(std::uint8_t caractere) = 0;
  // The next character typed; -1 when the input has ended (the program
  // reads 00H at the console port, 1AH through CP/M); Abandon when the read
  // is given up: no character, the run stops as Interrompue before the
  // instruction or system call that reads, and resuming reads again.
  virtual int Lit() = 0;
  static constexpr int Abandon = -2;
  // True when a character waits (CP/M console status).
  virtual bool Pret() = 0;
};

// An interrupt raised at a T-state count, once or every Periode T-states.
struct TInterruptionProgrammee {
  LigneInterruption Ligne = LigneTRAP;
  std::uint8_t Instruction = 0xFF;  // for INTR: the RST n opcode supplied
  std::uint64_t Etats = 0;
  std::uint64_t Periode = 0;        // 0: once
};

// The CP/M page zero that the classic diagnostics rely on.
constexpr std::uint16_t AdresseCpm = 0x0100;
constexpr std::uint16_t HautMemoireCpm = 0xFE00;
// The T-states a CP/M system call served counts, the return to its caller
// included, and those function 9 counts for each character it writes.
constexpr std::uint64_t EtatsAppelCpm = 100;
constexpr std::uint64_t EtatsCaractereCpm = 20;

class TSession {
 public:
  TSession();
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  TMachine Machine;
  TProcesseur Cpu{Machine};

  // Copies a program into memory (read-only memory included).
  void Charge(const std::uint8_t* octets, std::size_t nombre, std::uint16_t adresse);
  // Resets the processor and the counters, PC at the entry, and forgets what
  // the last run left in the machine besides memory (TMachine::Redemarre).
  void Demarre(std::uint16_t entree);
  // CP/M: page zero, system entries at 0000H and 0005H, the word at 0006H,
  // and a return address to 0000H on the stack; call after Demarre.
  void PrepareCpm(IConsole* console);
  // OUT port writes a character on the console, IN port reads one (00H once
  // the input has ended; a read given up stops the run before the IN).
  void BrancheConsole(std::uint8_t port, IConsole* console);

  void AjouteArret(std::uint16_t adresse) { Machine.Marque(adresse, adresse, AttrArret); }
  void RetireArret(std::uint16_t adresse) { Machine.Marque(adresse, adresse, AttrArret, false); }
  void AjouteMemoireMorte(std::uint16_t debut, std::uint16_t fin) {
    Machine.Marque(debut, fin, AttrLectureSeule);
  }
  // Watches debut..fin: writes, and reads too when lecture is set.
  void Surveille(std::uint16_t debut, std::uint16_t fin, bool lecture);
  void ProgrammeInterruption(const TInterruptionProgrammee& interruption);
  // The run stops once Cpu.Etats reaches this count.
  std::uint64_t LimiteEtats = ~std::uint64_t{0};

  // Runs until a stop, or until budgetEtats T-states or budgetInstructions
  // instructions more have passed (RaisonArret::Aucune then).
  RaisonArret Execute(std::uint64_t budgetEtats = ~std::uint64_t{0},
                      std::uint64_t budgetInstructions = ~std::uint64_t{0});
  // One instruction (an interrupt accepted on the way included).
  RaisonArret Pas() { return Execute(~std::uint64_t{0}, 1); }
  // Asks the run in progress, or the next one, to stop soon (Interrompue);
  // from any thread.
  void DemandeArret() { arretDemande_.store(true, std::memory_order_relaxed); }
  // Forgets a stop asked while no run was in progress.
  void OublieDemandeArret() { arretDemande_.store(false, std::memory_order_relaxed); }

  // Keeps the last profondeur steps, for Recule; 0 keeps none.
  void GardeHistorique(std::size_t profondeur);
  // Undoes the last step kept; the interrupts programmed after that point
  // in time will be raised again. False when no step is kept.
  bool Recule();
  // The history kept, none without GardeHistorique.
  const THistorique* Historique() const { return historique_.get(); }

  // Why the last run stopped, in French, for AppelInconnu.
  const std::string& Explication() const { return explication_; }
  // The last run stopped as Interrompue because the console gave up a read:
  // PC is on the IN, or on the CP/M system entry, not yet run.
  bool LectureAbandonnee() const { return lectureAbandonnee_; }

 private:
  class ConsolePort;
  // The stop of a read given up by the console.
  RaisonArret Abandonne();
  bool ServeSysteme(RaisonArret& raison);
  bool ServeCpm(RaisonArret& raison);
  std::uint64_t ProchainEvenement() const;
  void DeclencheEvenements();
  void RearmeEvenements();
  bool PeutReveiller(const TInterruptionProgrammee& i) const;
  bool AttendReveil(std::uint64_t fin);

  std::vector<TInterruptionProgrammee> programme_;         // next times
  std::vector<TInterruptionProgrammee> programmeInitial_;  // as asked, for a restart
  std::unique_ptr<ConsolePort> consolePort_;
  IConsole* consoleCpm_ = nullptr;
  bool cpm_ = false;
  std::unique_ptr<THistorique> historique_;
  std::atomic<bool> arretDemande_{false};
  std::string explication_;
  bool lectureAbandonnee_ = false;
};

// The names of the stops, in French, as the command line and the window show them.
const char* TexteRaison(RaisonArret raison);

}  // namespace korv
