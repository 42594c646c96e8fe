#include "genere.h"

namespace korv::bench {

std::string GenereProgramme(int lignes) {
  const int blocs = lignes / 12;
  std::string s;
  s.reserve(static_cast<std::size_t>(lignes) * 24);
  s += "; programme de mesure\n\tORG\t100H\nBASE\tEQU\t10H\n";
  for (int k = 0; k < blocs; ++k) {
    std::string n = std::to_string(k), suivant = std::to_string(k + 1);
    s += "; bloc " + n + "\n";
    s += "C" + n + "\tEQU\t(BASE+" + n + "*3) AND 0FFH\n";
    s += "L" + n + "\tMOV\tA,B\n";
    s += "\tADD\tC\t\t; somme\n";
    s += "\tCPI\tC" + n + "\n";
    s += "\tJNZ\tL" + suivant + "\n";
    s += "\tINX\tH\n";
    s += "\tRRC\n";
    s += "T" + n + "\tDB\tLOW(C" + n + ")\n";
    s += "\n";
    s += "\t\t; T" + n + " suit\n";
    s += "\tNOP\n";
  }
  s += "L" + std::to_string(blocs) + "\tHLT\n\tEND\n";
  return s;
}

}  // namespace korv::bench
