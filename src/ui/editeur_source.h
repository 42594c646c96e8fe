// The text editor of source windows: fixed-width font, line numbers in a
// margin, the current line highlighted, and marks on the lines that have a
// message, the message as the mark's tooltip.
#pragma once

#include <QMap>
#include <QPlainTextEdit>

namespace korv::ui {

class TEditeurSource : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TEditeurSource(QWidget* parent = nullptr);

  // The text with "\n" line ends, every character kept (no-break spaces
  // included).
  QString Texte() const;
  // Replaces the text, keeping the cursor's line and the scrolling; the
  // change is not undoable and leaves the text unmodified.
  void RemplaceTexte(const QString& texte);

  // Selects the 1-based line and scrolls it into the middle of the view.
  void AllerALigne(int ligne);
  int LigneCourante() const;

  // Marks by 1-based line, each with its text; they move with the lines as
  // the text is edited.
  void DefinitMarques(const QMap<int, QString>& marques);
  QMap<int, QString> Marques() const;

  // The margin: line numbers and marks.
  QWidget* Marge() const { return marge_; }
  int LargeurMarge() const;
  // The mark's text of the line at a height of the view, empty when none.
  QString BulleA(int y) const;

 signals:
  // A line was double-clicked, or Enter pressed on it while read-only.
  void LigneActivee(int ligne);

 protected:
  void resizeEvent(QResizeEvent* evenement) override;
  void mouseDoubleClickEvent(QMouseEvent* evenement) override;
  void keyPressEvent(QKeyEvent* evenement) override;

 private:
  friend class TMarge;
  QWidget* marge_;
  void PeintMarge(QPaintEvent* evenement);
  void MetAJourLargeurMarge();
  void MetAJourMarge(const QRect& zone, int decalage);
  void SurligneLigneCourante();
};

}  // namespace korv::ui
