#include "simulation/processeur.h"

#include "simulation/etats.h"
#include "simulation/historique.h"

namespace korv {

namespace {

constexpr auto I8085 = ModeleProcesseur::I8085;
constexpr auto I8080 = ModeleProcesseur::I8080;

// S, Z and P of each result byte.
constexpr std::array<std::uint8_t, 256> TableSZP = [] {
  std::array<std::uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    int bits = 0;
    for (int b = 0; b < 8; ++b) bits += v >> b & 1;
    t[v] = static_cast<std::uint8_t>((v & 0x80) | (v == 0 ? DrapZ : 0) | (bits % 2 == 0 ? DrapP : 0));
  }
  return t;
}();

// K as the chip computes it after an arithmetic or logical operation: the
// sign of the exact result, that is S XOR V.
inline std::uint8_t AvecK(unsigned f) {
  return static_cast<std::uint8_t>(f | (((f >> 2) ^ (f << 4)) & DrapK));
}

// The flags byte of an operation as the chip keeps it: on the 8085 with K;
// on the 8080, bit 1 set and bits 3 and 5 (K) cleared, whatever V was
// worked out to be.
template <ModeleProcesseur P>
inline std::uint8_t Drapeaux(unsigned f) {
  if constexpr (P == I8080)
    return static_cast<std::uint8_t>((f & DrapeauxReels8080) | DrapeauxFixes8080);
  else
    return AvecK(f);
}

// V: the two's complement overflow of a + b = r, at bit 7.
inline unsigned Debordement(unsigned a, unsigned b, unsigned r) {
  return ((a ^ r) & (b ^ r) & 0x80) >> 6;
}

}  // namespace

void TProcesseur::Reinitialise() {
  ArretIgnoreEn = -1;
  TEtatProcesseur depart;
  if (Modele == I8080) depart.Reg[RegF] = DrapeauxFixes8080;
  Restaure(depart);
}

void TProcesseur::Restaure(const TEtatProcesseur& etat) {
  static_cast<TEtatProcesseur&>(*this) = etat;
  MetAJour();
}

void TProcesseur::MetAJour() {
  const std::uint8_t l = Int.Lignes;
  const std::uint8_t m = Int.Masques;
  const bool masquables = ((l & Ligne75) && !(m & 4)) || ((l & Ligne65) && !(m & 2)) ||
                          ((l & Ligne55) && !(m & 1)) || (l & LigneINTR);
  const bool possible = (l & LigneTRAP) || (Int.IE && masquables);
  attention_ = static_cast<std::uint8_t>(possible ? attention_ | AttInterruption
                                                  : attention_ & ~AttInterruption);
}

void TProcesseur::LeveLigne(LigneInterruption ligne, bool niveau, std::uint8_t instruction) {
  if (!ALaLigne(ligne)) return;
  const bool front = ligne == LigneTRAP || ligne == Ligne75;
  if (niveau)
    Int.Lignes |= ligne;
  else if (!front)
    Int.Lignes &= static_cast<std::uint8_t>(~ligne);
  if (ligne == LigneINTR && niveau) Int.InstructionIntr = instruction;
  MetAJour();
}

std::uint8_t TProcesseur::LitRim() const {
  const std::uint8_t l = Int.Lignes;
  const bool ie = Int.TrapServi ? Int.IEAvantTrap : Int.IE;
  return static_cast<std::uint8_t>((Int.SID ? 0x80 : 0) | (l & Ligne75 ? 0x40 : 0) |
                                   (l & Ligne65 ? 0x20 : 0) | (l & Ligne55 ? 0x10 : 0) |
                                   (ie ? 0x08 : 0) | (Int.Masques & 7));
}

