// The simulation window: its panes and tool bars, its settings, and the
// program it holds.
#include "ui/simulation/fenetre_simulation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "socle/fichiers.h"
#include "ui/simulation/compteurs.h"
#include "ui/commun/dialogues.h"
#include "ui/source/editeur_source.h"
#include "ui/simulation/execution_simulation.h"
#include "ui/source/fenetre_source.h"
#include "ui/source/sources_ouvertes.h"
#include "ui/simulation/vue_console.h"
#include "ui/simulation/vue_desassemblage.h"
#include "ui/simulation/vue_memoire.h"
#include "ui/simulation/vue_pile.h"
#include "ui/simulation/vue_points_arret.h"
#include "ui/simulation/vue_ports.h"
#include "ui/simulation/vue_registres.h"
#include "ui/simulation/vue_source.h"
#include "ui/source/document_source.h"

namespace korv::ui {

// Keeps only the file name of the path, so the folder never appears in the title.
QString TitreSimulation(const QString& projet) {
  return QStringLiteral("Simulation - ") +
         (projet.isEmpty() ? QStringLiteral("(projet sans nom)") : QFileInfo(projet).fileName());
}

// The order matters: the connections need the panes and actions, the debugger needs the settings
// read just before it, and its creation already fills the panes. The saved layout comes last
// because it applies to docks and tool bars that must exist by then.
TFenetreSimulation::TFenetreSimulation(TProgramme programme, const QString& projet,
                                       TSourcesOuvertes& sources, IDialogues& dialogues,
                                       QWidget* parent)
    : QMainWindow(parent),
      projet_(projet),
      sources_(sources),
      dialogues_(dialogues),
      etat_(std::make_unique<TEtatVues>()) {
  setWindowTitle(TitreSimulation(projet));
  // The window deletes itself once closed, so its creator must not keep using the pointer after
  // Fermee.
  setAttribute(Qt::WA_DeleteOnClose);
  execution_ = new TExecutionSimulation(console_, this);
  minuterie_ = new QTimer(this);
  // The console is polled at the same pace as the run's state copies, 33 ms.
  minuterie_->setInterval(TExecutionSimulation::PeriodeVues);
  CreeVues();
  CreeCommandes();
  CreeInterruptions();
  ConnecteVues();
  LitReglagesProjet();
  CreeDebogueur(std::move(programme), reglages_);
  RestaurePlace();
}

TFenetreSimulation::~TFenetreSimulation() {
  // closeEvent unsubscribes too; this covers a window destroyed without having been closed.
  sources_.Modele().Desabonne(observateur_);
  // The run's thread ends before the debugger it works on.
  delete execution_;
  // EnCours tests this pointer, so a call arriving during the rest of the destruction answers
  // false.
  execution_ = nullptr;
}

namespace {

// A pane whose fields need more room than a small screen leaves scrolls.
QWidget* Defilant(QWidget* vue) {
  // Created without a parent: the dock that receives it through setWidget takes ownership.
  auto* zone = new QScrollArea;
  zone->setWidget(vue);
  // The pane follows the size of the dock and scroll bars appear only below its minimum size.
  zone->setWidgetResizable(true);
  zone->setFrameShape(QFrame::NoFrame);
  return zone;
}

}  // namespace

void TFenetreSimulation::CreeVues() {
  VueDesassemblage = new TVueDesassemblage(this);
  setCentralWidget(VueDesassemblage);
  auto dock = [this](const char* titre, QWidget* vue, Qt::DockWidgetArea zone) {
    auto* d = new QDockWidget(QString::fromUtf8(titre), this);
    // saveState and restoreState recognise a dock by this name. As it is also the title, changing
    // a title makes the saved place of that pane unusable.
    d->setObjectName(QString::fromUtf8(titre));
    d->setWidget(vue);
    // The close feature is left out, so a pane can be moved or floated but not lost.
    d->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(zone, d);
    return d;
  };
  // The left and right columns take the whole height; the bottom panes sit
  // under the disassembly and the source only.
  setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  VueRegistres = new TVueRegistres(this);
  VueSource = new TVueSource(this);
  Compteurs = new TCompteurs(this);
  VuePile = new TVuePile(this);
  VueMemoire = new TVueMemoire(this);
  VuePorts = new TVuePorts(this);
  VueConsole = new TVueConsole(this);
  VuePoints = new TVuePointsArret(this);
  QDockWidget* registres = dock("Registres", Defilant(VueRegistres), Qt::LeftDockWidgetArea);
  QDockWidget* compteurs = dock("Compteurs", Defilant(Compteurs), Qt::LeftDockWidgetArea);
  // The split needs the first dock already placed in its area, hence after both dock calls.
  splitDockWidget(registres, compteurs, Qt::Vertical);
  QDockWidget* source = dock("Source", VueSource, Qt::RightDockWidgetArea);
  QDockWidget* pile = dock("Pile", VuePile, Qt::RightDockWidgetArea);
  splitDockWidget(source, pile, Qt::Horizontal);
  QDockWidget* memoire = dock("Mémoire", VueMemoire, Qt::BottomDockWidgetArea);
  tabifyDockWidget(memoire, dock("Console", VueConsole, Qt::BottomDockWidgetArea));
  tabifyDockWidget(memoire, dock("Ports", VuePorts, Qt::BottomDockWidgetArea));
  tabifyDockWidget(memoire, dock("Points d'arrêt et surveillances", Defilant(VuePoints),
                                 Qt::BottomDockWidgetArea));
  // The four bottom panes share one set of tabs; this puts the memory in front at the first
  // opening.
  memoire->raise();
  sources_.DefinitZoneSimulation({source, pile});
  // The disassembly and the source share what the columns leave.
  resizeDocks({registres, source, pile}, {250, 420, 190}, Qt::Horizontal);
  resizeDocks({registres, compteurs}, {420, 140}, Qt::Vertical);
  resizeDocks({memoire}, {220}, Qt::Vertical);
  PanneauStatut = new QLabel(this);
  // With no minimum width and the Ignored policy, a long message is cut off instead of forcing the
  // window wider.
  PanneauStatut->setMinimumWidth(0);
  PanneauStatut->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(PanneauStatut, 1);
}

void TFenetreSimulation::CreeCommandes() {
  QToolBar* barre = addToolBar(QStringLiteral("Exécution"));
  barre->setObjectName(QStringLiteral("Exécution"));
  barre->setMovable(false);
  // Makes a button with its shortcut, and repeats the shortcut in the tool tip in the platform's
  // own notation.
  auto action = [this, barre](const char* texte, const QKeySequence& touche, auto cible) {
    QAction* a = barre->addAction(QString::fromUtf8(texte));
    a->setShortcut(touche);
    // The key works whichever pane of this window has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(a->text() + QStringLiteral(" (") + touche.toString(QKeySequence::NativeText) +
                  QLatin1Char(')'));
    connect(a, &QAction::triggered, this, cible);
    return a;
  };
  using C = CommandeSimulation;
  ActContinuer = action("Continuer", Qt::Key_F5, [this] { Commande(C::Simuler); });
  ActPause = action("Pause", QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] { Commande(C::Pause); });
  ActRedemarrer = action("Redémarrer", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5),
                         [this] { Commande(C::Redemarrer); });
  barre->addSeparator();
  ActInstruction = action("Instruction", Qt::Key_F11, [this] { Commande(C::Instruction); });
  ActLigne = action("Ligne", Qt::Key_F10, [this] { Commande(C::Ligne); });
  ActSortie = action("Sortie", QKeySequence(Qt::SHIFT | Qt::Key_F11), [this] { Commande(C::Sortie); });
  ActCurseur = action("Jusqu'au curseur", Qt::Key_F4, [this] { Commande(C::Curseur); });
  ActRecule = action("Pas en arrière", QKeySequence(Qt::SHIFT | Qt::Key_F10), [this] { Commande(C::Recule); });
  barre->addSeparator();
  ActReglages = barre->addAction(QStringLiteral("Réglages…"));
  connect(ActReglages, &QAction::triggered, this, &TFenetreSimulation::OuvreReglages);
}

