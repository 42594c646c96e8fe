// The listing's sections: module headers, symbol sections and the general
// information, added to TContexteAsm::Listing around the statement lines.
#pragma once

#include <string>
#include <string_view>

#include "socle/contexte.h"

namespace korv {

extern const char* const LigneEtoiles;

std::string DateHeureTexte(const DateHeure& d);
std::string MarqueEtiq(std::uint8_t genre, std::uint8_t publique, std::uint8_t utilisee);
// A symbol's name as the outputs show it: the part after its qualifiers.
std::string_view VueNomCourt(std::string_view nom);
// The project order: keys compared by character code, case included. The key
// is the text after the first colon (the whole name without one), at most
// 255 characters.
std::string_view CleEtiq(const std::string& nom);
bool CompareEtiq(const std::string& nom1, const std::string& nom2);
// Module-section order: case ignored, "." before "_" before digits before
// letters, a name before every longer name that begins with it.
bool CompareNomsModule(std::string_view nom1, std::string_view nom2);

void EnteteModule(TContexteAsm& ctx, const std::string& nomFichier);
void SymbolesModule(TContexteAsm& ctx, const std::string& nomFichier);
void SymbolesProjet(TContexteAsm& ctx);
void InfosProjet(TContexteAsm& ctx);

}  // namespace korv
