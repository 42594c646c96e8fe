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
  double HorlogeMhz = 3.072;
  std::string TexteHorloge = "3,072";  // as the times show it
  std::string Trace;
  // The bytes the trace may take; 0 for no limit.
  std::uint64_t TraceMax = std::uint64_t{1} << 30;
  std::string Programme;
  std::string Erreur;  // non-empty when the command line is wrong
};

OptionsSim LitOptions(const std::vector<std::string>& arguments);

// A size in bytes: decimal digits, then K, M or G (case ignored) for 1024,
// 1024² or 1024³ times as many. False when it is not one or passes 2^64.
bool LitTaille(std::string_view texte, std::uint64_t& octets);

// An address: a number up to FFFFH, or a name (returned in nom). False with
// the reason when it is a wrong number.
bool LitAdresse(std::string_view texte, std::optional<std::uint16_t>& adresse, std::string& raison);

extern const char* const TexteAideSim;

}  // namespace korv