// Interrupts in the chip's order of priority: TRAP, RST 7.5, RST 6.5,
// RST 5.5, INTR. An accepted interrupt ends a halt, pushes PC, disables
// interrupts and jumps to its vector.
bool TProcesseur::AccepteInterruption() {
  const std::uint8_t l = Int.Lignes;
  const std::uint8_t m = Int.Masques;
  std::uint16_t vecteur;
  std::uint8_t servie;
  if (l & LigneTRAP) {
    vecteur = 0x24, servie = LigneTRAP;
    Int.IEAvantTrap = Int.IE;
    Int.TrapServi = true;
  } else if (!Int.IE || Instructions == Int.InstructionEI) {
    return false;
  } else if ((l & Ligne75) && !(m & 4)) {
    vecteur = 0x3C, servie = Ligne75;
  } else if ((l & Ligne65) && !(m & 2)) {
    vecteur = 0x34, servie = BaisseAuService ? Ligne65 : 0;
  } else if ((l & Ligne55) && !(m & 1)) {
    vecteur = 0x2C, servie = BaisseAuService ? Ligne55 : 0;
  } else if (l & LigneINTR) {
    vecteur = Int.InstructionIntr & 0x38, servie = BaisseAuService ? LigneINTR : 0;
  } else {
    return false;
  }
  if (Historique) Historique->Commence(*this);
  Int.Lignes &= static_cast<std::uint8_t>(~servie);
  Int.IE = false;
  Halte = false;
  Empile(Reg.PC);
  Reg.PC = vecteur;
  Etats += Modele == I8080 ? EtatsInterruption8080 : EtatsInterruption;
  MetAJour();
  return true;
}

// Memory as the instructions see it. Instruction bytes are fetched directly;
// data reads and writes look at the byte's attributes.
inline std::uint8_t TProcesseur::Lit(std::uint16_t adresse) {
  if (M.Attributs[adresse] & AttrLectureSurveillee) [[unlikely]] {
    if (M.LitSurveillee(adresse)) attention_ |= AttSurveillance;
  }
  return M.Memoire[adresse];
}

inline void TProcesseur::Ecrit(std::uint16_t adresse, std::uint8_t valeur) {
  if (Historique) [[unlikely]] Historique->Memorise(adresse, M.Memoire[adresse]);
  if (M.Attributs[adresse] & AttrEcritureLente) [[unlikely]] {
    if (M.EcritSpeciale(adresse, valeur)) attention_ |= AttSurveillance;
    return;
  }
  M.Memoire[adresse] = valeur;
}

inline std::uint16_t TProcesseur::LitMot(std::uint16_t adresse) {
  const std::uint8_t bas = Lit(adresse);
  return static_cast<std::uint16_t>(Lit(static_cast<std::uint16_t>(adresse + 1)) << 8 | bas);
}

inline void TProcesseur::EcritMot(std::uint16_t adresse, std::uint16_t valeur) {
  Ecrit(adresse, static_cast<std::uint8_t>(valeur));
  Ecrit(static_cast<std::uint16_t>(adresse + 1), static_cast<std::uint8_t>(valeur >> 8));
}

inline void TProcesseur::Empile(std::uint16_t valeur) {
  Ecrit(--Reg.SP, static_cast<std::uint8_t>(valeur >> 8));
  Ecrit(--Reg.SP, static_cast<std::uint8_t>(valeur));
}

inline std::uint16_t TProcesseur::Depile() {
  const std::uint16_t v = LitMot(Reg.SP);
  Reg.SP = static_cast<std::uint16_t>(Reg.SP + 2);
  return v;
}

inline std::uint8_t TProcesseur::Immediat() { return M.Memoire[Reg.PC++]; }

inline std::uint16_t TProcesseur::ImmediatMot() {
  const std::uint8_t bas = M.Memoire[Reg.PC++];
  return static_cast<std::uint16_t>(M.Memoire[Reg.PC++] << 8 | bas);
}

// Condition codes of Jcc, Ccc, Rcc: NZ Z NC C PO PE P M.
inline bool TProcesseur::Condition(int code) const {
  static constexpr std::uint8_t Bits[4] = {DrapZ, DrapCY, DrapP, DrapS};
  return ((Reg[RegF] & Bits[code >> 1]) != 0) == ((code & 1) != 0);
}

// ADD, ADC, ADI, ACI.
template <ModeleProcesseur P>
inline void TProcesseur::Addition(std::uint8_t b, int retenue) {
  const unsigned a = Reg[RegA];
  const unsigned r = a + b + static_cast<unsigned>(retenue);
  const std::uint8_t res = static_cast<std::uint8_t>(r);
  Reg[RegF] = Drapeaux<P>(TableSZP[res] | (r >> 8) | ((a ^ b ^ res) & DrapAC) | Debordement(a, b, res));
  Reg[RegA] = res;
}

