// The state at the end of a run, as French lines or as one JSON object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulation/session.h"

namespace korv {

struct TBilan {
  RaisonArret Raison = RaisonArret::Aucune;
  // The session's, for an unsupported system call; the signal's, for a run
  // stopped by one other than Ctrl+C; why a stop that was not asked for
  // came (a trace that could not be written).
  std::string Explication;
  TRegistres Reg;
  ModeleProcesseur Modele = ModeleProcesseur::I8085;  // the 8080 has no K or V
  std::string NomPC;        // label+offset of PC, "" when none
  std::uint64_t Instructions = 0;
  std::uint64_t Etats = 0;
  double HorlogeMhz = 3.072;
  std::string TexteHorloge = "3,072";
  std::vector<std::uint16_t> EcrituresRefusees;
  std::string Console;      // kept for --json
  bool ConsoleTronquee = false;
  int Code = 0;             // the exit status
};

// 0 for HLT or the end of a CP/M program, 1 for every other stop.
int CodeSortie(RaisonArret raison);
// The state a session was left in by a run that stopped for raison, timed
// at the clock given; no label for PC, no console kept.
TBilan BilanSession(const TSession& session, RaisonArret raison, double horlogeMhz, const std::string& texteHorloge);
// The reason line's text after "Arrêt : ".
std::string TexteArret(const TBilan& b);
// One refused write, as its line.
std::string LigneEcritureRefusee(std::uint16_t adresse);
// The lines: reason, registers, flags, instructions, T-states, time.
std::string TexteBilan(const TBilan& b);
std::string JsonBilan(const TBilan& b);
// Text as a JSON string, quotes included.
std::string ChaineJson(std::string_view texte);

}  // namespace korv
