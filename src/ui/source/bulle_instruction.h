// The tooltip of a source window over an instruction's mnemonic (its
// encoding, length, T-states and flags) or a directive (what it does).
#pragma once

#include <QString>
#include <string>

#include "execution/fiche_instruction.h"

namespace korv::ui {

// For a mnemonic: "SYNTAX : bits", the bytes of the operands written when
// they can be read (names through valeur), the length, the T-states (both
// counts of a conditional one, "9/18"), the documented flags it changes and
// what it does, one per line. For a directive, its line. Empty for another
// word.
QString TexteInfoBulleMot(const std::string& mot, const std::string& operandes,
                          const TValeurNom& valeur = {});

}  // namespace korv::ui
