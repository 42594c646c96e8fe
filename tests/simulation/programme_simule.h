// Test support for the 8085 simulator: a small program assembled by the
// engine from a source in memory, loaded into a session at its ORG, run from
// a given state to its HLT, and its end state compared with the expected one.
//
// States are written as space-separated items:
//   A=3F B=00 ... L=12   a register, in hexadecimal
//   F=95                 the flags byte, in hexadecimal
//   F:S,Z,AC,P,CY        the flags byte by the names of its set bits
//   F:                   the flags byte with no bit set
//   SP=F000 PC=0104      a 16-bit register
//   [2000]=34            a memory byte
//   T=17 N=3             (expected only) T-states and instructions counted
//   F?=D5                (expected only) compare the flags under this mask
// An expected state names only what differs from the start: every register,
// flag and memory byte not named must be as it was.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simulation/session.h"

namespace korv::test {

constexpr std::uint16_t OrgProgramme = 0x0100;
constexpr std::uint16_t PileProgramme = 0xF000;

struct TEtatProgramme {
  std::map<std::string, std::uint16_t> Registres;  // "A".."L", "F", "SP", "PC"
  std::map<std::uint16_t, std::uint8_t> Memoire;
  std::optional<std::uint64_t> Etats;
  std::optional<std::uint64_t> Instructions;
  std::uint8_t MasqueDrapeaux = 0xFF;
};

// Reads a state written as above; a wrong item fails the test that asked.
TEtatProgramme LitEtat(const std::string& texte);

// The bytes that the engine makes of the source (ORG org put before it);
// an assembly error fails the test.
std::vector<std::uint8_t> Assemble(const std::string& source, std::uint16_t org = OrgProgramme);

// A session of that processor with the assembled program loaded at org and
// started there, SP at PileProgramme, then the given state applied.
struct TProgrammeSimule {
  explicit TProgrammeSimule(const std::string& source, const std::string& avant = "",
                            std::uint16_t org = OrgProgramme,
                            ModeleProcesseur modele = ModeleProcesseur::I8085);
  // Runs to the HLT (a failure if the run stops otherwise or goes on past a
  // budget of T-states), then compares with the start changed by apres.
  void VerifieFin(const std::string& apres);
  // Compares the session's state with the start changed by apres.
  void Compare(const std::string& apres) const;

  TSession S;
  TRegistres RegDebut;
  std::array<std::uint8_t, 65536> MemoireDebut{};
};

// A case of a table: a source, the state before, the state expected after.
struct CasProgramme {
  const char* nom;
  const char* source;
  const char* avant;
  const char* apres;
};

// Runs each case under its name, on that processor.
void VerifieTable(const std::vector<CasProgramme>& cas, ModeleProcesseur modele = ModeleProcesseur::I8085);

// The flags byte written by the names of its bits ("S,Z,AC").
std::uint8_t Drapeaux(const std::string& noms);

}  // namespace korv::test
