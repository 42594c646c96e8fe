// The make rule of a run: every output it wrote depends on every file it read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "socle/contexte.h"

namespace korv {

// A file name as make reads it in a rule (blanks, "#", "$", ":" and
// wildcards escaped); none for a name that no rule can hold (a line break,
// "=", ";", "%", "(" ...).
std::optional<std::string> NomPourMake(const std::string& nom);


// Writes, atomically, the rule "outputs: inputs" followed by an empty rule
// for every input, so that a deleted input does not stop make. False with
// the reason in French when it could not be written.
bool EcritDependances(const std::string& fichier, const std::vector<std::string>& cibles,
                      const std::vector<std::string>& prerequis, std::string& raison);

}  // namespace korv
