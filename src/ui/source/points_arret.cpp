/*
 * Builds, converts, orders and describes breakpoints as plain values, apart from any window. The
 * two conversions carry line, condition, threshold and state; the path goes only towards the run's
 * form, and LigneAssemblee is not carried, so DepuisSource leaves it at 0.
 */
#include "ui/source/points_arret.h"

#include <algorithm>

namespace korv::ui {

TPointArret PointSimple(int ligne) {
  TPointArret point;
  point.Ligne = ligne;
  return point;
}

std::vector<TPointArretSource> VersSources(const TPointsFichier& fichier) {
  std::vector<TPointArretSource> sources;
  for (const TPointArret& p : fichier.Points)
    sources.push_back(
        {fichier.Chemin.toStdString(), p.Ligne, p.Condition.toStdString(), p.Seuil, p.Actif});
  return sources;
}

TPointArret DepuisSource(const TPointArretSource& source) {
  TPointArret point;
  point.Ligne = source.Ligne;
  point.Condition = QString::fromStdString(source.Condition);
  point.Seuil = source.Seuil;
  point.Actif = source.Actif;
  return point;
}

std::vector<TPointArret> Normalise(std::vector<TPointArret> points) {
  std::erase_if(points, [](const TPointArret& p) { return p.Ligne < 1; });
  std::stable_sort(points.begin(), points.end(),
                   [](const TPointArret& a, const TPointArret& b) { return a.Ligne < b.Ligne; });
  points.erase(
      std::unique(points.begin(), points.end(),
                  [](const TPointArret& a, const TPointArret& b) { return a.Ligne == b.Ligne; }),
      points.end());
  return points;
}

QString DescriptionPoint(const TPointArret& point) {
  QString texte =
      point.Actif ? QStringLiteral("Point d'arrêt") : QStringLiteral("Point d'arrêt désactivé");
  if (!point.Condition.isEmpty()) texte += QStringLiteral("\nCondition : ") + point.Condition;
  // Thresholds 0 and 1 stop at every pass, so they get no line of their own.
  if (point.Seuil > 1) texte += QStringLiteral("\nÀ partir du passage n° %1").arg(point.Seuil);
  return texte;
}

}  // namespace korv::ui
