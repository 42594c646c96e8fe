/*
 * Draws a text editor with a margin of breakpoints, marks and line numbers, and keeps these in
 * step with the text. TMarge only forwards painting, clicks and tooltips to the editor, which
 * works out the geometry. Marks are stored in the text blocks themselves, so they move with their
 * lines. Callers count lines from 1 while Qt counts blocks from 0, hence the + 1 and - 1 at each
 * crossing.
 */
#include "ui/source/editeur_source.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>

namespace korv::ui {

namespace {

const QColor CouleurLigneCourante{255, 250, 205};
const QColor CouleurFondMarge{240, 240, 240};
const QColor CouleurNumeros{120, 120, 120};
const QColor CouleurMarque{220, 0, 0};

// The message of a line, kept with its block so that it follows the line.
class TMarqueBloc : public QTextBlockUserData {
 public:
  explicit TMarqueBloc(QString texte) : Texte(std::move(texte)) {}
  QString Texte;
};

QString MarqueDe(const QTextBlock& bloc) {
  // The cast gives null both for a block without data and for data of another type; either reads
  // as no mark.
  const auto* marque = dynamic_cast<const TMarqueBloc*>(bloc.userData());
  return marque ? marque->Texte : QString();
}

}  // namespace

class TMarge : public QWidget {
 public:
  explicit TMarge(TEditeurSource* editeur) : QWidget(editeur), editeur_(editeur) {}
  QSize sizeHint() const override { return {editeur_->LargeurMarge(), 0}; }

