// The machine settings of a project for the simulator (processor, load
// address, entry, read-only ranges, console port, clock, CP/M mode) and its breakpoints and
// watchpoints, kept in a small file beside the project: same name, ".sim",
// so that the project file keeps its format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "execution/programme.h"
#include "simulation/processeur.h"
#include "socle/systeme_fichiers.h"

namespace korv {

// An address range, both ends included.
struct TPlageMemoire {
  std::uint16_t Debut = 0;
  std::uint16_t Fin = 0;
  bool operator==(const TPlageMemoire&) const = default;
};

// A breakpoint on a source line.
struct TPointArretSource {
  std::string Fichier;     // the file's path as the run read it
  int Ligne = 0;           // 1-based, as the user set it
  std::string Condition;   // an assembler expression; empty: always
  // Stops from the Seuil-th time the line is reached with its condition
  // holding on; 0 and 1: every time.
  std::uint32_t Seuil = 0;
  bool Actif = true;
  bool operator==(const TPointArretSource&) const = default;
};

// A watched memory range: the run stops after an instruction that writes
// there, or reads there too when Lecture is set.
struct TSurveillanceMemoire {
  TPlageMemoire Plage;
  bool Lecture = false;
  bool operator==(const TSurveillanceMemoire&) const = default;
};

struct TReglagesSim {
  ModeleProcesseur Processeur = ModeleProcesseur::I8085;
  // None: the image's own first address and that address as the entry.
  std::optional<std::uint16_t> Chargement;
  std::optional<std::uint16_t> Entree;
  std::vector<TPlageMemoire> MemoireMorte;
  // The Korvel's screen by default; none: no console port.
  std::optional<std::uint8_t> PortConsole = 0x10;
  std::uint32_t Horloge = 3072000;  // Hz
  bool Cpm = false;
  // Runs at the clock's frequency instead of at full speed.
  bool TempsReel = false;
  std::vector<TPointArretSource> PointsArret;
  std::vector<TSurveillanceMemoire> Surveillances;
  // The project's test files (.essais), paths as the file names them, read
  // relative to its folder; none: every .essais beside the project.
  std::vector<std::string> Essais;
  bool operator==(const TReglagesSim&) const = default;
};

// Moves the program to the settings' load address, when they give one, and
// returns its entry: the settings' own, else the program's (moved with it).
// The symbols keep their values.
std::uint16_t PlaceProgramme(TProgramme& programme, const TReglagesSim& reglages);

// The settings file of a project: its path with the extension ".sim".
std::string CheminReglages(const std::string& projet);

// Reads the settings file over the defaults. A missing file gives the
// defaults and true; a file that cannot be read or is not a settings file
// gives false with the French reason in message, and the defaults.
// Breakpoint paths written relative to the file's folder come back whole.
bool LitReglages(const std::string& fichier, TReglagesSim& reglages, std::string& message,
                 ISystemeFichiers& fs = Disque());
// Writes it (paths inside the file's folder written relative to it); throws
// ErreurFichier when it cannot be written.
void EcritReglages(const std::string& fichier, const TReglagesSim& reglages,
                   ISystemeFichiers& fs = Disque());

}  // namespace korv
