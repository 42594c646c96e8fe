#include "execution/nombre.h"

#include <cctype>

namespace korv {

namespace {

int ValeurChiffre(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

bool Convertit(std::string_view chiffres, unsigned base, std::uint64_t& valeur) {
  if (chiffres.empty()) return false;
  std::uint64_t v = 0;
  for (char c : chiffres) {
    const auto d = static_cast<unsigned>(ValeurChiffre(c));
    if (d >= base || v > (~std::uint64_t{0} - d) / base) return false;
    v = v * base + d;
  }
  valeur = v;
  return true;
}

}  // namespace

bool LitNombre(std::string_view t, std::uint64_t& valeur) {
  if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0]))) return false;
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

}  // namespace korv
