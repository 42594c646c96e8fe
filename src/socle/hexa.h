// Upper-case hexadecimal text without the cost of a formatted print.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korv {

// The value of a hexadecimal digit, either case; -1 for another character.
inline int ValeurChiffreHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The two digits of every byte, "00" to "FF".
inline constexpr auto PairesHexa = [] {
  std::array<char, 512> t{};
  for (int o = 0; o < 256; ++o) {
    t[2 * o] = "0123456789ABCDEF"[o >> 4];
    t[2 * o + 1] = "0123456789ABCDEF"[o & 0xF];
  }
  return t;
}();

// Writes v in hexadecimal at p, with at least `chiffres` digits (one to
// eight): returns the end of what it wrote. Digits go two at a time, from
// the last.
inline char* EcritHexa(char* p, std::uint32_t v, int chiffres) {
  int n = chiffres < 1 ? 1 : chiffres;
  while (n < 8 && (v >> (4 * n)) != 0) ++n;
  char* const fin = p + n;
  char* q = fin;
  for (; q - p >= 2; v >>= 8) {
    q -= 2;
    q[0] = PairesHexa[2 * (v & 0xFF)];
    q[1] = PairesHexa[2 * (v & 0xFF) + 1];
  }
  if (q > p) *p = PairesHexa[2 * (v & 0xF) + 1];
  return fin;
}

// v in hexadecimal with at least `chiffres` digits (at most eight count),
// as "%.*X" writes a 32-bit unsigned value.
inline std::string Hexa(std::uint32_t v, int chiffres) {
  char tampon[8];
  return std::string(tampon, EcritHexa(tampon, v, chiffres < 8 ? chiffres : 8));
}

// v as the assembler reads a hexadecimal number back: at least `chiffres`
// digits, a 0 before a leading letter, and the H: "0F000H", "10H".
inline std::string HexaAsm(std::uint32_t v, int chiffres) {
  std::string t = Hexa(v, chiffres);
  if (t[0] >= 'A') t.insert(t.begin(), '0');
  return t + "H";
}

}  // namespace korv
