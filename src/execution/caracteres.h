// The Korvel's characters as a terminal or an editor shows them: its
// accented letters (codes 10H to 1FH) in UTF-8, and back.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

// The UTF-8 text of one byte written by a program.
std::string TexteCaractere(std::uint8_t c);
// The byte a program reads for a character typed (a code point): an accented
// letter of the Korvel gives its code, another character past 7FH gives "?".
std::uint8_t CodeCaractere(char32_t c);

}  // namespace korv
