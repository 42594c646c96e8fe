// The language server's run: messages read on their own thread, so that a
// cancellation is seen while earlier requests wait, handled one at a time
// on the caller's, with the projects changed run when the debounce ends.
#pragma once

#include "protocole/trame.h"

namespace korv::lsp {

// Serves until exit or the end of the input; the process's exit code.
int Sert(FonctionLecture lire, FonctionEcriture ecrire);

}  // namespace korv::lsp
