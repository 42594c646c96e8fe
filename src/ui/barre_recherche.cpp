/*
 * Looks for the field's text in the editor and selects what it finds, so the editor's own cursor
 * serves as the search position. Return and the two search buttons lead to Cherche, which reports
 * through Signale; editing the text clears that report. Closing the bar, by its button or by
 * Escape, hides it and gives the focus back to the editor.
 */
#include "ui/barre_recherche.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

namespace korv::ui {

TBarreRecherche::TBarreRecherche(QPlainTextEdit& editeur, QWidget* parent)
    : QWidget(parent), editeur_(editeur) {
  auto* ligne = new QHBoxLayout(this);
  ligne->setContentsMargins(4, 2, 4, 2);
  EditTexte = new QLineEdit(this);
  EditTexte->setPlaceholderText(QStringLiteral("Rechercher"));
  EditTexte->setClearButtonEnabled(true);
  auto* precedent = new QPushButton(QStringLiteral("Précédent"), this);
  auto* suivant = new QPushButton(QStringLiteral("Suivant"), this);
  CBCasse = new QCheckBox(QStringLiteral("Respecter la casse"), this);
  Resultat = new QLabel(this);
  auto* fermer = new QToolButton(this);
  fermer->setText(QStringLiteral("×"));
  fermer->setToolTip(QStringLiteral("Fermer la recherche (Échap)"));
  fermer->setAutoRaise(true);
  ligne->addWidget(new QLabel(QStringLiteral("Rechercher :"), this));
  ligne->addWidget(EditTexte, 1);
  ligne->addWidget(precedent);
  ligne->addWidget(suivant);
  ligne->addWidget(CBCasse);
  ligne->addWidget(Resultat);
  ligne->addWidget(fermer);
  connect(EditTexte, &QLineEdit::returnPressed, this, [this] { Cherche(); });
  connect(suivant, &QPushButton::clicked, this, [this] { Cherche(); });
  connect(precedent, &QPushButton::clicked, this, [this] { Cherche(true); });
  connect(fermer, &QToolButton::clicked, this, [this] {
    hide();
    editeur_.setFocus();
  });
  connect(EditTexte, &QLineEdit::textChanged, this, [this] { Signale(true); });
}

void TBarreRecherche::Montre() {
  // selectedText gives line breaks as paragraph separators, so a selection over several lines
  // leaves the field as it was.
  const QString choisi = editeur_.textCursor().selectedText();
  if (!choisi.isEmpty() && !choisi.contains(QChar::ParagraphSeparator)) EditTexte->setText(choisi);
  show();
  EditTexte->setFocus();
  EditTexte->selectAll();
}

bool TBarreRecherche::Cherche(bool arriere) {
  const QString texte = EditTexte->text();
  if (texte.isEmpty()) return false;
  QTextDocument::FindFlags options;
  if (arriere) options |= QTextDocument::FindBackward;
  if (CBCasse->isChecked()) options |= QTextDocument::FindCaseSensitively;
  QTextDocument& doc = *editeur_.document();
  // With a selection the search starts after it, or before it when going backwards, so repeated
  // calls move on from match to match.
  QTextCursor trouve = doc.find(texte, editeur_.textCursor(), options);
  // Round the end (or the start) of the text.
  if (trouve.isNull()) {
    // A new cursor stands at the start of the document. This second search covers the whole text,
    // so a sole match that is already selected is found again and counts as found.
    QTextCursor bout(&doc);
    if (arriere) bout.movePosition(QTextCursor::End);
    trouve = doc.find(texte, bout, options);
  }
  if (!trouve.isNull()) editeur_.setTextCursor(trouve);
  Signale(!trouve.isNull());
  return !trouve.isNull();
}

void TBarreRecherche::Signale(bool trouve) {
  Resultat->setText(trouve ? QString() : QStringLiteral("Introuvable"));
  // An empty style sheet gives the field its normal look back.
  EditTexte->setStyleSheet(trouve ? QString()
                                  : QStringLiteral("QLineEdit { background: #ffd0d0; }"));
}

void TBarreRecherche::keyPressEvent(QKeyEvent* evenement) {
  if (evenement->key() != Qt::Key_Escape) return QWidget::keyPressEvent(evenement);
  hide();
  editeur_.setFocus();
}

}  // namespace korv::ui
