/*
 * Turns a few lines of 8085 source and a one-line machine state into a running session, then
 * checks what the run changed. The constructor assembles and loads the source, applies the start
 * state and keeps a snapshot of registers and memory. Compare reads the expected text with the
 * same parser, lays it over that snapshot and sets the result against the session. Registers or
 * memory altered by hand after construction therefore count as changes made by the run.
 */
#include "simulation/programme_simule.h"

#include <gtest/gtest.h>

#include <sstream>

#include "assemblage/assemblage.h"
#include "outils/projet_test.h"
#include "socle/systeme_fichiers.h"

namespace korv::test {

namespace {

const std::pair<const char*, Registre> Registres8[] = {
    {"A", RegA}, {"B", RegB}, {"C", RegC}, {"D", RegD},
    {"E", RegE}, {"H", RegH}, {"L", RegL}, {"F", RegF},
};

const std::pair<const char*, std::uint8_t> NomsDrapeaux[] = {
    {"S", DrapS}, {"Z", DrapZ}, {"K", DrapK}, {"AC", DrapAC},
    {"P", DrapP}, {"V", DrapV}, {"CY", DrapCY},
};

// Flags are compared as text so that a failure names the bits. "F:" is two characters long, so a
// comma comes only after a first name; bit 3 has no name but a difference in it still shows.
std::string TexteDrapeaux(std::uint8_t f) {
  std::string r = "F:";
  for (const auto& [nom, bit] : NomsDrapeaux)
    if (f & bit) r += std::string(r.size() > 2 ? "," : "") + nom;
  if (f & 0x08) r += " (bit 3)";
  return r;
}

// Trailing characters fail the test, yet the digits before them are returned: "12G" gives 12H.
// Without a leading hexadecimal number, stoul throws.
unsigned Hexa(const std::string& texte) {
  std::size_t fin = 0;
  const unsigned long v = std::stoul(texte, &fin, 16);
  EXPECT_EQ(fin, texte.size()) << "valeur hexadécimale attendue : " << texte;
  return static_cast<unsigned>(v);
}

// The registers of the start with the named ones changed.
TRegistres Applique(TRegistres r, const TEtatProgramme& e) {
  for (const auto& [nom, valeur] : e.Registres) {
    if (nom == "SP") r.SP = valeur;
    else if (nom == "PC") r.PC = valeur;
    for (const auto& [nom8, reg] : Registres8)
      if (nom == nom8) r[reg] = static_cast<std::uint8_t>(valeur);
  }
  return r;
}

}  // namespace

std::uint8_t Drapeaux(const std::string& noms) {
  std::uint8_t f = 0;
  std::stringstream flux(noms);
  std::string nom;
  // An empty list yields no item, so "F:" alone gives 00H, every flag clear.
  while (std::getline(flux, nom, ',')) {
    bool trouve = false;
    for (const auto& [n, bit] : NomsDrapeaux)
      if (nom == n) f |= bit, trouve = true;
    EXPECT_TRUE(trouve) << "drapeau inconnu : " << nom;
  }
  return f;
}

TEtatProgramme LitEtat(const std::string& texte) {
  TEtatProgramme e;
  std::stringstream flux(texte);
  std::string item;
  while (flux >> item) {
    if (item.rfind("F:", 0) == 0) {
      e.Registres["F"] = Drapeaux(item.substr(2));
      continue;
    }
    const std::size_t egal = item.find('=');
    if (egal == std::string::npos) {
      ADD_FAILURE() << "élément d'état illisible : " << item;
      continue;
    }
    const std::string nom = item.substr(0, egal);
    const std::string valeur = item.substr(egal + 1);
    // T and N are decimal, unlike the other values. These names must be caught before the last
    // branch, which would store them as registers.
    if (nom == "F?") e.MasqueDrapeaux = static_cast<std::uint8_t>(Hexa(valeur));
    else if (nom == "T") e.Etats = std::stoull(valeur);
    else if (nom == "N") e.Instructions = std::stoull(valeur);
    else if (nom.size() == 6 && nom[0] == '[' && nom[5] == ']')
      e.Memoire[static_cast<std::uint16_t>(Hexa(nom.substr(1, 4)))] = static_cast<std::uint8_t>(Hexa(valeur));
    else
      e.Registres[nom] = static_cast<std::uint16_t>(Hexa(valeur));
  }
  return e;
}

std::vector<std::uint8_t> Assemble(const std::string& source, std::uint16_t org) {
  SystemeFichiersMemoire fichiers;
  char ligneOrg[32];
  // The leading 0 keeps the number from starting with a letter: F000H would read as a name, 0F000H
  // is a number.
  std::snprintf(ligneOrg, sizeof ligneOrg, "\tORG\t0%04XH\n", org);
  fichiers.Fichiers["t.asm"] = ligneOrg + source + "\n";
  HorlogeFixe horloge;
  ProprietaireTest proprietaire;
  proprietaire.sources = {"t.asm"};
  proprietaire.destination = "t.bin";
  TContexteAsm ctx(proprietaire, &horloge, &fichiers);
  AssembleProjet(ctx);
  for (const auto& m : ctx.Messages) EXPECT_FALSE(m.Erreur) << m.Texte << "\n" << source;
  return {ctx.Code.begin(), ctx.Code.begin() + ctx.IndCode};
}

TProgrammeSimule::TProgrammeSimule(const std::string& source, const std::string& avant,
                                   std::uint16_t org, ModeleProcesseur modele) {
  const std::vector<std::uint8_t> image = Assemble(source, org);
  S.Cpu.Modele = modele;
  S.Charge(image.data(), image.size(), org);
  S.Demarre(org);
  S.Cpu.Reg.SP = PileProgramme;
  const TEtatProgramme e = LitEtat(avant);
  // Applied after Demarre and the default SP so that an SP or PC given in avant wins, and before
  // the snapshot so that it belongs to the start.
  S.Cpu.Reg = Applique(S.Cpu.Reg, e);
  for (const auto& [adresse, valeur] : e.Memoire) S.Machine.Memoire[adresse] = valeur;
  RegDebut = S.Cpu.Reg;
  MemoireDebut = S.Machine.Memoire;
}

void TProgrammeSimule::VerifieFin(const std::string& apres) {
  const RaisonArret raison = S.Execute(1000000);
  EXPECT_EQ(raison, RaisonArret::Halte) << TexteRaison(raison) << ", PC " << std::hex << S.Cpu.Reg.PC;
  Compare(apres);
}

void TProgrammeSimule::Compare(const std::string& apres) const {
  const TEtatProgramme e = LitEtat(apres);
  TRegistres attendus = Applique(RegDebut, e);
  // Unless the expected state names PC, the actual value is copied and the check below passes.
  if (!e.Registres.count("PC")) attendus.PC = S.Cpu.Reg.PC;
  const TRegistres& r = S.Cpu.Reg;
  for (const auto& [nom, reg] : Registres8) {
    // The mask goes on both sides: with F?=D5, bits 5, 3 and 1 are cleared in each and cannot
    // differ.
    if (reg == RegF)
      EXPECT_EQ(TexteDrapeaux(r[RegF] & e.MasqueDrapeaux), TexteDrapeaux(attendus[RegF] & e.MasqueDrapeaux))
          << "drapeaux";
    else
      EXPECT_EQ(int{r[reg]}, int{attendus[reg]}) << "registre " << nom;
  }
  EXPECT_EQ(r.SP, attendus.SP) << "SP";
  EXPECT_EQ(r.PC, attendus.PC) << "PC";
  std::array<std::uint8_t, 65536> memoire = MemoireDebut;
  for (const auto& [adresse, valeur] : e.Memoire) memoire[adresse] = valeur;
  int ecarts = 0;
  // Stops after eight differences, so that a program that overwrote much of memory does not flood
  // the report.
  for (std::size_t a = 0; a < memoire.size() && ecarts < 8; ++a)
    if (memoire[a] != S.Machine.Memoire[a]) {
      ++ecarts;
      ADD_FAILURE() << "mémoire en " << std::hex << a << "H : " << int{S.Machine.Memoire[a]}
                    << "H, attendu " << int{memoire[a]} << "H";
    }
  if (e.Etats) { EXPECT_EQ(S.Cpu.Etats, *e.Etats) << "états T"; }
  if (e.Instructions) { EXPECT_EQ(S.Cpu.Instructions, *e.Instructions) << "instructions"; }
}

void VerifieTable(const std::vector<CasProgramme>& cas, ModeleProcesseur modele) {
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.nom) + "\n" + c.source + "\navant : " + c.avant + "\naprès : " + c.apres);
    // A new session for each case, so no register, memory byte or count carries over.
    TProgrammeSimule p(c.source, c.avant, OrgProgramme, modele);
    p.VerifieFin(c.apres);
  }
}

}  // namespace korv::test
