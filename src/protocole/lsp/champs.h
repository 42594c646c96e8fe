// The fields of a source line as an editor sees them: label, statement
// word, operands and comment, by byte offsets. Read conservatively: a line
// that does not read plainly so is reported as not read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korv::lsp {

struct TChamp {
  std::size_t Debut = 0;
  std::size_t Fin = 0;  // past its last byte; Debut == Fin for none
  bool Vide() const { return Debut == Fin; }
  std::string_view De(std::string_view ligne) const { return ligne.substr(Debut, Fin - Debut); }
};

struct TChampsLigne {
  bool Lue = false;         // the line reads as fields
  TChamp Etiquette;         // its colon included, if any
  TChamp Mot;               // the mnemonic, directive or macro name
  TChamp Operandes;         // trailing blanks left out
  TChamp Commentaire;       // from the ';' to the end
};

// A text upper-cased (ASCII letters), as the assembler compares names.
std::string Majuscules(std::string_view texte);
// The names of the registers, and whether a word (upper-cased) is one.
inline constexpr std::string_view Registres[] = {"A", "B", "C", "D", "E", "H", "L", "M", "SP", "PSW"};
bool EstRegistre(std::string_view mot);

// A line that is blank or only a comment (";" after blanks, or "." or ";" in
// its first column) reads as fields, all empty but the comment.
TChampsLigne ChampsDe(std::string_view ligne);

// The parameters a MACRO line names (without their "&"), in order; none for
// another line.
std::vector<std::string> ParametresMacro(std::string_view ligne);

}  // namespace korv::lsp
