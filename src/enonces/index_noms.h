// Lookup of a macro or structure by name through the hash index kept beside
// its definition list.
#pragma once

#include <algorithm>
#include <string>

#include "socle/contexte.h"

namespace korv {

// Index of the first definition, in definition order, whose Nom is the word
// or module + ":" + the word (upper-cased texts compared exactly); -1 when
// none. Definitions appended since the last lookup are indexed first; an
// empty Nom is never found.
template <class Liste>
int ChercheDansIndex(TIndexNoms& index, const Liste& liste, const std::string& module,
                     const std::string& mot) {
  if (index.Nombre > liste.size()) index = {};
  for (; index.Nombre < liste.size(); ++index.Nombre) {
    const std::string& nom = liste[index.Nombre].Nom;
    if (!nom.empty()) index.Premier.emplace(nom, static_cast<int>(index.Nombre));
  }
  if (index.Premier.empty()) return -1;
  auto simple = index.Premier.find(mot);
  auto prive = index.Premier.find(module + ":" + mot);
  int i = simple == index.Premier.end() ? -1 : simple->second;
  int j = prive == index.Premier.end() ? -1 : prive->second;
  if (i < 0) return j;
  return j < 0 ? i : std::min(i, j);
}

}  // namespace korv
