// A session made ready for the run the command line asks: the program
// loaded, its entry and breakpoints (numbers or the program's symbols),
// read-only memory, interrupts, the T-state limit, CP/M and the console.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "execution/programme.h"
#include "korvasm-sim/options.h"
#include "simulation/session.h"

namespace korv {

// An address given on the command line: a number, or a symbol of the program.
bool ResoutAdresse(const std::string& texte, const TProgramme& programme, std::uint16_t& adresse,
                   std::string& raison);
// The trace file, written in place as the run goes (what it holds stays
// when the run is cut short), never over a file the run reads (lus). False
// with the reason.
bool OuvreTrace(const std::string& chemin, const std::vector<std::string>& lus,
                std::unique_ptr<IFichierEnEcriture>& fichier, std::string& erreur);
// False with the reason, the option named, when an address is wrong.
bool PrepareSession(const OptionsSim& o, const TProgramme& programme, TSession& session, IConsole& console,
                    std::string& erreur);

}  // namespace korv
