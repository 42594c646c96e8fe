/*
 * Shows the counters of a copied state, one label per row of a form. The constructor creates the
 * rows once and Montre only replaces their texts, so it must be called again for each new state.
 */
#include "ui/simulation/compteurs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>

namespace korv::ui {

TCompteurs::TCompteurs(QWidget* parent) : QWidget(parent) {
  auto* forme = new QFormLayout(this);
  auto ligne = [&](const char* texte) {
    auto* l = new QLabel(this);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    forme->addRow(QString::fromUtf8(texte), l);
    return l;
  };
  LabelInstructions = ligne("Instructions :");
  LabelEtats = ligne("États T :");
  LabelInstructionsArret = ligne("Instructions depuis l'arrêt :");
  LabelEtatsArret = ligne("États T depuis l'arrêt :");
  LabelTemps = ligne("Temps à l'horloge :");
}

void TCompteurs::Montre(const TEtatVues& etat) {
  LabelInstructions->setText(QString::number(etat.Instructions));
  LabelEtats->setText(QString::number(etat.Etats));
  LabelInstructionsArret->setText(QString::number(etat.InstructionsDepuisArret));
  LabelEtatsArret->setText(QString::number(etat.EtatsDepuisArret));
  // Fixed notation with six decimals, so the display has microsecond steps: 1.5 shows as "1,500000
  // s".
  LabelTemps->setText(QLocale(QLocale::French).toString(etat.Secondes, 'f', 6) + QStringLiteral(" s"));
}

}  // namespace korv::ui
