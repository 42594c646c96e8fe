// The simulation window: its panes and tool bars, its settings, and the
// program it holds.
#include "ui/simulation/fenetre_simulation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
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

namespace korv::ui {

QString TitreSimulation(const QString& projet) {
  return QStringLiteral("Simulation - ") +
         (projet.isEmpty() ? QStringLiteral("(projet sans nom)") : QFileInfo(projet).fileName());
}

TFenetreSimulation::TFenetreSimulation(TProgramme programme, const QString& projet,
                                       TSourcesOuvertes& sources, IDialogues& dialogues,
                                       QWidget* parent)
    : QMainWindow(parent),
      projet_(projet),
      sources_(sources),
      dialogues_(dialogues),
      etat_(std::make_unique<TEtatVues>()) {
  setWindowTitle(TitreSimulation(projet));
  setAttribute(Qt::WA_DeleteOnClose);
  execution_ = new TExecutionSimulation(console_, this);
  minuterie_ = new QTimer(this);
  minuterie_->setInterval(TExecutionSimulation::PeriodeVues);
  CreeVues();
  CreeCommandes();
  CreeInterruptions();
  ConnecteVues();
  LitReglagesProjet();
  CreeDebogueur(std::move(programme));
  RestaurePlace();
}

TFenetreSimulation::~TFenetreSimulation() {
  // The run's thread ends before the debugger it works on.
  delete execution_;
  execution_ = nullptr;
}

void TFenetreSimulation::CreeVues() {
  VueDesassemblage = new TVueDesassemblage(this);
  setCentralWidget(VueDesassemblage);
  auto dock = [this](const char* titre, QWidget* vue, Qt::DockWidgetArea zone) {
    auto* d = new QDockWidget(QString::fromUtf8(titre), this);
    d->setObjectName(QString::fromUtf8(titre));
    d->setWidget(vue);
    d->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(zone, d);
    return d;
  };
  VueRegistres = new TVueRegistres(this);
  Compteurs = new TCompteurs(this);
  VuePile = new TVuePile(this);
  VueMemoire = new TVueMemoire(this);
  VuePorts = new TVuePorts(this);
  VueConsole = new TVueConsole(this);
  VuePoints = new TVuePointsArret(this);
  QDockWidget* registres = dock("Registres", VueRegistres, Qt::LeftDockWidgetArea);
  QDockWidget* compteurs = dock("Compteurs", Compteurs, Qt::LeftDockWidgetArea);
  splitDockWidget(registres, compteurs, Qt::Vertical);
  QDockWidget* pile = dock("Pile", VuePile, Qt::RightDockWidgetArea);
  QDockWidget* memoire = dock("Mémoire", VueMemoire, Qt::BottomDockWidgetArea);
  tabifyDockWidget(memoire, dock("Console", VueConsole, Qt::BottomDockWidgetArea));
  tabifyDockWidget(memoire, dock("Ports", VuePorts, Qt::BottomDockWidgetArea));
  tabifyDockWidget(memoire, dock("Points d'arrêt et surveillances", VuePoints, Qt::BottomDockWidgetArea));
  memoire->raise();
  // The disassembly takes what the panes leave.
  resizeDocks({registres, pile}, {230, 260}, Qt::Horizontal);
  resizeDocks({memoire}, {300}, Qt::Vertical);
  PanneauStatut = new QLabel(this);
  statusBar()->addWidget(PanneauStatut, 1);
}

void TFenetreSimulation::CreeCommandes() {
  QToolBar* barre = addToolBar(QStringLiteral("Exécution"));
  barre->setObjectName(QStringLiteral("Exécution"));
  barre->setMovable(false);
  auto action = [this, barre](const char* texte, const QKeySequence& touche, auto cible) {
    QAction* a = barre->addAction(QString::fromUtf8(texte));
    a->setShortcut(touche);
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
  auto bouton = [this, barre](const char* texte, LigneInterruption ligne, bool niveau) {
    QAction* a = barre->addAction(QString::fromUtf8(texte));
    a->setCheckable(niveau);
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
    VueMemoire->Montre(static_cast<std::uint16_t>(*v & 0xFFFF));
  });
  connect(VueMemoire->CBSuivre, &QComboBox::currentIndexChanged, this, [this] { MontreVues(false); });
  connect(VuePorts, &TVuePorts::EntreeDemandee, this, &TFenetreSimulation::ModifieEntree);
  connect(VueConsole, &TVueConsole::Touches, this, [this](const std::string& codes) { console_.Tape(codes); });
  connect(VuePoints, &TVuePointsArret::PointsModifies, this,
          [this](const std::vector<TPointArretSource>& points) {
            sources_.DefinitPointsArret(points);
            AppliquePointsArret();
          });
  connect(VuePoints, &TVuePointsArret::SurveillanceDemandee, this, &TFenetreSimulation::AjouteSurveillance);
  connect(VuePoints, &TVuePointsArret::SurveillanceRetiree, this, &TFenetreSimulation::RetireSurveillance);
  connect(&sources_, &TSourcesOuvertes::PointsArretModifies, this, &TFenetreSimulation::AppliquePointsArret);
  connect(execution_, &TExecutionSimulation::EtatDisponible, this, &TFenetreSimulation::MontreEnCours);
  connect(execution_, &TExecutionSimulation::Arrete, this, &TFenetreSimulation::ApresArret);
  connect(minuterie_, &QTimer::timeout, this, [this] {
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
    if (!vers) return;
    if (auto* f = qobject_cast<TFenetreSource*>(vers->window()); f && !f->Listing()) sourceActive_ = f;
  });
}

void TFenetreSimulation::RenommeProjet(const QString& projet) {
  projet_ = projet;
  setWindowTitle(TitreSimulation(projet_));
  SauveReglages();
}

void TFenetreSimulation::LitReglagesProjet() {
  reglages_ = TReglagesSim{};
  if (!projet_.isEmpty()) {
    std::string message;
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
    const bool deja = std::any_of(points.begin(), points.end(), [&](const TPointArretSource& q) {
      return q.Ligne == p.Ligne && CleFichier(QString::fromStdString(q.Fichier)) ==
                                       CleFichier(QString::fromStdString(p.Fichier));
    });
    if (!deja) points.push_back(p);
  }
  if (points != sources_.PointsArret()) {
    appliquePoints_ = true;
    sources_.DefinitPointsArret(points);
    appliquePoints_ = false;
  }
}

void TFenetreSimulation::SauveReglages() {
  reglages_.PointsArret = sources_.PointsArret();
  if (projet_.isEmpty()) return;
  try {
    EcritReglages(CheminReglages(projet_.toStdString()), reglages_);
  } catch (const ErreurFichier& err) {
    Signale(QString::fromStdString(err.what()));
  }
}

void TFenetreSimulation::CreeDebogueur(TProgramme programme) {
  execution_->DefinitDebogueur(nullptr);
  debogueur_.reset();
  console_.Vide();
  debogueur_ = std::make_unique<TDebogueur>(std::move(programme), reglages_, &console_);
  execution_->DefinitDebogueur(debogueur_.get());
  AppliquePointsArret();
  AppliqueSurveillances();
  apresHalte_ = false;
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
    execution_->Attends();
  }
  VueConsole->clear();
  CreeDebogueur(std::move(programme));
}

