// Reading the command line of korvasm-sim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "execution/nombre.h"
#include "simulation/session.h"

namespace korv {

struct TPlage {
  std::uint16_t Debut = 0;
  std::uint16_t Fin = 0;
};

struct OptionsSim {
  bool Aide = false;
  bool Version = false;
  bool Json = false;
  bool Cpm = false;
  bool Silencieux = false;
  std::optional<std::uint16_t> Chargement;
  // An address as written: a number, or a label that the program's symbols
  // resolve once it is loaded.
  std::optional<std::string> Debut;
  std::vector<std::string> Arrets;
  std::optional<std::uint64_t> MaxEtats;
  std::vector<TPlage> Roms;
  std::optional<std::uint8_t> Console;
  std::vector<TInterruptionProgrammee> Interruptions;
  std::optional<ModeleProcesseur> Processeur;  // none: the 8085, or the settings' for tests
  // Test files whose cases run on the program, and where their JUnit report goes.
  std::vector<std::string> Essais;
  std::string Junit;
  double HorlogeMhz = 3.072;
  std::string TexteHorloge = "3,072";  // as the times show it
  std::string Trace;
  // The bytes the trace may take; 0 for no limit.
  std::uint64_t TraceMax = std::uint64_t{1} << 30;
  std::string Programme;
  std::string Erreur;  // non-empty when the command line is wrong
};

OptionsSim LitOptions(const std::vector<std::string>& arguments);

// An address: a number up to FFFFH, or a name (returned in nom). False with
// the reason when it is a wrong number.
bool LitAdresse(std::string_view texte, std::optional<std::uint16_t>& adresse, std::string& raison);

extern const char* const TexteAideSim;

}  // namespace korv
