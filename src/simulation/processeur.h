// The 8085 processor, or the 8080 it grew from: registers, flags, interrupt
// state, and the execution of the 256 opcodes with their T-states.
#pragma once

#include <array>
#include <cstdint>

#include "simulation/machine.h"

namespace korv {

// The processor simulated. The 8080 keeps bits 5, 3 and 1 of its flags at
// 0, 0 and 1 (the 8085's K and V), sets AC on AND from bit 3 of the two
// operands, counts its own T-states, runs the 8085's undocumented codes and
// RIM and SIM as the instructions they duplicate there (NOP, JMP, RET,
// CALL), and has INTR as its only interrupt.
enum class ModeleProcesseur : std::uint8_t { I8085, I8080 };

// Flag bits: S Z K AC 0 P V CY. K and V are the two undocumented ones.
enum Drapeau : std::uint8_t {
  DrapS = 0x80, DrapZ = 0x40, DrapK = 0x20, DrapAC = 0x10, DrapP = 0x04, DrapV = 0x02, DrapCY = 0x01,
};
constexpr std::uint8_t DrapeauxReels = 0xF7;  // bit 3 always reads 0
// The 8080's flags: S Z 0 AC 0 P 1 CY.
constexpr std::uint8_t DrapeauxReels8080 = 0xD5;
constexpr std::uint8_t DrapeauxFixes8080 = 0x02;

// Registers by their 3-bit code in the opcodes (B C D E H L M A), the flags
// in the place of M, which is no register.
enum Registre : int { RegB = 0, RegC, RegD, RegE, RegH, RegL, RegF, RegA };

struct TRegistres {
  std::array<std::uint8_t, 8> R{};  // indexed by Registre
  std::uint16_t SP = 0;
  std::uint16_t PC = 0;

  std::uint8_t& operator[](Registre r) { return R[r]; }
  std::uint8_t operator[](Registre r) const { return R[r]; }
  std::uint16_t BC() const { return static_cast<std::uint16_t>(R[RegB] << 8 | R[RegC]); }
  std::uint16_t DE() const { return static_cast<std::uint16_t>(R[RegD] << 8 | R[RegE]); }
  std::uint16_t HL() const { return static_cast<std::uint16_t>(R[RegH] << 8 | R[RegL]); }
  std::uint16_t PSW() const { return static_cast<std::uint16_t>(R[RegA] << 8 | R[RegF]); }
  bool operator==(const TRegistres&) const = default;
};

// The interrupt lines, as the bits of TInterruptions::Lignes and of the
// calls that raise and lower them.
enum LigneInterruption : std::uint8_t {
  LigneTRAP = 1, Ligne75 = 2, Ligne65 = 4, Ligne55 = 8, LigneINTR = 16,
};

struct TInterruptions {
  bool IE = false;            // interrupts enabled (EI, DI)
  std::uint8_t Masques = 7;   // bits 2..0: RST 7.5, 6.5, 5.5 masked
  // Pending: TRAP and the RST 7.5 latch (edges), the levels of RST 6.5,
  // RST 5.5 and INTR.
  std::uint8_t Lignes = 0;
  std::uint8_t InstructionIntr = 0xFF;  // the RST n that INTR's device supplies
  bool SID = false;
  bool SOD = false;
  // IE as a TRAP found it: the next RIM shows it, as the chip's does.
  bool IEAvantTrap = false;
  bool TrapServi = false;
  // The instruction count after the last EI: interrupts wait one instruction more.
  std::uint64_t InstructionEI = ~std::uint64_t{0};
  bool operator==(const TInterruptions&) const = default;
};

// Why Execute returned.
enum class FinExecution : std::uint8_t {
  Limite,        // the T-state or instruction limit was reached
  Arret,         // PC is on an address marked AttrArret or AttrSysteme
  Surveillance,  // the last instruction touched a watched address
  Halte,         // halted, and no interrupt can be accepted now
  // An IN whose device gave up the read (TMachine::EntreeAbandonnee): PC is
  // on that IN, which did not run.
  Abandon,
};

// All that the processor is between two instructions: what a step back
// restores and what the window's panes show, taken and given back whole.
struct TEtatProcesseur {
  TRegistres Reg;
  TInterruptions Int;
  bool Halte = false;
  std::uint64_t Etats = 0;
  std::uint64_t Instructions = 0;
  bool operator==(const TEtatProcesseur&) const = default;
};

class THistorique;

class TProcesseur : public TEtatProcesseur {
 public:
  explicit TProcesseur(TMachine& machine) : M(machine) {}