bool TFenetreSimulation::EnCours() const { return execution_ && execution_->EnCours(); }

QString TFenetreSimulation::Statut() const { return PanneauStatut->text(); }

void TFenetreSimulation::Signale(const QString& texte) { PanneauStatut->setText(texte); }

void TFenetreSimulation::MontreVues(bool arret) {
  if (arret) etat_->Copie(*debogueur_);
  const TNommeur* nommeur = &debogueur_->Nommeur();
  VueRegistres->Montre(*etat_, nommeur);
  VueDesassemblage->Montre(*etat_, nommeur);
  VueMemoire->Montre(*etat_, arret);
  VuePile->Montre(*etat_, nommeur);
  VuePorts->Montre(*etat_);
  Compteurs->Montre(*etat_);
  VueConsole->Ajoute(console_.PrendSortie());
}

void TFenetreSimulation::MontreEnCours() {
  if (!EnCours()) return;
  *etat_ = execution_->Etat();
  MontreVues(false);
  if (!effaceEnCours_) {
    effaceEnCours_ = true;
    sources_.EffaceExecution();
    Signale(QStringLiteral("En cours d'exécution…"));
  }
}

void TFenetreSimulation::MetAJourCommandes() {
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
  if (!lieu || lieu->Fichier.empty()) return sources_.EffaceExecution();
  QString texte = statut;
  if (lieu->DansCorps())
    texte += QStringLiteral("  —  ") + QString::fromStdString(lieu->NomCorps) + QLatin1Char(' ') +
             QString::fromStdString(NomSansRepertoire(lieu->FichierCorps)) + QLatin1Char(':') +
             QString::number(lieu->LigneCorps);
  // In a file edited since the run, the line of a breakpoint moved with it.
  const QString chemin = QString::fromStdString(lieu->Fichier);
  sources_.MontreExecution(chemin, sources_.LigneActuelle(chemin, lieu->Ligne), texte);
}

namespace {
const QString CleGeometrie = QStringLiteral("simulation/geometrie");
const QString CleVolets = QStringLiteral("simulation/volets");
}  // namespace

void TFenetreSimulation::RestaurePlace() {
  const QSettings reglages;
  if (!restoreGeometry(reglages.value(CleGeometrie).toByteArray())) resize(1280, 860);
  restoreState(reglages.value(CleVolets).toByteArray());
}

void TFenetreSimulation::closeEvent(QCloseEvent* evenement) {
  if (EnCours()) {
    execution_->Pause();
    execution_->Attends();
  }
  QSettings reglages;
  reglages.setValue(CleGeometrie, saveGeometry());
  reglages.setValue(CleVolets, saveState());
  SauveReglages();
  sources_.EffaceExecution();
  emit Fermee();
  evenement->accept();
}

}  // namespace korv::ui
