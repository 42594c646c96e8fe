// The simulation window's run commands, interrupt buttons and edits of the
// machine's state.
#include <QApplication>
#include <QFileInfo>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "execution/nombre.h"
#include "ui/commun/dialogues.h"
#include "ui/source/editeur_source.h"
#include "ui/simulation/execution_simulation.h"
#include "ui/simulation/fenetre_simulation.h"
#include "ui/source/fenetre_source.h"
#include "ui/simulation/form_reglages_sim.h"
#include "ui/source/sources_ouvertes.h"
#include "ui/simulation/vue_console.h"
#include "ui/simulation/vue_points_arret.h"
#include "ui/simulation/vue_registres.h"

namespace korv::ui {

// Turns the window's commands into work for the debugger and brings its results back to the panes.
// Commands that execute code go through Lance, which prepares debogueur_ and hands it to
// execution_; ApresArret closes the run by refreshing the panes and the status text. Changes that
// may come during a run are given to execution_->Modifie as closures holding copies, while direct
// writes to debogueur_ wait until EnCours() is false. After a direct write to the machine,
// etat_->Copie must come before MontreVues, or the panes show the old state. Before the debugger
// is replaced or restarted, a run is stopped with Pause, then Attends.
void TFenetreSimulation::DebogueEssai(TProgramme programme, const TEssai& essai) {
  if (EnCours()) {
    execution_->Pause();
    execution_->Attends();
  }
  enAttente_.reset();
  VueConsole->clear();
  CreeDebogueur(std::move(programme), ReglagesEssai(reglages_, essai));
  InstalleEssai(essai);
}

void TFenetreSimulation::InstalleEssai(const TEssai& essai) {
  // This destroys the previous case's inputs, which the previous session's INs read, so
  // DebogueEssai must have made the new debugger before calling here.
  entreesEssai_ = std::make_unique<TEntreesEssai>();
  std::vector<TPointArretAdresse> fins;
  // The addresses MonteEssai returns are where the case ends. They become address breakpoints, and
  // ApresArret takes a stop on one of them as the end of the case.
  for (const std::uint16_t a : MonteEssai(debogueur_->Session(), essai, *entreesEssai_)) fins.push_back({a});
  debogueur_->DefinitPointsAdresse(fins);
  if (!essai.ConsoleEntree.empty()) console_.Tape(essai.ConsoleEntree);
  essai_ = essai;
  MontreVues(true);
  MetAJourCommandes();
  const QString texte = QStringLiteral("Cas « ") + QString::fromStdString(essai.Nom) +
                        QStringLiteral(" » : arrêté à son début (") + HexaAsm(debogueur_->Session().Cpu.Reg.PC, 4) +
                        QLatin1Char(')');
  Signale(texte);
  MontreExecution(texte);
}

void TFenetreSimulation::Commande(CommandeSimulation commande) {
  using C = CommandeSimulation;
  // Handled ahead of the EnCours() test further down: Pause and Redemarrer are the two commands
  // that act during a run.
  if (commande == C::Pause) return execution_->Pause();
  // Three restarts, in order of priority: a program waiting in enAttente_ is loaded, else the
  // loaded case is set up again, else the same program goes back to its entry.
  if (commande == C::Redemarrer) {
    if (EnCours()) {
      execution_->Pause();
      execution_->Attends();
    }
    // A program assembled during the run takes the old one's place now.
    if (enAttente_) {
      Charge(std::move(*enAttente_));
      const QString texte = QStringLiteral("Redémarré avec le nouveau programme : arrêté à son entrée");
      Signale(texte);
      MontreExecution(texte);
      return;
    }
    // The case is copied first so that the reference DebogueEssai holds does not depend on essai_,
    // which is assigned again while the debugger is rebuilt.
    if (essai_) return DebogueEssai(debogueur_->Programme(), TEssai(*essai_));
    debogueur_->Redemarre();
    console_.Vide();
    VueConsole->clear();
    // Without this, raising an interrupt line after the restart would start a run, as if the
    // machine still sat on the old HLT.
    apresHalte_ = false;
    MontreVues(true);
    const QString texte = QStringLiteral("Redémarré : arrêté à l'entrée");
    Signale(texte);
    MontreExecution(texte);
    return;
  }
  // The commands below need a stopped machine; during a run they are dropped without a message.
  if (EnCours()) return;
  switch (commande) {
    case C::Simuler: return Lance(CommandeExecution::Continue);
    case C::Instruction: return Lance(CommandeExecution::Instruction);
    case C::Ligne: return Lance(CommandeExecution::Ligne);
    case C::Sortie: return Lance(CommandeExecution::Sortie);
    case C::Curseur: {
      // A QPointer, so it is null once that window is destroyed. The cursor is then taken from the
      // first open source window that is not a listing.
      TFenetreSource* f = sourceActive_;
      if (!f) {
        const auto fenetres = sources_.Fenetres();
        auto it = std::find_if(fenetres.begin(), fenetres.end(), [](TFenetreSource* s) { return !s->Listing(); });
        f = it == fenetres.end() ? nullptr : *it;
      }
      if (!f) return Signale(QStringLiteral("Aucune fenêtre source : placez le curseur sur une ligne d'abord"));
      return JusquALigne(f->Chemin(), f->Editeur->LigneCourante());
    }
    case C::Recule:
      // False when there is no step left to undo; the panes and apresHalte_ then stay as they are.
      if (!debogueur_->Recule()) return Signale(QStringLiteral("Aucun pas à défaire"));
      apresHalte_ = false;
      MontreVues(true);
      Signale(QStringLiteral("Un pas en arrière"));
      MontreExecution(QStringLiteral("Un pas en arrière"));
      return;
    default:
      return;
  }
}

void TFenetreSimulation::JusquALigne(const QString& chemin, int ligne) {
  if (EnCours()) return;
  // The map knows the text the run read, not the lines of the edited one.
  if (sources_.EditeDepuisAssemblage(chemin))
    return Signale(QStringLiteral("%1 est modifié depuis le dernier assemblage : simulez de nouveau (F5 dans "
                                  "la fenêtre principale) pour aller à une de ses lignes")
                       .arg(QFileInfo(chemin).fileName()));
  // The line number is passed unchanged, which holds because edited files were turned away above.
  // The path is put in the map's own spelling.
  Lance(CommandeExecution::Curseur, CheminCarte(chemin), ligne);
}

void TFenetreSimulation::Lance(CommandeExecution commande, const std::string& fichier, int ligne) {
  // On false no run starts: the buttons, the timer and effaceEnCours_ keep their stopped state.
  // The file and line serve the Curseur command; the others leave them at their defaults.
  if (!debogueur_->Commence(commande, fichier, ligne))
    return Signale(QStringLiteral("Aucun code à la ligne %1 de %2 ni après").arg(ligne).arg(
        QString::fromStdString(NomSansRepertoire(fichier))));
  effaceEnCours_ = false;
  execution_->Lance(reglages_.TempsReel, reglages_.Horloge);
  MetAJourCommandes();
  minuterie_->start();
}

void TFenetreSimulation::ApresArret() {
  minuterie_->stop();
  MetAJourCommandes();
  // Breakpoints changed during the run: their lines are known now.
  if (pointsEnAttente_) AppliquePointsArret();
  MontreVues(true);
  const TArretDebogage& arret = debogueur_->Arret();
  // Kept for Interruption, which resumes the run when a line is raised after a HLT.
  apresHalte_ = arret.Raison == RaisonArret::Halte;
  QString texte = QString::fromStdString(arret.Texte);
  if (texte.isEmpty()) texte = QString::fromUtf8(TexteRaison(arret.Raison));
  // A breakpoint of a file edited since the run: named at its line now,
  // where the arrow is.
  if (!arret.FichierPoint.empty()) {
    const int ligne = sources_.LigneActuelle(QString::fromStdString(arret.FichierPoint), arret.LignePoint);
    texte = QString::fromStdString(
        TexteArretPoint(NomSansRepertoire(arret.FichierPoint) + ":" + std::to_string(ligne), arret.ErreurPoint));
  }
  // A case's end: the only breakpoints on addresses the window sets.
  if (essai_ && !arret.PointsAdresse.empty())
    texte = QStringLiteral("Fin du cas « ") + QString::fromStdString(essai_->Nom) + QStringLiteral(" » : ") +
            (essai_->Appel ? QStringLiteral("retour de la routine (") : QStringLiteral("Jusqua atteint (")) +
            HexaAsm(debogueur_->Session().Cpu.Reg.PC, 4) + QLatin1Char(')');
  if (enAttente_)
    Signale(texte + QStringLiteral("  —  programme assemblé de nouveau : Redémarrer le charge"));
  else
    Signale(texte);
  MontreExecution(texte);
  if (arret.ErreurProgramme) {
    // A refused write stops after its instruction: the message names that one.
    std::uint16_t pc = debogueur_->Session().Cpu.Reg.PC;
    const THistorique* h = debogueur_->Session().Historique();
    if (arret.Raison == RaisonArret::Surveillance && h && h->RegistresAvantDernier())
      pc = h->RegistresAvantDernier()->PC;
    const std::optional<TLieuExecution> lieu = debogueur_->Lieu(pc);
    const QString chemin = lieu ? QString::fromStdString(lieu->Fichier) : QString();
    emit ErreurProgramme(texte, chemin, lieu ? sources_.LigneActuelle(chemin, lieu->Ligne) : 0);
  }
  // Emitted last, so a receiver finds the panes and the status bar already showing the stop.
  emit Arretee();
}

void TFenetreSimulation::Interruption(LigneInterruption ligne, bool niveau) {
  // Builds the opcode of RST n, whose number sits in bits 3 to 5: n = 5 gives C7 | 28 = EF, n = 7
  // gives FF. The number must stay within 0 to 7, or it spills into the other bits.
  const std::uint8_t rst = static_cast<std::uint8_t>(0xC7 | SpinRst->value() << 3);
  execution_->Modifie([ligne, niveau, rst](TDebogueur& d) { d.DefinitLigne(ligne, niveau, rst); });
  if (EnCours()) return;
  // A HLT waits for this very line: the run goes on so that it wakes.
  if (niveau && apresHalte_) return Lance(CommandeExecution::Continue);
  etat_->Copie(*debogueur_);
  MontreVues(false);
}

// Compares the files by their CleFichier keys but returns the map's own spelling. A file the map
// does not hold comes back as it was given.
std::string TFenetreSimulation::CheminCarte(const QString& chemin) const {
  const QString cle = CleFichier(chemin);
  for (const std::string& f : debogueur_->Programme().Carte.Fichiers)
    if (CleFichier(QString::fromStdString(f)) == cle) return f;
  return chemin.toStdString();
}

void TFenetreSimulation::AppliquePointsArret() {
  // The project model's notifications lead here too, and may come when there is no debugger to
  // bind to.
  if (!debogueur_) return;
  TProjetOuvert& modele = sources_.Modele();
  // When true, ApresArret calls this method again at the stop; that call finds no run, binds the
  // points to their lines and clears the flag.
  pointsEnAttente_ = EnCours();
  std::vector<int> lignes;
  if (pointsEnAttente_) {
    // Applied between two slices; the lines they stop at are shown at the stop.
    std::vector<std::size_t> rangs;
    const std::vector<TPointArretSource> pourCarte = modele.PointsPourCarte(&rangs);
    execution_->Modifie([pourCarte](TDebogueur& d) { d.DefinitPointsArret(pourCarte); });
    // Points the loaded map does not take wait for the next assembly; those it takes get -1, their
    // line being unknown until the stop. With three points and rangs {0, 2}, only the middle one
    // keeps LigneAuProchainAssemblage.
    lignes.assign(modele.PointsArret().size(), LigneAuProchainAssemblage);
    for (const std::size_t rang : rangs) lignes[rang] = -1;
  } else {
    // A point on a line without code moves to the line it stops at.
    lignes = modele.LiePointsArret(*debogueur_);
  }
  // Read after the binding, since LiePointsArret may have moved some points; an earlier copy would
  // show and save the old lines.
  const std::vector<TPointArretSource> points = modele.PointsArret();
  VuePoints->Montre(points, lignes);
  MontrePointsSource();
  // The test spares the settings file a write when the points are merely bound again, as at the
  // end of a run.
  if (reglages_.PointsArret != points) {
    reglages_.PointsArret = points;
    SauveReglages();
  }
}

void TFenetreSimulation::AppliqueSurveillances() {
  const std::vector<TSurveillanceMemoire> surveillances = sources_.Modele().Surveillances();
  execution_->Modifie([surveillances](TDebogueur& d) { d.DefinitSurveillances(surveillances); });
  VuePoints->MontreSurveillances(surveillances);
}

bool TFenetreSimulation::AjouteSurveillance(const QString& debut, const QString& fin, bool lecture) {
  const std::optional<std::uint16_t> d = ValeurChamp(QStringLiteral("le début de la surveillance"), debut, 16);
  if (!d) return false;
  std::optional<std::uint16_t> f = d;
  // A refused end empties f instead of leaving the one-byte default, so the next test gives up
  // rather than watching a single byte.
  if (!fin.trimmed().isEmpty()) f = ValeurChamp(QStringLiteral("la fin de la surveillance"), fin, 16);
  if (!f) return false;
  // Both bounds are already reduced to 16 bits, so an end typed as -1 counts as FFFF. Equal bounds
  // are accepted and watch one byte.
  if (*f < *d) {
    dialogues_.Message(QStringLiteral("La fin de la surveillance (%1) est avant son début (%2)")
                           .arg(HexaAsm(*f, 4), HexaAsm(*d, 4)));
    return false;
  }
  std::string raison;
  if (!sources_.Modele().AjouteSurveillance({{*d, *f}, lecture}, raison)) return false;
  SauveReglages();
  return true;
}

void TFenetreSimulation::RetireSurveillance(int rang) {
  // Must come before the cast: -1 would turn into a huge unsigned rank.
  if (rang < 0) return;
  sources_.Modele().RetireSurveillance(static_cast<std::size_t>(rang));
  SauveReglages();
}

void TFenetreSimulation::OuvreReglages() {
  if (EnCours()) return;
  // The dialog works on a copy, so cancelling it, or confirming it without a change, leaves both
  // the settings and the machine alone.
  TReglagesSim reglages = reglages_;
  TFormReglagesSim form(reglages, [this](const QString& t, QString& e) { return Evalue(t, e); }, this);
  if (!dialogues_.Modal(form) || reglages == reglages_) return;
  // The machine is built anew from the settings: what the run did is lost.
  if (debogueur_->Session().Cpu.Etats > 0 &&
      !dialogues_.Confirme(QStringLiteral("Les nouveaux réglages rechargent le programme à son entrée : "
                                          "l'exécution en cours (registres, mémoire, pas à défaire) est "
                                          "perdue. Appliquer les réglages ?")))
    return Signale(QStringLiteral("Réglages non appliqués : l'exécution continue où elle en était"));
  reglages_ = reglages;
  SauveReglages();
  // A program assembled during the last run is taken here too, without waiting for Redemarrer;
  // otherwise the current one is loaded again.
  Charge(enAttente_ ? std::move(*enAttente_) : debogueur_->Programme());
  Signale(QStringLiteral("Réglages appliqués : le programme est rechargé à son entrée"));
}

std::optional<std::int32_t> LitNombreAsm(const QString& texte) {
  return LitConstante(texte.trimmed().toStdString());
}

std::optional<std::int32_t> TFenetreSimulation::Evalue(const QString& texte, QString& erreur) const {
  if (texte.trimmed().isEmpty()) {
    erreur = QStringLiteral("aucune valeur donnée");
    return std::nullopt;
  }
  // An expression would read registers that the run's thread is changing, so only a plain number
  // is accepted until the stop.
  if (EnCours()) {
    if (auto v = LitNombreAsm(texte)) return v;
    erreur = QStringLiteral("pendant l'exécution, seul un nombre se lit (%1) : faites une pause pour une "
                            "expression")
                 .arg(texte.trimmed());
    return std::nullopt;
  }
  std::string raison;
  const std::optional<std::int32_t> v = debogueur_->EvalueCondition(texte.trimmed().toStdString(), raison);
  if (!v) erreur = QString::fromStdString(raison);
  return v;
}

std::optional<std::uint16_t> TFenetreSimulation::ValeurChamp(const QString& champ, const QString& texte, int bits) {
  QString erreur;
  const std::optional<std::int32_t> v = Evalue(texte, erreur);
  const std::int32_t max = (1 << bits) - 1;
  // Accepts both the signed and the unsigned range of the field, then keeps its low bits. For 8
  // bits max is 255, so -128 to 255 pass: -1 becomes FF and 200 becomes C8, while 256 and -129 are
  // refused.
  if (v && *v >= -(max + 1) / 2 && *v <= max) return static_cast<std::uint16_t>(*v & max);
  if (v) erreur = QStringLiteral("%1 ne tient pas sur %2 bits").arg(texte.trimmed()).arg(bits);
  dialogues_.Message(QStringLiteral("Valeur refusée pour ") + champ + QStringLiteral(" : ") + erreur);
  return std::nullopt;
}

void TFenetreSimulation::ModifieRegistre(const QString& nom, const QString& texte) {
  if (EnCours()) return;
  const std::optional<std::uint16_t> v = ValeurChamp(nom, texte, RegistreMot(nom) ? 16 : 8);
  if (v) EcritRegistre(debogueur_->Session().Cpu.Reg, nom, *v);
  // Done even when the value was refused, so that the pane goes back to the register's real
  // content in place of the typed text.
  etat_->Copie(*debogueur_);
  MontreVues(false);
  // Only PC moves the place of execution, so the other registers leave the arrow where it is.
  if (v && nom == QLatin1String("PC")) MontreExecution(QStringLiteral("PC modifié"));
}

void TFenetreSimulation::ModifieDrapeau(std::uint8_t bit, bool leve) {
  if (EnCours()) return;
  std::uint8_t& f = debogueur_->Session().Cpu.Reg[RegF];
  // bit is a mask, not a bit number: with 40, F = 02 becomes 42 when raised and 02 again when
  // lowered.
  f = static_cast<std::uint8_t>(leve ? f | bit : f & ~bit);
  etat_->Copie(*debogueur_);
  MontreVues(false);
}

void TFenetreSimulation::ModifieOctet(std::uint16_t adresse, const QString& texte) {
  if (EnCours()) return;
  if (const std::optional<std::uint16_t> v = ValeurChamp(QStringLiteral("l'octet en ") + HexaAsm(adresse, 4), texte, 8))
    debogueur_->Session().Machine.Memoire[adresse] = static_cast<std::uint8_t>(*v);
  // As for registers, a refused value writes nothing, but the redraw still puts the real byte back
  // in the pane.
  etat_->Copie(*debogueur_);
  MontreVues(false);
}

void TFenetreSimulation::ModifieEntree(std::uint8_t port, const QString& texte) {
  // -1 stands for no value set on the port, which an empty text restores. It cannot be confused
  // with a typed -1, which ValeurChamp turns into 255; hence the 16-bit type.
  std::int16_t valeur = -1;
  if (!texte.isEmpty()) {
    const std::optional<std::uint16_t> v = ValeurChamp(QStringLiteral("l'entrée du port ") + HexaAsm(port, 2), texte, 8);
    if (!v) {
      // The state has not changed, so a redraw without Copie is enough to drop the refused text.
      if (!EnCours()) MontreVues(false);
      return;
    }
    valeur = static_cast<std::int16_t>(*v);
  }
  // Unlike registers, flags and memory, an input may be changed during a run, so it goes through
  // Modifie instead of being written directly.
  execution_->Modifie([port, valeur](TDebogueur& d) { d.Session().Machine.ValeursEntree[port] = valeur; });
  if (!EnCours()) {
    etat_->Copie(*debogueur_);
    MontreVues(false);
  }
}

}  // namespace korv::ui
