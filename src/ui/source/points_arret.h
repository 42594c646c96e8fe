// Breakpoints as the source windows hold them: on a line of a file, with a
// condition, a number of passes and an on/off state.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "execution/reglages_sim.h"

namespace korv::ui {

// A breakpoint on a 1-based line of the file a window shows.
struct TPointArret {
  int Ligne = 0;
  QString Condition;        // an assembler expression; empty: always
  std::uint32_t Seuil = 0;  // stops from that pass on; 0 and 1: every time
  bool Actif = true;
  // Its line in the text the last run read, that run's map knows it by; 0:
  // set after that text was edited, unknown to the map until the next run.
  int LigneAssemblee = 0;
  // The same breakpoint as the user sees it, wherever the last run had it.
  bool operator==(const TPointArret& autre) const {
    return Ligne == autre.Ligne && Condition == autre.Condition && Seuil == autre.Seuil &&
           Actif == autre.Actif;
  }
};

// The breakpoints of one file, as the run names it.
struct TPointsFichier {
  QString Chemin;
  std::vector<TPointArret> Points;  // by line, one per line
};

// A breakpoint that stops every time on the line.
TPointArret PointSimple(int ligne);

// The run's form of a file's breakpoints, and back.
std::vector<TPointArretSource> VersSources(const TPointsFichier& fichier);
TPointArret DepuisSource(const TPointArretSource& source);

// One per line, by line, lines from 1 on: the first given for a line stays.
std::vector<TPointArret> Normalise(std::vector<TPointArret> points);

// The tooltip of a breakpoint: its state, condition and number of passes.
QString DescriptionPoint(const TPointArret& point);

}  // namespace korv::ui
