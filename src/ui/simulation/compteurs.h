// The counters pane: instructions and T-states since the start and since
// the last stop, and the time at the clock.
#pragma once

#include <QWidget>

#include "ui/simulation/etat_simulation.h"

class QLabel;

namespace korv::ui {

class TCompteurs : public QWidget {
  Q_OBJECT

 public:
  explicit TCompteurs(QWidget* parent = nullptr);
  void Montre(const TEtatVues& etat);

  QLabel *LabelInstructions, *LabelEtats, *LabelInstructionsArret, *LabelEtatsArret, *LabelTemps;
};

}  // namespace korv::ui
