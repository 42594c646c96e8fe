#include "simulation/etats.h"

namespace korv {

// From the instruction set summary of Intel's 8085AH data sheet (and the
// MCS-80/85 user's manual), which gives the 8085's own counts where they
// differ from the 8080's: MOV r,r 4, INX/DCX 6, PUSH 12, HLT 5, PCHL and
// SPHL 6. The undocumented opcodes (08, 10, 18, 28, 38, CB, D9, DD, ED, FD)
// take the counts that the published analyses of the chip measured.
// Rows are the high digit of the opcode, columns the low one.
const std::array<std::uint8_t, 256> EtatsT = {
    // 0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4, 10,  7,  6,  4,  4,  7,  4, 10, 10,  7,  6,  4,  4,  7,  4,   // 0  NOP LXI STAX INX INR DCR MVI RLC DSUB DAD LDAX DCX .. RRC
    7, 10,  7,  6,  4,  4,  7,  4, 10, 10,  7,  6,  4,  4,  7,  4,   // 1  ARHL .. RAL RDEL .. RAR
    4, 10, 16,  6,  4,  4,  7,  4, 10, 10, 16,  6,  4,  4,  7,  4,   // 2  RIM LXI SHLD .. DAA LDHI DAD LHLD .. CMA
    4, 10, 13,  6, 10, 10, 10,  4, 10, 10, 13,  6,  4,  4,  7,  4,   // 3  SIM LXI STA INX INR M DCR M MVI M STC LDSI .. LDA .. CMC
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 4  MOV B,r  MOV C,r
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 5  MOV D,r  MOV E,r
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 6  MOV H,r  MOV L,r
    7,  7,  7,  7,  7,  7,  5,  7,  4,  4,  4,  4,  4,  4,  7,  4,   // 7  MOV M,r HLT  MOV A,r
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 8  ADD ADC
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 9  SUB SBB
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // A  ANA XRA
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // B  ORA CMP
    6, 10,  7, 10,  9, 12,  7, 12,  6, 10,  7,  6,  9, 18,  7, 12,   // C  RNZ POP JNZ JMP CNZ PUSH ADI RST0 RZ RET JZ RSTV CZ CALL ACI RST1
    6, 10,  7, 10,  9, 12,  7, 12,  6, 10,  7, 10,  9,  7,  7, 12,   // D  RNC POP JNC OUT CNC PUSH SUI RST2 RC SHLX JC IN CC JNK SBI RST3
    6, 10,  7, 16,  9, 12,  7, 12,  6,  6,  7,  4,  9, 10,  7, 12,   // E  RPO POP JPO XTHL CPO PUSH ANI RST4 RPE PCHL JPE XCHG CPE LHLX XRI RST5
    6, 10,  7,  4,  9, 12,  7, 12,  6,  6,  7,  4,  9,  7,  7, 12,   // F  RP POP JP DI CP PUSH ORI RST6 RM SPHL JM EI CM JK CPI RST7
};

namespace {

// What the conditional returns, jumps and calls take on top when taken.
constexpr std::array<std::uint8_t, 256> Supplements(std::uint8_t retour, std::uint8_t saut, std::uint8_t appel) {
  std::array<std::uint8_t, 256> t{};
  for (int cond = 0; cond < 8; ++cond) {
    const int base = 0xC0 | cond << 3;
    t[base] = retour;
    t[base | 2] = saut;
    t[base | 4] = appel;
  }
  return t;
}

}  // namespace

// Rcc 6/12, Jcc 7/10, Ccc 9/18, and the undocumented RSTV 6/12, JNK and JK 7/10.
const std::array<std::uint8_t, 256> EtatsSiPris = [] {
  auto t = Supplements(6, 3, 9);
  t[0xCB] = 6;
  t[0xDD] = t[0xFD] = 3;
  return t;
}();

// From the instruction set summary of Intel's 8080 data sheet and the 8080
// microcomputer systems user's manual: MOV r,r 5, INR and DCR r 5, INX and
// DCX 5, PUSH 11, RST 11, HLT 7, XTHL 18, PCHL and SPHL 5. The codes the
// 8085 gave to RIM, SIM and its undocumented instructions are NOP, JMP, RET
// and CALL there, with their counts.
const std::array<std::uint8_t, 256> EtatsT8080 = {
    // 0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4, 10,  7,  5,  5,  5,  7,  4,  4, 10,  7,  5,  5,  5,  7,  4,   // 0  NOP LXI STAX INX INR DCR MVI RLC (NOP) DAD LDAX DCX .. RRC
    4, 10,  7,  5,  5,  5,  7,  4,  4, 10,  7,  5,  5,  5,  7,  4,   // 1  (NOP) .. RAL (NOP) .. RAR
    4, 10, 16,  5,  5,  5,  7,  4,  4, 10, 16,  5,  5,  5,  7,  4,   // 2  (NOP) LXI SHLD .. DAA (NOP) DAD LHLD .. CMA
    4, 10, 13,  5, 10, 10, 10,  4,  4, 10, 13,  5,  5,  5,  7,  4,   // 3  (NOP) LXI STA INX INR M DCR M MVI M STC (NOP) .. LDA .. CMC
    5,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,   // 4  MOV B,r  MOV C,r
    5,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,   // 5  MOV D,r  MOV E,r
    5,  5,  5,  5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  7,  5,   // 6  MOV H,r  MOV L,r
    7,  7,  7,  7,  7,  7,  7,  7,  5,  5,  5,  5,  5,  5,  7,  5,   // 7  MOV M,r HLT  MOV A,r
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 8  ADD ADC
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 9  SUB SBB
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // A  ANA XRA
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // B  ORA CMP
    5, 10, 10, 10, 11, 11,  7, 11,  5, 10, 10, 10, 11, 17,  7, 11,   // C  RNZ POP JNZ JMP CNZ PUSH ADI RST0 RZ RET JZ (JMP) CZ CALL ACI RST1
    5, 10, 10, 10, 11, 11,  7, 11,  5, 10, 10, 10, 11, 17,  7, 11,   // D  RNC POP JNC OUT CNC PUSH SUI RST2 RC (RET) JC IN CC (CALL) SBI RST3
    5, 10, 10, 18, 11, 11,  7, 11,  5,  5, 10,  4, 11, 17,  7, 11,   // E  RPO POP JPO XTHL CPO PUSH ANI RST4 RPE PCHL JPE XCHG CPE (CALL) XRI RST5
    5, 10, 10,  4, 11, 11,  7, 11,  5,  5, 10,  4, 11, 17,  7, 11,   // F  RP POP JP DI CP PUSH ORI RST6 RM SPHL JM EI CM (CALL) CPI RST7
};

// Rcc 5/11, Jcc 10 either way, Ccc 11/17.
const std::array<std::uint8_t, 256> EtatsSiPris8080 = Supplements(6, 0, 6);

}  // namespace korv
