// Helpers shared by the directive tests.
#pragma once

#include <string>
#include <vector>

#include "socle/contexte.h"

namespace korv::test {

// The statement lines of the first module's listing: after its four header
// lines, up to the empty line that opens its symbol section.
inline std::vector<std::string> LignesModule(const TContexteAsm& ctx) {
  std::vector<std::string> r, lignes = ctx.Listing.Lignes();
  for (std::size_t i = 4; i < lignes.size() && !lignes[i].empty(); ++i) r.push_back(lignes[i]);
  return r;
}

// A listing line with bytes: the address and bytes columns padded to 20.
inline std::string AvecOctets(const std::string& colonnes, const std::string& ligne) {
  return colonnes + std::string(colonnes.size() < 20 ? 20 - colonnes.size() : 0, ' ') + ligne;
}

// A listing line without address: 20 blanks, then the line.
inline std::string SansAdresse(const std::string& ligne) { return std::string(20, ' ') + ligne; }

}  // namespace korv::test
