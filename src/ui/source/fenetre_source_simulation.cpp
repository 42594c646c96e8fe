// A source window's Simulation menu: the breakpoints of its lines, the run
// commands, and the line where the simulation stands.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <limits>

#include "ui/commun/dialogues.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"

namespace korv::ui {

// Builds the menu once, then serves it: breakpoint changes go to the editor, while the run
// commands are only emitted as a signal carrying a CommandeSimulation, for a listener outside the
// window to carry out. The breakpoint popup and its two question boxes identify a breakpoint by
// its line and look it up again before changing it, since it may have gone in the meantime.
// CreeMenuSimulation needs Editeur to exist, and has to run before OuvreMenuPointArret,
// MontreExecution or EffaceExecution, which use the popup and the status label it creates.
void TFenetreSource::CreeMenuSimulation() {
  QMenu* simulation = menuBar()->addMenu(QStringLiteral("&Simulation"));
  ActPointArret = simulation->addAction(QStringLiteral("Basculer le point d'&arrêt"));
  ActPointArret->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  connect(ActPointArret, &QAction::triggered, this,
          [this] { Editeur->BasculePointArret(Editeur->LigneCourante()); });
  simulation->addSeparator();
  // The action keeps its command by value, because the parameter c is gone by the time the key is
  // pressed.
  auto commande = [this, simulation](const char* texte, const QKeySequence& touche,
                                     CommandeSimulation c) {
    QAction* a = simulation->addAction(QString::fromUtf8(texte));
    a->setShortcut(touche);
    connect(a, &QAction::triggered, this, [this, c] { emit CommandeSimulationDemandee(c); });
    return a;
  };
  ActSimuler = commande("&Simuler / continuer", Qt::Key_F5, CommandeSimulation::Simuler);
  ActPause = commande("&Pause", QKeySequence(Qt::SHIFT | Qt::Key_F5), CommandeSimulation::Pause);
  ActRedemarrer = commande("Re&démarrer", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5),
                           CommandeSimulation::Redemarrer);
  simulation->addSeparator();
  ActInstruction = commande("&Instruction suivante", Qt::Key_F11, CommandeSimulation::Instruction);
  ActLigne = commande("&Ligne suivante", Qt::Key_F10, CommandeSimulation::Ligne);
  ActSortie = commande("S&ortir de la routine", QKeySequence(Qt::SHIFT | Qt::Key_F11),
                       CommandeSimulation::Sortie);
  ActCurseur = commande("Jusqu'au &curseur", Qt::Key_F4, CommandeSimulation::Curseur);
  ActRecule = commande("R&eculer d'une instruction", QKeySequence(Qt::SHIFT | Qt::Key_F10),
                       CommandeSimulation::Recule);
  // A listing's lines are not the lines of a source.
  for (QAction* a : {ActPointArret, ActCurseur}) {
    a->setVisible(!Listing());
    // A disabled action does not answer its shortcut either, so Ctrl+B and F4 do nothing in a
    // listing.
    a->setEnabled(!Listing());
  }
  Editeur->PermetPointsArret(!Listing());

  MenuPointArret = new QMenu(this);
  connect(Editeur, &TEditeurSource::MenuPointArretDemande, this,
          &TFenetreSource::OuvreMenuPointArret);
  PanneauExecution = new QLabel(this);
  // Index 0 puts it before the other normal widgets; a temporary status message hides it until
  // that message goes.
  statusBar()->insertWidget(0, PanneauExecution);
}

void TFenetreSource::OuvreMenuPointArret(int ligne, const QPoint& global) {
  const auto point = Editeur->PointArret(ligne);
  if (!point) return;
  // One menu serves every line, so the actions of the previous opening go first, and with them the
  // connections that captured the previous line.
  MenuPointArret->clear();
  connect(MenuPointArret->addAction(QStringLiteral("Condition…")), &QAction::triggered, this,
          [this, ligne] { DemandeCondition(ligne); });
  connect(MenuPointArret->addAction(QStringLiteral("Nombre de passages…")), &QAction::triggered,
          this, [this, ligne] { DemandeSeuil(ligne); });
  const QString bascule = point->Actif ? QStringLiteral("Désactiver") : QStringLiteral("Activer");
  connect(MenuPointArret->addAction(bascule), &QAction::triggered, this, [this, ligne] {
    // Read again at the click: popup() returns at once, so the breakpoint may have changed or gone
    // since the menu was filled. The changed value counts only once it is handed back to the
    // editor.
    if (auto p = Editeur->PointArret(ligne)) {
      p->Actif = !p->Actif;
      Editeur->ModifiePointArret(*p);
    }
  });
  MenuPointArret->addSeparator();
  connect(MenuPointArret->addAction(QStringLiteral("Supprimer")), &QAction::triggered, this,
          [this, ligne] { Editeur->SupprimePointArret(ligne); });
  MenuPointArret->popup(global);
}

void TFenetreSource::DemandeCondition(int ligne) {
  const auto point = Editeur->PointArret(ligne);
  if (!point) return;
  // An empty answer is not a cancel: it removes the condition, whereas a cancelled box gives no
  // value and changes nothing.
  const auto texte = dialogues_.DemandeTexte(
      QStringLiteral("Condition du point d'arrêt"),
      QStringLiteral("S'arrêter ligne %1 quand cette expression n'est pas nulle (vide : "
                     "toujours) :")
          .arg(ligne),
      point->Condition);
  // The line may have gone while the box was open (a reload).
  auto p = Editeur->PointArret(ligne);
  if (!texte || !p) return;
  // Trimmed so that an answer of spaces only becomes the empty condition, which means always.
  p->Condition = texte->trimmed();
  Editeur->ModifiePointArret(*p);
}

void TFenetreSource::DemandeSeuil(int ligne) {
  const auto point = Editeur->PointArret(ligne);
  if (!point) return;
  // Thresholds 0 and 1 both mean every pass, so 0 is offered as 1; a value too large for an int is
  // offered as the largest int instead of turning negative in the cast.
  const int actuel =
      static_cast<int>(std::clamp<std::uint32_t>(point->Seuil, 1, std::numeric_limits<int>::max()));
  const auto seuil = dialogues_.DemandeEntier(
      QStringLiteral("Nombre de passages"),
      QStringLiteral("S'arrêter ligne %1 à partir du passage n° (1 : à chaque passage) :")
          .arg(ligne),
      actuel, 1, std::numeric_limits<int>::max());
  // Looked up again after the box for the same reason as in DemandeCondition; writing back the
  // copy read before it could undo a change made meanwhile.
  auto p = Editeur->PointArret(ligne);
  if (!seuil || !p) return;
  p->Seuil = static_cast<std::uint32_t>(*seuil);
  Editeur->ModifiePointArret(*p);
}

void TFenetreSource::MontreExecution(int ligne, const QString& statut) {
  Editeur->DefinitLigneExecution(ligne);
  PanneauExecution->setText(statut);
}

void TFenetreSource::EffaceExecution() {
  // Lines count from 1, so 0 stands for no execution line.
  Editeur->DefinitLigneExecution(0);
  PanneauExecution->clear();
}

}  // namespace korv::ui
