// The name a position of a document points at, read from the last run's
// record of names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "socle/references.h"

namespace korv::lsp {

// The path the record gives a file (the same file, however written), empty
// when the run read no such file.
std::string CheminEnregistre(const TReferences& refs, const std::string& chemin);

// The name the run resolved for the use written at a 1-based line and byte
// column, the full name of a definition written there, else the name as
// written (empty when the column is on no name).
struct TNomPointe {
  std::string Nom;    // to look up
  std::string Ecrit;  // as written, upper-cased
};
TNomPointe NomPointe(const TReferences& refs, const std::string& enreg, std::int32_t ligne,
                     std::int32_t colonne, std::string_view texte);

}  // namespace korv::lsp
