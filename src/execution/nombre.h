// Numbers typed by the user (command line, settings file, the debugger's
// fields) as the assembler writes its constants.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korv {

// A number as the assembler reads it: decimal, or with a suffix H
// (hexadecimal), Q (octal), X (binary), N (decimal), or 0x in front; it
// begins with a digit. False when it is none or passes 2^64 - 1.
bool LitNombre(std::string_view texte, std::uint64_t& valeur);
// A number within the 24 bits a constant of the assembler's expressions
// holds; none when it is not one or passes 0FFFFFFH.
std::optional<std::int32_t> LitConstante(std::string_view texte);

}  // namespace korv
