// The run commands a source window asks of the simulation: the keys of its
// Simulation menu.
#pragma once

namespace korv::ui {

enum class CommandeSimulation {
  Simuler,      // F5: starts the simulation, or continues it
  Pause,        // Shift+F5
  Redemarrer,   // Ctrl+Shift+F5
  Instruction,  // F11: one instruction
  Ligne,        // F10: one source line, over calls
  Sortie,       // Shift+F11: out of the routine
  Curseur,      // F4: to the cursor's line
  Recule,       // Shift+F10: one instruction back
};

}  // namespace korv::ui
