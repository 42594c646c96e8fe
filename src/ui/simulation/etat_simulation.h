// What the simulation window's panes show of a run: a copy of the session
// taken between two slices of the run, so that the panes never read the
// session while the run's thread works on it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "simulation/machine.h"
#include "simulation/processeur.h"

namespace korv {
class TDebogueur;
}

namespace korv::ui {

// The processor's state as the processor holds it, and the rest.
struct TEtatVues : TEtatProcesseur {
  ModeleProcesseur Modele = ModeleProcesseur::I8085;  // the 8080 has no K, V, masks, SID or SOD
  std::uint64_t EtatsDepuisArret = 0;
  std::uint64_t InstructionsDepuisArret = 0;
  double Secondes = 0;
  std::array<std::uint8_t, 65536> Memoire{};
  std::array<std::uint8_t, 256> DernieresSorties{};
  std::array<bool, 256> PortsEcrits{};
  std::array<std::int16_t, 256> ValeursEntree{};
  // The latest OUTs, oldest first, at most SortiesMontrees of them.
  std::vector<TSortiePort> Sorties;
  std::uint64_t CptSorties = 0;

  static constexpr std::size_t SortiesMontrees = 1000;

  // Copies what the panes show; only while no command runs, or from the
  // run's own thread between two slices.
  void Copie(const TDebogueur& debogueur);
};

}  // namespace korv::ui

#include <QColor>
#include <QString>

namespace korv::ui {

// The background of what the last command changed, in every pane.
inline const QColor CouleurChangement{255, 200, 120};

// The engine's HexaAsm for the panes: "3AH", "0C000H".
QString HexaAsm(std::uint32_t valeur, int chiffres);
// The engine's Hexa for the panes, the digits alone: "3A", "C000".
QString Hexa(std::uint32_t valeur, int chiffres);

}  // namespace korv::ui