 protected:
  void paintEvent(QPaintEvent* evenement) override { editeur_->PeintMarge(evenement); }
  void mousePressEvent(QMouseEvent* evenement) override { editeur_->CliqueMarge(evenement); }
  void contextMenuEvent(QContextMenuEvent* evenement) override { editeur_->MenuMarge(evenement); }
  bool event(QEvent* evenement) override {
    if (evenement->type() != QEvent::ToolTip) return QWidget::event(evenement);
    auto* aide = static_cast<QHelpEvent*>(evenement);
    // The margin has the same top as the text area, so its y can be used there unchanged.
    const QString bulle = editeur_->BulleA(aide->pos().y());
    if (bulle.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(aide->globalPos(), bulle, this);
    return true;
  }

 private:
  TEditeurSource* editeur_;
};

TEditeurSource::TEditeurSource(QWidget* parent) : QPlainTextEdit(parent) {
  QFont police = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  police.setStyleHint(QFont::Monospace);
  setFont(police);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabStopDistance(8 * fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  marge_ = new TMarge(this);
  connect(this, &QPlainTextEdit::blockCountChanged, this, &TEditeurSource::MetAJourLargeurMarge);
  connect(this, &QPlainTextEdit::updateRequest, this, &TEditeurSource::MetAJourMarge);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this,
          &TEditeurSource::SurligneLigneCourante);
  connect(document(), &QTextDocument::contentsChange, this, &TEditeurSource::SuitExecution);
  MetAJourLargeurMarge();
  SurligneLigneCourante();
}

QString TEditeurSource::Texte() const {
  // toPlainText would turn non-breaking spaces into ordinary ones; the raw text keeps them, but
  // separates lines with U+2029.
  QString texte = document()->toRawText();
  texte.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return texte;
}

void TEditeurSource::RemplaceTexte(const QString& texte) {
  // setPlainText resets the cursor and the positions held in the text, so they are read as plain
  // line numbers beforehand.
  const int ligne = LigneCourante();
  const int defilement = verticalScrollBar()->value();
  const std::vector<TPointArret> points = PointsArret();
  const int execution = LigneExecution();
  remplacement_ = true;
  points_.clear();
  execution_ = QTextCursor();
  // Switching undo off empties its history, so Undo cannot bring back the text from before the
  // replacement.
  document()->setUndoRedoEnabled(false);
  setPlainText(texte);
  document()->setUndoRedoEnabled(true);
  document()->setModified(false);
  const QTextBlock bloc = document()->findBlockByNumber(std::min(ligne, blockCount()) - 1);
  if (bloc.isValid()) setTextCursor(QTextCursor(bloc));
  // Comes after setTextCursor, which may scroll to show the cursor.
  verticalScrollBar()->setValue(defilement);
  // Breakpoints and the execution line stay at their lines.
  DefinitPointsArret(points);
  // The list read back can differ from the saved one, and listeners are told only in that case.
  if (PointsArret() != points) emit PointsArretModifies();
  if (execution) execution_ = QTextCursor(document()->findBlockByNumber(execution - 1));
  SurligneLigneCourante();
  remplacement_ = false;
  // Sent once the flag is down, so a listener finds the cursor, points and execution line already
  // dealt with.
  emit TexteRemplace();
}

void TEditeurSource::AllerALigne(int ligne) {
  const QTextBlock bloc = document()->findBlockByNumber(std::clamp(ligne, 1, blockCount()) - 1);
  QTextCursor curseur(bloc);
  curseur.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setTextCursor(curseur);
  centerCursor();
}

int TEditeurSource::LigneCourante() const { return textCursor().blockNumber() + 1; }

void TEditeurSource::DefinitMarques(const QMap<int, QString>& marques) {
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
    if (b.userData()) b.setUserData(nullptr);
  for (auto m = marques.cbegin(); m != marques.cend(); ++m) {
    QTextBlock bloc = document()->findBlockByNumber(m.key() - 1);
    // The block owns its data and deletes it when replaced; a mark beyond the last line is
    // dropped.
    if (bloc.isValid()) bloc.setUserData(new TMarqueBloc(m.value()));
  }
  marge_->update();
}

QMap<int, QString> TEditeurSource::Marques() const {
  QMap<int, QString> marques;
  // Line numbers come from the blocks: a mark set at 5 is returned at 7 after two lines are
  // inserted above it.
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
    if (const QString m = MarqueDe(b); !m.isEmpty()) marques.insert(b.blockNumber() + 1, m);
  return marques;
}

int TEditeurSource::LargeurMarge() const {
  const int chiffres = static_cast<int>(QString::number(std::max(1, blockCount())).size());
  // With columns of 12, digits of 8 and 1200 lines: 36 + 4 + 32 = 72 pixels.
  return 3 * LargeurColonnePoints() + 4 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * chiffres;
}

QRect TEditeurSource::CaseMarge(ColonneMarge colonne, int ligne) const {
  const QTextBlock bloc = document()->findBlockByNumber(ligne - 1);
  if (!bloc.isValid()) return {};
  const int haut = qRound(blockBoundingGeometry(bloc).translated(contentOffset()).top());
  const int largeur = LargeurColonnePoints();
  return {static_cast<int>(colonne) * largeur, haut, largeur, fontMetrics().height()};
}

QString TEditeurSource::BulleA(int y) const {
  const QTextBlock bloc = cursorForPosition(QPoint(0, y)).block();
  const QRectF cadre = blockBoundingGeometry(bloc).translated(contentOffset());
  // cursorForPosition returns the nearest line even below the last one, so y is checked; the
  // bottom edge already belongs to the next line.
  if (cadre.top() > y || y >= cadre.bottom()) return {};
  const auto point = PointArret(bloc.blockNumber() + 1);
  const QString marque = MarqueDe(bloc);
  if (!point) return marque;
  return DescriptionPoint(*point) + (marque.isEmpty() ? QString() : QLatin1Char('\n') + marque);
}

void TEditeurSource::MetAJourLargeurMarge() { setViewportMargins(LargeurMarge(), 0, 0, 0); }

void TEditeurSource::MetAJourMarge(const QRect& zone, int decalage) {
  // A non-zero shift means the text scrolled, and the margin's pixels move with it; otherwise only
  // the given strip is repainted.
  if (decalage)
    marge_->scroll(0, decalage);
  else
    marge_->update(0, zone.y(), marge_->width(), zone.height());
  if (zone.contains(viewport()->rect())) MetAJourLargeurMarge();
}

void TEditeurSource::resizeEvent(QResizeEvent* evenement) {
  QPlainTextEdit::resizeEvent(evenement);
  const QRect cadre = contentsRect();
  marge_->setGeometry(QRect(cadre.left(), cadre.top(), LargeurMarge(), cadre.height()));
}

void TEditeurSource::PeintMarque(QPainter& peintre, int haut) const {
  const int largeur = LargeurColonnePoints(), hauteur = fontMetrics().height();
  const qreal cote = std::max(4, hauteur / 2);
  // Centres the cross in the third column: with a column width of 12 and a height of 16, its side
  // is 8, x is 26 and y is haut + 4.
  const qreal x = 2 * largeur + (largeur - cote) / 2.0, y = haut + (hauteur - cote) / 2.0;
  peintre.save();
  peintre.setRenderHint(QPainter::Antialiasing);
  peintre.setPen(QPen(CouleurMarque, std::max(2.0, hauteur / 7.0), Qt::SolidLine, Qt::RoundCap));
  peintre.drawLine(QPointF(x, y), QPointF(x + cote, y + cote));
  peintre.drawLine(QPointF(x + cote, y), QPointF(x, y + cote));
  peintre.restore();
}

void TEditeurSource::PeintMarge(QPaintEvent* evenement) {
  QPainter peintre(marge_);
  peintre.fillRect(evenement->rect(), CouleurFondMarge);
  const int hauteur = fontMetrics().height();
  QTextBlock bloc = firstVisibleBlock();
  int haut = qRound(blockBoundingGeometry(bloc).translated(contentOffset()).top());
  while (bloc.isValid() && haut <= evenement->rect().bottom()) {
    const int bas = haut + qRound(blockBoundingRect(bloc).height());
    if (bloc.isVisible() && bas >= evenement->rect().top()) {
      if (!MarqueDe(bloc).isEmpty()) PeintMarque(peintre, haut);
      PeintPoints(peintre, bloc, haut);
      peintre.setPen(CouleurNumeros);
      peintre.drawText(0, haut, marge_->width() - 4, hauteur, Qt::AlignRight,
                       QString::number(bloc.blockNumber() + 1));
    }
    bloc = bloc.next();
    haut = bas;
  }
}

void TEditeurSource::SurligneLigneCourante() {
  QTextEdit::ExtraSelection ligne;
  ligne.format.setBackground(CouleurLigneCourante);
  ligne.format.setProperty(QTextFormat::FullWidthSelection, true);
  ligne.cursor = textCursor();
  ligne.cursor.clearSelection();
  // setExtraSelections replaces the whole list, so the execution line has to be added again at
  // each cursor move.
  setExtraSelections(QList<QTextEdit::ExtraSelection>{ligne} + SelectionExecution());
}

void TEditeurSource::mouseDoubleClickEvent(QMouseEvent* evenement) {
  // The base class moves the cursor to the clicked line first, so the signal carries that line.
  QPlainTextEdit::mouseDoubleClickEvent(evenement);
  emit LigneActivee(LigneCourante());
}

void TEditeurSource::keyPressEvent(QKeyEvent* evenement) {
  const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
  // In a read-only editor Enter can add no line, so it activates the current one; otherwise it is
  // typed as usual.
  if (isReadOnly() && entree) {
    emit LigneActivee(LigneCourante());
    return;
  }
  QPlainTextEdit::keyPressEvent(evenement);
}

}  // namespace korv::ui
