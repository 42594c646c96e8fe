/*
 * Checks the disassembler against the assembler and against fixed texts. Opcodes combined with
 * several operand pairs are turned into text, then fed back through both assembler passes, and the
 * same bytes must return; this catches text that looks right but reads differently. Parameterised
 * tables then pin the exact spelling, first with plain numbers, then with a naming function that
 * supplies symbols and records the questions put to it. VerifieAllerRetour serves both the
 * exhaustive loop and the naming table. A last test checks which opcodes count as calls.
 */
#include "simulation/desassembleur.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "outils/ligne_test.h"

namespace korv::test {
namespace {

using Octets = std::array<std::uint8_t, 3>;

// Operand bytes that reach every digit form: zeros, letters in front (which
// need a leading 0), digits in front, all ones.
const std::pair<std::uint8_t, std::uint8_t> Operandes[] = {
    {0x00, 0x00}, {0x34, 0x12}, {0xFF, 0xFF}, {0x0A, 0xC0}, {0xB7, 0x09}};

// The source lines, assembled by the engine, give back the bytes that were
// disassembled, as many as the disassembler counted, pass 1 agreeing.
void VerifieAllerRetour(const std::string& source, const Octets& octets, int longueur,
                        bool korvel, const std::string& texte) {
  DeuxPasses p;
  // The syntax has to be chosen before Lance, which does the assembling.
  p.ctx.SyntaxeKorv = korvel;
  p.Lance(source);
  // Only the first longueur bytes belong to the instruction; a one-byte opcode still arrives with
  // two operand bytes that its text must not bring back.
  std::vector<std::uint8_t> attendus(octets.begin(), octets.begin() + longueur);
  const std::string trace = texte + (korvel ? " (syntaxe Korvel)" : "");
  EXPECT_EQ(p.Hex(), Hexa(attendus)) << trace;
  // Pass 1 places the labels, so a size that differed from the bytes emitted would shift every
  // label after the instruction.
  EXPECT_EQ(p.TaillePasse1, longueur) << trace;
  EXPECT_EQ(p.Erreurs(), std::vector<std::string>{}) << trace;
}

TEST(Desassembleur, EveryOpcodeAssemblesBackToItsBytesWithAndWithoutKorvelSyntax) {
  for (int op = 0; op < 256; ++op) {
    // The pairs are low byte first, as in memory: {0x34, 0x12} is 1234H.
    for (const auto& [bas, haut] : Operandes) {
      const Octets octets{static_cast<std::uint8_t>(op), bas, haut};
      const TInstructionDesassemblee d = Desassemble(octets, 0x4000);
      ASSERT_EQ(d.Longueur, LongueurInstruction(octets[0])) << d.Texte;
      ASSERT_GE(d.Longueur, 1);
      // These bounds stop the test before VerifieAllerRetour uses the length to advance an
      // iterator over a three-byte array.
      ASSERT_LE(d.Longueur, 3);
      // The leading tab keeps the mnemonic out of the first column, where the assembler expects a
      // label.
      for (bool korvel : {false, true})
        VerifieAllerRetour("\t" + d.Texte, octets, d.Longueur, korvel, d.Texte);
    }
  }
}

// The two calls differ in operands and in address as far as they can, 0000H against FFFFH. Even at
// the top of memory, where a longer instruction would run past the end, the length has to stay the
// same.
TEST(Desassembleur, LengthFollowsTheFirstByteOnly) {
  for (int op = 0; op < 256; ++op) {
    const auto o = static_cast<std::uint8_t>(op);
    EXPECT_EQ(Desassemble({o, 0x00, 0x00}, 0).Longueur, Desassemble({o, 0xFF, 0xFF}, 0xFFFF).Longueur);
  }
}

struct CasTexte {
  Octets octets;
  const char* texte;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasTexte. A failing case is then shown by its text instead of its raw bytes.
void PrintTo(const CasTexte& c, std::ostream* os) { *os << c.texte; }

class TexteDesassemble : public ::testing::TestWithParam<CasTexte> {};

TEST_P(TexteDesassemble, IsWrittenInTheAssemblersOwnSyntax) {
  EXPECT_EQ(Desassemble(GetParam().octets, 0x0100).Texte, GetParam().texte);
}

// A number whose first hexadecimal digit is a letter takes a leading 0: FFH is written 0FFH, 12H
// stays 12H. Codes without a mnemonic become DB with the real bytes and keep the instruction's
// name in a comment, so the line still assembles.
INSTANTIATE_TEST_SUITE_P(
    Formes, TexteDesassemble,
    ::testing::Values(
        CasTexte{{0x3E, 0xFF, 0x00}, "MVI A,0FFH"}, CasTexte{{0x06, 0x12, 0x00}, "MVI B,12H"},
        CasTexte{{0x36, 0x00, 0x00}, "MVI M,00H"}, CasTexte{{0x21, 0x00, 0xC0}, "LXI H,0C000H"},
        CasTexte{{0x31, 0x05, 0x00}, "LXI SP,0005H"}, CasTexte{{0xC3, 0x34, 0x12}, "JMP 1234H"},
        CasTexte{{0xFA, 0xFF, 0xFF}, "JM 0FFFFH"}, CasTexte{{0xEC, 0x00, 0x80}, "CPE 8000H"},
        CasTexte{{0x32, 0x0A, 0x00}, "STA 000AH"}, CasTexte{{0x2A, 0x00, 0xA0}, "LHLD 0A000H"},
        CasTexte{{0x77, 0, 0}, "MOV M,A"}, CasTexte{{0x41, 0, 0}, "MOV B,C"},
        CasTexte{{0x76, 0, 0}, "HLT"}, CasTexte{{0x9E, 0, 0}, "SBB M"},
        CasTexte{{0xF5, 0, 0}, "PUSH PSW"}, CasTexte{{0xC1, 0, 0}, "POP B"},
        CasTexte{{0x33, 0, 0}, "INX SP"}, CasTexte{{0x1A, 0, 0}, "LDAX D"},
        CasTexte{{0xFF, 0, 0}, "RST 7"}, CasTexte{{0xC7, 0, 0}, "RST 0"},
        CasTexte{{0xD3, 0xA0, 0}, "OUT 0A0H"}, CasTexte{{0xDB, 0x01, 0}, "IN 01H"},
        CasTexte{{0xFE, 0x3A, 0}, "CPI 3AH"}, CasTexte{{0x20, 0, 0}, "RIM"},
        CasTexte{{0x30, 0, 0}, "SIM"}, CasTexte{{0xE3, 0, 0}, "XTHL"},
        CasTexte{{0xC9, 0, 0}, "RET"}, CasTexte{{0xE0, 0, 0}, "RPO"},
        // The opcodes the assembler has no mnemonic for.
        CasTexte{{0x08, 0x11, 0x22}, "DB 08H ; DSUB"}, CasTexte{{0x10, 0, 0}, "DB 10H ; ARHL"},
        CasTexte{{0x18, 0, 0}, "DB 18H ; RDEL"}, CasTexte{{0x28, 0x12, 0}, "DB 28H,12H ; LDHI 12H"},
        CasTexte{{0x38, 0xFE, 0}, "DB 38H,0FEH ; LDSI 0FEH"}, CasTexte{{0xCB, 0, 0}, "DB 0CBH ; RSTV"},
        CasTexte{{0xD9, 0, 0}, "DB 0D9H ; SHLX"}, CasTexte{{0xED, 0, 0}, "DB 0EDH ; LHLX"},
        CasTexte{{0xDD, 0x34, 0x12}, "DB 0DDH,34H,12H ; JNK 1234H"},
        CasTexte{{0xFD, 0x00, 0xF0}, "DB 0FDH,00H,0F0H ; JK 0F000H"}));

// Names BOUCLE (1234H) exactly, and BOUCLE+n for up to 15 bytes past it when
// an offset is welcome; remembers what it was asked.
struct Nommeur {
  std::vector<std::pair<std::uint16_t, bool>> demandes;
  // The returned function holds a pointer to this Nommeur, which must outlive it. A question is
  // recorded before it is answered, so addresses that get no name are counted too.
  NommeAdresse Fonction() {
    return [this](std::uint16_t adresse, bool exact) -> std::string {
      demandes.emplace_back(adresse, exact);
      if (adresse == 0x1234) return "BOUCLE";
      // Accepts 1235H to 1243H. The offset is written in decimal: 123FH gives BOUCLE+11.
      if (!exact && adresse > 0x1234 && adresse < 0x1234 + 16)
        return "BOUCLE+" + std::to_string(adresse - 0x1234);
      return "";
    };
  }
};

struct CasNomme {
  Octets octets;
  const char* texte;
  int demandes;  // calls of the naming function: 0 or 1
  // Not looked at when demandes is 0.
  bool exact;    // what the call asked
};

void PrintTo(const CasNomme& c, std::ostream* os) { *os << c.texte; }

class OperandeNomme : public ::testing::TestWithParam<CasNomme> {};

TEST_P(OperandeNomme, AsksTheRightQuestionAndReadsBack) {
  const CasNomme& c = GetParam();
  Nommeur n;
  const TInstructionDesassemblee d = Desassemble(c.octets, 0x2000, n.Fonction());
  EXPECT_EQ(d.Texte, c.texte);
  // Stops here if the count is wrong, since the lines below read the first element.
  ASSERT_EQ(n.demandes.size(), static_cast<std::size_t>(c.demandes));
  if (c.demandes == 1) {
    EXPECT_EQ(n.demandes[0].first, c.octets[1] | c.octets[2] << 8);
    EXPECT_EQ(n.demandes[0].second, c.exact);
  }
  // The EQU gives BOUCLE its value without emitting a byte, so the output is still the instruction
  // alone.
  VerifieAllerRetour("BOUCLE\tEQU 1234H\n\t" + d.Texte, c.octets, d.Longueur, false, d.Texte);
}

// Jumps, calls and direct loads and stores accept an offset. LXI asks for an exact name, so 1235H
// stays a number there. Eight-bit operands ask nothing, even though their byte 34H matches the low
// half of BOUCLE.
INSTANTIATE_TEST_SUITE_P(
    Formes, OperandeNomme,
    ::testing::Values(
        CasNomme{{0xC3, 0x34, 0x12}, "JMP BOUCLE", 1, false},
        CasNomme{{0xC3, 0x37, 0x12}, "JMP BOUCLE+3", 1, false},
        CasNomme{{0xC3, 0x33, 0x12}, "JMP 1233H", 1, false},
        CasNomme{{0xCD, 0x3F, 0x12}, "CALL BOUCLE+11", 1, false},
        CasNomme{{0xCA, 0x34, 0x12}, "JZ BOUCLE", 1, false},
        CasNomme{{0xF4, 0x35, 0x12}, "CP BOUCLE+1", 1, false},
        CasNomme{{0x3A, 0x34, 0x12}, "LDA BOUCLE", 1, false},
        CasNomme{{0x32, 0x36, 0x12}, "STA BOUCLE+2", 1, false},
        CasNomme{{0x2A, 0x34, 0x12}, "LHLD BOUCLE", 1, false},
        CasNomme{{0x22, 0x38, 0x12}, "SHLD BOUCLE+4", 1, false},
        CasNomme{{0x21, 0x34, 0x12}, "LXI H,BOUCLE", 1, true},
        CasNomme{{0x01, 0x35, 0x12}, "LXI B,1235H", 1, true},
        CasNomme{{0x3E, 0x34, 0x12}, "MVI A,34H", 0, false},
        CasNomme{{0xD3, 0x34, 0x12}, "OUT 34H", 0, false},
        CasNomme{{0x76, 0x34, 0x12}, "HLT", 0, false},
        CasNomme{{0xDD, 0x34, 0x12}, "DB 0DDH,34H,12H ; JNK BOUCLE", 1, false},
        CasNomme{{0xFD, 0x39, 0x12}, "DB 0FDH,39H,12H ; JK BOUCLE+5", 1, false}));

}  // namespace
}  // namespace korv::test

namespace korv::test {
namespace {

TEST(EstAppel, LesInstructionsQuiEmpilentUneAdresseDeRetour) {
  // CALL, the eight Ccc, the eight RST n and the undocumented RSTV.
  const std::set<int> appels = {0xCD, 0xC4, 0xCC, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC,
                                0xC7, 0xCF, 0xD7, 0xDF, 0xE7, 0xEF, 0xF7, 0xFF, 0xCB};
  // Codes outside the set are checked as well: DDH, EDH and FDH must not count as calls here,
  // though the 8080 runs them as CALL. The counter is an int because an eight-bit one would wrap
  // at 255 and the loop would never end.
  for (int op = 0; op < 256; ++op)
    EXPECT_EQ(EstAppel(static_cast<std::uint8_t>(op)), appels.count(op) == 1) << std::hex << op;
}

}  // namespace
}  // namespace korv::test
