// The source pane of the simulation window: the file of the line where the
// run stands, read-only, the line marked by the margin's arrow, with the
// file's breakpoints; the source windows are never brought over the
// simulation window for it. Double-click (or Enter) on a line opens the
// file's source window there, to edit it or set breakpoints.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "ui/source/points_arret.h"

class QLabel;

namespace korv::ui {

class TEditeurSource;

class TVueSource : public QWidget {
  Q_OBJECT

 public:
  explicit TVueSource(QWidget* parent = nullptr);

  // The run stands at the 1-based line of the file whose text is given,
  // statut said above it.
  void Montre(const QString& chemin, const QString& texte, int ligne, const QString& statut);
  // The run stands nowhere known, or is running: the text stays, unmarked,
  // statut said above it.
  void Efface(const QString& statut);
  // The file shown was edited: its text now, the run's line where the edits
  // moved it (a pane unmarked stays so), the title naming that line.
  void Actualise(const QString& texte, int ligne);
  // The breakpoints of the file shown.
  void DefinitPointsArret(const std::vector<TPointArret>& points);

  const QString& Chemin() const { return chemin_; }
  int Ligne() const;
  QString Statut() const;

  QLabel* Titre;
  TEditeurSource* Editeur;

 signals:
  // A line was double-clicked: the file's window is wanted there.
  void LigneDemandee(const QString& chemin, int ligne);

 private:
  QString chemin_;
  QString statut_;  // said after the file and line
  void Intitule(int ligne);
  void PlaceLigne(int ligne);
};

}  // namespace korv::ui
