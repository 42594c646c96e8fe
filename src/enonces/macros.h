// Macro definitions and calls.
#pragma once

#include <string>
#include <string_view>

#include "lecture/etat_ligne.h"

namespace korv {

// Index in ListeStrMac of the first macro named mot or module:mot, or -1.
int ChercheMacro(TContexteAsm& ctx, const std::string& module, const std::string& mot);
void DefinitMacro(EtatLigne& e);  // MACRO, pass 1
void ListeMacro(EtatLigne& e);    // MACRO, pass 2
void AppelMacro(EtatLigne& e);    // a macro call, both passes

// Context string of expansion number k of a macro: "*" + name + at least four
// upper-case hexadecimal digits.
std::string ContexteExpansion(const std::string& nomMacro, std::int32_t k);

// Reads the label field and the keyword of a body line (macro or structure)
// into EtiqLigne and MotLigne, upper-cased, leaving PosLigne after the
// keyword; false, with both empty, for an empty or comment line.
bool LitDebutCorps(EtatLigne& e, std::string_view ligne);
// Pass 2: lists a MACRO or STRUCT line and its body up to the line whose
// keyword is motFin, that line included.
void ListeDefinition(EtatLigne& e, std::string_view motFin);

// The line belongs to a macro expansion (not a file, not an instance).
inline bool DansExpansion(const EtatLigne& e) {
  return !e.Contexte.empty() && e.Contexte != "#";
}

}  // namespace korv
