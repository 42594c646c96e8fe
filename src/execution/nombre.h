// Numbers typed by the user (command line, settings and test files, the
// debugger's fields) as the assembler writes its constants, and the
// interrupts raised at set times that are written with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "simulation/session.h"

namespace korv {

// A number as the assembler reads it: decimal, or with a suffix H
// (hexadecimal), Q (octal), X (binary), N (decimal), or 0x in front; it
// begins with a digit. False when it is none or passes 2^64 - 1.
bool LitNombre(std::string_view texte, std::uint64_t& valeur);
// A number within the 24 bits a constant of the assembler's expressions
// holds; none when it is not one or passes 0FFFFFFH.
std::optional<std::int32_t> LitConstante(std::string_view texte);

// NOM@ETATS[/PERIODE], NOM being TRAP, RST7.5, RST6.5, RST5.5 or INTR:n (n
// from 0 to 7, the RST n its device supplies), in any case; false when the
// text is not one.
bool LitInterruption(std::string_view texte, TInterruptionProgrammee& interruption);

}  // namespace korv
