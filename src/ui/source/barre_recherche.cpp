/*
 * Builds the find bar's widgets and runs its searches straight on the editor's document. Cherche
 * and RemplaceTout take their flags from Options and report through Signale; Remplace relies on
 * Cherche for both. The editor's own cursor keeps where a search stands: Cherche moves it onto the
 * match, and Remplace checks that selection before writing over it. The editor is held by
 * reference, so it must outlive the bar.
 */
#include "ui/source/barre_recherche.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace korv::ui {

TBarreRecherche::TBarreRecherche(QPlainTextEdit& editeur, QWidget* parent)
    : QWidget(parent), editeur_(editeur) {
  auto* colonne = new QVBoxLayout(this);
  colonne->setContentsMargins(4, 2, 4, 2);
  colonne->setSpacing(2);
  auto* ligne = new QHBoxLayout;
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
  auto* libelle = new QLabel(QStringLiteral("Rechercher :"), this);
  ligne->addWidget(libelle);
  ligne->addWidget(EditTexte, 1);
  ligne->addWidget(precedent);
  ligne->addWidget(suivant);
  ligne->addWidget(CBCasse);
  ligne->addWidget(Resultat);
  ligne->addWidget(fermer);
  colonne->addLayout(ligne);

  LigneRemplacement = new QWidget(this);
  auto* remplacement = new QHBoxLayout(LigneRemplacement);
  remplacement->setContentsMargins(0, 0, 0, 0);
  auto* libelleRemplacement = new QLabel(QStringLiteral("Remplacer par :"), LigneRemplacement);
  EditRemplacement = new QLineEdit(LigneRemplacement);
  BRemplacer = new QPushButton(QStringLiteral("Remplacer"), LigneRemplacement);
  BToutRemplacer = new QPushButton(QStringLiteral("Tout remplacer"), LigneRemplacement);
  remplacement->addWidget(libelleRemplacement);
  remplacement->addWidget(EditRemplacement, 1);
  remplacement->addWidget(BRemplacer);
  remplacement->addWidget(BToutRemplacer);
  remplacement->addStretch();
  // Gives the first label at least the width of the second, so that both text fields start at the
  // same x; the zero margins of the second row serve the same alignment.
  libelle->setMinimumWidth(libelleRemplacement->sizeHint().width());
  colonne->addWidget(LigneRemplacement);
  LigneRemplacement->hide();
  // Tab goes from the searched text to its replacement.
  setTabOrder(EditTexte, EditRemplacement);
  setTabOrder(EditRemplacement, BRemplacer);
  setTabOrder(BRemplacer, BToutRemplacer);
  setTabOrder(BToutRemplacer, precedent);

  connect(EditTexte, &QLineEdit::returnPressed, this, [this] { Cherche(); });
  connect(suivant, &QPushButton::clicked, this, [this] { Cherche(); });
  connect(precedent, &QPushButton::clicked, this, [this] { Cherche(true); });
  connect(EditRemplacement, &QLineEdit::returnPressed, this, [this] { Remplace(); });
  connect(BRemplacer, &QPushButton::clicked, this, [this] { Remplace(); });
  connect(BToutRemplacer, &QPushButton::clicked, this, [this] { RemplaceTout(); });
  connect(fermer, &QToolButton::clicked, this, &TBarreRecherche::Ferme);
  // An edited text makes the last verdict stale, so typing clears the message and the coloured
  // background.
  connect(EditTexte, &QLineEdit::textChanged, this, [this] { Signale(true); });
}

void TBarreRecherche::Montre(bool remplacement) {
  const QString choisi = editeur_.textCursor().selectedText();
  // Qt marks a line break inside a selection with U+2029; such a selection does not fit the
  // one-line field, and the previous search text stays.
  if (!choisi.isEmpty() && !choisi.contains(QChar::ParagraphSeparator)) EditTexte->setText(choisi);
  LigneRemplacement->setVisible(remplacement);
  show();
  EditTexte->setFocus();
  EditTexte->selectAll();
}

