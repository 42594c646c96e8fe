// Upper-case hexadecimal text without the cost of a formatted print.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

// Appends v in hexadecimal with at least `chiffres` digits (all its digits
// when it needs more), as "%.*X" does for a 32-bit unsigned value.
inline void AjouteHexa(std::string& s, std::uint32_t v, int chiffres) {
  static constexpr char Chiffres[] = "0123456789ABCDEF";
  char tampon[8];
  int n = 0;
  do {
    tampon[n++] = Chiffres[v & 0xF];
    v >>= 4;
  } while (v != 0);
  for (int k = n; k < chiffres; ++k) s.push_back('0');
  while (n > 0) s.push_back(tampon[--n]);
}

// Writes v in hexadecimal at p, with at least `chiffres` digits (one to
// eight): returns the end of what it wrote.
inline char* EcritHexa(char* p, std::uint32_t v, int chiffres) {
  static constexpr char Chiffres[] = "0123456789ABCDEF";
  int n = chiffres < 1 ? 1 : chiffres;
  while (n < 8 && (v >> (4 * n)) != 0) ++n;
  for (int k = n - 1; k >= 0; --k, v >>= 4) p[k] = Chiffres[v & 0xF];
  return p + n;
}

inline std::string Hexa(std::uint32_t v, int chiffres) {
  std::string s;
  AjouteHexa(s, v, chiffres);
  return s;
}

}  // namespace korv