// SUB, SBB, CMP and their immediate forms: A + NOT b + NOT borrow, as the
// ALU does it. CY is the borrow; AC the carry out of bit 3 of that addition.
template <ModeleProcesseur P>
inline void TProcesseur::Soustraction(std::uint8_t b, int retenue, bool garde) {
  const unsigned a = Reg[RegA];
  const unsigned r = a - b - static_cast<unsigned>(retenue);
  const std::uint8_t res = static_cast<std::uint8_t>(r);
  const unsigned v = ((a ^ b) & (a ^ res) & 0x80) >> 6;
  Reg[RegF] = Drapeaux<P>(TableSZP[res] | ((r >> 8) & DrapCY) | (~(a ^ b ^ res) & DrapAC) | v);
  if (!garde) Reg[RegA] = res;
}

// ANA, XRA, ORA and their immediate forms: CY and V cleared; AC as the
// caller gives it.
template <ModeleProcesseur P>
inline void TProcesseur::Logique(std::uint8_t resultat, bool ac) {
  Reg[RegA] = resultat;
  Reg[RegF] = Drapeaux<P>(TableSZP[resultat] | (ac ? DrapAC : 0));
}

// The eight operations of the 80..BF block and of the immediates C6..FE, by
// their 3-bit code. AND sets AC on the 8085; on the 8080, AC is bit 3 of the
// two operands ORed. XOR and OR clear it on both.
template <ModeleProcesseur P>
[[gnu::always_inline]] inline void TProcesseur::Alu(int operation, std::uint8_t v) {
  switch (operation) {
    case 0: Addition<P>(v, 0); break;                                // ADD
    case 1: Addition<P>(v, Reg[RegF] & DrapCY); break;               // ADC
    case 2: Soustraction<P>(v, 0, false); break;                     // SUB
    case 3: Soustraction<P>(v, Reg[RegF] & DrapCY, false); break;    // SBB
    case 4:                                                          // ANA
      Logique<P>(Reg[RegA] & v, P == I8085 || ((Reg[RegA] | v) & 0x08));
      break;
    case 5: Logique<P>(Reg[RegA] ^ v, false); break;                 // XRA
    case 6: Logique<P>(Reg[RegA] | v, false); break;                 // ORA
    default: Soustraction<P>(v, 0, true); break;                     // CMP
  }
}

// INR and DCR: CY kept; AC the carry out of bit 3, V the overflow.
template <ModeleProcesseur P>
inline std::uint8_t TProcesseur::Incremente(std::uint8_t x) {
  const std::uint8_t r = static_cast<std::uint8_t>(x + 1);
  Reg[RegF] = Drapeaux<P>((Reg[RegF] & DrapCY) | TableSZP[r] | ((r & 0x0F) == 0 ? DrapAC : 0) |
                    (r == 0x80 ? DrapV : 0));
  return r;
}

template <ModeleProcesseur P>
inline std::uint8_t TProcesseur::Decremente(std::uint8_t x) {
  const std::uint8_t r = static_cast<std::uint8_t>(x - 1);
  Reg[RegF] = Drapeaux<P>((Reg[RegF] & DrapCY) | TableSZP[r] | ((r & 0x0F) != 0x0F ? DrapAC : 0) |
                    (r == 0x7F ? DrapV : 0));
  return r;
}

// DAA: adds 06H when the low digit passes 9 or AC is set, 60H when A passes
// 99H or CY is set (which then stays set); the flags are those of that addition.
template <ModeleProcesseur P>
inline void TProcesseur::Daa() {
  const unsigned a = Reg[RegA];
  const unsigned f = Reg[RegF];
  unsigned correction = 0;
  unsigned cy = f & DrapCY;
  if ((a & 0x0F) > 9 || (f & DrapAC)) correction |= 0x06;
  if (a > 0x99 || cy) correction |= 0x60, cy = DrapCY;
  const std::uint8_t res = static_cast<std::uint8_t>(a + correction);
  Reg[RegF] = Drapeaux<P>(TableSZP[res] | cy | ((a ^ correction ^ res) & DrapAC) |
                    Debordement(a, correction, res));
  Reg[RegA] = res;
}

