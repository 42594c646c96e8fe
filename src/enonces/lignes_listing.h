// The listing lines of the statements, added to TContexteAsm::Listing as
// pass 2 assembles them.
#pragma once

#include <string>
#include <string_view>

#include "lecture/etat_ligne.h"

namespace korv {

// Adds a line with the prefix of the call in progress (macro "+", instance "> ").
void AjouteLigneListing(EtatLigne& e, std::string_view texte);
// Adds the blank prefix and the text of a line without address.
void ListeSansAdresse(EtatLigne& e, std::string_view ligne);
// Lists the statement just assembled, then the error it left.
void ListeInstruction(EtatLigne& e);

}  // namespace korv
