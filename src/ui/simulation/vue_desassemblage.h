// The disassembly pane: the instructions around PC, each with its label and
// its source line, PC marked.
#pragma once

#include <QListWidget>
#include <functional>

#include "ui/simulation/etat_simulation.h"

namespace korv {
class TNommeur;
}

namespace korv::ui {

class TVueDesassemblage : public QListWidget {
  Q_OBJECT

 public:
  explicit TVueDesassemblage(QWidget* parent = nullptr);

  void Montre(const TEtatVues& etat, const TNommeur* nommeur);
  // The row of PC, -1 when none is shown.
  int RangPC() const { return rangPC_; }

  static constexpr int LignesAvant = 8, LignesApres = 24;

 private:
  int rangPC_ = -1;
};

// The addresses of the instructions shown around pc: up to `avant` before
// it, decoded from a point that falls exactly on pc, pc, and `apres` after.
// Given debutEnonce (the first bytes of the map's statements), a start whose
// instructions all begin statements is preferred, so data before the code
// does not shift it.
std::vector<std::uint16_t> AdressesAutour(const std::array<std::uint8_t, 65536>& memoire,
                                          std::uint16_t pc, int avant, int apres,
                                          const std::function<bool(std::uint16_t)>& debutEnonce = {});

}  // namespace korv::ui
