// The run commands a source window's keys ask of the simulation.
#pragma once

namespace korv::ui {

enum class CommandeSimulation { Simuler, Pause, Redemarrer, Instruction, Ligne, Sortie, Curseur, Recule };

}  // namespace korv::ui
