/*
 * Builds the main window and answers what the assembly engine asks of its owner. The constructor
 * creates the toolbar, the central controls and the status bar, then the parts for navigation,
 * project search, simulation and tests, and fills the status panels once their labels exist.
 * During a run the engine calls back through ctx_: the paths are read from the controls at the
 * moment of the call, and each message is added to LBMsg as it comes. The toolbar, the source menu
 * and the buttons lead to the handlers that edit the project.
 */
#include "ui/principale/form_asm.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "execution/programme.h"
#include "projet/projet.h"
#include "socle/fichiers.h"
#include "ui/commun/dialogues.h"
#include "ui/simulation/fenetre_simulation.h"
#include "ui/principale/form_params.h"
#include "ui/commun/liste_messages.h"
#include "ui/principale/liste_sources.h"
#include "ui/principale/projets_recents.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

namespace {

constexpr int LargeurClient = 837, HauteurClient = 594;
constexpr int LargeurControles = 801, HautSources = 161, HautMessages = 105;
constexpr int TailleBouton = 22, TailleIcone = 24;

// A picture of the desktop theme, or the toolkit's own when the theme has none.
QIcon Icone(const QWidget* w, const char* nomTheme, QStyle::StandardPixmap standard) {
  return QIcon::fromTheme(QString::fromLatin1(nomTheme), w->style()->standardIcon(standard));
}

// The text is decoded as UTF-8, which the accented labels need.
QLabel* Etiquette(const char* texte, QWidget* parent) {
  return new QLabel(QString::fromUtf8(texte), parent);
}

// The button shows no words, so the tooltip is what tells its purpose. The parent given owns it.
QToolButton* BoutonImage(const QIcon& icone, const char* bulle, QWidget* parent) {
  auto* bouton = new QToolButton(parent);
  bouton->setIcon(icone);
  bouton->setToolTip(QString::fromUtf8(bulle));
  bouton->setFixedSize(TailleBouton, TailleBouton);
  bouton->setAutoRaise(true);
  return bouton;
}

}  // namespace

// ctx_ receives the window as its owner before any control exists. The owner's methods read
// EditSrcPath, LBSrc and the others, so nothing may call them until CreeControles has run.
TFormAsm::TFormAsm(IDialogues& dialogues, QWidget* parent)
    : QMainWindow(parent),
      dialogues_(dialogues),
      ctx_(std::make_unique<TContexteAsm>(*this)),
      recents_(std::make_unique<TProjetsRecents>()) {
  setWindowTitle(QStringLiteral("Macro-assembleur 8085 pour Korvel - Version 1.1"));
  // With CustomizeWindowHint only the hints named here apply. The maximize button is left out, in
  // keeping with the fixed size set below.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  CreeBarreOutils();
  setCentralWidget(CreeControles());
  CreeBarreStatut();
  CreeNavigation();
  CreeRechercheProjet();
  CreeSimulation();
  CreeEssais();
  FormParams_ = new TFormParams(*ctx_, this);
  // The size must be settled before Centre, which computes the position from it.
  setFixedSize(LargeurClient, HauteurClient);
  Centre();
  MetAJourStatut();
}

// The simulation window, a window of its own, goes with the main window.
TFormAsm::~TFormAsm() { delete simulation_.data(); }