void TFenetreSimulation::CreeInterruptions() {
  QToolBar* barre = addToolBar(QStringLiteral("Interruptions"));
  barre->setObjectName(QStringLiteral("Interruptions"));
  barre->setMovable(false);
  // niveau separates two kinds of line. A level line gets a button that stays down and reports
  // both raising and lowering; the others send one raise per click and have nothing to lower.
  auto bouton = [this, barre](const char* texte, LigneInterruption ligne, bool niveau) {
    QAction* a = barre->addAction(QString::fromUtf8(texte));
    a->setCheckable(niveau);
    // toggled also fires when the code changes the button with setChecked, so the line follows the
    // button in that case too.
    if (niveau)
      connect(a, &QAction::toggled, this, [this, ligne](bool leve) { Interruption(ligne, leve); });
    else
      connect(a, &QAction::triggered, this, [this, ligne] { Interruption(ligne, true); });
    return a;
  };
  ActTrap = bouton("TRAP", LigneTRAP, false);
  Act75 = bouton("RST 7.5", Ligne75, false);
  Act65 = bouton("RST 6.5", Ligne65, true);
  Act55 = bouton("RST 5.5", Ligne55, true);
  ActIntr = bouton("INTR", LigneINTR, true);
  SpinRst = new QSpinBox(this);
  SpinRst->setRange(0, 7);
  SpinRst->setPrefix(QStringLiteral("RST "));
  SpinRst->setToolTip(QStringLiteral("L'instruction RST que le périphérique fournit pour INTR"));
  barre->addWidget(SpinRst);
  // A new number while INTR is raised: the device supplies it from now on.
  connect(SpinRst, &QSpinBox::valueChanged, this, [this] {
    if (ActIntr->isChecked()) Interruption(LigneINTR, true);
  });
}

