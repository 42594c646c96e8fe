/*
 * Builds the program's text from a fixed header, as many whole 13-line blocks as fit, comment
 * lines as filler, and a closing label that the last block's jump needs.
 */
#include "genere.h"

#include <algorithm>

namespace korv::bench {

std::string GenereProgramme(int lignes) {
  constexpr int LignesEntete = 3, LignesFin = 2, LignesBloc = 13;
  // For 7,500 lines, 7,495 / 13 gives 576 blocks: 7,493 lines with header and end, then 7 of
  // filler.
  const int blocs = std::max(0, (lignes - LignesEntete - LignesFin) / LignesBloc);
  std::string s;
  s.reserve(static_cast<std::size_t>(std::max(lignes, 0)) * 24);
  s += "; programme de mesure\n\tORG\t100H\nBASE\tEQU\t10H\n";
  for (int k = 0; k < blocs; ++k) {
    std::string n = std::to_string(k), suivant = std::to_string(k + 1);
    s += "; bloc " + n + "\n";
    // The mask keeps the constant within the byte that CPI takes: in block 100, 16 + 300 = 316
    // becomes 60.
    s += "C" + n + "\tEQU\t(BASE+" + n + "*3) AND 0FFH\n";
    s += "D" + n + "\tEQU\tC" + n + " SHL 2 OR LOW(BASE)\n";
    s += "L" + n + "\tMOV\tA,B\n";
    s += "\tADD\tC\t\t; somme\n";
    s += "\tCPI\tC" + n + "\n";
    s += "\tJNZ\tL" + suivant + "\n";
    s += "\tINX\tH\n";
    s += "\tRRC\n";
    s += "T" + n + "\tDB\tLOW(D" + n + ")\n";
    s += "\n";
    s += "\t\t; T" + n + " suit\n";
    s += "\tNOP\n";
  }
  for (int k = LignesEntete + blocs * LignesBloc + LignesFin; k < lignes; ++k) s += "; fin\n";
  const std::string dernier = std::to_string(blocs);
  s += "L" + dernier + "\tHLT\n\tEND\n";
  return s;
}

}  // namespace korv::bench