// DAD: only CY changes.
inline void TProcesseur::Dad(std::uint16_t valeur) {
  const std::uint32_t r = std::uint32_t{Reg.HL()} + valeur;
  Reg[RegH] = static_cast<std::uint8_t>(r >> 8);
  Reg[RegL] = static_cast<std::uint8_t>(r);
  Reg[RegF] = static_cast<std::uint8_t>((Reg[RegF] & ~DrapCY) | (r >> 16));
}

// DSUB (undocumented): HL - BC. CY the borrow, V the 16-bit overflow, Z for
// the whole result; S, P and AC from the high byte, as the ALU's second
// subtraction leaves them.
inline void TProcesseur::Dsub() {
  const unsigned hl = Reg.HL();
  const unsigned bc = Reg.BC();
  const unsigned r = hl - bc;
  const unsigned res = r & 0xFFFF;
  const unsigned haut = res >> 8;
  unsigned f = (TableSZP[haut] & (DrapS | DrapP)) | (res == 0 ? DrapZ : 0) | ((r >> 16) & DrapCY) |
               (~(Reg[RegH] ^ Reg[RegB] ^ haut) & DrapAC) |
               (((hl ^ bc) & (hl ^ res) & 0x8000) >> 14);
  Reg[RegF] = AvecK(f);
  Reg[RegH] = static_cast<std::uint8_t>(haut);
  Reg[RegL] = static_cast<std::uint8_t>(res);
}

// RIM: SID, pending RST 7.5, 6.5, 5.5, IE, masks. After a TRAP, the first RIM
// shows IE as it was before the TRAP.
inline void TProcesseur::Rim() {
  Reg[RegA] = LitRim();
  Int.TrapServi = false;
}

// SIM: bit 3 (MSE) sets the masks from bits 2..0, bit 4 resets the RST 7.5
// latch, bit 6 (SDE) sends bit 7 to SOD. A mask does not reach the pins: a
// level line held high stays pending (RIM shows it) until it is unmasked,
// unless its device lowers it on being masked (BaisseAuService).
inline void TProcesseur::Sim() {
  const std::uint8_t a = Reg[RegA];
  if (a & 0x08) {
    Int.Masques = a & 7;
    if (BaisseAuService) {
      if (a & 2) Int.Lignes &= static_cast<std::uint8_t>(~Ligne65);
      if (a & 1) Int.Lignes &= static_cast<std::uint8_t>(~Ligne55);
    }
  }
  if (a & 0x10) Int.Lignes &= static_cast<std::uint8_t>(~Ligne75);
  if (a & 0x40) Int.SOD = (a & 0x80) != 0;
  MetAJour();
}

namespace {

inline std::uint16_t Paire(const TRegistres& r, int haut) {
  return static_cast<std::uint16_t>(r.R[haut] << 8 | r.R[haut + 1]);
}

inline void FixePaire(TRegistres& r, int haut, std::uint16_t v) {
  r.R[haut] = static_cast<std::uint8_t>(v >> 8);
  r.R[haut + 1] = static_cast<std::uint8_t>(v);
}

// On the 8080, each opcode as the instruction it runs: the codes that the
// 8085 gave to its undocumented instructions and to RIM and SIM duplicate
// NOP, JMP, RET and CALL there.
constexpr std::array<std::uint8_t, 256> Doublons8080 = [] {
  std::array<std::uint8_t, 256> t{};
  for (int op = 0; op < 256; ++op) t[op] = static_cast<std::uint8_t>(op);
  for (int op : {0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38}) t[op] = 0x00;  // NOP
  t[0xCB] = 0xC3;                                                        // JMP
  t[0xD9] = 0xC9;                                                        // RET
  for (int op : {0xDD, 0xED, 0xFD}) t[op] = 0xCD;                        // CALL
  return t;
}();

template <ModeleProcesseur P>
inline const std::array<std::uint8_t, 256>& TableEtats() {
  if constexpr (P == I8080) return EtatsT8080;
  else return EtatsT;
}

template <ModeleProcesseur P>
inline const std::array<std::uint8_t, 256>& TableSiPris() {
  if constexpr (P == I8080) return EtatsSiPris8080;
  else return EtatsSiPris;
}

}  // namespace

