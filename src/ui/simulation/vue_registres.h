// The registers pane: A B C D E H L, SP, PC with its label, the flags, and
// the interrupt state (IE, the three masks, pending lines, SID, SOD).
// Registers and flags can be edited while the run is stopped.
#pragma once

#include <QWidget>
#include <map>
#include <optional>

#include "ui/simulation/etat_simulation.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace korv {
class TNommeur;
}

namespace korv::ui {

class TVueRegistres : public QWidget {
  Q_OBJECT

 public:
  explicit TVueRegistres(QWidget* parent = nullptr);

  void Montre(const TEtatVues& etat, const TNommeur* nommeur);
  // Editing is allowed only while stopped.
  void DefinitModifiable(bool modifiable);

  // By name: "A" ... "L", "SP", "PC".
  std::map<QString, QLineEdit*> Champs;
  // By flag bit (DrapS ... DrapCY).
  std::map<std::uint8_t, QCheckBox*> Drapeaux;
  QLabel* LabelPC;
  QLabel* LabelInterruptions;

 signals:
  // A register's field was edited: its name and the text typed.
  void RegistreDemande(const QString& nom, const QString& texte);
  void DrapeauDemande(std::uint8_t bit, bool leve);

 private:
  bool montre_ = false;  // the fields are being filled, not edited
};

// The interrupt state as the pane shows it, e.g. "IE 1  Masques 7.5 6.5 5.5 :
// 0 1 1  En attente : RST 7.5  SID 0  SOD 1".
QString TexteInterruptions(const TInterruptions& i);
// The byte register a field is named after, "A" ... "L"; none for SP and PC.
std::optional<Registre> RegistreNomme(const QString& nom);

}  // namespace korv::ui
