// The machine settings dialog of a simulation: processor, load address,
// entry, read-only ranges, console port, clock, CP/M mode, real time.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "execution/reglages_sim.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korv::ui {

// Reads a number or a symbol as the assembler would; none with the French
// reason when it cannot.
using LecteurValeur = std::function<std::optional<std::int32_t>(const QString& texte, QString& erreur)>;

class TFormReglagesSim : public QDialog {
  Q_OBJECT

 public:
  TFormReglagesSim(TReglagesSim& reglages, LecteurValeur lecteur, QWidget* parent);

  QLineEdit *EditChargement, *EditEntree, *EditMemoireMorte, *EditPortConsole, *EditHorloge;
  QComboBox* CBProcesseur;  // 8085, 8080
  QCheckBox *CBCpm, *CBTempsReel;
  QLabel* LabelErreur;
  QPushButton* BtnCancel;
  QPushButton* BtnOK;

  // Every field takes the value of its setting.
  void FormActivate();
  // Every setting takes its field's value; false, nothing changed and the
  // reason shown in the dialog, when a field cannot be read.
  bool BtnOKClick();

 protected:
  void showEvent(QShowEvent* evenement) override;

 private:
  TReglagesSim& reglages_;
  LecteurValeur lecteur_;
  bool LitAdresse(QLineEdit* champ, const char* nom, std::optional<std::uint16_t>& adresse, int maximum);
  bool LitPlages(std::vector<TPlageMemoire>& plages);
};

// The ranges as the dialog writes them: "0F000H-0FFFFH; 2000H-2FFFH".
QString TextePlages(const std::vector<TPlageMemoire>& plages);

}  // namespace korv::ui
