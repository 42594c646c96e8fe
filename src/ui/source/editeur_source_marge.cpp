// The source editor's breakpoints and execution line: the breakpoints as
// given, the execution line moved with the text, drawn in the margin's first
// two columns; a click there toggles a breakpoint.
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "ui/source/editeur_source.h"

namespace korv::ui {

namespace {

// Colours shared by PeintPoints for the margin and SelectionExecution for the line's background.
const QColor CouleurPoint{200, 30, 30};
const QColor CouleurBordPoint{120, 0, 0};  // apart from the message marks' plain dots
const QColor CouleurFleche{255, 210, 0};
const QColor CouleurBordFleche{120, 90, 0};
const QColor CouleurLigneExecution{255, 232, 150};

}  // namespace

// Follows the font, so the columns grow with the text: a font height of 16 gives 18. PeintPoints
// starts the arrow at this same width.
int TEditeurSource::LargeurColonnePoints() const { return fontMetrics().height() + 2; }

int TEditeurSource::LigneA(int y) const {
  // cursorForPosition answers with the nearest block, so a height below the last line still yields
  // that line. Comparing y with the block's own rectangle turns that case into 0.
  const QTextBlock bloc = cursorForPosition(QPoint(0, y)).block();
  const QRectF cadre = blockBoundingGeometry(bloc).translated(contentOffset());
  return cadre.top() <= y && y < cadre.bottom() ? bloc.blockNumber() + 1 : 0;
}

void TEditeurSource::DefinitPointsArret(const std::vector<TPointArret>& points) {
  // The lookups here are binary searches, so points_ must be sorted by line. The owner already
  // knows what it gave: passing false repaints without emitting PointsArretModifies, and an owner
  // that answers the signal by giving its points back starts no loop.
  points_ = Normalise(points);
  std::erase_if(points_, [this](const TPointArret& p) { return p.Ligne > blockCount(); });
  PointsChanges(false);
}

std::vector<TPointArret> TEditeurSource::PointsArret() const { return points_; }

int TEditeurSource::IndexPoint(int ligne) const {
  const auto p = std::lower_bound(points_.begin(), points_.end(), ligne,
                                  [](const TPointArret& point, int l) { return point.Ligne < l; });
  return p != points_.end() && p->Ligne == ligne ? static_cast<int>(p - points_.begin()) : -1;
}

std::optional<TPointArret> TEditeurSource::PointArret(int ligne) const {
  const int i = IndexPoint(ligne);
  if (i < 0) return std::nullopt;
  return points_[static_cast<std::size_t>(i)];
}

void TEditeurSource::BasculePointArret(int ligne) {
  if (IndexPoint(ligne) >= 0)
    SupprimePointArret(ligne);
  else
    ModifiePointArret(PointSimple(ligne));
}

void TEditeurSource::ModifiePointArret(const TPointArret& point) {
  // A line outside the text is dropped silently, with no repaint or signal.
  if (point.Ligne < 1 || point.Ligne > blockCount()) return;
  // Finds where the line is or would go, so inserting there keeps the order: 8 goes between 3 and
  // 12, while a second 8 overwrites the first.
  const auto place = std::lower_bound(points_.begin(), points_.end(), point.Ligne,
                                      [](const TPointArret& p, int l) { return p.Ligne < l; });
  if (place != points_.end() && place->Ligne == point.Ligne)
    *place = point;
  else
    points_.insert(place, point);
  PointsChanges(true);
}

void TEditeurSource::SupprimePointArret(int ligne) {
  const int i = IndexPoint(ligne);
  if (i < 0) return;
  points_.erase(points_.begin() + i);
  PointsChanges(true);
}

void TEditeurSource::SuitExecution() {
  // The cursor follows edits by itself, but text typed at the start of the line pushes it to the
  // right. Left at column 2, it would go with the second half if the line were then split at
  // column 1.
  if (!execution_.isNull()) execution_.setPosition(execution_.block().position());
}

void TEditeurSource::PointsChanges(bool signaler) {
  marge_->update();
  if (signaler) emit PointsArretModifies();
}

void TEditeurSource::DefinitLigneExecution(int ligne) {
  const QTextBlock bloc = document()->findBlockByNumber(ligne - 1);
  execution_ = ligne > 0 && bloc.isValid() ? QTextCursor(bloc) : QTextCursor();
  SurligneLigneCourante();
  marge_->update();
  if (!execution_.isNull()) MontreLigne(ligne);
}

int TEditeurSource::LigneExecution() const {
  return execution_.isNull() ? 0 : execution_.blockNumber() + 1;
}

QList<QTextEdit::ExtraSelection> TEditeurSource::SelectionExecution() const {
  if (execution_.isNull()) return {};
  QTextEdit::ExtraSelection ligne;
  ligne.format.setBackground(CouleurLigneExecution);
  // The cursor selects no text, so without this property the background would colour nothing.
  ligne.format.setProperty(QTextFormat::FullWidthSelection, true);
  ligne.cursor = execution_;
  return {ligne};
}

// Scrolls only when the line is not wholly in sight, then to the middle of
// the view (without wrapping the scroll bar counts lines).
void TEditeurSource::MontreLigne(int ligne) {
  const QTextBlock bloc = document()->findBlockByNumber(ligne - 1);
  const QRectF cadre = blockBoundingGeometry(bloc).translated(contentOffset());
  if (cadre.top() >= 0 && cadre.bottom() <= viewport()->height()) return;
  const int visibles = std::max(1, viewport()->height() / std::max(1, fontMetrics().height()));
  verticalScrollBar()->setValue(std::max(0, ligne - 1 - visibles / 2));
}

void TEditeurSource::CliqueMarge(QMouseEvent* evenement) {
  if (evenement->button() != Qt::LeftButton || !pointsPermis_) return;
  if (const int ligne = LigneA(evenement->position().toPoint().y())) BasculePointArret(ligne);
}

void TEditeurSource::MenuMarge(QContextMenuEvent* evenement) {
  const int ligne = LigneA(evenement->pos().y());
  // LigneA gives 0 below the text and no breakpoint has that line, so this test covers that case
  // too.
  if (!pointsPermis_ || IndexPoint(ligne) < 0) return;
  evenement->accept();
  emit MenuPointArretDemande(ligne, evenement->globalPos());
}

void TEditeurSource::PeintPoints(QPainter& peintre, const QTextBlock& bloc, int haut) const {
  const int ligne = bloc.blockNumber() + 1;
  const int hauteur = fontMetrics().height();
  // For a height of 16 the dot is 12 wide, 3 from the left edge and 2 below the line's top.
  const int diametre = std::max(4, hauteur * 3 / 4);
  const QRectF cadre(1 + (hauteur - diametre) / 2.0, haut + (hauteur - diametre) / 2.0, diametre,
                     diametre);
  peintre.save();
  peintre.setRenderHint(QPainter::Antialiasing);
  if (const int i = IndexPoint(ligne); i >= 0) {
    const bool actif = points_[static_cast<std::size_t>(i)].Actif;
    // A disabled point is a ring: no fill, and a thicker pen in the colour that fills an enabled
    // one.
    peintre.setPen(QPen(actif ? CouleurBordPoint : CouleurPoint, actif ? 1.0 : 1.6));
    peintre.setBrush(actif ? QBrush(CouleurPoint) : Qt::NoBrush);
    peintre.drawEllipse(cadre.adjusted(0.8, 0.8, -0.8, -0.8));
  }
  if (ligne == LigneExecution()) {
    // An arrow pointing at the text, in the column after the dots'.
    const qreal g = LargeurColonnePoints(), d = g + hauteur, h = haut + hauteur * 0.2, b = haut + hauteur * 0.8;
    // For a height of 16 the shaft runs from x = 18 to 26.8 and the head from there to 34; the
    // shaft reaches 2.4 either side of the middle.
    const qreal m = haut + hauteur / 2.0, pointe = g + (d - g) * 0.55;
    QPainterPath fleche;
    fleche.moveTo(g, m - hauteur * 0.15);
    fleche.lineTo(pointe, m - hauteur * 0.15);
    fleche.lineTo(pointe, h);
    fleche.lineTo(d, m);
    fleche.lineTo(pointe, b);
    fleche.lineTo(pointe, m + hauteur * 0.15);
    fleche.lineTo(g, m + hauteur * 0.15);
    fleche.closeSubpath();
    peintre.setPen(QPen(CouleurBordFleche, 1));
    peintre.setBrush(CouleurFleche);
    peintre.drawPath(fleche);
  }
  peintre.restore();
}

}  // namespace korv::ui
