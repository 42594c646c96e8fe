/*
 * Sizes and encodes 8085 instructions from e.IndMot, the position of the mnemonic in the keyword
 * table. FormeDe turns that position into an operand form, on which both passes switch:
 * TailleInstruction parses and advances IndCode, and EncodeInstruction also writes the bytes. Both
 * must advance by the same amount for a given form, or labels placed in pass 1 would no longer
 * match the code; refused operands are therefore filled with FF at full size. Register bits travel
 * from ChercheRegistre to the encoders through e.CodeReg.
 */
#include "enonces/encodeur.h"

#include "lecture/expression.h"
#include "lecture/scanner.h"

namespace korv {

using enum TForme;

// Entries follow the same positions that FormeDe tests, so inserting one here means moving the
// bounds there and the keyword table with them.
const std::uint8_t TableOpcodes[NbMnemoniques] = {
    0xC5, 0xC1, 0x01, 0x03, 0x0B, 0x09, 0x02, 0x0A, 0x04, 0x05,  // PUSH .. DCR
    0xB0, 0xA8, 0xA0, 0xB8, 0x80, 0x90, 0x88, 0x98,              // ORA .. SBB
    0x40, 0x06, 0xC7,                                            // MOV, MVI, RST
    0xC6, 0xCE, 0xD3, 0xD6, 0xDB, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE,  // ADI .. CPI
    0x32, 0x3A, 0xC2, 0xC3, 0xC4, 0xCA, 0xCC, 0xCD, 0xD2, 0xD4,  // STA .. CNC
    0xDA, 0x2A, 0x22, 0xDC, 0xE2, 0xE4, 0xEA, 0xEC, 0xF2, 0xF4,  // JC .. CP
    0xFA, 0xFC,                                                  // JM, CM
    0x00, 0x07, 0x0F, 0x17, 0x1F, 0x20, 0x27, 0x2F, 0x30, 0x37,  // NOP .. STC
    0x3F, 0x76, 0xC8, 0xC9, 0xD0, 0xD8, 0xE0, 0xE3, 0xE8, 0xE9,  // CMC .. PCHL
    0xEB, 0xF0, 0xF3, 0xF8, 0xF9, 0xFB, 0xC0};                   // XCHG .. RNZ

namespace {
// Names and codes are paired by index. PSW and A share the bits 30, and EncodeRegistre decides
// whether A is accepted.
constexpr std::string_view NomsPile[] = {"B", "D", "H", "PSW", "A"};
const std::uint8_t CodesPile[] = {0x00, 0x10, 0x20, 0x30, 0x30};
constexpr std::string_view NomsPaires[] = {"B", "D", "H", "SP"};
const std::uint8_t CodesPaires[] = {0x00, 0x10, 0x20, 0x30};
constexpr std::string_view NomsRegs[] = {"B", "C", "D", "E", "H", "L", "M", "A"};
const std::uint8_t CodesDest[] = {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38};
const std::uint8_t CodesSource[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
// Indexed by the RST number. The low three bits are already set in the base opcode, so RST 1 gives
// C7 | 0F = CF.
const std::uint8_t TableRst[] = {0x07, 0x0F, 0x17, 0x1F, 0x27, 0x2F, 0x37, 0x3F};

}  // namespace

TForme FormeDe(int ind) {
  // Bounds are tested in ascending order, so each one relies on those above it. Positions 31 (STA)
  // to 52 (CM) take an address, and 53 (NOP) is the first without an operand.
  if (ind <= 1) return Pile;
  if (ind == 2) return Lxi;
  if (ind <= 5) return Paire;
  if (ind <= 7) return Stax;
  if (ind <= 9) return RegHaut;
  if (ind <= 17) return RegBas;
  if (ind == 18) return Mov;
  if (ind == 19) return Mvi;
  if (ind == 20) return Rst;
  if (ind <= 30) return Imm8;
  if (ind <= 52) return Adr16;
  return Seul;
}

namespace {
std::string LitRegistre(EtatLigne& e) { return Majuscules(LitMotVue(e)); }

// Writes relative to IndCode without moving it; the callers advance it themselves.
void Octet(EtatLigne& e, int decalage, std::int32_t v) {
  EcritCode(e.Ctx, static_cast<std::int64_t>(e.Ctx.IndCode) + decalage,
            static_cast<std::uint8_t>(v & 0xFF));
}

void MauvaisRegistre(EtatLigne& e, const std::string& nom) {
  Erreur(e, "Mauvais nom de registre (" + nom + ")");
}

// The comma is left unread, so callers skip it with SauteVirgules before the next operand.
bool VirguleSuit(EtatLigne& e) {
  SauteBlancs(e);
  if (e.Car() == ',' && !e.FinLigne()) return true;
  Erreur(e, "Virgule manquante");
  return false;
}

// One-byte register forms: PUSH, POP, pairs, STAX/LDAX, INR/DCR, ORA..SBB.
void EncodeRegistre(EtatLigne& e, std::uint8_t base, const TableRegistres& table) {
  std::string r = LitRegistre(e);
  // The table is recognised by its address, so callers must pass RegPile itself and not a copy.
  // This limits the refusal of A to PUSH and POP.
  bool refuse = &table == &RegPile && r == "A" && !e.Ctx.SyntaxeKorv;
  if (!refuse && ChercheRegistre(e, r, table)) {
    Octet(e, 0, base | e.CodeReg);
  } else {
    Octet(e, 0, 0xFF);
    MauvaisRegistre(e, r);
  }
  e.Ctx.IndCode += 1;
}

void EncodeLxi(EtatLigne& e, std::uint8_t base) {
  std::string r = LitRegistre(e);
  if (ChercheRegistre(e, r, RegPaires)) {
    Octet(e, 0, base | e.CodeReg);
    // With 0x1234 as operand, LXI H gives 01 | 20 = 21, then 34 12. Without a comma the opcode
    // stays and both operand bytes become FF.
    if (VirguleSuit(e)) {
      SauteVirgules(e);
      std::int32_t v = EvalueExpression(e);
      Octet(e, 1, v);
      Octet(e, 2, v >> 8);
    } else {
      Octet(e, 1, 0xFF);
      Octet(e, 2, 0xFF);
    }
  } else {
    for (int i = 0; i < 3; ++i) Octet(e, i, 0xFF);
    MauvaisRegistre(e, r);
  }
  e.Ctx.IndCode += 3;
}

void EncodeMov(EtatLigne& e, std::uint8_t base) {
  std::string d = LitRegistre(e);
  std::uint8_t octet = 0xFF;
  if (VirguleSuit(e)) {
    SauteVirgules(e);
    std::string s = LitRegistre(e);
    if (!ChercheRegistre(e, d, RegDest)) {
      MauvaisRegistre(e, d);
    } else {
      // Saved because the search for the source register overwrites e.CodeReg.
      std::uint8_t codeD = e.CodeReg;
      if (!ChercheRegistre(e, s, RegSource)) {
        MauvaisRegistre(e, s);
      } else {
        // MOV A,B gives 40 + 38 + 00 = 78. MOV M,M gives 40 + 30 + 06 = 76, which is the HLT
        // opcode, hence the error; the byte is written all the same.
        octet = static_cast<std::uint8_t>(base + codeD + e.CodeReg);
        if (d == "M" && s == "M") Erreur(e, "Utiliser HLT plutôt que MOV M,M");
      }
    }
  }
  Octet(e, 0, octet);
  e.Ctx.IndCode += 1;
}

void EncodeMvi(EtatLigne& e, std::uint8_t base) {
  std::string r = LitRegistre(e);
  if (!ChercheRegistre(e, r, RegDest)) {
    Octet(e, 0, 0xFF);
    Octet(e, 1, 0xFF);
    e.Ctx.IndCode += 2;
    MauvaisRegistre(e, r);
    return;
  }
  Octet(e, 0, base | e.CodeReg);
  // IndCode is already on the operand byte when the expression is evaluated, whereas LXI evaluates
  // its operand with IndCode still on the opcode.
  e.Ctx.IndCode += 1;
  if (VirguleSuit(e)) {
    SauteVirgules(e);
    Octet(e, 0, EvalueExpression(e));
  } else {
    Octet(e, 0, 0xFF);
  }
  e.Ctx.IndCode += 1;
}

void EncodeRst(EtatLigne& e, std::uint8_t base) {
  std::int32_t v = EvalueExpression(e);
  // The range test also protects the index into TableRst.
  if (v >= 0 && v <= 7) {
    Octet(e, 0, base | TableRst[v]);
  } else {
    Octet(e, 0, 0xFF);
    Erreur(e, "Mauvais paramètre pour RST (" + std::to_string(v) + ")");
  }
  e.Ctx.IndCode += 1;
}
}  // namespace

const TableRegistres RegPile{NomsPile, CodesPile, 5};
const TableRegistres RegPaires{NomsPaires, CodesPaires, 4};
// Shares the pair tables but stops after two entries, so only B and D are accepted.
const TableRegistres RegStax{NomsPaires, CodesPaires, 2};
const TableRegistres RegDest{NomsRegs, CodesDest, 8};
const TableRegistres RegSource{NomsRegs, CodesSource, 8};

bool ChercheRegistre(EtatLigne& e, std::string_view nom, const TableRegistres& table) {
  for (int i = 0; i < table.Nombre; ++i) {
    if (nom == table.Noms[i]) {
      // CodeReg changes only on success. After a failure it still holds an earlier register's
      // bits, so callers must test the result before using it.
      e.CodeReg = table.Codes[i];
      return true;
    }
  }
  return false;
}

void TailleInstruction(EtatLigne& e) {
  switch (FormeDe(e.IndMot)) {
    case Lxi:
    case Mvi:
      // The register is read only to reach the expression behind it; its name is not checked until
      // pass 2.
      LitMotVue(e);
      SauteVirgules(e);
      AnalyseExpression(e);
      e.Ctx.IndCode += e.IndMot == MotLXI ? 3 : 2;
      break;
    case Rst:
      AnalyseExpression(e);
      e.Ctx.IndCode += 1;
      break;
    case Imm8:
      AnalyseExpression(e);
      e.Ctx.IndCode += 2;
      break;
    case Adr16:
      AnalyseExpression(e);
      e.Ctx.IndCode += 3;
      break;
    // The remaining forms take one byte whatever their operands, which pass 1 leaves unread.
    default:
      e.Ctx.IndCode += 1;
      break;
  }
}

void EncodeInstruction(EtatLigne& e) {
  // IndMot must be a mnemonic's position, as it indexes the table without a check.
  std::uint8_t base = TableOpcodes[e.IndMot];
  switch (FormeDe(e.IndMot)) {
    case Pile: EncodeRegistre(e, base, RegPile); break;
    case Lxi: EncodeLxi(e, base); break;
    case Paire: EncodeRegistre(e, base, RegPaires); break;
    case Stax: EncodeRegistre(e, base, RegStax); break;
    case RegHaut: EncodeRegistre(e, base, RegDest); break;
    case RegBas: EncodeRegistre(e, base, RegSource); break;
    case Mov: EncodeMov(e, base); break;
    case Mvi: EncodeMvi(e, base); break;
    case Rst: EncodeRst(e, base); break;
    case Imm8:
      Octet(e, 0, base);
      e.Ctx.IndCode += 1;
      Octet(e, 0, EvalueExpression(e));
      e.Ctx.IndCode += 1;
      break;
    case Adr16: {
      Octet(e, 0, base);
      // IndCode stays on the opcode until the address has been evaluated and both its bytes are
      // written, low byte first.
      std::int32_t v = EvalueExpression(e);
      Octet(e, 1, v);
      Octet(e, 2, v >> 8);
      e.Ctx.IndCode += 3;
      break;
    }
    case Seul:
      Octet(e, 0, base);
      e.Ctx.IndCode += 1;
      break;
  }
  // Comes last because the encoders above must first have consumed their operands.
  VerifieFinLigne(e);
}

}  // namespace korv