void TFenetreSimulation::ConnecteVues() {
  connect(VueRegistres, &TVueRegistres::RegistreDemande, this, &TFenetreSimulation::ModifieRegistre);
  connect(VueRegistres, &TVueRegistres::DrapeauDemande, this, &TFenetreSimulation::ModifieDrapeau);
  connect(VueMemoire->Modele, &TModeleMemoire::OctetDemande, this, &TFenetreSimulation::ModifieOctet);
  connect(VueMemoire, &TVueMemoire::AdresseDemandee, this, [this](const QString& texte) {
    QString erreur;
    const std::optional<std::int32_t> v = Evalue(texte, erreur);
    if (!v) return dialogues_.Message(QStringLiteral("Adresse refusée : ") + erreur);
    // Only the low 16 bits are kept: -1 shows FFFFH, and 65536 shows address 0.
    VueMemoire->Montre(static_cast<std::uint16_t>(*v & 0xFFFF));
  });
  // Redraws from the copy already held. Passing true here would read the session, possibly while
  // the run's thread works on it.
  connect(VueMemoire->CBSuivre, &QComboBox::currentIndexChanged, this, [this] { MontreVues(false); });
  connect(VuePorts, &TVuePorts::EntreeDemandee, this, &TFenetreSimulation::ModifieEntree);
  connect(VueConsole, &TVueConsole::Touches, this, [this](const std::string& codes) { console_.Tape(codes); });
  // The breakpoints live in sources_, shared with the source windows, so an edit made in the pane
  // is handed there.
  connect(VuePoints, &TVuePointsArret::PointsModifies, this,
          [this](const std::vector<TPointArretSource>& points) { sources_.DefinitPointsArret(points); });
  connect(VueSource, &TVueSource::LigneDemandee, this, [this](const QString& chemin, int ligne) {
    if (TFenetreSource* f = sources_.Ouvre(chemin, ligne)) AmeneDevant(*f);
  });
  connect(VuePoints, &TVuePointsArret::SurveillanceDemandee, this, &TFenetreSimulation::AjouteSurveillance);
  connect(VuePoints, &TVuePointsArret::SurveillanceRetiree, this, &TFenetreSimulation::RetireSurveillance);
  sources_.Modele().Abonne(observateur_);
  connect(execution_, &TExecutionSimulation::EtatDisponible, this, &TFenetreSimulation::MontreEnCours);
  connect(execution_, &TExecutionSimulation::Arrete, this, &TFenetreSimulation::ApresArret);
  connect(minuterie_, &QTimer::timeout, this, [this] {
    // Polled by a timer because a program blocked on a read does not finish its slice: no state
    // copy comes, yet what it wrote before the read, often a prompt, has to appear.
    VueConsole->Ajoute(console_.PrendSortie());
    // The wait for a key shown while it lasts, the run once a key came.
    const QString attente = QStringLiteral("Le programme attend une touche dans la console");
    if (console_.AttendTouche())
      Signale(attente);
    else if (Statut() == attente)
      Signale(QStringLiteral("En cours d'exécution…"));
  });
  // F4 aims at the line of the source window used last.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* vers) {
    // The focus going to another application gives a null widget; the last source window is then
    // remembered. Listings are passed over for the same reason.
    if (!vers) return;
    if (auto* f = qobject_cast<TFenetreSource*>(vers->window()); f && !f->Listing()) sourceActive_ = f;
  });
}

