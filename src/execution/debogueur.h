// The debugger's engine: a loaded program in a session, driven by the
// window's run commands (continue, one instruction, one source line over
// calls, out to the caller, to a line), with breakpoints on source lines
// (conditions written as assembler expressions, hit counts), watchpoints,
// stepping back, and the place in the sources of each address.
//
// Threads: Avance runs on the window's worker thread; DemandeArret may be
// called from any thread; everything else is called while no command runs
// (between two calls of Avance the worker may read the session to copy the
// views' state).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "execution/nommage.h"
#include "execution/programme.h"
#include "execution/reglages_sim.h"
#include "simulation/chaine_appels.h"
#include "simulation/session.h"

namespace korv {

// Where an address lies in the sources, as the map gives it.
struct TLieuExecution {
  std::string Fichier;  // the path as the run read it
  int Ligne = 0;        // 1-based; for an expansion or instance, the calling line
  // For a line of a macro expansion or structure instance, the innermost
  // body's name, file and line; empty and 0 otherwise.
  std::string NomCorps;
  std::string FichierCorps;
  int LigneCorps = 0;
  bool DansCorps() const { return LigneCorps > 0; }
};

enum class CommandeExecution : std::uint8_t {
  Continue,     // F5: to the next stop
  Instruction,  // F11: one instruction (an interrupt accepted on the way counts as one)
  Ligne,        // F10: to the next source line, over calls and RST
  Sortie,       // Shift+F11: to the instruction after the call of the routine
  Curseur,      // F4: to the first instruction of a source line
};

// How the last command ended.
struct TArretDebogage {
  RaisonArret Raison = RaisonArret::Aucune;
  // The command did what it was asked (a step made, the caller or the
  // line reached); Raison is then Aucune.
  bool Fait = false;
  // The program did what it must not: wrote to read-only memory (Raison is
  // then Surveillance, the session's stop after the instruction), made a
  // CP/M call that is not served, reached the T-state limit.
  bool ErreurProgramme = false;
  // The breakpoints that stopped it, by their index in the lists set: on
  // source lines, on addresses.
  std::vector<std::size_t> Points;
  std::vector<std::size_t> PointsAdresse;
  // In French, for the status bar and the message list, e.g.
  // "Point d'arrêt : boucle.asm:12", "Écriture refusée en mémoire morte à
  // 0F000H par l'instruction en 0123H".
  std::string Texte;
  // When a breakpoint on a source line names the stop: its file, the line
  // the map knows it by, and why its condition could not be read (empty if
  // it could). A front end showing that line where an edit moved it names it
  // again through TexteArretPoint.
  std::string FichierPoint;
  int LignePoint = 0;
  std::string ErreurPoint;
};

// "Point d'arrêt : LIEU", and why its condition could not be read if it
// could not.
std::string TexteArretPoint(const std::string& lieu, const std::string& erreur);

// A breakpoint on an address: a routine's label, an instruction of the
// disassembly. Condition and Seuil as for a source line's.
struct TPointArretAdresse {
  std::uint16_t Adresse = 0;
  std::string Condition;
  std::uint32_t Seuil = 0;
  bool operator==(const TPointArretAdresse&) const = default;
};

class TDebogueur {
 public:
  static constexpr std::size_t ProfondeurHistorique = 100000;

  // Loads the program (at the settings' load address when one is set), the
  // read-only ranges, the console port (or the CP/M system) on console, the
  // processor at the entry; keeps ProfondeurHistorique steps.
  TDebogueur(TProgramme programme, const TReglagesSim& reglages, IConsole* console);
  ~TDebogueur();
  TDebogueur(const TDebogueur&) = delete;
  TDebogueur& operator=(const TDebogueur&) = delete;

  TSession& Session();
  const TSession& Session() const;
  const TProgramme& Programme() const;
  const TNommeur& Nommeur() const;
  // The settings it was made with, the breakpoints and watchpoints as last set.
  const TReglagesSim& Reglages() const;

