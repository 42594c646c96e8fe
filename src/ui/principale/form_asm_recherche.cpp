// Searching every file of the project: its sources, the modules and included
// files the last run read, the text of their open windows as it stands.
#include <QAction>

#include "socle/fichiers.h"
#include "ui/source/document_source.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/principale/form_asm.h"
#include "ui/principale/liste_sources.h"
#include "ui/navigation/recherche_projet.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

// Gives the project search its two sources through callbacks: the list of files from
// FichiersProjet and their text from TexteFichier. Both are asked at the time of need, so a search
// follows the current source list and last run. An open window's text is preferred to the file on
// disk, which lets unsaved edits be found.
void TFormAsm::CreeRechercheProjet() {
  auto lire = [this](const QString& chemin) { return TexteFichier(chemin); };
  RechercheProjet = new TRechercheProjet([this] { return FichiersProjet(); }, lire, this);
  connect(RechercheProjet, &TRechercheProjet::OccurrenceActivee, this,
          [this](const QString& chemin, int ligne) { SourcesOuvertes->Ouvre(chemin, ligne); });
  ActRechercheProjet = new QAction(QStringLiteral("Rechercher dans le projet"), this);
  ActRechercheProjet->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  // The lambda drops the checked flag of triggered and calls with the default text.
  connect(ActRechercheProjet, &QAction::triggered, this, [this] { OuvreRechercheProjet(); });
  addAction(ActRechercheProjet);
}

std::optional<QString> TFormAsm::TexteFichier(const QString& chemin) const {
  if (const TFenetreSource* f = SourcesOuvertes->Fenetre(chemin)) return f->Editeur->Texte();
  // A file error becomes "no text" for the caller; other exceptions pass through.
  try {
    return LitDocument(chemin).Texte;
  } catch (const ErreurFichier&) {
    return std::nullopt;
  }
}

// Sources of the list come first, then files the run read. A file found in both is listed once, at
// its first place and with its first spelling, since duplicates are judged by CleFichier's key.
QStringList TFormAsm::FichiersProjet() const {
  QStringList fichiers, cles;
  auto ajoute = [&](const QString& chemin) {
    const QString cle = CleFichier(chemin);
    if (cles.contains(cle)) return;
    cles << cle;
    fichiers << chemin;
  };
  for (const QString& source : LBSrc->Items()) ajoute(source);
  for (const std::string& lu : ctx_->FichiersLus) ajoute(QString::fromStdString(lu));
  return fichiers;
}

void TFormAsm::OuvreRechercheProjet(const QString& texte) { RechercheProjet->Montre(texte); }

}  // namespace korv::ui
