/*
 * Reads numbers in the assembler's notation, and the interrupt texts that contain them. The prefix
 * or the last letter chooses the base, then one conversion does the digits and the overflow test;
 * constants and interrupt times both go through this path. The results are written only on
 * success, so a caller's value survives a bad text.
 */
#include "execution/nombre.h"

#include <cctype>

namespace korv {

namespace {

int ValeurChiffre(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Above each base used here, so the digit test in Convertit refuses the character.
  return 99;
}

bool Convertit(std::string_view chiffres, unsigned base, std::uint64_t& valeur) {
  if (chiffres.empty()) return false;
  std::uint64_t v = 0;
  for (char c : chiffres) {
    const auto d = static_cast<unsigned>(ValeurChiffre(c));
    // Tested before multiplying, as the product could wrap. In base 10, 1844674407370955161 may
    // take a further 5 but not a 6.
    if (d >= base || v > (~std::uint64_t{0} - d) / base) return false;
    v = v * base + d;
  }
  valeur = v;
  return true;
}

}  // namespace

bool LitNombre(std::string_view t, std::uint64_t& valeur) {
  if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  // With nothing after it, 0X is not a prefix: the switch reads it as binary 0.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return Convertit(t.substr(2), 16, valeur);
  const char fin = static_cast<char>(std::toupper(static_cast<unsigned char>(t.back())));
  const std::string_view corps = t.substr(0, t.size() - 1);
  switch (fin) {
    case 'H': return Convertit(corps, 16, valeur);
    case 'Q': return Convertit(corps, 8, valeur);
    case 'X': return Convertit(corps, 2, valeur);
    case 'N': return Convertit(corps, 10, valeur);
    default: return Convertit(t, 10, valeur);
  }
}

std::optional<std::int32_t> LitConstante(std::string_view texte) {
  std::uint64_t v = 0;
  if (!LitNombre(texte, v) || v > 0xFFFFFF) return {};
  return static_cast<std::int32_t>(v);
}

bool LitInterruption(std::string_view t, TInterruptionProgrammee& resultat) {
  const auto arobase = t.find('@');
  if (arobase == std::string_view::npos) return false;
  std::string nom(t.substr(0, arobase));
  for (auto& c : nom) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TInterruptionProgrammee i;
  if (nom == "TRAP") i.Ligne = LigneTRAP;
  else if (nom == "RST7.5") i.Ligne = Ligne75;
  else if (nom == "RST6.5") i.Ligne = Ligne65;
  else if (nom == "RST5.5") i.Ligne = Ligne55;
  else if (nom.size() == 6 && nom.starts_with("INTR:") && nom[5] >= '0' && nom[5] <= '7') {
    i.Ligne = LigneINTR;
    // RST n holds n in bits 3 to 5: INTR:2 gives C7H | 10H = D7H.
    i.Instruction = static_cast<std::uint8_t>(0xC7 | (nom[5] - '0') << 3);
  } else {
    return false;
  }
  std::string_view temps = t.substr(arobase + 1);
  const auto barre = temps.find('/');
  if (barre != std::string_view::npos) {
    if (!LitNombre(temps.substr(barre + 1), i.Periode) || i.Periode == 0) return false;
    temps = temps.substr(0, barre);
  }
  if (!LitNombre(temps, i.Etats)) return false;
  resultat = i;
  return true;
}

}  // namespace korv
