// The main window's test files: Ctrl+F9 assembles the project, runs the
// cases of its test files on the program and lists each result among the
// messages; a case opens in the simulation window, stopped at its start.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "execution/nommage.h"
#include "execution/reglages_sim.h"
#include "ui/commun/dialogues.h"
#include "ui/commun/liste_messages.h"
#include "ui/principale/form_asm.h"
#include "ui/simulation/fenetre_simulation.h"
#include "ui/source/fenetre_source.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

// Runs the project's test cases on the freshly assembled program and writes one message per
// result. Each result entry carries, under RoleEssai, the index of its case in essais_, which
// DebogueCas later uses to reopen that case in the simulation. LanceEssais replaces essais_ and
// programmeEssais_ together, since the cases were read against that program's symbols. The menu
// and the source windows must exist before CreeEssais is called, so it has to come after
// CreeNavigation, which creates SourcesOuvertes.
void TFormAsm::CreeEssais() {
  ActEssais = new QAction(QStringLiteral("Lancer les essais"), this);
  ActEssais->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
  connect(ActEssais, &QAction::triggered, this, &TFormAsm::LanceEssais);
  addAction(ActEssais);
  connect(SourcesOuvertes, &TSourcesOuvertes::FenetreOuverte, this, [this](TFenetreSource* f) {
    connect(f, &TFenetreSource::EssaisDemandes, this, &TFormAsm::LanceEssais);
  });

  ActDeboguerCas = new QAction(QStringLiteral("Déboguer ce cas"), this);
  connect(ActDeboguerCas, &QAction::triggered, this, [this] { DebogueCas(LBMsg->currentItem()); });
  // value(1) gives null when the menu has fewer than two actions, and insertAction then appends
  // instead of inserting.
  QAction* avantCopies = LBMsg->Menu->actions().value(1);
  LBMsg->Menu->insertAction(avantCopies, ActDeboguerCas);
  LBMsg->Menu->addAction(ActEssais);
  connect(LBMsg->Menu, &QMenu::aboutToShow, this, [this] {
    const QListWidgetItem* entree = LBMsg->currentItem();
    ActDeboguerCas->setEnabled(entree && entree->data(RoleEssai).isValid());
  });
}

// An open simulation's settings win over the settings file. Without a project name nothing is read
// and reglages keeps the caller's values; a failed read is listed as an error and stops the tests.
bool TFormAsm::ReglagesEssais(TReglagesSim& reglages) {
  if (simulation_) {
    reglages = simulation_->Reglages();
    return true;
  }
  std::string message;
  if (NomProjet.isEmpty() || LitReglages(CheminReglages(NomProjet.toStdString()), reglages, message)) return true;
  AjouteEntree(QString::fromStdString(message), true);
  return false;
}

void TFormAsm::LanceEssais() {
  if (!Assemble(false, true)) return;
  const TProjetOuvert& modele = SourcesOuvertes->Modele();
  TReglagesSim reglages;
  // This exit comes before essais_ is cleared, so the cases of the previous run keep matching
  // their entries.
  if (!ReglagesEssais(reglages)) return LBMsg->Defile();
  essais_.clear();
  programmeEssais_ = modele.Programme();
  const TProgramme& programme = *programmeEssais_;
  const std::vector<std::string> fichiers = FichiersEssaisProjet(NomProjet.toStdString(), reglages);
  // The run goes on after this message: the loop has nothing to do and the closing line counts 0
  // and 0.
  if (fichiers.empty())
    AjouteEntree(QStringLiteral("Aucun fichier d'essais : ni nommé dans les réglages du projet, ni "
                                "« .essais » à côté du projet"),
                 true);
  CurseurAttente attente;
  const TNommeur nommeur(programme);
  std::size_t reussis = 0, echoues = 0;
  for (const std::string& fichier : fichiers) {
    std::vector<TEssai> lus;
    std::string message;
    int ligne = 0;
    // A file that fails to read gives one error entry, counts in neither total, and does not keep
    // the next files from running.
    if (!LitEssais(fichier, programme.Symboles, lus, message, SourcesOuvertes->Modele().Fichiers(), &ligne)) {
      AjouteEntree(QString::fromStdString(message), true, QString::fromStdString(fichier), ligne);
      continue;
    }
    for (TEssai& essai : lus) {
      const TResultatEssai r = ExecuteEssai(programme, reglages, essai, &nommeur);
      (r.Reussi ? reussis : echoues)++;
      QListWidgetItem* entree = AjouteEntree(QString::fromStdString(LigneResultat(essai, r)), !r.Reussi,
                                             QString::fromStdString(essai.Fichier), essai.Ligne);
      // The index is the size before push_back: the first case gets 0 and becomes essais_[0]. The
      // move comes last because the result line and the entry still read essai.
      entree->setData(RoleEssai, static_cast<int>(essais_.size()));
      essais_.push_back(std::move(essai));
    }
  }
  AjouteEntree(QString::fromStdString(LigneBilanEssais(reussis, echoues)), false);
  LBMsg->Defile();
}

bool TFormAsm::DebogueCas(QListWidgetItem* entree) {
  if (!entree || !entree->data(RoleEssai).isValid()) return false;
  const auto rang = static_cast<std::size_t>(entree->data(RoleEssai).toInt());
  if (rang >= essais_.size() || !programmeEssais_) return false;
  // A later assembly may have moved symbols and code, so cases read against the former program are
  // refused rather than started on the new one.
  if (SourcesOuvertes->Modele().Programme() != programmeEssais_) {
    dialogues_.Message(QStringLiteral("Le programme a changé depuis ces essais : relancez-les (Ctrl+F9)."));
    return false;
  }
  // Creates the window if there is none, which makes simulation_ usable on the next line.
  OuvreSimulation();
  simulation_->DebogueEssai(*programmeEssais_, essais_[rang]);
  return true;
}

}  // namespace korv::ui