void TFenetreSimulation::RenommeProjet(const QString& projet) {
  // Assigned before SauveReglages, which derives the settings file from this path: the settings
  // are thus written beside the new project.
  projet_ = projet;
  setWindowTitle(TitreSimulation(projet_));
  SauveReglages();
}

void TFenetreSimulation::LitReglagesProjet() {
  reglages_ = TReglagesSim{};
  if (!projet_.isEmpty()) {
    std::string message;
    // Read into a separate object, so a failed read leaves the defaults above whole rather than
    // half replaced.
    TReglagesSim lus;
    if (LitReglages(CheminReglages(projet_.toStdString()), lus, message))
      reglages_ = std::move(lus);
    else
      dialogues_.Message(QString::fromStdString(message) +
                         QStringLiteral("\nLes réglages par défaut de la machine sont pris."));
  }
  // The breakpoints already set in the source windows stay; those of the
  // file come beside them.
  std::vector<TPointArretSource> points = sources_.PointsArret();
  for (const TPointArretSource& p : reglages_.PointsArret) {
    // Two breakpoints are the same when line and file key agree, whatever the spelling of the
    // path. The one already set is then kept and the one from the file dropped.
    const bool deja = std::any_of(points.begin(), points.end(), [&](const TPointArretSource& q) {
      return q.Ligne == p.Ligne && CleFichier(QString::fromStdString(q.Fichier)) ==
                                       CleFichier(QString::fromStdString(p.Fichier));
    });
    if (!deja) points.push_back(p);
  }
  // Set only when the merge added something, so that sources_ is not handed a list equal to its
  // own.
  if (points != sources_.PointsArret()) sources_.DefinitPointsArret(points);
  sources_.Modele().DefinitSurveillances(reglages_.Surveillances);
}

void TFenetreSimulation::SauveReglages() {
  // Gathered even for a project without a name: Charge builds the next debugger from reglages_,
  // and only the writing to disk needs a path.
  reglages_.PointsArret = sources_.PointsArret();
  reglages_.Surveillances = sources_.Modele().Surveillances();
  if (projet_.isEmpty()) return;
  try {
    EcritReglages(CheminReglages(projet_.toStdString()), reglages_);
  } catch (const ErreurFichier& err) {
    // A failed write is reported in the status line and goes no further, so closing or renaming
    // still completes.
    Signale(QString::fromStdString(err.what()));
  }
}

