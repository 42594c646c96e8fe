// The window's commands and the project they edit.
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "socle/fichiers.h"
#include "ui/commun/dialogues.h"
#include "ui/simulation/fenetre_simulation.h"
#include "ui/principale/form_asm.h"
#include "ui/principale/form_params.h"
#include "ui/commun/liste_messages.h"
#include "ui/principale/liste_sources.h"
#include "ui/principale/projets_recents.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

namespace {

QString NomCourt(const QString& chemin) {
  return QString::fromStdString(NomSansRepertoire(chemin.toStdString()));
}

// The folder part of a path, ending with its separator ("/" or "\").
QString Repertoire(const QString& chemin) {
  // Both separators count, whichever comes last: "src\lib/a.asm" has them at 3 and 7 and gives
  // "src\lib/". With neither, both searches give -1 and the result is empty.
  const qsizetype fin =
      std::max(chemin.lastIndexOf(QLatin1Char('/')), chemin.lastIndexOf(QLatin1Char('\\')));
  return chemin.left(fin + 1);
}

}  // namespace

// Nothing calls this by itself when NomProjet, ASauver or CptErr changes; the code that changes
// them must.
void TFormAsm::MetAJourStatut() {
  PanneauProjet->setText(NomProjet.isEmpty() ? QStringLiteral("<pas de projet>")
                                             : NomCourt(NomProjet));
  PanneauModifie->setText(ASauver ? QStringLiteral("Modifié") : QString());
  PanneauErreurs->setText(QStringLiteral("Erreurs : ") + QString::number(ctx_->CptErr));
}

// Takes the controls' text as written, without the CheminLu that Sources and Destination apply,
// because this is also what EcritProjet saves.
Projet TFormAsm::ProjetCourant() const {
  Projet p;
  for (const QString& s : LBSrc->Items()) p.Sources.push_back(s.toStdString());
  p.Destination = EditComp->text().toStdString();
  p.Options = OptionsDe(*ctx_);
  p.CheminSources = EditSrcPath->text().toStdString();
  p.CheminInclus = EditIncPath->text().toStdString();
  return p;
}

bool TFormAsm::EcritProjet(const QString& chemin) {
  try {
    // The korv:: is needed: inside the class the plain name means this method. The file joins the
    // recent projects only once written.
    korv::EcritProjet(chemin.toStdString(), ProjetCourant());
    recents_->Ajoute(chemin);
    return true;
  } catch (const korv::ErreurFichier& err) {
    dialogues_.ErreurFichier(QString::fromStdString(err.what()));
    return false;
  }
}

bool TFormAsm::ChargeProjet(const QString& chemin) {
  ctx_->CptErr = 0;
  // Starting from the current project means that a field the loader leaves alone keeps the
  // window's value. The controls are touched only after a successful load.
  Projet p = ProjetCourant();
  std::string message;
  switch (korv::ChargeProjet(chemin.toStdString(), p, message)) {
    case ResultatChargement::PasUnProjet:
      dialogues_.Message(QString::fromStdString(message));
      return false;
    case ResultatChargement::Illisible:
      dialogues_.ErreurFichier(QString::fromStdString(message));
      return false;
    case ResultatChargement::Charge:
      break;
  }
  LBSrc->clear();
  for (const auto& s : p.Sources) LBSrc->addItem(QString::fromStdString(s));
  EditComp->setText(QString::fromStdString(p.Destination));
  AppliqueOptions(*ctx_, p.Options);
  EditSrcPath->setText(QString::fromStdString(p.CheminSources));
  EditIncPath->setText(QString::fromStdString(p.CheminInclus));
  recents_->Ajoute(chemin);
  return true;
}

// With nothing to save the file is not written at all. NomProjet must be set before the call, as
// both ProposeSauvegarde and MIEnregClick ensure.
void TFormAsm::SauveProjet() {
  // A project that could not be written stays marked modified.
  if (!ASauver || EcritProjet(NomProjet)) ASauver = false;
  MetAJourStatut();
}

