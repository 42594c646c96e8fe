// korvasm-sim --essais: the cases of test files run on a program, one line
// each, a summary line, and a JUnit report when asked.
#pragma once

#include "execution/programme.h"
#include "korvasm-sim/options.h"

namespace korv {

// The exit status: 0 when every case passed, 1 when one failed, 2 for a
// file that cannot be read or understood (its message on standard error).
int LanceEssais(const OptionsSim& options, const TProgramme& programme);

}  // namespace korv
