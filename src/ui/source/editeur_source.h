// The text editor of source windows: fixed-width font, line numbers in a
// margin, the current line highlighted, and marks on the lines that have a
// message, the message as the mark's tooltip; breakpoints and the line where
// the simulation stands in the margin too.
#pragma once

#include <QMap>
#include <QPlainTextEdit>
#include <optional>
#include <vector>

#include "ui/source/points_arret.h"

class QPainter;

namespace korv::ui {

class TEditeurSource : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TEditeurSource(QWidget* parent = nullptr);

  // The text with "\n" line ends, every character kept (no-break spaces
  // included).
  QString Texte() const;
  // Replaces the text, keeping the cursor's line and the scrolling; the
  // change is not undoable and leaves the text unmodified. TexteRemplace
  // tells when it is done; EnRemplacement holds while it goes on.
  void RemplaceTexte(const QString& texte);
  bool EnRemplacement() const { return remplacement_; }

  // Selects the 1-based line and scrolls it into the middle of the view.
  void AllerALigne(int ligne);
  int LigneCourante() const;

  // Marks by 1-based line, each with its text; they move with the lines as
  // the text is edited.
  void DefinitMarques(const QMap<int, QString>& marques);
  QMap<int, QString> Marques() const;

  // The margin: a column for breakpoints, one for the simulation's arrow,
  // one for the marks of messages, then the line numbers.
  QWidget* Marge() const { return marge_; }
  int LargeurMarge() const;
  enum class ColonneMarge { Point, Execution, Marque };
  // Where a column's sign of the 1-based line is drawn, in the margin's
  // coordinates (empty for a line out of view).
  QRect CaseMarge(ColonneMarge colonne, int ligne) const;
  // The mark's text of the line at a height of the view, empty when none.
  QString BulleA(int y) const;
  // The 1-based line at a height of the view, 0 past the text.
  int LigneA(int y) const;

  // Breakpoints, one per line, red dots in the margin (hollow when
  // disabled): those it is given, where it is told (lines past the text are
  // dropped). The editor does not move them when its text is edited: its
  // owner does, from the one copy it keeps (a source window's are the
  // project model's, which follows each edit and gives them back).
  void DefinitPointsArret(const std::vector<TPointArret>& points);
  std::vector<TPointArret> PointsArret() const;
  std::optional<TPointArret> PointArret(int ligne) const;
  // Adds a breakpoint on the line, or removes the one there.
  void BasculePointArret(int ligne);
  // Replaces the breakpoint of point.Ligne, adding it when there is none.
  void ModifiePointArret(const TPointArret& point);
  void SupprimePointArret(int ligne);
  // Off in listings: a click in the margin then toggles nothing.
  void PermetPointsArret(bool permis) { pointsPermis_ = permis; }
  bool PointsArretPermis() const { return pointsPermis_; }

  // The line where the simulation stands: a yellow arrow in the margin and
  // a background on the line, brought into view; 0 clears it. It moves with
  // its line as the text is edited.
  void DefinitLigneExecution(int ligne);
  int LigneExecution() const;

 signals:
  // A line was double-clicked, or Enter pressed on it while read-only.
  void LigneActivee(int ligne);
  // A breakpoint was toggled or edited here, or dropped past the end of a
  // text put in place.
  void PointsArretModifies();
  // The margin's context menu, asked over the breakpoint of a line.
  void MenuPointArretDemande(int ligne, const QPoint& global);
  // RemplaceTexte put a whole text in place (a file read again).
  void TexteRemplace();

 protected:
  void resizeEvent(QResizeEvent* evenement) override;
  void mouseDoubleClickEvent(QMouseEvent* evenement) override;
  void keyPressEvent(QKeyEvent* evenement) override;

 private:
  friend class TMarge;
  QWidget* marge_;
  std::vector<TPointArret> points_;  // by line, one per line, as given
  QTextCursor execution_;  // null when the simulation stands nowhere here
  bool pointsPermis_ = true;
  bool remplacement_ = false;
  void CliqueMarge(QMouseEvent* evenement);
  void MenuMarge(QContextMenuEvent* evenement);
  int LargeurColonnePoints() const;
  // The breakpoint's dot and the arrow of a line at haut, each in its column.
  void PeintPoints(QPainter& peintre, const QTextBlock& bloc, int haut) const;
  // A message's mark of a line at haut: a cross, unlike a breakpoint's dot.
  void PeintMarque(QPainter& peintre, int haut) const;
  // After every change of the text: the execution line back at the start
  // of its line.
  void SuitExecution();
  void PointsChanges(bool signaler);
  int IndexPoint(int ligne) const;
  QList<QTextEdit::ExtraSelection> SelectionExecution() const;
  void MontreLigne(int ligne);
  void PeintMarge(QPaintEvent* evenement);
  void MetAJourLargeurMarge();
  void MetAJourMarge(const QRect& zone, int decalage);
  void SurligneLigneCourante();
};

}  // namespace korv::ui