  // The program loaded anew over a cleared memory, the processor reset at
  // the entry; counters, history, the ports' outputs, the OUT log and the
  // breakpoints' counts cleared; breakpoints, watchpoints, the values set
  // for IN and the T-state limit kept.
  void Redemarre();

  // The address of the first statement of that line of the file, or of the
  // next line of the file that has code; none when no line from there on
  // has any. ligneCode, when given, receives the line found.
  std::optional<std::uint16_t> AdresseLigne(const std::string& fichier, int ligne,
                                            int* ligneCode = nullptr) const;
  std::optional<TLieuExecution> Lieu(std::uint16_t adresse) const;

  // Replaces the breakpoints (the settings' own are set at the start).
  // LignesEffectives gives, for each in order, the line it stops at (its own
  // or the next with code; 0 when none). A file is found by its path as the
  // run gave it, or by another spelling of the same path (relative to the
  // working folder, through links). A breakpoint equal to one already set
  // keeps its count of passages.
  void DefinitPointsArret(const std::vector<TPointArretSource>& points);
  const std::vector<int>& LignesEffectives() const;
  // For each breakpoint in order, the passages counted (its condition
  // holding) since it was set or the program restarted.
  const std::vector<std::uint32_t>& Passages() const;
  // Replaces the breakpoints on addresses; one equal to one already set
  // keeps its count.
  void DefinitPointsAdresse(const std::vector<TPointArretAdresse>& points);
  const std::vector<std::uint32_t>& PassagesAdresse() const;
  // Replaces the watchpoints.
  void DefinitSurveillances(const std::vector<TSurveillanceMemoire>& surveillances);
  // A condition's value now, over the registers (A B C D E H L, BC DE HL SP
  // PC PSW, M the byte at HL), the flags (CY Z S P AC as 0 or 1) and the
  // program's symbols; none with the French reason when it cannot be read.
  // Numbers, operators and their precedence are the assembler's own (a
  // comparison binds as a product: "(HL + 1) = 3"); $ is PC.
  std::optional<std::int32_t> EvalueCondition(const std::string& condition,
                                              std::string& erreur) const;

  // Prepares a command; for Curseur, the file and line aimed at (false, and
  // nothing prepared, when no code lies at or after that line). The
  // instruction at PC runs first, whatever breakpoint lies there. Ligne ends
  // at the first byte of a statement of another line, or where the map has
  // none; from an address the map has no line for, it is one instruction
  // (a call stepped over). A stop asked before Commence is forgotten.
  // Every command also stops at a breakpoint met on the way (but not at the
  // place where it is done), a watchpoint, a HLT nothing can wake, the
  // limits and the program's errors.
  bool Commence(CommandeExecution commande, const std::string& fichier = {}, int ligne = 0);
  // Runs the command prepared for at most budgetEtats more T-states; true
  // once it has ended (Arret() says how), false when the budget was spent
  // first and it is to be continued.
  bool Avance(std::uint64_t budgetEtats = ~std::uint64_t{0});
  const TArretDebogage& Arret() const;
  // From any thread: the command in progress ends soon, as Interrompue.
  void DemandeArret();
  // One instruction back: registers, flags, memory, ports and counters as
  // before it. False when none is kept.
  bool Recule();

  // The interrupt buttons: TRAP and RST 7.5 are edges; RST 6.5, RST 5.5 and
  // INTR levels that stay as set (for INTR, rst is the RST n opcode).
  void DefinitLigne(LigneInterruption ligne, bool niveau, std::uint8_t rst = 0xFF);

  // The calls and interrupts taken that have not returned, from the
  // outermost on, those whose return word is still on the stack.
  std::vector<TCadreAppel> ChaineAppels() const;

  // Counters since the last stop, and the time at the clock since the start.
  std::uint64_t EtatsDepuisArret() const;
  std::uint64_t InstructionsDepuisArret() const;
  double Secondes() const;

 private:
  struct Etat;
  std::unique_ptr<Etat> e_;
};

}  // namespace korv