// One instruction at PC; returns its T-states. The cases follow Intel's
// 8085 opcode table, row by row; the 8080 never meets the undocumented ones.
template <ModeleProcesseur P>
[[gnu::always_inline]] inline int TProcesseur::ExecuteInstruction() {
  std::uint8_t op = M.Memoire[Reg.PC++];
  if constexpr (P == I8080) op = Doublons8080[op];
  int etats = TableEtats<P>()[op];
  const auto& siPris = TableSiPris<P>();
  auto& r = Reg.R;
  switch (op) {
    // 00-3F: moves of immediates and pairs, increments, rotations, the
    // serial and interrupt instructions, and the undocumented 16-bit ones.
    case 0x00: break;                                                       // NOP
    case 0x01: case 0x11: case 0x21: FixePaire(Reg, op >> 3, ImmediatMot()); break;  // LXI B/D/H
    case 0x31: Reg.SP = ImmediatMot(); break;                               // LXI SP
    case 0x02: Ecrit(Reg.BC(), r[RegA]); break;                             // STAX B
    case 0x12: Ecrit(Reg.DE(), r[RegA]); break;                             // STAX D
    case 0x0A: r[RegA] = Lit(Reg.BC()); break;                              // LDAX B
    case 0x1A: r[RegA] = Lit(Reg.DE()); break;                              // LDAX D
    case 0x03: case 0x13: case 0x23: {                                      // INX B/D/H
      const std::uint16_t v = static_cast<std::uint16_t>(Paire(Reg, op >> 3) + 1);
      FixePaire(Reg, op >> 3, v);
      if constexpr (P == I8085) r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapK) | (v == 0 ? DrapK : 0));
      break;
    }
    case 0x33:                                                              // INX SP
      ++Reg.SP;
      if constexpr (P == I8085) r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapK) | (Reg.SP == 0 ? DrapK : 0));
      break;
    case 0x0B: case 0x1B: case 0x2B: {                                      // DCX B/D/H
      const std::uint16_t v = static_cast<std::uint16_t>(Paire(Reg, (op >> 3) & 6) - 1);
      FixePaire(Reg, (op >> 3) & 6, v);
      if constexpr (P == I8085) r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapK) | (v == 0xFFFF ? DrapK : 0));
      break;
    }
    case 0x3B:                                                              // DCX SP
      --Reg.SP;
      if constexpr (P == I8085) r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapK) | (Reg.SP == 0xFFFF ? DrapK : 0));
      break;
    case 0x09: case 0x19: case 0x29: Dad(Paire(Reg, (op >> 3) & 6)); break;  // DAD B/D/H
    case 0x39: Dad(Reg.SP); break;                                          // DAD SP
    case 0x04: case 0x0C: case 0x14: case 0x1C: case 0x24: case 0x2C: case 0x3C:  // INR r
      r[op >> 3] = Incremente<P>(r[op >> 3]);
      break;
    case 0x34: Ecrit(Reg.HL(), Incremente<P>(Lit(Reg.HL()))); break;          // INR M
    case 0x05: case 0x0D: case 0x15: case 0x1D: case 0x25: case 0x2D: case 0x3D:  // DCR r
      r[op >> 3] = Decremente<P>(r[op >> 3]);
      break;
    case 0x35: Ecrit(Reg.HL(), Decremente<P>(Lit(Reg.HL()))); break;          // DCR M
    case 0x06: case 0x0E: case 0x16: case 0x1E: case 0x26: case 0x2E: case 0x3E:  // MVI r
      r[op >> 3] = Immediat();
      break;
    case 0x36: Ecrit(Reg.HL(), Immediat()); break;                          // MVI M
    case 0x07: {                                                            // RLC
      const std::uint8_t a = r[RegA];
      r[RegA] = static_cast<std::uint8_t>(a << 1 | a >> 7);
      r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapCY) | a >> 7);
      break;
    }
    case 0x0F: {                                                            // RRC
      const std::uint8_t a = r[RegA];
      r[RegA] = static_cast<std::uint8_t>(a >> 1 | a << 7);
      r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapCY) | (a & 1));
      break;
    }
    case 0x17: {                                                            // RAL
      const std::uint8_t a = r[RegA];
      r[RegA] = static_cast<std::uint8_t>(a << 1 | (r[RegF] & DrapCY));
      r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapCY) | a >> 7);
      break;
    }
    case 0x1F: {                                                            // RAR
      const std::uint8_t a = r[RegA];
      r[RegA] = static_cast<std::uint8_t>(a >> 1 | (r[RegF] & DrapCY) << 7);
      r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapCY) | (a & 1));
      break;
    }
    case 0x22: EcritMot(ImmediatMot(), Reg.HL()); break;                    // SHLD
    case 0x2A: FixePaire(Reg, RegH, LitMot(ImmediatMot())); break;          // LHLD
    case 0x32: Ecrit(ImmediatMot(), r[RegA]); break;                        // STA
    case 0x3A: r[RegA] = Lit(ImmediatMot()); break;                         // LDA
    case 0x27: Daa<P>(); break;                                                // DAA
    case 0x2F: r[RegA] = static_cast<std::uint8_t>(~r[RegA]); break;        // CMA
    case 0x37: r[RegF] |= DrapCY; break;                                    // STC
    case 0x3F: r[RegF] ^= DrapCY; break;                                    // CMC
    case 0x20: Rim(); break;                                                // RIM
    case 0x30: Sim(); break;                                                // SIM
    case 0x08: Dsub(); break;                                               // DSUB
    case 0x10: {                                                            // ARHL
      const std::uint16_t hl = Reg.HL();
      FixePaire(Reg, RegH, static_cast<std::uint16_t>((hl >> 1) | (hl & 0x8000)));
      r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~DrapCY) | (hl & 1));
      break;
    }
    case 0x18: {                                                            // RDEL
      const std::uint16_t de = Reg.DE();
      const std::uint16_t res = static_cast<std::uint16_t>(de << 1 | (r[RegF] & DrapCY));
      FixePaire(Reg, RegD, res);
      r[RegF] = static_cast<std::uint8_t>((r[RegF] & ~(DrapCY | DrapV)) | de >> 15 |
                                          (((de ^ res) & 0x8000) ? DrapV : 0));
      break;
    }
    case 0x28: FixePaire(Reg, RegD, static_cast<std::uint16_t>(Reg.HL() + Immediat())); break;  // LDHI
    case 0x38: FixePaire(Reg, RegD, static_cast<std::uint16_t>(Reg.SP + Immediat())); break;    // LDSI

    // 40-7F: MOV d,s; 76 is HLT in the place of MOV M,M.
    case 0x76: Halte = true; break;                                         // HLT
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77:  // MOV M,r
      Ecrit(Reg.HL(), r[op & 7]);
      break;
    case 0x46: case 0x4E: case 0x56: case 0x5E: case 0x66: case 0x6E: case 0x7E:  // MOV r,M
      r[(op >> 3) & 7] = Lit(Reg.HL());
      break;
    case 0x40: case 0x41: case 0x42: case 0x43: case 0x44: case 0x45: case 0x47:  // MOV r,r
    case 0x48: case 0x49: case 0x4A: case 0x4B: case 0x4C: case 0x4D: case 0x4F:
    case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55: case 0x57:
    case 0x58: case 0x59: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5F:
    case 0x60: case 0x61: case 0x62: case 0x63: case 0x64: case 0x65: case 0x67:
    case 0x68: case 0x69: case 0x6A: case 0x6B: case 0x6C: case 0x6D: case 0x6F:
    case 0x78: case 0x79: case 0x7A: case 0x7B: case 0x7C: case 0x7D: case 0x7F:
      r[(op >> 3) & 7] = r[op & 7];
      break;

    // 80-BF: ADD ADC SUB SBB ANA XRA ORA CMP with a register or M.
    case 0x86: case 0x8E: case 0x96: case 0x9E: case 0xA6: case 0xAE: case 0xB6: case 0xBE:
      Alu<P>((op >> 3) & 7, Lit(Reg.HL()));
      break;
    case 0x80: case 0x81: case 0x82: case 0x83: case 0x84: case 0x85: case 0x87:
    case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C: case 0x8D: case 0x8F:
    case 0x90: case 0x91: case 0x92: case 0x93: case 0x94: case 0x95: case 0x97:
    case 0x98: case 0x99: case 0x9A: case 0x9B: case 0x9C: case 0x9D: case 0x9F:
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5: case 0xA7:
    case 0xA8: case 0xA9: case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAF:
    case 0xB0: case 0xB1: case 0xB2: case 0xB3: case 0xB4: case 0xB5: case 0xB7:
    case 0xB8: case 0xB9: case 0xBA: case 0xBB: case 0xBC: case 0xBD: case 0xBF:
      Alu<P>((op >> 3) & 7, r[op & 7]);
      break;

    // C0-FF: returns, jumps and calls with their conditions, the stack, the
    // immediates, RST, ports, and the undocumented RSTV, SHLX, JNK, LHLX, JK.
    case 0xC0: case 0xC8: case 0xD0: case 0xD8: case 0xE0: case 0xE8: case 0xF0: case 0xF8:  // Rcc
      if (Condition((op >> 3) & 7)) Reg.PC = Depile(), etats += siPris[op];
      break;
    case 0xC9: Reg.PC = Depile(); break;                                    // RET
    case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA: {  // Jcc
      const std::uint16_t cible = ImmediatMot();
      if (Condition((op >> 3) & 7)) Reg.PC = cible, etats += siPris[op];
      break;
    }
    case 0xC3: Reg.PC = ImmediatMot(); break;                               // JMP
    case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC: {  // Ccc
      const std::uint16_t cible = ImmediatMot();
      if (Condition((op >> 3) & 7)) Empile(Reg.PC), Reg.PC = cible, etats += siPris[op];
      break;
    }
    case 0xCD: {                                                            // CALL
      const std::uint16_t cible = ImmediatMot();
      Empile(Reg.PC);
      Reg.PC = cible;
      break;
    }
    case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:  // RST n
      Empile(Reg.PC);
      Reg.PC = op & 0x38;
      break;
    case 0xC1: case 0xD1: case 0xE1: FixePaire(Reg, (op >> 3) & 6, Depile()); break;  // POP B/D/H
    case 0xF1: {                                                            // POP PSW
      const std::uint16_t v = Depile();
      r[RegA] = static_cast<std::uint8_t>(v >> 8);
      if constexpr (P == I8080)
        r[RegF] = static_cast<std::uint8_t>((v & DrapeauxReels8080) | DrapeauxFixes8080);
      else
        r[RegF] = static_cast<std::uint8_t>(v & DrapeauxReels);
      break;
    }
    case 0xC5: case 0xD5: case 0xE5: Empile(Paire(Reg, (op >> 3) & 6)); break;  // PUSH B/D/H
    case 0xF5:                                                              // PUSH PSW
      // On the 8080 the bits that are no flags read 0, 0, 1 even when the
      // flags were set from outside.
      if constexpr (P == I8080)
        Empile(static_cast<std::uint16_t>((Reg.PSW() & (0xFF00 | DrapeauxReels8080)) | DrapeauxFixes8080));
      else
        Empile(Reg.PSW());
      break;
    case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: case 0xFE:  // ADI..CPI
      Alu<P>((op >> 3) & 7, Immediat());
      break;
    case 0xD3: {                                                            // OUT
      const std::uint8_t port = Immediat();
      if (Historique) Historique->MemorisePort(port, M.DernieresSorties[port], M.PortsEcrits[port]);
      M.Sortie(port, r[RegA], Etats);
      break;
    }
    case 0xDB:                                                              // IN
      if (!Entree()) [[unlikely]] etats = 0;
      break;
    case 0xE3: {                                                            // XTHL
      const std::uint16_t pile = LitMot(Reg.SP);
      EcritMot(Reg.SP, Reg.HL());
      FixePaire(Reg, RegH, pile);
      break;
    }
    case 0xE9: Reg.PC = Reg.HL(); break;                                    // PCHL
    case 0xF9: Reg.SP = Reg.HL(); break;                                    // SPHL
    case 0xEB: {                                                            // XCHG
      const std::uint16_t de = Reg.DE();
      FixePaire(Reg, RegD, Reg.HL());
      FixePaire(Reg, RegH, de);
      break;
    }
    case 0xF3: Int.IE = false; MetAJour(); break;                           // DI
    case 0xFB:                                                              // EI
      Int.IE = true;
      Int.InstructionEI = Instructions + 1;
      MetAJour();
      break;
    case 0xCB:                                                              // RSTV
      if (r[RegF] & DrapV) Empile(Reg.PC), Reg.PC = 0x40, etats += siPris[op];
      break;
    case 0xD9: EcritMot(Reg.DE(), Reg.HL()); break;                         // SHLX
    case 0xED: FixePaire(Reg, RegH, LitMot(Reg.DE())); break;               // LHLX
    case 0xDD: case 0xFD: {                                                 // JNK, JK
      const std::uint16_t cible = ImmediatMot();
      if (((r[RegF] & DrapK) != 0) == (op == 0xFD)) Reg.PC = cible, etats += siPris[op];
      break;
    }
  }
  return etats;
}