// Replaces the debugger and everything that depends on it. No command may be running, since the
// old debugger is destroyed here; Charge waits for the end of the run first.
void TFenetreSimulation::CreeDebogueur(TProgramme programme, const TReglagesSim& reglages) {
  // Detached before the old debugger goes, so execution_ never holds a pointer to a destroyed one.
  execution_->DefinitDebogueur(nullptr);
  debogueur_.reset();
  entreesEssai_.reset();
  essai_.reset();
  // Keys typed for the old program must not be read by the new one, nor the old output appear
  // under it.
  console_.Vide();
  debogueur_ = std::make_unique<TDebogueur>(std::move(programme), reglages, &console_);
  execution_->DefinitDebogueur(debogueur_.get());
  // The 8080 has INTR alone: the buttons of the other lines go grey.
  const TProcesseur& cpu = debogueur_->Session().Cpu;
  for (const auto& [action, ligne] : {std::pair{ActTrap, LigneTRAP}, std::pair{Act75, Ligne75},
                                      std::pair{Act65, Ligne65}, std::pair{Act55, Ligne55}}) {
    // Unchecked before being disabled, or a raised line the processor lacks would stay down with
    // no way to release it. For the level lines the change reaches Interruption, so the new
    // debugger must already exist.
    if (!cpu.ALaLigne(ligne)) action->setChecked(false);
    action->setEnabled(cpu.ALaLigne(ligne));
  }
  AppliquePointsArret();
  AppliqueSurveillances();
  apresHalte_ = false;
  // true takes a fresh copy: the one held still describes the previous program.
  MontreVues(true);
  MetAJourCommandes();
  const TRegistres& r = debogueur_->Session().Cpu.Reg;
  const QString texte = QStringLiteral("Programme chargé, arrêté à son entrée (") + HexaAsm(r.PC, 4) +
                        QLatin1Char(')');
  Signale(texte);
  MontreExecution(texte);
}

void TFenetreSimulation::Charge(TProgramme programme) {
  if (EnCours()) {
    execution_->Pause();
    // The worker must be finished before CreeDebogueur frees the debugger under it. Attends emits
    // Arrete itself, so ApresArret runs here, with the old program still in place.
    execution_->Attends();
  }
  // A program kept for the next restart is older than the one being loaded, or is that one; either
  // way it must not be loaded later.
  enAttente_.reset();
  VueConsole->clear();
  CreeDebogueur(std::move(programme), reglages_);
}

// Takes a newly assembled program. While a command runs and immediat is false, it is only set
// aside, replacing one already waiting; otherwise it is loaded at once, stopping the run if need
// be.
void TFenetreSimulation::PrendProgramme(TProgramme programme, bool immediat) {
  if (EnCours() && !immediat) {
    enAttente_ = std::move(programme);
    return Signale(QStringLiteral("Le programme a été assemblé de nouveau : Redémarrer le charge, "
                                  "l'ancien continue jusque-là"));
  }
  Charge(std::move(programme));
  // Replaces the status CreeDebogueur has just shown, so the user can tell a reload from the first
  // loading.
  const QString texte = QStringLiteral("Nouveau programme chargé, arrêté à son entrée (") +
                        HexaAsm(debogueur_->Session().Cpu.Reg.PC, 4) + QLatin1Char(')');
  Signale(texte);
  MontreExecution(texte);
}

// The message depends on what a restart will load: the program set aside during the run if there
// is one, else the one already loaded.
void TFenetreSimulation::GardeProgramme() {
  Signale(enAttente_ ? QStringLiteral("L'assemblage a échoué : Redémarrer charge le dernier programme "
                                      "assemblé sans erreur")
                     : QStringLiteral("L'assemblage a échoué : le programme chargé reste le dernier "
                                      "assemblé sans erreur"));
}

bool TFenetreSimulation::EnCours() const { return execution_ && execution_->EnCours(); }

QString TFenetreSimulation::Statut() const { return PanneauStatut->text(); }

void TFenetreSimulation::Signale(const QString& texte) { PanneauStatut->setText(texte); }

// Sends etat_ to the panes. With arret true it is first copied from the debugger, which is allowed
// only while nothing runs; with false it is shown as it stands, either just received from the run
// or unchanged since the last stop.
void TFenetreSimulation::MontreVues(bool arret) {
  if (arret) etat_->Copie(*debogueur_);
  const TNommeur* nommeur = &debogueur_->Nommeur();
  VueRegistres->Montre(*etat_, nommeur, arret);
  VueDesassemblage->Montre(*etat_, nommeur);
  VueMemoire->Montre(*etat_, arret);
  VuePile->Montre(*etat_, nommeur);
  VuePorts->Montre(*etat_);
  Compteurs->Montre(*etat_);
  VueConsole->Ajoute(console_.PrendSortie());
}

