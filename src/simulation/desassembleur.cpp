/*
 * Turns the bytes of one 8085 instruction into assembler text. Decode splits the opcode into bit
 * fields and returns a TForme, which tells Desassemble what operand to read and whether to write
 * an instruction or a DB statement. The length comes from the operand's kind alone, and
 * LongueurInstruction uses the same decoding, so the two agree on every opcode.
 */
#include "simulation/desassembleur.h"

#include <string_view>

namespace korv {

namespace {

// The operand an opcode takes from the bytes that follow it.
enum class Operande : std::uint8_t { Aucun, Octet, Adresse, Immediat16 };

// An opcode's decoded form: its text up to the operand ("MVI A,", "JMP ",
// "NOP"), the operand's kind, and whether the assembler lacks its mnemonic.
struct TForme {
  std::string Tete;
  Operande Op = Operande::Aucun;
  bool SansMnemonique = false;
};

// The order of these tables is the encoding itself: they are indexed directly by the opcode's
// fields. Entry 6 is M, the memory byte addressed by HL.
constexpr std::string_view Registres[] = {"B", "C", "D", "E", "H", "L", "M", "A"};
constexpr std::string_view Paires[] = {"B", "D", "H", "SP"};
// For PUSH and POP, pair 3 is PSW where the other instructions have SP.
constexpr std::string_view PairesPile[] = {"B", "D", "H", "PSW"};
constexpr std::string_view Conditions[] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
constexpr std::string_view Operations[] = {"ADD", "ADC", "SUB", "SBB", "ANA", "XRA", "ORA", "CMP"};
constexpr std::string_view OperationsImm[] = {"ADI", "ACI", "SUI", "SBI", "ANI", "XRI", "ORI", "CPI"};
constexpr std::string_view Accumulateur[] = {"RLC", "RRC", "RAL", "RAR", "DAA", "CMA", "STC", "CMC"};

std::string Texte(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
  std::string s(a);
  s.append(b).append(c);
  return s;
}

TForme SansMnemonique(std::string_view nom, Operande op = Operande::Aucun) {
  return {std::string(nom), op, true};
}

// Opcodes 00 to 3F: the fields are y (bits 5-3, p its top two bits, q its
// lowest) and z (bits 2-0).
TForme DecodeBas(int y, int z) {
  // For example 21 hex has y = 4 and z = 1, hence p = 2 and q = 0: "LXI H,".
  const int p = y >> 1, q = y & 1;
  switch (z) {
    case 0: {
      constexpr std::string_view noms[] = {"NOP", "DSUB", "ARHL", "RDEL", "RIM", "LDHI", "SIM", "LDSI"};
      // The assembler knows NOP, RIM and SIM in this column; of the five others, LDHI and LDSI
      // take a byte.
      if (y == 0 || y == 4 || y == 6) return {std::string(noms[y])};
      return SansMnemonique(noms[y], y == 5 || y == 7 ? Operande::Octet : Operande::Aucun);
    }
    case 1:
      if (q == 0) return {Texte("LXI ", Paires[p], ","), Operande::Immediat16};
      return {Texte("DAD ", Paires[p])};
    case 2: {
      // Below 4 the address is in the pair B or D. From 4 on it follows the opcode: 32 hex has y =
      // 6, so noms[2], "STA ".
      if (y < 4) return {Texte(q == 0 ? "STAX " : "LDAX ", Paires[p])};
      constexpr std::string_view noms[] = {"SHLD ", "LHLD ", "STA ", "LDA "};
      return {std::string(noms[y - 4]), Operande::Adresse};
    }
    case 3: return {Texte(q == 0 ? "INX " : "DCX ", Paires[p])};
    case 4: return {Texte("INR ", Registres[y])};
    case 5: return {Texte("DCR ", Registres[y])};
    case 6: return {Texte("MVI ", Registres[y], ","), Operande::Octet};
    default: return {std::string(Accumulateur[y])};
  }
}

// Opcodes C0 to FF, with the same fields.
TForme DecodeHaut(int y, int z) {
  const int p = y >> 1, q = y & 1;
  switch (z) {
    case 0: return {Texte("R", Conditions[y])};
    case 1: {
      if (q == 0) return {Texte("POP ", PairesPile[p])};
      constexpr std::string_view noms[] = {"RET", "SHLX", "PCHL", "SPHL"};
      return p == 1 ? SansMnemonique(noms[p]) : TForme{std::string(noms[p])};
    }
    case 2: return {Texte("J", Conditions[y], " "), Operande::Adresse};
    case 3: {
      constexpr std::string_view noms[] = {"JMP ", "RSTV", "OUT ", "IN ", "XTHL", "XCHG", "DI", "EI"};
      if (y == 1) return SansMnemonique(noms[y]);
      // JMP takes an address, OUT and IN a port number in one byte; the other entries stand alone.
      Operande op = y == 0 ? Operande::Adresse : y <= 3 ? Operande::Octet : Operande::Aucun;
      return {std::string(noms[y]), op};
    }
    case 4: return {Texte("C", Conditions[y], " "), Operande::Adresse};
    case 5: {
      if (q == 0) return {Texte("PUSH ", PairesPile[p])};
      if (p == 0) return {"CALL ", Operande::Adresse};
      if (p == 2) return SansMnemonique("LHLX");
      // Here p is 1 or 3: DD hex is JNK, FD hex is JK.
      return SansMnemonique(p == 1 ? "JNK" : "JK", Operande::Adresse);
    }
    case 6: return {Texte(OperationsImm[y], " "), Operande::Octet};
    default: return {Texte("RST ", std::string(1, static_cast<char>('0' + y)))};
  }
}

TForme Decode(std::uint8_t opcode) {
  const int x = opcode >> 6, y = (opcode >> 3) & 7, z = opcode & 7;
  switch (x) {
    case 0: return DecodeBas(y, z);
    // 76 hex falls where MOV M,M would be, but it is HLT, so it must be tested before the fields
    // are used. 7E hex has y = 7 and z = 6: "MOV A,M".
    case 1: return opcode == 0x76 ? TForme{"HLT"} : TForme{Texte("MOV ", Registres[y], Texte(",", Registres[z]))};
    case 2: return {Texte(Operations[y], " ", Registres[z])};
    default: return DecodeHaut(y, z);
  }
}

int LongueurDe(Operande op) {
  switch (op) {
    case Operande::Aucun: return 1;
    case Operande::Octet: return 2;
    default: return 3;
  }
}

// A number as the assembler reads it: hexadecimal digits, a 0 in front of a
// leading letter, then H.
void AjouteHexa(std::string& s, unsigned valeur, int chiffres) {
  constexpr char hexa[] = "0123456789ABCDEF";
  // Without the extra 0, a number such as FFH would read as a name. The test is on the top digit
  // printed: FF on two digits gives 0FFH, 12 gives 12H.
  if (((valeur >> (4 * (chiffres - 1))) & 0xF) > 9) s.push_back('0');
  for (int i = chiffres - 1; i >= 0; --i) s.push_back(hexa[(valeur >> (4 * i)) & 0xF]);
  s.push_back('H');
}

// The operand's text: a name when the caller gives one, else the number.
std::string TexteOperande(Operande op, const std::array<std::uint8_t, 3>& octets,
                          const NommeAdresse& nomme) {
  std::string s;
  // Byte operands are written as numbers without asking nomme.
  if (op == Operande::Octet) {
    AjouteHexa(s, octets[1], 2);
    return s;
  }
  // The low byte comes first: 21 00 C0 gives C000 hex.
  const auto valeur = static_cast<std::uint16_t>(octets[1] | octets[2] << 8);
  // nomme may be empty, its default, and calling an empty std::function throws.
  if (nomme) s = nomme(valeur, op == Operande::Immediat16);
  if (s.empty()) AjouteHexa(s, valeur, 4);
  return s;
}

}  // namespace

TInstructionDesassemblee Desassemble(const std::array<std::uint8_t, 3>& octets,
                                     std::uint16_t /*adresse*/, const NommeAdresse& nomme) {
  const TForme forme = Decode(octets[0]);
  TInstructionDesassemblee r;
  r.Longueur = LongueurDe(forme.Op);
  std::string operande = forme.Op == Operande::Aucun ? std::string() : TexteOperande(forme.Op, octets, nomme);
  if (!forme.SansMnemonique) {
    r.Texte = forme.Tete + operande;
    return r;
  }
  // Data the assembler accepts, the instruction named in its comment.
  r.Texte = "DB ";
  for (int i = 0; i < r.Longueur; ++i) {
    if (i > 0) r.Texte.push_back(',');
    AjouteHexa(r.Texte, octets[static_cast<std::size_t>(i)], 2);
  }
  // For example DD 34 12, with no name for the address, gives "DB 0DDH,34H,12H ; JNK 1234H".
  r.Texte.append(" ; ").append(forme.Tete);
  if (!operande.empty()) r.Texte.append(" ").append(operande);
  return r;
}

int LongueurInstruction(std::uint8_t opcode) {
  // Built on the first call by decoding all 256 opcodes; later calls only index the table.
  static const auto longueurs = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned i = 0; i < t.size(); ++i)
      t[i] = static_cast<std::uint8_t>(LongueurDe(Decode(static_cast<std::uint8_t>(i)).Op));
    return t;
  }();
  return longueurs[opcode];
}

}  // namespace korv
