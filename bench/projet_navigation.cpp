/*
 * Generates an assembly project on disk, sized from one line count, and reports where a known
 * label use sits.
 */
#include "projet_navigation.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int NbMacros = 20;

}  // namespace

int EcritProjet(const fs::path& dossier, int lignes) {
  fs::create_directories(dossier / "lib");
  fs::create_directories(dossier / "inc");
  std::ofstream macros(dossier / "inc" / "macros.inc");
  for (int k = 0; k < NbMacros; ++k)
    macros << "M" << k << "\tMACRO ADR\n\tLXI H,&ADR\n\tINX H\n\tENDM\n";
  // Four lines per service: 30,000 gives 2,500 services; the minimum of one keeps the modulo below
  // from dividing by zero.
  const int services = std::max(1, lignes / 3 / 4);
  std::ofstream second(dossier / "lib" / "second.asm");
  for (int j = 0; j < services; ++j)
    second << "\tPUBLIC S" << j << "\nS" << j << "\tLXI H,D" << j << "\nD" << j << "\tEQU "
           << j << "*3+1\n\tRET\n";
  std::ofstream main(dossier / "main.asm");
  main << "\tORG 0\n\tINCLUDE macros\n\tUSE second\n";
  const int blocs = std::max(1, (lignes - services * 4 - 3) / 6);
  int derniere = 0;
  for (int i = 0; i < blocs; ++i) {
    // The mask keeps the constant within MVI's byte; the modulos wrap so that calls and macros
    // name only generated ones.
    main << "C" << i << "\tEQU " << i << " AND 0FFH\n"
         << "L" << i << "\tMVI A,C" << i << "\n"
         << "\tCALL S" << i % services << "\n"
         << "\tM" << i % NbMacros << " L" << i << "\n"
         << "\tJNZ L" << i << "\n"
         << "; bloc " << i << "\n";
    derniere = 3 + i * 6 + 5;
  }
  return derniere;
}