// IN, apart from the loop: false when its device gave up the read, the IN
// then undone (PC back on it, A kept, no T-state) for the loop to stop.
[[gnu::noinline]] bool TProcesseur::Entree() {
  const std::uint8_t valeur = M.Entree(Immediat());
  if (M.EntreeAbandonnee) [[unlikely]] {
    Reg.PC = static_cast<std::uint16_t>(Reg.PC - 2);
    attention_ |= AttSurveillance | AttAbandon;
    return false;
  }
  Reg[RegA] = valeur;
  return true;
}

// The IN just undone (PC back on it, A kept, no T-state added): not
// counted, its step dropped from the history, as if it had not begun.
[[gnu::cold, gnu::noinline]] FinExecution TProcesseur::Abandonne() {
  attention_ = static_cast<std::uint8_t>(attention_ & ~(AttAbandon | AttSurveillance));
  M.EntreeAbandonnee = false;
  --Instructions;
  if (Historique) Historique->Oublie();
  return FinExecution::Abandon;
}

// One loop for both chips, compiled for each: the 8085's pays nothing for
// the 8080.
FinExecution TProcesseur::Execute(std::uint64_t limiteEtats, std::uint64_t limiteInstructions) {
  return Modele == I8080 ? Boucle<I8080>(limiteEtats, limiteInstructions)
                         : Boucle<I8085>(limiteEtats, limiteInstructions);
}

template <ModeleProcesseur P>
[[gnu::always_inline]] inline FinExecution TProcesseur::Boucle(std::uint64_t limiteEtats, std::uint64_t limiteInstructions) {
  std::int32_t ignore = ArretIgnoreEn;
  ArretIgnoreEn = -1;
  for (;;) {
    if (attention_ & AttInterruption) [[unlikely]] {
      if (AccepteInterruption()) ignore = -1;
    }
    if (Halte) return FinExecution::Halte;
    if (Etats >= limiteEtats || Instructions >= limiteInstructions) return FinExecution::Limite;
    const std::uint16_t pc = Reg.PC;
    if (M.Attributs[pc] & AttrAvantInstruction) [[unlikely]] {
      if (pc != ignore) return FinExecution::Arret;
    }
    ignore = -1;
    if (Historique) [[unlikely]] Historique->Commence(*this);
    Etats += static_cast<std::uint64_t>(ExecuteInstruction<P>());
    ++Instructions;
    if (attention_ & AttSurveillance) [[unlikely]] {
      if (attention_ & AttAbandon) return Abandonne();
      attention_ = static_cast<std::uint8_t>(attention_ & ~AttSurveillance);
      return FinExecution::Surveillance;
    }
  }
}

}  // namespace korv
