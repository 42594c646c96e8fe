// The stack pane: the words from SP up, the return addresses (after a CALL
// or an RST) named by their label.
#pragma once

#include <QListWidget>

#include "ui/simulation/etat_simulation.h"

namespace korv {
class TNommeur;
}

namespace korv::ui {

class TVuePile : public QListWidget {
  Q_OBJECT

 public:
  explicit TVuePile(QWidget* parent = nullptr);
  void Montre(const TEtatVues& etat, const TNommeur* nommeur);

  static constexpr int Mots = 16;
};

}  // namespace korv::ui