void TBarreRecherche::Ferme() {
  hide();
  editeur_.setFocus();
}

QTextDocument::FindFlags TBarreRecherche::Options() const {
  QTextDocument::FindFlags options;
  if (CBCasse->isChecked()) options |= QTextDocument::FindCaseSensitively;
  return options;
}

bool TBarreRecherche::Cherche(bool arriere) {
  const QString texte = EditTexte->text();
  if (texte.isEmpty()) return false;
  QTextDocument::FindFlags options = Options();
  if (arriere) options |= QTextDocument::FindBackward;
  QTextDocument& doc = *editeur_.document();
  // find starts after the selection, or before it when going backwards, so a repeated call steps
  // on instead of stopping on the selected match again.
  QTextCursor trouve = doc.find(texte, editeur_.textCursor(), options);
  // Round the end (or the start) of the text.
  if (trouve.isNull()) {
    QTextCursor bout(&doc);
    if (arriere) bout.movePosition(QTextCursor::End);
    // This second pass covers the whole text, so a lone occurrence that is already selected is
    // found again and counts as a success.
    trouve = doc.find(texte, bout, options);
  }
  if (!trouve.isNull()) editeur_.setTextCursor(trouve);
  Signale(!trouve.isNull());
  return !trouve.isNull();
}

void TBarreRecherche::Relance(bool arriere) {
  if (EditTexte->text().isEmpty()) return Montre();
  // With the bar hidden, Signale's message cannot be seen, so a failure is made audible.
  if (!Cherche(arriere) && !isVisible()) QApplication::beep();
}

bool TBarreRecherche::SelectionTrouvee() const {
  const QString texte = EditTexte->text();
  const Qt::CaseSensitivity casse =
      CBCasse->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  return !texte.isEmpty() && editeur_.textCursor().selectedText().compare(texte, casse) == 0;
}

bool TBarreRecherche::Remplace() {
  if (editeur_.isReadOnly()) return false;
  // When the selection is not a match, as on a first press, nothing is written and the call only
  // moves to the next occurrence.
  const bool remplace = SelectionTrouvee();
  if (remplace) editeur_.textCursor().insertText(EditRemplacement->text());
  // The insertion leaves the editor's cursor behind the new text, so after replacing a by aa the
  // search does not stop on the letters just written.
  Cherche();
  return remplace;
}

int TBarreRecherche::RemplaceTout() {
  const QString texte = EditTexte->text();
  if (texte.isEmpty() || editeur_.isReadOnly()) return 0;
  QTextDocument& doc = *editeur_.document();
  QTextCursor lot(&doc);
  // An edit block applies to the document, so it also groups the changes made through c, and one
  // undo takes them all back.
  lot.beginEditBlock();
  int cpt = 0;
  // Each search starts after the text just put in, which may hold the
  // searched text itself.
  for (QTextCursor c = doc.find(texte, 0, Options()); !c.isNull();
       c = doc.find(texte, c, Options())) {
    c.insertText(EditRemplacement->text());
    ++cpt;
  }
  lot.endEditBlock();
  // Signale empties the label on success, so the count has to be written after it.
  Signale(cpt > 0);
  if (cpt > 0)
    Resultat->setText(cpt == 1 ? QStringLiteral("1 remplacement")
                               : QStringLiteral("%1 remplacements").arg(cpt));
  return cpt;
}

void TBarreRecherche::Signale(bool trouve) {
  Resultat->setText(trouve ? QString() : QStringLiteral("Introuvable"));
  EditTexte->setStyleSheet(trouve ? QString()
                                  : QStringLiteral("QLineEdit { background: #ffd0d0; }"));
}

void TBarreRecherche::keyPressEvent(QKeyEvent* evenement) {
  if (evenement->key() != Qt::Key_Escape) return QWidget::keyPressEvent(evenement);
  Ferme();
}

}  // namespace korv::ui