void TFormAsm::ProposeSauvegarde() {
  if (!ASauver || !dialogues_.Confirme(QStringLiteral("Enregistrer le projet ?"))) return;
  if (!NomProjet.isEmpty()) return SauveProjet();
  const QString nom = dialogues_.ChoisitFichier(SaveDialog2);
  // Giving no name leaves the project unnamed and still marked modified.
  if (nom.isEmpty()) return;
  NomProjet = nom;
  SauveProjet();
  MetAJourStatut();
  SimulationSuitProjet();
}

// Clearing EditSrcPath can set ASauver again through EditPathListChange, so the caller gives
// ASauver its final value afterwards.
void TFormAsm::VideProjet() {
  // The simulation belongs to the project that goes, and so do the
  // breakpoints, kept in its settings file as it closes.
  if (simulation_) simulation_->close();
  SourcesOuvertes->DefinitPointsArret({});
  SourcesOuvertes->Modele().Vide();
  ctx_->CptErr = 0;
  NomProjet.clear();
  ASauver = false;
  MetAJourStatut();
  LBSrc->clear();
  ctx_->ListeSrcProj.clear();
  EditSrcPath->clear();
  EditComp->clear();
  SBEffaceClick();
  AppliqueOptions(*ctx_, OptionsAsm{});
}

// The simulation is only asked about here; VideProjet closes it. It comes before FermeTout so that
// a refusal leaves the source windows open.
bool TFormAsm::FermeFenetresProjet() {
  if (simulation_ &&
      !dialogues_.Confirme(QStringLiteral("Changer de projet ferme la simulation en cours. Continuer ?")))
    return false;
  return SourcesOuvertes->FermeTout();
}

// The windows come first, as the user may keep them and so stop everything. The offer to save must
// precede VideProjet, which empties the controls the saved project is read from.
bool TFormAsm::Nouveau() {
  if (!FermeFenetresProjet()) return false;
  ProposeSauvegarde();
  VideProjet();
  ASauver = true;
  MetAJourStatut();
  return true;
}

void TFormAsm::MINouveauClick() { Nouveau(); }

void TFormAsm::MIOuvrirClick() {
  ProposeSauvegarde();
  const QString chemin = dialogues_.ChoisitFichier(OpenDialog2);
  if (!chemin.isEmpty()) OuvreProjet(chemin);
}

void TFormAsm::OuvreProjet(const QString& chemin) {
  if (!Nouveau()) return;
  ASauver = false;
  NomProjet = chemin;
  MetAJourStatut();
  // A refused file loses its name, so that no later save writes over it.
  if (!ChargeProjet(NomProjet)) NomProjet.clear();
  // Filling the path fields has marked the project modified again, so the mark is cleared a second
  // time after the load.
  ASauver = false;
  MetAJourStatut();
}

void TFormAsm::MIEnregClick() {
  if (!NomProjet.isEmpty())
    SauveProjet();
  else
    ProposeSauvegarde();
}

void TFormAsm::MIEnregSousClick() {
  if (NomProjet.isEmpty()) return ProposeSauvegarde();
  const QString nom = dialogues_.ChoisitFichier(SaveDialog2);
  if (nom.isEmpty()) return;
  NomProjet = nom;
  // Writes even when ASauver is false, unlike SauveProjet, since an unmodified project must still
  // reach its new file.
  if (EcritProjet(NomProjet)) ASauver = false;
  MetAJourStatut();
  SimulationSuitProjet();
}

void TFormAsm::MIQuitterClick() { close(); }

// FermeTout comes first because it alone can keep the window open; past it, closing goes through
// whatever is answered about the project.
void TFormAsm::closeEvent(QCloseEvent* evenement) {
  // Edits of source windows may still be kept: Annuler keeps the window open.
  if (!SourcesOuvertes->FermeTout()) return evenement->ignore();
  if (simulation_) simulation_->close();
  FormCloseQuery();
  evenement->accept();
}

void TFormAsm::FormCloseQuery() {
  if (!ASauver) return;
  if (dialogues_.Confirme(QStringLiteral("Voulez-vous enregistrer le projet ") +
                          NomCourt(NomProjet) + QStringLiteral(" ?")))
    MIEnregClick();
}

void TFormAsm::MIAssemblerClick() { Assemble(false); }

