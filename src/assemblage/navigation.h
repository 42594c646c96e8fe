// Lookups over the names a run recorded (TContexteAsm::References, made when
// GenReferences is set): the definitions and uses of a name, the outline of
// a file, the names holding a fragment, and the name under a column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "socle/references.h"

namespace korv {

// Positions in Definitions of the definitions of a name, in recording order,
// letter case ignored. "MODULE:NAME" (or any full name, as "*MAC0001:L")
// finds the definitions of that full name and those of NAME written in
// module MODULE (a public name is written plain); a plain name finds every
// definition written so, in any module.
std::vector<std::int32_t> DefinitionsDe(const TReferences& refs, std::string_view nom);
// Positions in Usages of the uses of a name, in the order pass 2 met them. A
// plain name finds every use written so; a full name, the uses resolved to a
// definition that DefinitionsDe finds for it.
std::vector<std::int32_t> UsagesDe(const TReferences& refs, std::string_view nom);
// The definitions written in a file (path as LieuSource::Chemin gives it), by
// line: labels, constants, macros, structures and their fields; neither the
// names of PUBLIC lines nor the labels of expansions and instances.
std::vector<std::int32_t> PlanDuFichier(const TReferences& refs, std::string_view chemin);
// The definitions whose written name holds the fragment, letter case ignored
// (every one for an empty fragment), in recording order: as PlanDuFichier
// keeps them, over all files, refused redefinitions left out.
std::vector<std::int32_t> NomsContenant(const TReferences& refs, std::string_view fragment);

// The definition an editor goes to among the definitions of a name: one with a
// place, neither a PUBLIC line nor a refused one when another exists, the
// current file's first; -1 when none has a place.
std::int32_t DefinitionPreferee(const TReferences& refs, const std::vector<std::int32_t>& defs,
                                const std::string& cheminEnreg);

// The kind of a definition as the user reads it ("étiquette", "macro"...).
std::string_view NomGenreDefinition(TGenreDefinition genre);

// The use recorded at a column of a line of a file (the column anywhere in
// its name), or -1.
std::int32_t UsageA(const TReferences& refs, std::string_view chemin, std::int32_t ligne,
                    std::int32_t colonne);
// The INCLUDE or USE line at that line of that file, as a position in
// Inclusions, or -1.
std::int32_t InclusionA(const TReferences& refs, std::string_view chemin, std::int32_t ligne);

// The name under a 1-based column of a source line, read as the scanner
// reads names: Debut is the column of its first character (0 when the
// column is on no name: a number, a string, a comment, a blank or a macro
// parameter &NAME).
struct TNomEnColonne {
  std::int32_t Debut = 0;
  std::string Texte;
};
TNomEnColonne NomALaColonne(std::string_view ligne, std::int32_t colonne);

}  // namespace korv
