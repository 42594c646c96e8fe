// The main window's side of the simulation: F5 assembles with the map when
// needed and opens the project's simulation window; the source windows'
// run keys reach it; its program errors come into the message list.
#include <QApplication>

#include "execution/programme.h"
#include "ui/commun/commandes_simulation.h"
#include "ui/commun/dialogues.h"
#include "ui/simulation/fenetre_simulation.h"
#include "ui/source/fenetre_source.h"
#include "ui/principale/form_asm.h"
#include "ui/commun/liste_messages.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

TFenetreSimulation* TFormAsm::Simulation() const { return simulation_.data(); }

void TFormAsm::CreeSimulation() {
  connect(SourcesOuvertes, &TSourcesOuvertes::CommandeSimulationDemandee, this, &TFormAsm::CommandeSource);
}

void TFormAsm::CommandeSource(CommandeSimulation commande) {
  // F4 in a source window: to the line of its cursor.
  if (simulation_ && commande == CommandeSimulation::Curseur)
    return simulation_->JusquALigne(SourcesOuvertes->CheminCommande(), SourcesOuvertes->LigneCommande());
  if (simulation_) return simulation_->Commande(commande);
  if (commande == CommandeSimulation::Simuler) return MISimulerClick();
  QApplication::beep();
}

bool TFormAsm::ModifieDepuisDernierPassage() const {
  if (ProjetCourant() != SourcesOuvertes->Modele().DernierPassage().Contenu) return true;
  for (TFenetreSource* f : SourcesOuvertes->Fenetres())
    if (!f->Listing() && f->Modifie()) return true;
  return SourcesOuvertes->Modele().FichiersLusChanges();
}

void TFormAsm::MISimulerClick() {
  if ((!SourcesOuvertes->Modele().ProgrammeDuPassage() || ModifieDepuisDernierPassage()) && !Assemble(true))
    return;
  OuvreSimulation();
}

bool TFormAsm::PrendProgramme(bool immediat) {
  const TProjetOuvert& modele = SourcesOuvertes->Modele();
  if (modele.ProgrammeDuPassage()) {
    // The breakpoints are known to its map at their lines now (the model
    // noted them as the run gave it).
    if (simulation_) simulation_->PrendProgramme(*modele.Programme(), immediat);
    return true;
  }
  // Assembled without error, but no program to run (no byte, or past FFFFH).
  if (modele.DernierPassage().Reussi)
    dialogues_.Message(QString::fromStdString(modele.RaisonSansProgramme()));
  if (simulation_) simulation_->GardeProgramme();
  return false;
}

void TFormAsm::OuvreSimulation() {
  if (!simulation_) {
    simulation_ = new TFenetreSimulation(*SourcesOuvertes->Modele().Programme(), NomProjet, *SourcesOuvertes,
                                         dialogues_);
    connect(simulation_, &TFenetreSimulation::ErreurProgramme, this, &TFormAsm::AjouteErreurProgramme);
  }
  AmeneDevant(*simulation_);
}

void TFormAsm::SimulationSuitProjet() {
  if (simulation_ && simulation_->Projet() != NomProjet) simulation_->RenommeProjet(NomProjet);
}

void TFormAsm::AjouteErreurProgramme(const QString& texte, const QString& chemin, int ligne) {
  AjouteEntree(QStringLiteral("Simulation : ") + texte, true, chemin, ligne);
}

QListWidgetItem* TFormAsm::AjouteEntree(const QString& texte, bool erreur, const QString& chemin, int ligne) {
  // The list and the context's messages go row for row.
  EntreeMessage m;
  m.Texte = texte.toStdString();
  m.Lieu = {chemin.toStdString(), ligne};
  ctx_->Messages.push_back(m);
  LBMsg->Ajoute(texte, erreur, chemin, ligne);
  return LBMsg->item(LBMsg->count() - 1);
}

}  // namespace korv::ui
