/*
 * Shows two lists, breakpoints edited in place and watchpoints changed by request, and turns the
 * user's actions into signals. Montre copies the breakpoints into points_, in the order of the
 * table's rows; Lit and the delete button change that copy and emit it whole. montre_ is up while
 * code fills the breakpoint cells, so that Lit does not take them for edits. Watchpoints are not
 * kept here: the buttons emit the typed texts or a row number, and MontreSurveillances rewrites
 * the table from the list it is given.
 */
#include "ui/simulation/vue_points_arret.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "ui/simulation/etat_simulation.h"

namespace korv::ui {

namespace {

// One whole row is selected at a time, so that currentRow() tells the buttons which entry to act
// on.
QTableWidget* Table(const QStringList& entetes, QWidget* parent) {
  auto* t = new QTableWidget(0, static_cast<int>(entetes.size()), parent);
  t->setHorizontalHeaderLabels(entetes);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  return t;
}

// Leaves out ItemIsEditable, so the cell can be selected but not typed into.
QTableWidgetItem* Fixe(const QString& texte) {
  auto* i = new QTableWidgetItem(texte);
  i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return i;
}

}  // namespace

TVuePointsArret::TVuePointsArret(QWidget* parent) : QWidget(parent) {
  TablePoints = Table({QStringLiteral("Lieu"), QStringLiteral("Arrêt à la ligne"),
                       QStringLiteral("Condition"), QStringLiteral("Seuil"), QStringLiteral("Actif")},
                      this);
  BtnSupprimerPoint = new QPushButton(QStringLiteral("Supprimer"), this);
  TableSurveillances = Table({QStringLiteral("Début"), QStringLiteral("Fin"), QStringLiteral("Accès")}, this);
  TableSurveillances->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EditDebut = new QLineEdit(this);
  EditDebut->setPlaceholderText(QStringLiteral("début"));
  EditFin = new QLineEdit(this);
  EditFin->setPlaceholderText(QStringLiteral("fin (vide : un octet)"));
  CBLecture = new QCheckBox(QStringLiteral("Lecture aussi"), this);
  BtnAjouterSurveillance = new QPushButton(QStringLiteral("Ajouter"), this);
  BtnRetirerSurveillance = new QPushButton(QStringLiteral("Retirer"), this);

  auto* groupePoints = new QGroupBox(QStringLiteral("Points d'arrêt"), this);
  auto* colPoints = new QVBoxLayout(groupePoints);
  colPoints->addWidget(TablePoints);
  auto* basPoints = new QHBoxLayout;
  basPoints->addStretch();
  basPoints->addWidget(BtnSupprimerPoint);
  colPoints->addLayout(basPoints);
  auto* groupeSurv = new QGroupBox(QStringLiteral("Surveillances de la mémoire"), this);
  auto* colSurv = new QVBoxLayout(groupeSurv);
  colSurv->addWidget(TableSurveillances);
  auto* basSurv = new QHBoxLayout;
  basSurv->addWidget(EditDebut);
  basSurv->addWidget(EditFin);
  basSurv->addWidget(CBLecture);
  basSurv->addWidget(BtnAjouterSurveillance);
  basSurv->addWidget(BtnRetirerSurveillance);
  colSurv->addLayout(basSurv);
  auto* colonne = new QVBoxLayout(this);
  colonne->setContentsMargins(2, 2, 2, 2);
  colonne->addWidget(groupePoints);
  colonne->addWidget(groupeSurv);

  // cellChanged comes from setItem and setText as well as from typing, hence the test of montre_
  // in Lit.
  connect(TablePoints, &QTableWidget::cellChanged, this, &TVuePointsArret::Lit);
  connect(BtnSupprimerPoint, &QPushButton::clicked, this, [this] {
    // No current row gives -1. The entry goes from points_ alone; the table follows when Montre is
    // called with the new list.
    const int rang = TablePoints->currentRow();
    if (rang < 0 || rang >= static_cast<int>(points_.size())) return;
    points_.erase(points_.begin() + rang);
    emit PointsModifies(points_);
  });
  connect(BtnAjouterSurveillance, &QPushButton::clicked, this, [this] {
    // The texts go out as typed, an empty end included; nothing is parsed here.
    emit SurveillanceDemandee(EditDebut->text(), EditFin->text(), CBLecture->isChecked());
  });
  connect(BtnRetirerSurveillance, &QPushButton::clicked, this, [this] {
    if (TableSurveillances->currentRow() >= 0) emit SurveillanceRetiree(TableSurveillances->currentRow());
  });
}

// lignes runs parallel to points and may be shorter: a breakpoint without an entry gets a blank
// stop line.
void TVuePointsArret::Montre(const std::vector<TPointArretSource>& points, const std::vector<int>& lignes) {
  montre_ = true;
  points_ = points;
  TablePoints->setRowCount(static_cast<int>(points.size()));
  for (int r = 0; r < static_cast<int>(points.size()); ++r) {
    const TPointArretSource& p = points[static_cast<std::size_t>(r)];
    TablePoints->setItem(r, ColLieu, Fixe(QFileInfo(QString::fromStdString(p.Fichier)).fileName() +
                                          QLatin1Char(':') + QString::number(p.Ligne)));
    // The cell has the file's name alone; the full path tells apart files of the same name in two
    // directories.
    TablePoints->item(r, ColLieu)->setToolTip(QString::fromStdString(p.Fichier));
    const int ligne = r < static_cast<int>(lignes.size()) ? lignes[static_cast<std::size_t>(r)] : -1;
    // A line of 120 shows "120", 0 shows "aucun code", and a negative one is blank, which for
    // LigneAuProchainAssemblage is then replaced below.
    TablePoints->setItem(r, ColArret, Fixe(ligne > 0 ? QString::number(ligne)
                                          : ligne == 0 ? QStringLiteral("aucun code")
                                                       : QString()));
    if (ligne == LigneAuProchainAssemblage) {
      TablePoints->item(r, ColArret)->setText(QStringLiteral("au prochain assemblage"));
      TablePoints->item(r, ColArret)->setToolTip(
          QStringLiteral("Posé après une modification du fichier : il prendra effet au prochain assemblage"));
    }
    TablePoints->setItem(r, ColCondition, new QTableWidgetItem(QString::fromStdString(p.Condition)));
    TablePoints->setItem(r, ColSeuil, new QTableWidgetItem(QString::number(p.Seuil)));
    auto* actif = new QTableWidgetItem;
    // Checkable but not editable: the box can be ticked and no text typed beside it.
    actif->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    actif->setCheckState(p.Actif ? Qt::Checked : Qt::Unchecked);
    TablePoints->setItem(r, ColActif, actif);
  }
  montre_ = false;
}

// Makes the edit on a copy of the breakpoint and compares it with the stored one, so that
// PointsModifies is emitted only when a value really changed.
void TVuePointsArret::Lit(int rang, int colonne) {
  if (montre_ || rang < 0 || rang >= static_cast<int>(points_.size())) return;
  TPointArretSource p = points_[static_cast<std::size_t>(rang)];
  QTableWidgetItem* i = TablePoints->item(rang, colonne);
  switch (colonne) {
    case ColCondition:
      p.Condition = i->text().trimmed().toStdString();
      break;
    case ColSeuil: {
      bool ok = false;
      // toUInt refuses an empty text, "abc" or "-1"; p.Seuil then keeps the stored value and the
      // comparison below finds no change.
      const uint seuil = i->text().trimmed().toUInt(&ok);
      if (ok) p.Seuil = seuil;
      break;
    }
    case ColActif:
      p.Actif = i->checkState() == Qt::Checked;
      break;
    default:
      return;
  }
  if (p == points_[static_cast<std::size_t>(rang)]) {
    // A threshold that is no number goes back to what it was.
    if (colonne == ColSeuil) {
      // With 3 stored, typing "abc" or "03" ends here and the cell shows 3 again; montre_ keeps
      // this setText from being handled as another edit.
      montre_ = true;
      i->setText(QString::number(p.Seuil));
      montre_ = false;
    }
    return;
  }
  points_[static_cast<std::size_t>(rang)] = p;
  emit PointsModifies(points_);
}

// montre_ is not needed: this table's cellChanged is connected to nothing here. Row r is entry r
// of the list, the index SurveillanceRetiree gives back.
void TVuePointsArret::MontreSurveillances(const std::vector<TSurveillanceMemoire>& surveillances) {
  TableSurveillances->setRowCount(static_cast<int>(surveillances.size()));
  for (int r = 0; r < static_cast<int>(surveillances.size()); ++r) {
    const TSurveillanceMemoire& s = surveillances[static_cast<std::size_t>(r)];
    TableSurveillances->setItem(r, 0, Fixe(HexaAsm(s.Plage.Debut, 4)));
    TableSurveillances->setItem(r, 1, Fixe(HexaAsm(s.Plage.Fin, 4)));
    TableSurveillances->setItem(r, 2, Fixe(s.Lecture ? QStringLiteral("lecture et écriture")
                                                     : QStringLiteral("écriture")));
  }
}

}  // namespace korv::ui
