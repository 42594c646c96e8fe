// The assembly of a whole project in two passes.
#pragma once

#include <string>
#include <vector>

#include "socle/contexte.h"

namespace korv {

// Assembles the owner's sources into its destination and writes the
// outputs that the options ask for. A file that cannot be read, or an output
// text file that cannot be written, ends the run with ErreurFichier.
// An output that is one of the files the run read is not written: the run
// reports it (SortiesRefusees) and writes none of its outputs.
void AssembleProjet(TContexteAsm& ctx);

// The outputs that the options ask for (those a run without a fatal error
// writes), the destination first.
std::vector<std::string> SortiesEcrites(const TContexteAsm& ctx);

}  // namespace korv
