// The measured cases and their report: the table of both builds' medians and
// the new build's figures against their targets.
#pragma once

#include <string>
#include <vector>

#include "execution.h"

namespace korv::bench {

// The program sizes measured, in lines, and the one the targets speak of.
constexpr int TaillesMesurees[] = {7500, 15000, 30000, 60000, 75000};
constexpr int TailleReference = 60000;

// The medians of the runs of one build on one case.
struct TResume {
  double Reel = 0;
  double Cpu = 0;
  double MemoireMio = 0;
};

// One program size and one set of outputs, with the runs of each build: the
// new build at index 0, the old one (when given) at 1.
struct TCas {
  int Lignes = 0;
  bool Toutes = false;  // listing, symbols and HEX along with the binary
  std::string Source;
  std::vector<std::vector<TExecution>> Mesures;
  std::vector<TResume> Resumes;
};

TResume Resume(const std::vector<TExecution>& mesures);

// Per size and outputs, each build's medians and, with an old build, the
// ratio old / new.
void AfficheTableau(const std::vector<TCas>& cas);

// The new build's figures, each with its target and whether it is met.
void AfficheObjectifs(const std::vector<TCas>& cas);

}  // namespace korv::bench