void TFenetreSimulation::MontreEnCours() {
  // The signal is emitted only during a run, but the panes must never be put back to a running
  // state after the stop.
  if (!EnCours()) return;
  *etat_ = execution_->Etat();
  MontreVues(false);
  // Done once, at the first copy shown. A command over before 33 ms sends no copy, so stepping
  // does not make the arrow and the source blink.
  if (!effaceEnCours_) {
    effaceEnCours_ = true;
    sources_.EffaceExecution();
    VueSource->Efface(QStringLiteral("en cours d'exécution…"));
    Signale(QStringLiteral("En cours d'exécution…"));
  }
}

void TFenetreSimulation::MetAJourCommandes() {
  // While a command runs, only the pause and the restart stay available, and the registers and
  // memory cannot be edited; when stopped, the pause alone is grey.
  const bool arrete = !EnCours();
  for (QAction* a : {ActContinuer, ActRedemarrer, ActInstruction, ActLigne, ActSortie, ActCurseur, ActRecule,
                     ActReglages})
    a->setEnabled(arrete || a == ActRedemarrer);
  ActPause->setEnabled(!arrete);
  VueRegistres->DefinitModifiable(arrete);
  VueMemoire->DefinitModifiable(arrete);
}

void TFenetreSimulation::MontreExecution(const QString& statut) {
  const std::optional<TLieuExecution> lieu = debogueur_->Lieu(debogueur_->Session().Cpu.Reg.PC);
  // With no known line for PC, the source pane and the source windows are both cleared, or an old
  // arrow would point at the wrong place.
  if (!lieu || lieu->Fichier.empty()) {
    VueSource->Efface(QStringLiteral("le programme est hors des sources (") + HexaAsm(debogueur_->Session().Cpu.Reg.PC, 4) +
                      QLatin1Char(')'));
    return sources_.EffaceExecution();
  }
  QString texte = statut;
  // Inside a body, the text also names the body and its place, in the form "status  —  NAME
  // file.asm:12"; the arrow itself stays on lieu->Ligne.
  if (lieu->DansCorps())
    texte += QStringLiteral("  —  ") + QString::fromStdString(lieu->NomCorps) + QLatin1Char(' ') +
             QString::fromStdString(NomSansRepertoire(lieu->FichierCorps)) + QLatin1Char(':') +
             QString::number(lieu->LigneCorps);
  // In a file edited since the run, the line of a breakpoint moved with it.
  const QString chemin = QString::fromStdString(lieu->Fichier);
  const int ligne = sources_.LigneActuelle(chemin, lieu->Ligne);
  ligneCarteSource_ = lieu->Ligne;
  VueSource->Montre(chemin, TexteSource(chemin), ligne, texte);
  MontrePointsSource();
  sources_.MontreExecution(chemin, ligne, texte);
}

// An open source window comes first, since its text may hold edits not yet saved. Otherwise the
// file is read, with the last one kept in texteLu_.
QString TFenetreSimulation::TexteSource(const QString& chemin) {
  if (TFenetreSource* f = sources_.Fenetre(chemin); f && !f->Listing()) return f->Editeur->Texte();
  const QFileInfo info(chemin);
  const QString cle = CleFichier(chemin);
  // The same key, date and size mean the same text, so stepping through a file does not read it
  // from disk at each stop.
  if (cle == texteLu_.Cle && info.lastModified() == texteLu_.Date && info.size() == texteLu_.Taille)
    return texteLu_.Texte;
  // The stamp is stored before the read, so a failure is remembered as well: its message is shown
  // again without another attempt until the file's date or size changes.
  texteLu_ = {cle, info.lastModified(), info.size(), {}};
  try {
    texteLu_.Texte = LitDocument(chemin).Texte;
  } catch (const ErreurFichier& err) {
    texteLu_.Texte = QStringLiteral("; ") + QString::fromStdString(err.what());
  }
  return texteLu_.Texte;
}

// Refreshes the source pane's text, arrow and dots together. They have to agree: a dot or an arrow
// at a current line over an older text would mark the wrong instruction.
void TFenetreSimulation::MontrePointsSource() {
  if (VueSource->Chemin().isEmpty()) return;
  // The dots are at today's lines: over today's text, the arrow where the
  // edits moved it.
  const QString chemin = VueSource->Chemin();
  VueSource->Actualise(TexteSource(chemin), sources_.LigneActuelle(chemin, ligneCarteSource_));
  // Compared through CleFichier, so a breakpoint whose path is spelt differently still shows its
  // dot.
  const QString cle = CleFichier(chemin);
  std::vector<TPointArret> points;
  for (const TPointArretSource& p : sources_.PointsArret())
    if (CleFichier(QString::fromStdString(p.Fichier)) == cle) points.push_back(DepuisSource(p));
  VueSource->DefinitPointsArret(points);
}

