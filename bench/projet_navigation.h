// The generated project of the measures of navigation and of the language
// server.
#pragma once

#include <filesystem>

// The project: main.asm about two thirds of the lines, in blocks of six
// (an EQU, a labelled MVI, a CALL of the other module, a macro call, a
// jump, a comment); lib/second.asm the rest, in blocks of four (PUBLIC, a
// labelled LXI of a constant, the constant, RET); inc/macros.inc the macros.
// Returns the main module's line of the last block's jump.
int EcritProjet(const std::filesystem::path& dossier, int lignes);
