// Recording where names are defined and used, when the owner asks for it
// (TContexteAsm::GenReferences): the callers test the flag, these record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lecture/etat_ligne.h"
#include "socle/references.h"

namespace korv {

// A definition made by the current line: the name as written and as the
// symbol table holds it, its value then; refusee when the table refused it.
void NoteDefinition(EtatLigne& e, TGenreDefinition genre, std::string_view nom,
                    std::string_view nomComplet, std::int32_t valeur, bool refusee);
// A definition by a label or EQU line: the full name is found in the symbol
// table, the module-qualified form when the plain one is absent.
void NoteDefinitionEtiquette(EtatLigne& e, TGenreDefinition genre, std::int32_t valeur,
                             bool refusee);
// A use of a name written at texte (a view into the current line, or into
// an expansion's line), found as symbol i (-1 when undefined).
void NoteUsage(EtatLigne& e, std::string_view texte, int i);
// A use of a macro or structure by the word of the current line (MotLigne,
// just read), resolved to the definition named nomResolu.
void NoteUsageMot(EtatLigne& e, const std::string& nomResolu);
// The file opened for the current INCLUDE or USE line.
void NoteInclusion(EtatLigne& e, const std::string& chemin, bool module);
// At the end of the run: values and sizes from the symbol table, and the
// module defining each PUBLIC name.
void CompleteReferences(TContexteAsm& ctx);

}  // namespace korv
