// The find bar of source windows: searches the editor's text forwards or
// backwards from the cursor, going round at the ends; its second line
// replaces one occurrence or all of them.
#pragma once

#include <QTextDocument>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace korv::ui {

class TBarreRecherche : public QWidget {
 public:
  TBarreRecherche(QPlainTextEdit& editeur, QWidget* parent);

  QLineEdit* EditTexte;
  QCheckBox* CBCasse;
  QLabel* Resultat;
  QWidget* LigneRemplacement;
  QLineEdit* EditRemplacement;
  QPushButton *BRemplacer, *BToutRemplacer;

  // Shows the bar with the selected text, if any, and the focus in its field;
  // with the replacement line for Ctrl+H.
  void Montre(bool remplacement = false);
  // Selects the next (or previous) occurrence; false when there is none.
  bool Cherche(bool arriere = false);
  // F3 and Shift+F3: searches again at once, the bar shown or not; shows it
  // when there is nothing to search yet.
  void Relance(bool arriere);
  // Replaces the selection when it is an occurrence, then selects the next
  // one; true when something was replaced.
  bool Remplace();
  // Replaces every occurrence in one undoable step; their count.
  int RemplaceTout();

 protected:
  void keyPressEvent(QKeyEvent* evenement) override;

 private:
  QPlainTextEdit& editeur_;
  QTextDocument::FindFlags Options() const;
  bool SelectionTrouvee() const;
  void Signale(bool trouve);
  void Ferme();
};

}  // namespace korv::ui
