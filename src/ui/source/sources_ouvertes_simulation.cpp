// The breakpoints of every file and the line where the simulation stands,
// across the source windows.

#include <QTextDocument>

#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

// Keeps modele_, which is given texts and breakpoints by file path, in step with the editors. A
// new window has its run commands relayed, after its path and cursor line are recorded; unless it
// is a listing, it also shows the current execution line and hands its text to the model through
// SuitDocument. From then on, text edits reach the model through PrendTexte and breakpoint changes
// through RelevePoints. Breakpoints of a file without a source window are toggled in the model
// directly. The execution line stays in execution_, so that a window opened later can show it.
void TSourcesOuvertes::ConnecteSimulation(TFenetreSource& fenetre) {
  connect(&fenetre, &TFenetreSource::CommandeSimulationDemandee, this,
          [this, f = &fenetre](CommandeSimulation commande) {
            cheminCommande_ = f->Chemin();
            ligneCommande_ = f->Editeur->LigneCourante();
            emit CommandeSimulationDemandee(commande);
          });
  if (fenetre.Listing()) return;
  const QString cle = CleFichier(fenetre.Chemin());
  if (execution_ && execution_->Cle == cle) fenetre.MontreExecution(execution_->Ligne, execution_->Texte);
  SuitDocument(fenetre);
  connect(fenetre.Editeur, &TEditeurSource::PointsArretModifies, this, [this, f = &fenetre] {
    RelevePoints(*f);
    emit PointsArretModifies();
  });
}

namespace {

// The model is addressed by the window's path, not by its CleFichier key; calls about a window go
// through here so that they all name it alike.
std::string CheminModele(const TFenetreSource& fenetre) { return fenetre.Chemin().toStdString(); }

}  // namespace

void TSourcesOuvertes::SuitDocument(TFenetreSource& fenetre) {
  // Without the breakpoints past its text.
  modele_.Ouvre(CheminModele(fenetre), fenetre.Editeur->Texte().toStdString());
  // Must follow Ouvre, whose breakpoints it reads. ConnecteSimulation connects the editor's
  // PointsArretModifies only afterwards, so this filling is not relayed as a change by the user.
  MontrePoints(fenetre);
  TEditeurSource* editeur = fenetre.Editeur;
  connect(editeur->document(), &QTextDocument::contentsChange, this, [this, f = &fenetre] {
    // While the whole text is being replaced, the change is not an edit to follow; TexteRemplace
    // hands the new text to Recharge instead.
    if (!f->Editeur->EnRemplacement()) PrendTexte(*f);
  });
  // Read again, its lines keep their numbers.
  connect(editeur, &TEditeurSource::TexteRemplace, this, [this, f = &fenetre] {
    modele_.Recharge(CheminModele(*f), f->Editeur->Texte().toStdString());
  });
  connect(editeur->document(), &QTextDocument::modificationChanged, this, [this, f = &fenetre](bool modifie) {
    // The flag also falls when undo comes back to the saved state, not only on a save; in both
    // cases the text is the one last saved.
    if (!modifie) modele_.NoteEnregistre(CheminModele(*f));
  });
  connect(&fenetre, &TFenetreSource::Fermee, this, [this, f = &fenetre] {
    // Edits dropped on closing leave the window modified, and so are not noted as saved. Ferme
    // comes last, once the model has been told.
    if (!f->Modifie()) modele_.NoteEnregistre(CheminModele(*f));
    modele_.Ferme(CheminModele(*f));
  });
}

// The model follows the edit with the breakpoints of the file, and shows
// them in the editors when they moved.
void TSourcesOuvertes::PrendTexte(TFenetreSource& fenetre) {
  const std::string chemin = CheminModele(fenetre);
  // Taken before the new text goes in, to compare afterwards: an edit that leaves the breakpoints
  // as they were signals nothing.
  const std::vector<TPointArretSource> avant = modele_.PointsFichier(chemin);
  modele_.RemplaceTexte(chemin, fenetre.Editeur->Texte().toStdString());
  if (modele_.PointsFichier(chemin) != avant) emit PointsArretModifies();
}