// Runs the project as the controls show it, saved or not, after the source windows have written
// their edits; if they do not, no run is made and the former results stay.
bool TFormAsm::Assemble(bool pourSimulation, bool avecProgramme) {
  if (!SourcesOuvertes->EnregistreAvantAssemblage()) return false;
  TProjetOuvert& modele = SourcesOuvertes->Modele();
  modele.DefinitProjet(NomProjet.toStdString(), ProjetCourant());
  avecProgramme = avecProgramme || pourSimulation || simulation_;
  // Both lists may still hold earlier runs, so their lengths mark where this one starts: with 12
  // entries already there, its first is at 12.
  const std::size_t debut = ctx_->Messages.size();
  debutPassage_ = LBMsg->count();
  listing_.clear();
  {
    // The names and uses are recorded too: source windows go from names to
    // definitions with them.
    CurseurAttente attente;
    modele.Assemble(*ctx_, {avecProgramme, false});
  }
  const std::string& erreur = modele.DernierPassage().Erreur;
  LBMsg->Defile();
  // The count of this run, even when it reported no error.
  MetAJourStatut();
  const QString listing = QString::fromStdString(NomSortie(CheminDestination(*ctx_), ".lst"));
  // listing_ was emptied before the run, so a failed or fatal run, or one without a listing,
  // leaves no older listing to open.
  if (erreur.empty() && ctx_->GenListing && !ctx_->Fatal && QFileInfo(listing).isFile())
    listing_ = listing;
  SourcesOuvertes->DefinitMarques(ctx_->Messages, debut);
  MetAJourSymboles();
  SourcesOuvertes->VerifieDisques();
  // Shown last, when the marks, the outlines and the status already reflect this run.
  if (!erreur.empty()) dialogues_.ErreurFichier(QString::fromStdString(erreur));
  if (avecProgramme) return PrendProgramme(pourSimulation);
  return modele.DernierPassage().Reussi;
}

void TFormAsm::TBPropClick() {
  if (dialogues_.Modal(*FormParams_)) ASauver = true;
}

void TFormAsm::TBInfoClick() {
  dialogues_.Information(QStringLiteral("Assembleur Korvel\nVersion 1.1"));
}

void TFormAsm::MiAjoutSrcClick() {
  const QString chemin = dialogues_.ChoisitFichier(OpenDialog1);
  if (!chemin.isEmpty()) AjouteSource(chemin);
}

void TFormAsm::AjouteSource(const QString& chemin) {
  LBSrc->addItem(chemin);
  // Only an empty field is filled, so later sources do not change the compiled file's name.
  if (EditComp->text().isEmpty())
    EditComp->setText(QString::fromStdString(NomSortie(chemin.toStdString(), ".bin")));
  const QString dossier = Repertoire(chemin);
  const QString chemins = EditSrcPath->text();
  // A bare file name has no folder to add. Otherwise "lib/" followed by "src/" gives "lib/;src/".
  if (!dossier.isEmpty() && !chemins.contains(dossier))
    EditSrcPath->setText(chemins.isEmpty() ? dossier : chemins + QLatin1Char(';') + dossier);
  ASauver = true;
  MetAJourStatut();
}

void TFormAsm::MiSupprSrcClick() {
  const auto choisis = LBSrc->selectedItems();
  if (choisis.isEmpty()) return;
  // Deleting an item also takes it out of its QListWidget.
  delete choisis.constFirst();
  ASauver = true;
  MetAJourStatut();
}

void TFormAsm::MiSupprToutClick() {
  LBSrc->clear();
  ASauver = true;
  MetAJourStatut();
}

void TFormAsm::SBSaveClick() {
  const QString nom = dialogues_.ChoisitFichier(SaveDialog1);
  if (nom.isEmpty()) return;
  EditComp->setText(nom);
  ASauver = true;
}

// The list and the context's messages go together, as their rows must match; debutPassage_ would
// otherwise point past the end of the emptied list.
void TFormAsm::SBEffaceClick() {
  LBMsg->clear();
  ctx_->Messages.clear();
  debutPassage_ = 0;
}

void TFormAsm::EditPathListChange() { ASauver = true; }

}  // namespace korv::ui
