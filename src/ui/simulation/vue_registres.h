// The registers pane: A B C D E H L, the pairs BC DE HL, SP, PC with its
// label, the flags, and the interrupt state (IE, the three masks, pending
// lines, SID, SOD). Registers, pairs and flags can be edited while the run
// is stopped; those the last command changed are on CouleurChangement.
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

  // arret: the state of a stop, which the marks of changes compare with
  // the stop before it.
  void Montre(const TEtatVues& etat, const TNommeur* nommeur, bool arret);
  // Editing is allowed only while stopped.
  void DefinitModifiable(bool modifiable);
  // Whether the last command changed the field's register (or pair) or flag.
  bool Change(const QString& nom) const;
  bool DrapeauChange(std::uint8_t bit) const;

  // By name: "A" ... "L", "BC", "DE", "HL", "SP", "PC".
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
  std::optional<TRegistres> arret_;  // at the last stop
  TRegistres changes_;  // per register, the bits the last command changed
  void MarqueChangements();
};

// The interrupt state as the pane shows it, e.g. "IE 1  Masques 7.5 6.5 5.5 :
// 0 1 1  En attente : RST 7.5  SID 0  SOD 1".
// The interrupt state as the chip has it: the 8080's IE and INTR alone.
QString TexteInterruptions(const TInterruptions& i, ModeleProcesseur modele = ModeleProcesseur::I8085);
// The byte register a field is named after, "A" ... "L"; none for the others.
std::optional<Registre> RegistreNomme(const QString& nom);
// The fields of 16 bits: the pairs, SP and PC.
bool RegistreMot(const QString& nom);
// A field's value in the registers, and a value written to its register.
std::uint16_t ValeurRegistre(const TRegistres& r, const QString& nom);
void EcritRegistre(TRegistres& r, const QString& nom, std::uint16_t valeur);

}  // namespace korv::ui
