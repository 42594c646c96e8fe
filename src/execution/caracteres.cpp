/*
 * Converts between the machine's byte codes and Unicode in both directions, with TransposeAccent
 * as the one source for the accented letters. TexteCaractere looks codes 10H to 1FH up in a table
 * obtained by running that function over a range of code points, while CodeCaractere calls it
 * directly.
 */
#include "execution/caracteres.h"

#include <array>

#include "lecture/expression.h"
#include "socle/fichiers.h"

namespace korv {

namespace {

// The assembler's accent transposition read backwards: the letter of each
// code from 10H to 1FH.
const std::array<char32_t, 16>& LettresAccentuees() {
  static const std::array<char32_t, 16> lettres = [] {
    std::array<char32_t, 16> t{};
    for (char32_t c = 0x80; c < 0x250; ++c) {
      const char32_t code = TransposeAccent(c);
      // The lowest code point wins when several transpose to the same code. An entry left at zero
      // means no letter was found, and TexteCaractere then treats the code as a plain byte.
      if (code >= 0x10 && code < 0x20 && t[code - 0x10] == 0) t[code - 0x10] = c;
    }
    return t;
  }();
  return lettres;
}

}  // namespace

std::string TexteCaractere(std::uint8_t c) {
  if (c >= 0x10 && c < 0x20) {
    const char32_t lettre = LettresAccentuees()[c - 0x10];
    if (lettre) return VersUtf8(std::u32string(1, lettre));
  }
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return Cp1252VersUtf8(std::string(1, static_cast<char>(c)));
}

std::uint8_t CodeCaractere(char32_t c) {
  const char32_t code = TransposeAccent(c);
  return code < 0x80 ? static_cast<std::uint8_t>(code) : '?';
}

}  // namespace korv