void TFenetreSimulation::SourceModifiee(const std::string& chemin) {
  // Edits to other files do not touch the pane, which shows one file at a time.
  if (!VueSource->Chemin().isEmpty() && CleFichier(QString::fromStdString(chemin)) == CleFichier(VueSource->Chemin()))
    MontrePointsSource();
}

namespace {
// The same keys serve RestaurePlace and closeEvent; changing one makes the place already saved
// unread.
const QString CleGeometrie = QStringLiteral("simulation/geometrie");
const QString CleVolets = QStringLiteral("simulation/volets");
// The panes' layout of an older window (without the source pane) is not taken.
constexpr int VersionVolets = 2;
}  // namespace

void TFenetreSimulation::RestaurePlace() {
  const QSettings reglages;
  // With nothing saved the value is an empty array, which restoreGeometry refuses, so the first
  // opening uses PlaceDefaut.
  if (!restoreGeometry(reglages.value(CleGeometrie).toByteArray())) PlaceDefaut();
  // A missing or differently numbered layout is refused as a whole, and the arrangement made by
  // CreeVues remains.
  restoreState(reglages.value(CleVolets).toByteArray(), VersionVolets);
}

void TFenetreSimulation::PlaceDefaut() {
  // Called from the constructor, before this window is shown, so the active window is normally the
  // one the user came from.
  QWidget* principale = QApplication::activeWindow();
  const QScreen* ecran = principale ? principale->screen() : QGuiApplication::primaryScreen();
  if (!ecran) return resize(1280, 700);
  const QRect libre = ecran->availableGeometry();
  // The frame the window manager adds, as far as it is known yet.
  const int cadre = 32;
  QRect place = libre.adjusted(0, 0, 0, -cadre);
  if (principale && principale != this) {
    // The wider side of the main window, when it holds the panes.
    const QRect occupe = principale->frameGeometry();
    const int droite = libre.right() - occupe.right(), gauche = occupe.left() - libre.left();
    // On a screen from x = 0 to 2559 with the main window over 0 to 1199, the right side has 2559
    // - 1199 = 1360 pixels, and the place starts at x = 1200. When neither side offers 1000, the
    // place stays the whole screen and overlaps the main window.
    if (droite >= 1000 && droite >= gauche)
      place.setLeft(occupe.right() + 1);
    else if (gauche >= 1000)
      place.setRight(occupe.left() - 1);
  }
  const QSize taille = place.size().boundedTo(QSize(1600, 1000));
  // The size may be smaller than the place. On a left side spanning 0 to 1899, the width is capped
  // at 1600 and the window goes to x = 1899 + 1 - 1600 = 300, touching the main window.
  resize(taille);
  // Against the main window on its left side.
  move(place.right() < libre.right() ? QPoint(place.right() + 1 - taille.width(), place.top()) : place.topLeft());
}

void TFenetreSimulation::closeEvent(QCloseEvent* evenement) {
  if (EnCours()) {
    execution_->Pause();
    // The run ends while the window is still whole, so ApresArret can use the panes and the
    // debugger.
    execution_->Attends();
  }
  QSettings reglages;
  reglages.setValue(CleGeometrie, saveGeometry());
  reglages.setValue(CleVolets, saveState(VersionVolets));
  SauveReglages();
  // Closed, what the model changes next is no longer this project's run.
  sources_.Modele().Desabonne(observateur_);
  sources_.EffaceExecution();
  // The source and stack docks are destroyed with this window, so sources_ must let go of them
  // now.
  sources_.DefinitZoneSimulation({});
  // Emitted while the window still exists: the deletion asked for by WA_DeleteOnClose comes after
  // this handler.
  emit Fermee();
  evenement->accept();
}

}  // namespace korv::ui
