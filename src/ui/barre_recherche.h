// The find bar of source windows: searches the editor's text forwards or
// backwards from the cursor, going round at the ends.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace korv::ui {

class TBarreRecherche : public QWidget {
 public:
  TBarreRecherche(QPlainTextEdit& editeur, QWidget* parent);

  QLineEdit* EditTexte;
  QCheckBox* CBCasse;
  QLabel* Resultat;

  // Shows the bar with the selected text, if any, and the focus in its field.
  void Montre();
  // Selects the next (or previous) occurrence; false when there is none.
  bool Cherche(bool arriere = false);

 protected:
  void keyPressEvent(QKeyEvent* evenement) override;

 private:
  QPlainTextEdit& editeur_;
  void Signale(bool trouve);
};

}  // namespace korv::ui
