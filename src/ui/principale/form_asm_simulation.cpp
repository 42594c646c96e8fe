// The main window's side of the simulation: F5 assembles with the map when
// needed and opens the project's simulation window; the source windows'
// run keys reach it; its program errors come into the message list.
#include <QApplication>
#include <QFileInfo>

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
  if (ProjetCourant() != projetPassage_) return true;
  for (TFenetreSource* f : SourcesOuvertes->Fenetres())
    if (!f->Listing() && f->Modifie()) return true;
  for (const auto& [cle, lu] : fichiersPassage_) {
    const QFileInfo info(cle);
    if (!info.exists() || lu != std::make_pair(info.lastModified(), info.size())) return true;
  }
  return false;
}

void TFormAsm::MISimulerClick() {
  if (!programme_ || ModifieDepuisDernierPassage()) {
    if (!Assemble(true)) return;
    auto programme = std::make_unique<TProgramme>();
    std::string message;
    const std::string nom = NomProjet.isEmpty() ? std::string("sans nom")
                                                : QFileInfo(NomProjet).fileName().toStdString();
    if (PrendImage(*ctx_, nom, *programme, message) != IssueChargement::Charge)
      return dialogues_.Message(QString::fromStdString(message));
    programme_ = std::move(programme);
    // The breakpoints are known to its map at their lines now.
    SourcesOuvertes->NoteAssemblage();
    if (simulation_) simulation_->Charge(*programme_);
  }
  OuvreSimulation();
}

void TFormAsm::OuvreSimulation() {
  if (!simulation_) {
    simulation_ = new TFenetreSimulation(*programme_, NomProjet, *SourcesOuvertes, dialogues_);
    connect(simulation_, &TFenetreSimulation::ErreurProgramme, this, &TFormAsm::AjouteErreurProgramme);
  }
  AmeneDevant(*simulation_);
}

void TFormAsm::SimulationSuitProjet() {
  if (simulation_ && simulation_->Projet() != NomProjet) simulation_->RenommeProjet(NomProjet);
}

void TFormAsm::AjouteErreurProgramme(const QString& texte, const QString& chemin, int ligne) {
  const QString entree = QStringLiteral("Simulation : ") + texte;
  // The list and the context's messages go row for row; this one is not an
  // error of the run, so it counts for nothing.
  EntreeMessage m;
  m.Texte = entree.toStdString();
  m.Lieu = {chemin.toStdString(), ligne};
  ctx_->Messages.push_back(m);
  LBMsg->Ajoute(entree, true, chemin, ligne);
}

}  // namespace korv::ui