  // Chosen before Reinitialise, and kept by it.
  ModeleProcesseur Modele = ModeleProcesseur::I8085;

  const TEtatProcesseur& Etat() const { return *this; }
  // Puts the processor back in a state taken before; what the loop watches
  // follows.
  void Restaure(const TEtatProcesseur& etat);
  // The devices on the level lines (RST 6.5, RST 5.5, INTR): when set, a
  // line falls once its interrupt is served, or once SIM masks it, as a
  // device that the program answers or gives up would lower it (the command
  // line's --interruption); otherwise a line stays as LeveLigne left it, as
  // on the pins, and a masked one stays pending.
  bool BaisseAuService = true;
  // Where a stop before the instruction is not made once: the breakpoint
  // the run is resumed from.
  std::int32_t ArretIgnoreEn = -1;
  THistorique* Historique = nullptr;
  TMachine& M;

  // The chip's reset: PC 0, interrupts disabled and masked, not halted; on
  // the 8080, the flags' bit 1 set.
  void Reinitialise();
  // Whether the chip has this interrupt line: on the 8080, INTR alone.
  bool ALaLigne(LigneInterruption ligne) const {
    return Modele == ModeleProcesseur::I8085 || ligne == LigneINTR;
  }

  // Runs instructions until Etats reaches limiteEtats, Instructions reaches
  // limiteInstructions, or something stops the run (see FinExecution).
  FinExecution Execute(std::uint64_t limiteEtats, std::uint64_t limiteInstructions = ~std::uint64_t{0});

  // Raises (niveau true) or lowers an interrupt line. TRAP and RST 7.5 are
  // edges: raising them latches a request that lowering does not withdraw.
  // For INTR, instruction is the RST n opcode that the device will supply.
  // A line the chip does not have (ALaLigne) is not there: nothing changes.
  void LeveLigne(LigneInterruption ligne, bool niveau, std::uint8_t instruction = 0xFF);

  // The value RIM would read now.
  std::uint8_t LitRim() const;
  // Recomputes what the loop watches after a change of Int made from outside.
  void MetAJour();

 private:
  template <ModeleProcesseur P>
  FinExecution Boucle(std::uint64_t limiteEtats, std::uint64_t limiteInstructions);
  template <ModeleProcesseur P>
  int ExecuteInstruction();
  bool AccepteInterruption();
  void Empile(std::uint16_t valeur);
  std::uint16_t Depile();
  std::uint8_t Lit(std::uint16_t adresse);
  void Ecrit(std::uint16_t adresse, std::uint8_t valeur);
  std::uint16_t LitMot(std::uint16_t adresse);
  void EcritMot(std::uint16_t adresse, std::uint16_t valeur);
  std::uint8_t Immediat();
  std::uint16_t ImmediatMot();
  bool Condition(int code) const;
  void Rim();
  void Sim();

  // Arithmetic and logic, flags as each chip sets them.
  template <ModeleProcesseur P>
  void Addition(std::uint8_t b, int retenue);
  template <ModeleProcesseur P>
  void Soustraction(std::uint8_t b, int retenue, bool garde);
  template <ModeleProcesseur P>
  void Logique(std::uint8_t resultat, bool ac);
  template <ModeleProcesseur P>
  std::uint8_t Incremente(std::uint8_t x);
  template <ModeleProcesseur P>
  std::uint8_t Decremente(std::uint8_t x);
  template <ModeleProcesseur P>
  void Daa();
  void Dad(std::uint16_t valeur);
  void Dsub();
  template <ModeleProcesseur P>
  void Alu(int operation, std::uint8_t valeur);
  // IN at PC; false when the read was given up and the IN undone.
  bool Entree();

  // What the loop looks at besides the instructions: an interrupt that may
  // be accepted, a stop asked by an access or by an IN given up (which
  // also sets AttAbandon).
  enum Attention : std::uint8_t { AttInterruption = 1, AttSurveillance = 2, AttAbandon = 4 };
  std::uint8_t attention_ = 0;
  // Ends the run after an IN given up, as if it had not begun.
  FinExecution Abandonne();
};

}  // namespace korv
