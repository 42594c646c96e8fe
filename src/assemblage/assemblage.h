// The assembly of a whole project in two passes.
#pragma once

#include "socle/contexte.h"

namespace korv {

// Assembles the owner's sources into its destination and writes the
// outputs that the options ask for. A file that cannot be read, or an output
// text file that cannot be written, ends the run with ErreurFichier.
void AssembleProjet(TContexteAsm& ctx);

}  // namespace korv
