/*
 * Shows a source file read-only with the run's line marked, and reports a line the user activates.
 * Montre sets file, line and status; Efface takes the mark off but keeps the file; Actualise
 * follows edits of that file and moves the mark only if there is one. Line numbers start at 1, and
 * 0 stands for no marked line.
 */
#include "ui/simulation/vue_source.h"

#include <QFileInfo>
#include <QLabel>
#include <QTextBlock>
#include <QVBoxLayout>

#include "ui/source/coloration.h"
#include "ui/source/editeur_source.h"

namespace korv::ui {

TVueSource::TVueSource(QWidget* parent) : QWidget(parent) {
  auto* colonne = new QVBoxLayout(this);
  colonne->setContentsMargins(0, 0, 0, 0);
  colonne->setSpacing(2);
  Titre = new QLabel(this);
  Titre->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long status is cut, never widens the pane.
  Titre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Editeur = new TEditeurSource(this);
  Editeur->setReadOnly(true);
  Editeur->PermetPointsArret(false);
  Editeur->setLineWrapMode(QPlainTextEdit::NoWrap);
  new TColoration(Editeur->document(), false);
  colonne->addWidget(Titre);
  colonne->addWidget(Editeur, 1);
  connect(Editeur, &TEditeurSource::LigneActivee, this, [this](int ligne) {
    // Before a file is shown there is no path to send.
    if (!chemin_.isEmpty()) emit LigneDemandee(chemin_, ligne);
  });
}

void TVueSource::Montre(const QString& chemin, const QString& texte, int ligne, const QString& statut) {
  // Stepping within an unchanged file leaves the document as it is.
  if (chemin != chemin_ || texte != Editeur->Texte()) Editeur->RemplaceTexte(texte);
  chemin_ = chemin;
  PlaceLigne(ligne);
  statut_ = statut;
  // Intitule reads chemin_ and statut_, so both are set first.
  Intitule(ligne);
  Titre->setToolTip(chemin);
}

void TVueSource::Intitule(int ligne) {
  Titre->setText(QFileInfo(chemin_).fileName() + QLatin1Char(':') + QString::number(ligne) +
                 QStringLiteral("  —  ") + statut_);
}

void TVueSource::Actualise(const QString& texte, int ligne) {
  if (texte != Editeur->Texte()) Editeur->RemplaceTexte(texte);
  // The new text is in place by now; the mark and title are left alone when no line is marked or
  // its number is the same.
  if (Editeur->LigneExecution() == 0 || Editeur->LigneExecution() == ligne) return;
  PlaceLigne(ligne);
  Intitule(ligne);
}

void TVueSource::PlaceLigne(int ligne) {
  // The text's cursor on the line too, so that its highlight is the run's.
  if (const QTextBlock bloc = Editeur->document()->findBlockByNumber(ligne - 1); bloc.isValid())
    Editeur->setTextCursor(QTextCursor(bloc));
  // Done even when the text has no such line; the cursor is then not moved.
  Editeur->DefinitLigneExecution(ligne);
}

void TVueSource::Efface(const QString& statut) {
  Editeur->DefinitLigneExecution(0);
  Titre->setText(chemin_.isEmpty() ? statut : QFileInfo(chemin_).fileName() + QStringLiteral("  —  ") + statut);
}

void TVueSource::DefinitPointsArret(const std::vector<TPointArret>& points) {
  Editeur->DefinitPointsArret(points);
}

int TVueSource::Ligne() const { return Editeur->LigneExecution(); }

QString TVueSource::Statut() const { return Titre->text(); }

}  // namespace korv::ui
