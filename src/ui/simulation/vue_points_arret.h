// The breakpoints pane: each breakpoint of the source windows (file:line, the
// line it stops at, condition, threshold, active), editable, and the
// watchpoints (range, write or read and write) added and removed here.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "execution/reglages_sim.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korv::ui {

// The line a breakpoint stops at when it was set in a file edited since the
// last run: none until the next one.
inline constexpr int LigneAuProchainAssemblage = -2;

class TVuePointsArret : public QWidget {
  Q_OBJECT

 public:
  explicit TVuePointsArret(QWidget* parent = nullptr);

  // lignes: the line each stops at (0: none; LigneAuProchainAssemblage: set
  // in a file edited since the run, unknown to its map), in order.
  void Montre(const std::vector<TPointArretSource>& points, const std::vector<int>& lignes);
  void MontreSurveillances(const std::vector<TSurveillanceMemoire>& surveillances);

  QTableWidget* TablePoints;  // Lieu, Arrêt à, Condition, Seuil, Actif
  QPushButton* BtnSupprimerPoint;
  QTableWidget* TableSurveillances;  // Début, Fin, Accès
  QLineEdit *EditDebut, *EditFin;
  QCheckBox* CBLecture;
  QPushButton *BtnAjouterSurveillance, *BtnRetirerSurveillance;

  static constexpr int ColLieu = 0, ColArret = 1, ColCondition = 2, ColSeuil = 3, ColActif = 4;

 signals:
  // The breakpoints as edited here.
  void PointsModifies(const std::vector<TPointArretSource>& points);
  // A watchpoint to add, as typed; the index of one to remove.
  void SurveillanceDemandee(const QString& debut, const QString& fin, bool lecture);
  void SurveillanceRetiree(int rang);

 private:
  std::vector<TPointArretSource> points_;
  bool montre_ = false;
  void Lit(int rang, int colonne);
};

}  // namespace korv::ui