void TFormAsm::CreeBarreOutils() {
  ToolBar1 = addToolBar(QStringLiteral("Outils"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setIconSize(QSize(TailleIcone, TailleIcone));
  // QMainWindow offers by default a context menu that hides its toolbars. Hiding this action and
  // refusing the context menu keep the commands in view.
  ToolBar1->toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  // Makes one toolbar button and its action, tied to a method of the window. The lambda is used
  // only within this method; the actions it returns belong to the toolbar.
  auto bouton = [this](const char* legende, const char* theme, QStyle::StandardPixmap standard,
                       void (TFormAsm::*gestionnaire)(), const QKeySequence& touche = {}) {
    QAction* action = ToolBar1->addAction(Icone(this, theme, standard), QString::fromUtf8(legende));
    action->setShortcut(touche);
    // For example "Assembler" with F9 gets the tooltip "Assembler (F9)"; an action without a key
    // keeps the tooltip Qt takes from its text.
    if (!touche.isEmpty())
      action->setToolTip(action->text() + QStringLiteral(" (") +
                         touche.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    connect(action, &QAction::triggered, this, gestionnaire);
    // The button exists as soon as the action is added. The minimum keeps short legends from
    // giving narrower buttons than the others.
    ToolBar1->widgetForAction(action)->setMinimumWidth(64);
    return action;
  };
  TBNouv = bouton("Nouveau", "document-new", QStyle::SP_FileIcon, &TFormAsm::MINouveauClick,
                  QKeySequence(Qt::CTRL | Qt::Key_N));
  TBOuvrir = bouton("Ouvrir", "document-open", QStyle::SP_DialogOpenButton,
                    &TFormAsm::MIOuvrirClick, QKeySequence(Qt::CTRL | Qt::Key_O));
  TBEnreg = bouton("Enregistrer", "document-save", QStyle::SP_DialogSaveButton,
                   &TFormAsm::MIEnregClick, QKeySequence(Qt::CTRL | Qt::Key_S));
  TBEnregSous = bouton("Enreg. sous", "document-save-as", QStyle::SP_DialogSaveButton,
                       &TFormAsm::MIEnregSousClick);
  ToolBar1->addSeparator();
  TBAsm = bouton("Assembler", "system-run", QStyle::SP_MediaPlay, &TFormAsm::MIAssemblerClick,
                 QKeySequence(Qt::Key_F9));
  TBSim = bouton("Simuler", "media-playback-start", QStyle::SP_MediaSeekForward,
                 &TFormAsm::MISimulerClick, QKeySequence(Qt::Key_F5));
  TBProp = bouton("Propriétés", "document-properties", QStyle::SP_FileDialogDetailedView,
                  &TFormAsm::TBPropClick);
  ToolBar1->addSeparator();
  TBInfo =
      bouton("A propos", "help-about", QStyle::SP_MessageBoxInformation, &TFormAsm::TBInfoClick);
  TBQuit = bouton("Quitter", "application-exit", QStyle::SP_DialogCloseButton,
                  &TFormAsm::MIQuitterClick);
}

// Creates the controls first and lays them out at the end, so their place on screen follows the
// addWidget calls and not the order of creation. The caller hands the widget returned to
// setCentralWidget, which takes ownership.
QWidget* TFormAsm::CreeControles() {
  auto* centre = new QWidget(this);
  auto* colonne = new QVBoxLayout(centre);
  // Leaves (837 - 801) / 2 = 18 pixels on each side, so the controls get exactly LargeurControles.
  colonne->setContentsMargins((LargeurClient - LargeurControles) / 2, 6,
                              (LargeurClient - LargeurControles) / 2, 6);
  colonne->setSpacing(2);

  LBSrc = new TListeSources(centre);
  LBSrc->setFixedHeight(HautSources);
  LBSrc->setContextMenuPolicy(Qt::CustomContextMenu);
  PMSource = new QMenu(LBSrc);
  MIAjoutSrc =
      PMSource->addAction(QStringLiteral("Ajouter source"), this, &TFormAsm::MiAjoutSrcClick);
  MiSupprSrc =
      PMSource->addAction(QStringLiteral("Supprimer source"), this, &TFormAsm::MiSupprSrcClick);
  MiSupprTout =
      PMSource->addAction(QStringLiteral("Tout supprimer"), this, &TFormAsm::MiSupprToutClick);
  // A scrolling list gives this position in its viewport's coordinates, so it is mapped from the
  // viewport; mapping from LBSrc itself would shift the menu by the frame.
  connect(LBSrc, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PMSource->popup(LBSrc->viewport()->mapToGlobal(p)); });
  // Dropped files take the same way as the menu's, so they too fill in an empty compiled file name
  // and add their folder to the search paths.
  connect(LBSrc, &TListeSources::SourcesDeposees, this, [this](const QStringList& chemins) {
    for (const QString& chemin : chemins) AjouteSource(chemin);
  });

  EditSrcPath = new QLineEdit(centre);
  EditIncPath = new QLineEdit(centre);
  // textChanged is sent for setText and clear as well as for typing, so loading or emptying a
  // project also reaches EditPathListChange.
  connect(EditSrcPath, &QLineEdit::textChanged, this, &TFormAsm::EditPathListChange);
  connect(EditIncPath, &QLineEdit::textChanged, this, &TFormAsm::EditPathListChange);

  EditComp = new QLineEdit(centre);
  SBSave = BoutonImage(Icone(this, "document-save-as", QStyle::SP_DialogSaveButton),
                       "Choisir le fichier compilé", centre);
  connect(SBSave, &QToolButton::clicked, this, &TFormAsm::SBSaveClick);
  auto* ligneComp = new QHBoxLayout;
  ligneComp->addWidget(EditComp);
  ligneComp->addWidget(SBSave);

  SBEfface = BoutonImage(Icone(this, "edit-clear", QStyle::SP_DialogResetButton),
                         "Effacer les messages", centre);
  connect(SBEfface, &QToolButton::clicked, this, &TFormAsm::SBEffaceClick);
  auto* ligneMsg = new QHBoxLayout;
  ligneMsg->addWidget(Etiquette("Messages", centre));
  ligneMsg->addStretch();
  ligneMsg->addWidget(SBEfface);
  LBMsg = new TListeMessages(centre);
  LBMsg->setFixedHeight(HautMessages);

  colonne->addWidget(Etiquette("Fichiers sources (*.asm)", centre));
  colonne->addWidget(LBSrc);
  // The stretches between the groups share the height left over by the two lists of fixed height.
  colonne->addStretch();
  colonne->addWidget(
      Etiquette("Chemins de recherche des fichiers sources (séparés par des ;)", centre));
  colonne->addWidget(EditSrcPath);
  colonne->addStretch();
  colonne->addWidget(
      Etiquette("Chemins de recherche des fichiers inclus (séparés par des ;)", centre));
  colonne->addWidget(EditIncPath);
  colonne->addStretch();
  colonne->addWidget(Etiquette("Fichier compilé (*.bin)", centre));
  colonne->addLayout(ligneComp);
  colonne->addStretch();
  colonne->addLayout(ligneMsg);
  colonne->addWidget(LBMsg);
  return centre;
}

void TFormAsm::CreeBarreStatut() {
  statusBar()->setSizeGripEnabled(false);
  PanneauProjet = new QLabel(this);
  PanneauModifie = new QLabel(this);
  PanneauErreurs = new QLabel(this);
  PanneauProjet->setFixedWidth(200);
  PanneauModifie->setFixedWidth(200);
  PanneauErreurs->setMinimumWidth(50);
  for (QLabel* panneau : {PanneauProjet, PanneauModifie, PanneauErreurs})
    panneau->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  statusBar()->addWidget(PanneauProjet);
  statusBar()->addWidget(PanneauModifie);
  // The only panel with a stretch: it takes the width the two fixed ones leave.
  statusBar()->addWidget(PanneauErreurs, 1);
}

// Places the window in the middle of the screen's area free of panels. On a free area of 1920 by
// 1080 starting at 0,0 the centre is 959,539, and a window of 837 by 594 goes to 541,243. Without
// any screen it stays where it is.
void TFormAsm::Centre() {
  const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!ecran) return;
  QRect cadre(QPoint(), size());
  cadre.moveCenter(ecran->availableGeometry().center());
  move(cadre.topLeft());
}

// The run reads the controls' paths as this system reads a project file's;
// the controls, and so a saved project, keep them as written.
std::string TFormAsm::Destination() { return CheminLu(EditComp->text().toStdString()); }

// Builds a new list at each call, in the order shown in LBSrc, so a source added between two runs
// is seen by the next.
std::vector<std::string> TFormAsm::Sources() {
  std::vector<std::string> sources;
  for (const QString& s : LBSrc->Items()) sources.push_back(CheminLu(s.toStdString()));
  return sources;
}

// The list of folders goes out as one string, with its semicolons; it is not split here.
std::string TFormAsm::CheminSources() { return CheminLu(EditSrcPath->text().toStdString()); }
std::string TFormAsm::CheminInclus() { return CheminLu(EditIncPath->text().toStdString()); }
std::string TFormAsm::DossierProjet() { return DossierDe(NomProjet.toStdString()); }

// The path is converted by CheminLu before it is placed under the project's folder, as the engine
// is given converted paths too. The control it came from is not changed.
QString TFormAsm::CheminDuProjet(const QString& chemin) const {
  return QString::fromStdString(CheminDepuis(DossierDe(NomProjet.toStdString()), CheminLu(chemin.toStdString())));
}

void TFormAsm::MessageAjoute(const EntreeMessage& entree) {
  LBMsg->Ajoute(QString::fromStdString(entree.Texte), entree.Erreur,
                QString::fromStdString(entree.Lieu.Chemin), entree.Lieu.Ligne);
  // NoteCorps is given no row, so it must directly follow the Ajoute of the same message.
  LBMsg->NoteCorps(entree.Corps);
}

// The count passed is not used: MetAJourStatut reads ctx_->CptErr itself, so the panel has a
// single source.
void TFormAsm::RafraichitStatut(int) { MetAJourStatut(); }

}  // namespace korv::ui