// Set, edited or removed by the user in the editor (each edit of the text
// has reached the model as it was made).
void TSourcesOuvertes::RelevePoints(TFenetreSource& fenetre) {
  // The editor's whole list replaces the file's, so a removal needs no call of its own.
  modele_.DefinitPointsFichier(CheminModele(fenetre),
                               VersSources({fenetre.Chemin(), fenetre.Editeur->PointsArret()}));
}

void TSourcesOuvertes::MontrePoints(TFenetreSource& fenetre) {
  std::vector<TPointArret> points;
  for (const TPointArretSource& p : modele_.PointsFichier(CheminModele(fenetre)))
    points.push_back(DepuisSource(p));
  // Set only when different; the comparison ignores LigneAssemblee, so a difference in that field
  // alone does not refill the editor.
  if (fenetre.Editeur->PointsArret() != points) fenetre.Editeur->DefinitPointsArret(points);
}

void TSourcesOuvertes::MontrePoints() {
  for (TFenetreSource* f : Fenetres())
    if (!f->Listing()) MontrePoints(*f);
}

void TSourcesOuvertes::NoteAssemblage() {
  for (TFenetreSource* f : Fenetres()) {
    if (f->Listing()) continue;
    PrendTexte(*f);
    // A window with unsaved edits is left out, since its text is not what its file holds.
    if (!f->Modifie()) modele_.NoteEnregistre(CheminModele(*f));
  }
  // Comes after the loop, once the model has the current text of every source window.
  modele_.NoteAssemblage(false);
}

bool TSourcesOuvertes::EditeDepuisAssemblage(const QString& chemin) const {
  return modele_.EditeDepuisAssemblage(chemin.toStdString());
}

std::vector<int> TSourcesOuvertes::LignesAssemblees() const { return modele_.LignesAssemblees(); }

int TSourcesOuvertes::LigneActuelle(const QString& chemin, int ligneAssemblee) const {
  return modele_.LigneActuelle(chemin.toStdString(), ligneAssemblee);
}

std::vector<TPointArretSource> TSourcesOuvertes::PointsArret() const { return modele_.PointsArret(); }

void TSourcesOuvertes::DefinitPointsArret(const std::vector<TPointArretSource>& points) {
  modele_.DefinitPointsArret(points);
}

void TSourcesOuvertes::BasculePointArret(const QString& chemin, int ligne) {
  if (ligne < 1) return;
  // An open source window toggles in its editor, whose signal leads to RelevePoints and then to
  // PointsArretModifies; hence the return, which avoids a second signal. A listing counts as no
  // window.
  if (TFenetreSource* f = Fenetre(chemin); f && !f->Listing()) {
    f->Editeur->BasculePointArret(ligne);  // signalled through the window
    return;
  }
  modele_.BasculePointArret(chemin.toStdString(), ligne);
  emit PointsArretModifies();
}

void TSourcesOuvertes::MontreExecution(const QString& chemin, int ligne, const QString& statut) {
  const QString cle = CleFichier(chemin);
  // Stored even when no window shows the file: ConnecteSimulation marks the line if one is opened
  // later.
  execution_ = TMarque{cle, ligne, statut};
  for (TFenetreSource* f : Fenetres()) {
    // Each call also clears the windows of other files, so the mark of the previous stop does not
    // linger when the simulation moves to another file.
    if (f->Listing() || CleFichier(f->Chemin()) != cle)
      f->EffaceExecution();
    else
      f->MontreExecution(ligne, statut);
  }
}

void TSourcesOuvertes::EffaceExecution() {
  // Without this, a window opened later would still show the old line.
  execution_.reset();
  for (TFenetreSource* f : Fenetres()) f->EffaceExecution();
}

}  // namespace korv::ui
