// The simulation window of a project: Simuler (F5) assembles and opens it at
// the entry, the source windows follow the steps into modules, included
// files and macro calls, the run commands, breakpoints with conditions and
// thresholds, watchpoints, stepping back, the interrupt buttons, editing the
// machine's state, pausing a run, the console, the ports, program errors in
// the message list.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "ui/dialogues_test.h"
#include "execution/debogueur.h"
#include "socle/contexte.h"
#include "ui/simulation/compteurs.h"
#include "ui/source/editeur_source.h"
#include "ui/simulation/fenetre_simulation.h"
#include "ui/source/fenetre_source.h"
#include "ui/simulation/form_reglages_sim.h"
#include "ui/commun/liste_messages.h"
#include "ui/source/sources_ouvertes.h"
#include "ui/simulation/vue_console.h"
#include "ui/simulation/vue_desassemblage.h"
#include "ui/simulation/vue_memoire.h"
#include "ui/simulation/vue_pile.h"
#include "ui/simulation/vue_points_arret.h"
#include "ui/simulation/vue_ports.h"
#include "ui/simulation/vue_registres.h"
#include "ui/simulation/vue_source.h"

namespace korv::ui::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using C = CommandeSimulation;

// main.asm uses the module util.asm (INCR) and includes defs.inc (PAUSE)
// at its end; DOUBLER is a macro of main.asm.
constexpr const char* Principal =
    "\tPUBLIC\tDEBUT\n"     // 1
    "\tUSE\tutil\n"          // 2
    "DOUBLER\tMACRO\tR\n"    // 3
    "\tADD\t&R\n"            // 4
    "\tENDM\n"               // 5
    "\tORG\t100H\n"          // 6
    "DEBUT\tLXI\tSP,0F000H\n"  // 7
    "\tMVI\tA,3\n"           // 8
    "\tDOUBLER\tA\n"         // 9
    "\tCALL\tINCR\n"         // 10
    "\tCALL\tPAUSE\n"        // 11
    "\tMVI\tB,5\n"           // 12
    "BOUCLE\tDCR\tB\n"       // 13
    "\tJNZ\tBOUCLE\n"        // 14
    "\tSTA\tDONNEE\n"        // 15
    "\tHLT\n"                // 16
    "DONNEE\tDB\t0\n"        // 17
    "\tINCLUDE\tdefs\n";     // 18
constexpr const char* Module = "\tPUBLIC\tINCR\nINCR\tINR\tA\n\tRET\n";
constexpr const char* Inclus = "PAUSE\tNOP\n\tRET\n";

// Where a program stands: the file (name only) and line of PC.
struct Place {
  std::string fichier;
  int ligne;
  bool operator==(const Place&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const Place& p) { return o << p.fichier << ":" << p.ligne; }
};

class Simulation : public FenetreTest {
 protected:
  void SetUp() override {
    dossier.Ecrit("main.asm", Principal);
    dossier.Ecrit("modules/util.asm", Module);
    dossier.Ecrit("inclus/defs.inc", Inclus);
    Projet("main.asm");
  }
  void TearDown() override {
    if (fenetre.Simulation()) Ferme();
    for (TFenetreSource* f : fenetre.SourcesOuvertes->Fenetres()) f->Abandonne();
    FenetreTest::TearDown();
  }
  // The project over one source, saved as essai.prj.
  void Projet(const std::string& source) {
    fenetre.AjouteSource(Chemin(source));
    fenetre.EditSrcPath->setText(Chemin("modules"));
    fenetre.EditIncPath->setText(Chemin("inclus"));
    fenetre.NomProjet = Chemin("essai.prj");
    fenetre.SauveProjet();
  }
  TFenetreSimulation& Sim() { return *fenetre.Simulation(); }
  // Closes the simulation window; it is deleted once closed.
  void Ferme() {
    Sim().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TDebogueur& Deb() { return Sim().Debogueur(); }
  const TRegistres& Reg() { return Deb().Session().Cpu.Reg; }
  // Opens the simulation; false when it did not open.
  bool Simule() {
    fenetre.TBSim->trigger();
    return fenetre.Simulation() != nullptr;
  }
  // Waits, within a bound, for the command in progress to end.
  bool Attend(int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (Sim().EnCours() && t.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    return !Sim().EnCours();
  }
  // Waits, within a bound, until the condition holds; the toolkit's QTRY
  // macros fail unseen by GoogleTest.
  bool AttendQue(const std::function<bool()>& condition, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
  }
  // A command, then its end.
  void Fait(C commande) {
    Sim().Commande(commande);
    ASSERT_TRUE(Attend()) << "la commande ne finit pas";
  }
  Place PlacePC() {
    const auto lieu = Deb().Lieu(Reg().PC);
    if (!lieu) return {"?", 0};
    return {QFileInfo(QString::fromStdString(lieu->Fichier)).fileName().toStdString(), lieu->Ligne};
  }
  // Where the run stopped as the simulation window's source pane shows it;
  // a source window open that marks a line marks that one.
  Place PlaceMontree() {
    Place montree{"", 0};
    if (const TFenetreSimulation* sim = fenetre.Simulation(); sim && sim->VueSource->Ligne() > 0)
      montree = {QFileInfo(sim->VueSource->Chemin()).fileName().toStdString(), sim->VueSource->Ligne()};
    for (TFenetreSource* f : fenetre.SourcesOuvertes->Fenetres())
      if (const int ligne = f->Editeur->LigneExecution(); ligne > 0)
        EXPECT_EQ((Place{QFileInfo(f->Chemin()).fileName().toStdString(), ligne}), montree)
            << "une fenêtre source marque une autre ligne que la simulation";
    return montree;
  }
  std::uint16_t Symbole(const char* nom) {
    std::string erreur;
    const auto v = Deb().EvalueCondition(nom, erreur);
    EXPECT_TRUE(v.has_value()) << erreur;
    return static_cast<std::uint16_t>(v.value_or(0));
  }
  // A breakpoint set as a click in the margin does, its condition and
  // threshold typed in the simulation's pane.
  void PointArret(const std::string& fichier, int ligne, const std::string& condition = {},
                  std::uint32_t seuil = 0) {
    fenetre.SourcesOuvertes->BasculePointArret(Chemin(fichier), ligne);
    if (condition.empty() && seuil == 0) return;
    QTableWidget* t = Sim().VuePoints->TablePoints;
    const std::string lieu = QFileInfo(Chemin(fichier)).fileName().toStdString() + ":";
    for (int r = 0; r < t->rowCount(); ++r) {
      if (t->item(r, TVuePointsArret::ColLieu)->text().toStdString().rfind(lieu, 0) != 0) continue;
      if (!condition.empty())
        t->item(r, TVuePointsArret::ColCondition)->setText(QString::fromStdString(condition));
      if (seuil) t->item(r, TVuePointsArret::ColSeuil)->setText(QString::number(seuil));
      return;
    }
    ADD_FAILURE() << "point d'arrêt absent du volet : " << fichier << ":" << ligne;
  }
};

TEST_F(Simulation, SimulerOuvreLaFenetreALEntreeEtMontreSaLigne) {
  ASSERT_TRUE(Simule());
  EXPECT_EQ(Sim().windowTitle().toStdString(), "Simulation - essai.prj");
  EXPECT_TRUE(Sim().isVisible());
  EXPECT_EQ(Reg().PC, 0x100);
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 7}));
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 7}));
  // The disassembly marks PC with its label, instruction and source line.
  const QString ligne = Sim().VueDesassemblage->item(Sim().VueDesassemblage->RangPC())->text();
  EXPECT_THAT(ligne.toStdString(), StartsWith("► 0100  31 00 F0 "));
  EXPECT_THAT(ligne.toStdString(), HasSubstr("DEBUT"));
  EXPECT_THAT(ligne.toStdString(), HasSubstr("LXI SP,0F000H"));
  EXPECT_THAT(ligne.toStdString(), HasSubstr("main.asm:7"));
  EXPECT_EQ(Sim().VueRegistres->Champs.at("PC")->text().toStdString(), "0100H");
  EXPECT_THAT(Sim().VueRegistres->LabelPC->text().toStdString(), HasSubstr("DEBUT"));
  // F5 again: the same window, not a second run.
  TFenetreSimulation* premiere = fenetre.Simulation();
  const int messages = fenetre.LBMsg->count();
  fenetre.TBSim->trigger();
  EXPECT_EQ(fenetre.Simulation(), premiere);
  EXPECT_EQ(fenetre.LBMsg->count(), messages);
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(Simulation, LesTouchesDUneFenetreSourceMenentLaSimulation) {
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  // F5 with no simulation open: Simuler.
  f->ActSimuler->trigger();
  ASSERT_NE(fenetre.Simulation(), nullptr);
  EXPECT_EQ(Reg().PC, 0x100);
  f->ActInstruction->trigger();
  ASSERT_TRUE(Attend());
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 8}));
  // F4: to the line of that window's cursor.
  f->AllerALigne(12);
  f->ActCurseur->trigger();
  ASSERT_TRUE(Attend());
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 12}));
  f->ActRecule->trigger();
  EXPECT_EQ(PlacePC(), (Place{"defs.inc", 2}));
  // F4 of the simulation window: the line of the source window used last.
  f->AllerALigne(15);
  f->PrendLeClavier();
  QCoreApplication::processEvents();
  Sim().ActCurseur->trigger();
  ASSERT_TRUE(Attend());
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 15}));
  // F5 now continues to the HLT.
  f->ActSimuler->trigger();
  ASSERT_TRUE(Attend());
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
  // F4 on a line with no code after it.
  dossier.Ecrit("vide.asm", "; rien\n");
  Sim().JusquALigne(Chemin("vide.asm"), 1);
  EXPECT_FALSE(Sim().EnCours());
  EXPECT_THAT(Sim().Statut().toStdString(), StartsWith("Aucun code à la ligne 1 de vide.asm"));
}

TEST_F(Simulation, SimulerUnAssemblageAvecErreursNOuvreRien) {
  dossier.Ecrit("main.asm", "\tMOV\tQ,A\n");
  EXPECT_FALSE(Simule());
  EXPECT_NE(Statut()[2], "Erreurs : 0");
  EXPECT_GT(fenetre.LBMsg->count(), 0);
}

TEST_F(Simulation, UnSourceModifieEstAssembleDeNouveauEtLaSimulationRecharge) {
  ASSERT_TRUE(Simule());
  Fait(C::Instruction);
  std::string texte = Principal;
  texte.replace(texte.find("MVI\tA,3"), 7, "MVI\tA,9");
  dossier.Ecrit("main.asm", texte + "\tNOP\n");
  fenetre.TBSim->trigger();
  EXPECT_EQ(Reg().PC, 0x100);
  Fait(C::Instruction);
  Fait(C::Instruction);
  EXPECT_EQ(Reg()[RegA], 9);
}

// F9 with the simulation window open: stopped, it takes the new program at
// once; a failed run leaves the last good one loaded; both said in its
// status bar.
TEST_F(Simulation, AssemblerRechargeLaSimulationArreteeEtUnEchecGardeLeProgramme) {
  ASSERT_TRUE(Simule());
  Fait(C::Instruction);
  std::string texte = Principal;
  texte.replace(texte.find("MVI\tA,3"), 7, "MVI\tA,55H");
  dossier.Ecrit("main.asm", texte);
  fenetre.MIAssemblerClick();
  EXPECT_EQ(Reg().PC, 0x100);
  EXPECT_EQ(Sim().Statut().toStdString(), "Nouveau programme chargé, arrêté à son entrée (0100H)");
  EXPECT_FALSE(Sim().ProgrammeEnAttente());
  const TVueDesassemblage& vue = *Sim().VueDesassemblage;
  bool montre = false;
  for (int r = 0; r < vue.count(); ++r) montre = montre || vue.item(r)->text().contains("MVI A,55H");
  EXPECT_TRUE(montre) << "le désassemblage montre l'ancien programme";
  Fait(C::Instruction);
  Fait(C::Instruction);
  EXPECT_EQ(Reg()[RegA], 0x55);
  // A failed run: the program stays, and runs as before.
  dossier.Ecrit("main.asm", "\tMOV\tQ,A\n");
  fenetre.MIAssemblerClick();
  EXPECT_EQ(Sim().Statut().toStdString(),
            "L'assemblage a échoué : le programme chargé reste le dernier assemblé sans erreur");
  Fait(C::Redemarrer);
  Fait(C::Instruction);
  Fait(C::Instruction);
  EXPECT_EQ(Reg()[RegA], 0x55);
  EXPECT_EQ(Reg().PC, 0x105);
}

// F9 while the program runs: the old one goes on, the new one comes at
// Redémarrer, and every Redémarrer after that restarts the new one.
TEST_F(Simulation, AssemblerPendantLExecutionDonneLeNouveauProgrammeARedemarrer) {
  auto source = [](int valeur) {
    return "\tORG\t100H\nDEBUT\tMVI\tA," + std::to_string(valeur) + "\nICI\tJMP\tICI\n";
  };
  dossier.Ecrit("main.asm", source(1));
  ASSERT_TRUE(Simule());
  Sim().Commande(C::Simuler);
  ASSERT_TRUE(Sim().EnCours());
  dossier.Ecrit("main.asm", source(2));
  fenetre.MIAssemblerClick();
  EXPECT_TRUE(Sim().EnCours());
  EXPECT_TRUE(Sim().ProgrammeEnAttente());
  EXPECT_THAT(Sim().Statut().toStdString(), HasSubstr("Redémarrer le charge"));
  Fait(C::Pause);
  EXPECT_EQ(Reg()[RegA], 1);
  EXPECT_THAT(Sim().Statut().toStdString(), HasSubstr("Redémarrer le charge"));
  Fait(C::Redemarrer);
  EXPECT_FALSE(Sim().ProgrammeEnAttente());
  EXPECT_EQ(Sim().Statut().toStdString(), "Redémarré avec le nouveau programme : arrêté à son entrée");
  Fait(C::Instruction);
  EXPECT_EQ(Reg()[RegA], 2);
  Fait(C::Redemarrer);
  Fait(C::Instruction);
  EXPECT_EQ(Reg()[RegA], 2);
}

// A breakpoint moved by an edit stops at its new line in the program
// assembled from that edit.
TEST_F(Simulation, UnPointArretDeplaceSuitLeProgrammeAssembleDeNouveau) {
  ASSERT_TRUE(Simule());
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  PointArret("main.asm", 12);  // MVI B,5
  QTextCursor c(f->Editeur->document());
  c.insertText(QStringLiteral("; une ligne de plus\n"));
  ASSERT_TRUE(f->Enregistre());
  fenetre.MIAssemblerClick();
  ASSERT_EQ(fenetre.SourcesOuvertes->PointsArret().size(), 1u);
  EXPECT_EQ(fenetre.SourcesOuvertes->PointsArret()[0].Ligne, 13);
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::PointArret);
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 13}));
  EXPECT_EQ(Reg()[RegA], 7);
}

// The status bar names what a step did.
TEST_F(Simulation, LeStatutDitCeQueLePasAFait) {
  ASSERT_TRUE(Simule());
  Fait(C::Instruction);
  EXPECT_EQ(Sim().Statut().toStdString(), "Instruction exécutée");
  Fait(C::Ligne);
  EXPECT_EQ(Sim().Statut().toStdString(), "Ligne exécutée");
}

// New settings throw the run away: asked first once the program has run.
TEST_F(Simulation, LesReglagesDemandentAvantDAbandonnerUneExecution) {
  ASSERT_TRUE(Simule());
  int horloge = 2000000;
  dialogues.actionModale = [&horloge](QDialog& d) {
    auto& f = dynamic_cast<TFormReglagesSim&>(d);
    f.EditHorloge->setText(QString::number(horloge));
    f.BtnOK->click();
  };
  auto questions = [this] {
    std::vector<std::string> q;
    for (const std::string& a : dialogues.appels)
      if (a.rfind("question : ", 0) == 0) q.push_back(a);
    return q;
  };
  // Not run yet: applied without a question.
  Sim().OuvreReglages();
  EXPECT_TRUE(questions().empty());
  EXPECT_EQ(Sim().Reglages().Horloge, 2000000u);
  Fait(C::Instruction);
  Fait(C::Instruction);
  const std::uint16_t pc = Reg().PC;
  horloge = 1000000;
  dialogues.reponses = {false};
  Sim().OuvreReglages();
  ASSERT_EQ(questions().size(), 1u);
  EXPECT_THAT(questions()[0], StartsWith("question : Les nouveaux réglages rechargent le programme"));
  EXPECT_EQ(Sim().Reglages().Horloge, 2000000u);
  EXPECT_EQ(Reg().PC, pc);
  dialogues.reponses = {true};
  Sim().OuvreReglages();
  EXPECT_EQ(questions().size(), 2u);
  EXPECT_EQ(Sim().Reglages().Horloge, 1000000u);
  EXPECT_EQ(Reg().PC, 0x100);
}

// Another project while simulating: asked first; then the old project's
// source windows close, their edits asked about as on quitting.
TEST_F(Simulation, OuvrirUnAutreProjetDemandeEtFermeSesFenetres) {
  dossier.Ecrit("autre/autre.asm", "\tNOP\n");
  dossier.Ecrit("autre.prj", "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\n" + (dossier / "autre/autre.asm") + "\r\n");
  ASSERT_TRUE(Simule());
  PointArret("main.asm", 12);
  QPointer<TFenetreSource> f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  QTextCursor fin(f->Editeur->document());
  fin.movePosition(QTextCursor::End);
  fin.insertText(QStringLiteral("; modifié\n"));
  const std::string disque = Octets(dossier / "main.asm");
  QPointer<TFenetreSimulation> sim = fenetre.Simulation();
  struct Cas {
    const char* nom;
    bool fermeSimulation;
    Reponse modifications;
    bool change;  // the project is replaced
  };
  for (const Cas& c : {Cas{"simulation gardée", false, Reponse::Annuler, false},
                       Cas{"modifications gardées", true, Reponse::Annuler, false},
                       Cas{"modifications abandonnées", true, Reponse::Non, true}}) {
    SCOPED_TRACE(c.nom);
    dialogues.appels.clear();
    dialogues.reponses = {c.fermeSimulation};
    dialogues.choix = {c.modifications};
    fenetre.OuvreProjet(Chemin("autre.prj"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_GE(dialogues.appels.size(), 1u);
    EXPECT_EQ(dialogues.appels[0], "question : Changer de projet ferme la simulation en cours. Continuer ?");
    if (c.fermeSimulation) {
      ASSERT_GE(dialogues.appels.size(), 2u);
      EXPECT_EQ(dialogues.appels[1], "demande : Enregistrer les modifications de main.asm ?");
    }
    EXPECT_EQ(fenetre.NomProjet == Chemin("autre.prj"), c.change);
    EXPECT_EQ(sim.isNull(), c.change);
    EXPECT_EQ(f.isNull() || !f->isVisible(), c.change);
    EXPECT_EQ(fenetre.SourcesOuvertes->PointsArret().empty(), c.change);
  }
  EXPECT_TRUE(fenetre.SourcesOuvertes->Fenetres().isEmpty());
  EXPECT_EQ(Octets(dossier / "main.asm"), disque);
  // The old project's breakpoint went to its own settings file.
  TReglagesSim lus;
  std::string message;
  ASSERT_TRUE(LitReglages(dossier / "essai.sim", lus, message)) << message;
  ASSERT_EQ(lus.PointsArret.size(), 1u);
  EXPECT_EQ(lus.PointsArret[0].Ligne, 12);
}

// On a 1280×720 screen (less the frame), every pane has at least the room it
// needs and lies inside the window, the status bar too.
TEST_F(Simulation, ChaqueVoletTientDansUnEcranDe1280Sur720) {
  ASSERT_TRUE(Simule());
  const QSize ecran(1280, 720 - 60);
  EXPECT_LE(Sim().minimumSizeHint().width(), ecran.width());
  EXPECT_LE(Sim().minimumSizeHint().height(), ecran.height());
  Sim().resize(ecran);
  Sim().show();
  QCoreApplication::processEvents();
  ASSERT_EQ(Sim().size(), ecran);
  const QRect fenetre(QPoint(0, 0), ecran);
  const auto volets = Sim().findChildren<QDockWidget*>();
  EXPECT_EQ(volets.size(), 8);
  for (QDockWidget* d : volets) {
    SCOPED_TRACE(d->windowTitle().toStdString());
    if (Sim().tabifiedDockWidgets(d).size() > 0 && d->visibleRegion().isEmpty()) continue;  // a tab behind
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(fenetre.contains(d->geometry())) << d->geometry().width() << "x" << d->geometry().height();
    EXPECT_GE(d->width(), d->minimumSizeHint().width());
    EXPECT_GE(d->height(), d->minimumSizeHint().height());
  }
  EXPECT_TRUE(fenetre.contains(Sim().statusBar()->geometry()));
  EXPECT_GE(Sim().VueDesassemblage->width(), 250);
  EXPECT_GE(Sim().VueSource->width(), 250);
}

// A source window opened while simulating takes the place of the source and
// stack panes: the registers and the disassembly stay in sight.
TEST_F(Simulation, UneFenetreSourceOuverteEnSimulationNeCouvreNiRegistresNiDesassemblage) {
  ASSERT_TRUE(Simule());
  Sim().resize(1280, 660);
  Sim().move(0, 0);
  Sim().show();
  QCoreApplication::processEvents();
  auto global = [](const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); };
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("modules/util.asm"));
  ASSERT_NE(f, nullptr);
  QCoreApplication::processEvents();
  const QRect place = f->frameGeometry();
  EXPECT_FALSE(place.intersects(global(*Sim().VueRegistres->parentWidget()))) << "sur les registres";
  EXPECT_FALSE(place.intersects(global(*Sim().VueDesassemblage))) << "sur le désassemblage";
  EXPECT_TRUE(place.intersects(global(*Sim().VueSource)));
  f->Abandonne();
}

// The panes as the user left them come back with the window.
TEST_F(Simulation, LaDispositionDesVoletsEstGardeeDUneSessionALAutre) {
  ASSERT_TRUE(Simule());
  auto volet = [this](const char* titre) {
    for (QDockWidget* d : Sim().findChildren<QDockWidget*>())
      if (d->windowTitle() == QString::fromUtf8(titre)) return d;
    return static_cast<QDockWidget*>(nullptr);
  };
  ASSERT_NE(volet("Pile"), nullptr);
  EXPECT_EQ(Sim().dockWidgetArea(volet("Pile")), Qt::RightDockWidgetArea);
  Sim().addDockWidget(Qt::LeftDockWidgetArea, volet("Pile"));
  Ferme();
  ASSERT_TRUE(Simule());
  EXPECT_EQ(Sim().dockWidgetArea(volet("Pile")), Qt::LeftDockWidgetArea);
}

// A stop opens no source window: the simulation window's source pane shows
// the file, as its open window has it, edits included.
TEST_F(Simulation, LeVoletSourceMontreLaLigneSansOuvrirDeFenetre) {
  ASSERT_TRUE(Simule());
  Fait(C::Instruction);
  Fait(C::Instruction);
  Fait(C::Instruction);
  Fait(C::Instruction);  // into util.asm
  EXPECT_TRUE(fenetre.SourcesOuvertes->Fenetres().isEmpty());
  EXPECT_EQ(PlaceMontree(), (Place{"util.asm", 2}));
  EXPECT_EQ(Sim().VueSource->Editeur->Texte().toStdString(), Module);
  EXPECT_THAT(Sim().VueSource->Statut().toStdString(), StartsWith("util.asm:2  —  Instruction exécutée"));
  // Its breakpoints, as dots.
  PointArret("modules/util.asm", 3);
  ASSERT_EQ(Sim().VueSource->Editeur->PointsArret().size(), 1u);
  EXPECT_EQ(Sim().VueSource->Editeur->PointsArret()[0].Ligne, 3);
  // A double-click opens the file's window at the line.
  emit Sim().VueSource->Editeur->LigneActivee(3);
  TFenetreSource* f = fenetre.SourcesOuvertes->Fenetre(Chemin("modules/util.asm"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Editeur->LigneCourante(), 3);
  EXPECT_EQ(f->Editeur->LigneExecution(), 2);
  // The window's text, unsaved edits included, is what the pane shows.
  QTextCursor fin(f->Editeur->document());
  fin.movePosition(QTextCursor::End);
  fin.insertText(QStringLiteral("; ajout\n"));
  Fait(C::Instruction);
  EXPECT_EQ(Sim().VueSource->Editeur->Texte(), f->Editeur->Texte());
  f->Abandonne();
}

TEST_F(Simulation, LesPasSuiventLeModuleLInclusEtLAppelDeMacro) {
  ASSERT_TRUE(Simule());
  struct Etape {
    C commande;
    Place place;
  };
  const std::vector<Etape> etapes = {
      {C::Instruction, {"main.asm", 8}},   {C::Instruction, {"main.asm", 9}},  // the macro's call
      {C::Instruction, {"main.asm", 10}},  {C::Instruction, {"util.asm", 2}},  // into the module
      {C::Instruction, {"util.asm", 3}},   {C::Instruction, {"main.asm", 11}},
      {C::Instruction, {"defs.inc", 1}},   {C::Instruction, {"defs.inc", 2}},  // the included file
      {C::Instruction, {"main.asm", 12}},
  };
  for (const Etape& e : etapes) {
    Fait(e.commande);
    EXPECT_EQ(PlacePC(), e.place);
    EXPECT_EQ(PlaceMontree(), e.place);
  }
  EXPECT_EQ(Reg()[RegA], 7);  // 3 doubled, plus one
}

TEST_F(Simulation, LaLigneDUnAppelDeMacroDonneLaLigneDuCorpsDansLeStatut) {
  ASSERT_TRUE(Simule());
  Fait(C::Instruction);
  Fait(C::Instruction);
  ASSERT_EQ(PlacePC(), (Place{"main.asm", 9}));
  const auto lieu = Deb().Lieu(Reg().PC);
  ASSERT_TRUE(lieu && lieu->DansCorps());
  EXPECT_EQ(lieu->LigneCorps, 4);
  const QString disas = Sim().VueDesassemblage->item(Sim().VueDesassemblage->RangPC())->text();
  EXPECT_THAT(disas.toStdString(), HasSubstr("DOUBLER main.asm:4"));
  // The source pane marks the calling line, the body's line above it; so
  // does the file's window once opened, in its status bar.
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 9}));
  EXPECT_THAT(Sim().VueSource->Statut().toStdString(), HasSubstr("DOUBLER main.asm:4"));
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 9}));
  EXPECT_THAT(f->PanneauExecution->text().toStdString(), HasSubstr("DOUBLER main.asm:4"));
}

TEST_F(Simulation, F4DansUnFichierModifieDepuisLAssemblageAttendUnNouvelAssemblage) {
  ASSERT_TRUE(Simule());
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  QTextCursor c(f->Editeur->document());
  c.insertText(QStringLiteral("; une ligne de plus\n"));
  const std::uint16_t pc = Reg().PC;
  Sim().JusquALigne(f->Chemin(), 16);
  EXPECT_FALSE(Sim().EnCours());
  EXPECT_EQ(Reg().PC, pc);
  EXPECT_EQ(Sim().Statut().toStdString(),
            "main.asm est modifié depuis le dernier assemblage : simulez de nouveau (F5 dans la fenêtre "
            "principale) pour aller à une de ses lignes");
  f->Abandonne();
}

TEST_F(Simulation, LigneSortieEtCurseur) {
  ASSERT_TRUE(Simule());
  // F10 over the calls: one source line each.
  for (int ligne : {8, 9, 10, 11, 12}) {
    Fait(C::Ligne);
    EXPECT_EQ(PlacePC(), (Place{"main.asm", ligne}));
  }
  EXPECT_EQ(Reg()[RegA], 7);
  // F4 to the cursor's line of the active source window.
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  f->AllerALigne(15);
  Sim().JusquALigne(f->Chemin(), f->Editeur->LigneCourante());
  ASSERT_TRUE(Attend());
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 15}));
  EXPECT_EQ(Reg()[RegB], 0);
  // Shift+F11 out of the module's routine.
  Fait(C::Redemarrer);
  EXPECT_EQ(Reg().PC, 0x100);
  for (int i = 0; i < 4; ++i) Fait(C::Instruction);
  ASSERT_EQ(PlacePC(), (Place{"util.asm", 2}));
  Fait(C::Sortie);
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 11}));
  // F5 to the HLT: the stop says so.
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
  EXPECT_FALSE(Sim().Statut().isEmpty());
  EXPECT_EQ(Deb().Session().Machine.Memoire[Symbole("DONNEE")], 7);
}

TEST_F(Simulation, RedemarrerRemetLesCompteursEtLEntree) {
  ASSERT_TRUE(Simule());
  Fait(C::Simuler);
  ASSERT_GT(Deb().Session().Cpu.Instructions, 0u);
  Fait(C::Redemarrer);
  EXPECT_EQ(Reg().PC, 0x100);
  EXPECT_EQ(Deb().Session().Cpu.Instructions, 0u);
  EXPECT_EQ(Sim().Compteurs->LabelInstructions->text().toStdString(), "0");
  EXPECT_EQ(Deb().Session().Machine.Memoire[Symbole("DONNEE")], 0);
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 7}));
}

TEST_F(Simulation, UnPointDArretAvecConditionOuSeuil) {
  struct Cas {
    std::string condition;
    std::uint32_t seuil;
    int b;  // B at the stop: 5, 4, 3... at each pass before DCR
  };
  for (const Cas& c : {Cas{"", 0, 5}, Cas{"B=2", 0, 2}, Cas{"", 3, 3}, Cas{"B<4", 2, 2}}) {
    SCOPED_TRACE(c.condition + " seuil " + std::to_string(c.seuil));
    if (!fenetre.Simulation()) {
      ASSERT_TRUE(Simule());
    }
    Fait(C::Redemarrer);
    PointArret("main.asm", 13, c.condition, c.seuil);
    Fait(C::Simuler);
    EXPECT_EQ(Deb().Arret().Raison, RaisonArret::PointArret);
    EXPECT_EQ(PlacePC(), (Place{"main.asm", 13}));
    EXPECT_EQ(Reg()[RegB], c.b);
    EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 13}));
    fenetre.SourcesOuvertes->BasculePointArret(Chemin("main.asm"), 13);  // off again
  }
  PointArret("main.asm", 13);
  // The pane lists it, editable: inactive, the run goes to the HLT.
  QTableWidget* t = Sim().VuePoints->TablePoints;
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->item(0, TVuePointsArret::ColLieu)->text().toStdString(), "main.asm:13");
  t->item(0, TVuePointsArret::ColActif)->setCheckState(Qt::Unchecked);
  ASSERT_EQ(fenetre.SourcesOuvertes->PointsArret().size(), 1u);
  EXPECT_FALSE(fenetre.SourcesOuvertes->PointsArret()[0].Actif);
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
}

TEST_F(Simulation, UnPointSurUneLigneSansCodeVaALaSuivante) {
  ASSERT_TRUE(Simule());
  PointArret("main.asm", 6);  // ORG: no code
  ASSERT_EQ(fenetre.SourcesOuvertes->PointsArret().size(), 1u);
  EXPECT_EQ(fenetre.SourcesOuvertes->PointsArret()[0].Ligne, 7);
  PointArret("modules/util.asm", 1);
  ASSERT_EQ(fenetre.SourcesOuvertes->PointsArret().size(), 2u);
  EXPECT_EQ(fenetre.SourcesOuvertes->PointsArret()[1].Ligne, 2);
  Fait(C::Simuler);
  EXPECT_EQ(PlacePC(), (Place{"util.asm", 2}));
}

// The text of the 1-based line of a source window.
QString TexteLigne(TFenetreSource& f, int ligne) {
  return f.Editeur->document()->findBlockByNumber(ligne - 1).text();
}

// Removes the 1-based line of a source window, as the user would.
void SupprimeLigne(TFenetreSource& f, int ligne) {
  QTextCursor c(f.Editeur->document()->findBlockByNumber(ligne - 1));
  c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  c.removeSelectedText();
}

TEST_F(Simulation, LesPointsSuiventLeTexteModifieEtArretentAuxLignesAssemblees) {
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(Simule());
  PointArret("main.asm", 7);   // DEBUT LXI
  PointArret("main.asm", 13);  // BOUCLE DCR B
  SupprimeLigne(*f, 6);        // the ORG
  EXPECT_TRUE(fenetre.SourcesOuvertes->EditeDepuisAssemblage(Chemin("main.asm")));
  EXPECT_EQ(fenetre.SourcesOuvertes->LignesAssemblees(), (std::vector<int>{7, 13}));
  // A condition typed in the pane keeps the line the run had it at.
  QTableWidget* t = Sim().VuePoints->TablePoints;
  ASSERT_EQ(t->rowCount(), 2);
  t->item(1, TVuePointsArret::ColCondition)->setText(QStringLiteral("B=5"));
  EXPECT_EQ(fenetre.SourcesOuvertes->LignesAssemblees(), (std::vector<int>{7, 13}));
  EXPECT_EQ(t->item(1, TVuePointsArret::ColArret)->text().toStdString(), "12");
  // Each dot stays on its instruction, now one line up.
  const std::vector<TPointArret> points = f->Editeur->PointsArret();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].Ligne, 6);
  EXPECT_THAT(TexteLigne(*f, 6).toStdString(), HasSubstr("LXI"));
  EXPECT_EQ(points[1].Ligne, 12);
  EXPECT_THAT(TexteLigne(*f, 12).toStdString(), HasSubstr("DCR"));
  // Still where the user put them: at DCR B, shown on its line of the text.
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::PointArret);
  EXPECT_EQ(Reg().PC, Symbole("BOUCLE"));
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 12}));
  EXPECT_EQ(Sim().Statut().toStdString(), "Point d'arrêt : main.asm:12");
  // And at the LXI, reached from the NOP (byte 0) below it.
  const std::uint16_t debut = Symbole("DEBUT");
  ASSERT_EQ(Deb().Session().Machine.Memoire[debut - 1], 0);
  Deb().Session().Cpu.Reg.PC = static_cast<std::uint16_t>(debut - 1);
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::PointArret);
  EXPECT_EQ(Reg().PC, debut);
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 6}));
  EXPECT_EQ(Sim().Statut().toStdString(), "Point d'arrêt : main.asm:6");
  EXPECT_EQ(f->Editeur->PointsArret()[0].Ligne, 6);
}

// An edit in the file of the source pane shows there at once: the text as
// it stands, the arrow and the dots on the lines where the edit moved them,
// before any stop.
TEST_F(Simulation, LeVoletSourceSuitUnTexteModifieSansAttendreLArret) {
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(Simule());
  PointArret("main.asm", 13);  // BOUCLE DCR B
  ASSERT_EQ(PlaceMontree(), (Place{"main.asm", 7}));
  QTextCursor debut(f->Editeur->document());
  debut.insertText(QStringLiteral("; un\n; deux\n"));
  TEditeurSource& volet = *Sim().VueSource->Editeur;
  EXPECT_EQ(volet.Texte(), f->Editeur->Texte());
  EXPECT_EQ(volet.LigneExecution(), 9);
  EXPECT_EQ(volet.LigneCourante(), 9);
  EXPECT_THAT(Sim().VueSource->Statut().toStdString(), StartsWith("main.asm:9  —  "));
  ASSERT_EQ(volet.PointsArret().size(), 1u);
  EXPECT_EQ(volet.PointsArret()[0].Ligne, 15);
  EXPECT_THAT(volet.document()->findBlockByNumber(14).text().toStdString(), HasSubstr("DCR"));
  // An edit that moves no dot shows too.
  QTextCursor fin(f->Editeur->document());
  fin.movePosition(QTextCursor::End);
  fin.insertText(QStringLiteral("; fin\n"));
  EXPECT_EQ(volet.Texte(), f->Editeur->Texte());
  // The stop at the dot is where the pane shows it.
  Fait(C::Simuler);
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 15}));
  EXPECT_EQ(Sim().Statut().toStdString(), "Point d'arrêt : main.asm:15");
}

TEST_F(Simulation, UnPointPoseApresLaModificationAttendLAssemblageSuivant) {
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(Simule());
  SupprimeLigne(*f, 6);        // the ORG
  PointArret("main.asm", 12);  // BOUCLE DCR B, in the edited text
  // Not sent: line 12 of the assembled text is MVI B,5.
  EXPECT_EQ(fenetre.SourcesOuvertes->LignesAssemblees(), (std::vector<int>{0}));
  QTableWidget* t = Sim().VuePoints->TablePoints;
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->item(0, TVuePointsArret::ColArret)->text().toStdString(), "au prochain assemblage");
  EXPECT_THAT(t->item(0, TVuePointsArret::ColArret)->toolTip().toStdString(),
              HasSubstr("prochain assemblage"));
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
  EXPECT_EQ(f->Editeur->PointsArret()[0].Ligne, 12);
  // A new run reads the edited text: everything maps to it.
  dialogues.choix.push_back(Reponse::Oui);  // save before assembling
  fenetre.TBSim->trigger();
  ASSERT_FALSE(f->Modifie());
  EXPECT_EQ(Reg().PC, Symbole("DEBUT"));
  PointArret("main.asm", 5);  // the ENDM: no code, moves to the LXI's line
  ASSERT_EQ(f->Editeur->PointsArret().size(), 2u);
  EXPECT_EQ(f->Editeur->PointsArret()[0].Ligne, 6);
  EXPECT_EQ(t->item(1, TVuePointsArret::ColArret)->text().toStdString(), "12");
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::PointArret);
  EXPECT_EQ(Reg().PC, Symbole("BOUCLE"));
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 12}));
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 12}));
}

TEST_F(Simulation, UneSurveillanceArreteApresLEcriture) {
  ASSERT_TRUE(Simule());
  const std::uint16_t donnee = Symbole("DONNEE");
  ASSERT_TRUE(Sim().AjouteSurveillance(QStringLiteral("DONNEE"), {}, false));
  EXPECT_EQ(Sim().VuePoints->TableSurveillances->rowCount(), 1);
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Surveillance);
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 16}));
  EXPECT_EQ(Deb().Session().Machine.Memoire[donnee], 7);
  // The byte written is highlighted as changed by the last command.
  EXPECT_TRUE(Sim().VueMemoire->Modele->Change(donnee));
  EXPECT_FALSE(Sim().VueMemoire->Modele->Change(static_cast<std::uint16_t>(donnee + 1)));
  // Removed: the run goes to the HLT.
  Fait(C::Redemarrer);
  Sim().RetireSurveillance(0);
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
  // A range that ends before it begins, or a name that does not exist.
  EXPECT_FALSE(Sim().AjouteSurveillance(QStringLiteral("200H"), QStringLiteral("100H"), true));
  EXPECT_FALSE(Sim().AjouteSurveillance(QStringLiteral("NULPART"), {}, true));
  ASSERT_EQ(dialogues.appels.size(), 2u);
  EXPECT_THAT(dialogues.appels[0], StartsWith("message : La fin de la surveillance"));
  EXPECT_THAT(dialogues.appels[1], StartsWith("message : Valeur refusée"));
}

TEST_F(Simulation, LesSurveillancesEtPointsDuModeleDuProjetSontCeuxDeLaFenetre) {
  ASSERT_TRUE(Simule());
  TProjetOuvert& modele = fenetre.SourcesOuvertes->Modele();
  const std::uint16_t donnee = Symbole("DONNEE");
  // Set in the model, as another front end would: the window applies them.
  std::string raison;
  ASSERT_TRUE(modele.AjouteSurveillance({{donnee, donnee}, false}, raison));
  EXPECT_EQ(Sim().VuePoints->TableSurveillances->rowCount(), 1);
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Surveillance);
  // Those the window adds are the model's.
  ASSERT_TRUE(Sim().AjouteSurveillance(QStringLiteral("DONNEE+1"), {}, true));
  EXPECT_EQ(modele.Surveillances().size(), 2u);
  Sim().RetireSurveillance(0);
  ASSERT_EQ(modele.Surveillances().size(), 1u);
  EXPECT_EQ(modele.Surveillances()[0].Plage.Debut, donnee + 1);
  modele.DefinitPointsArret({{Chemin("main.asm").toStdString(), 12, "", 0, true}});
  EXPECT_EQ(Sim().VuePoints->TablePoints->rowCount(), 1);
  modele.DefinitSurveillances({});
  Fait(C::Redemarrer);
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::PointArret);
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 12}));
}

TEST_F(Simulation, UnPasEnArriereRendLaMemoireEtLesIndicateurs) {
  ASSERT_TRUE(Simule());
  PointArret("main.asm", 15);
  Fait(C::Simuler);
  ASSERT_EQ(PlacePC(), (Place{"main.asm", 15}));
  EXPECT_TRUE(Reg()[RegF] & DrapZ);  // DCR B reached 0
  Fait(C::Instruction);              // STA DONNEE
  const std::uint16_t donnee = Symbole("DONNEE");
  EXPECT_EQ(Deb().Session().Machine.Memoire[donnee], 7);
  Fait(C::Recule);
  EXPECT_EQ(Deb().Session().Machine.Memoire[donnee], 0);
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 15}));
  Fait(C::Recule);  // JNZ
  Fait(C::Recule);  // DCR B: from 1 to 0
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 13}));
  EXPECT_EQ(Reg()[RegB], 1);
  EXPECT_FALSE(Reg()[RegF] & DrapZ);
  EXPECT_EQ(Sim().VueRegistres->Champs.at("B")->text().toStdString(), "01H");
  EXPECT_FALSE(Sim().VueRegistres->Drapeaux.at(DrapZ)->isChecked());
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 13}));
}

TEST_F(Simulation, ModifierUnRegistreOuUnIndicateur) {
  ASSERT_TRUE(Simule());
  auto tape = [this](const char* registre, const char* texte) {
    QLineEdit* champ = Sim().VueRegistres->Champs.at(registre);
    champ->setText(QString::fromUtf8(texte));
    champ->setModified(true);
    emit champ->editingFinished();
  };
  tape("B", "0C5H");
  EXPECT_EQ(Reg()[RegB], 0xC5);
  tape("SP", "DONNEE+1");
  EXPECT_EQ(Reg().SP, Symbole("DONNEE") + 1);
  tape("C", "300");  // more than a byte
  tape("D", "ZORGLUB");
  const std::uint8_t e = Reg()[RegE];
  tape("E", "5==3");  // read to its end, not as 5
  EXPECT_EQ(Reg()[RegC], 0);
  EXPECT_EQ(Reg()[RegD], 0);
  EXPECT_EQ(Reg()[RegE], e);
  EXPECT_NE(e, 5);
  ASSERT_EQ(dialogues.appels.size(), 3u);
  EXPECT_THAT(dialogues.appels[0], StartsWith("message : Valeur refusée pour C : 300 ne tient pas sur 8 bits"));
  EXPECT_THAT(dialogues.appels[1], StartsWith("message : Valeur refusée pour D"));
  EXPECT_THAT(dialogues.appels[2], StartsWith("message : Valeur refusée pour E : Expression mal terminée : la "
                                              "lecture s'arrête au caractère 2, à « ==3 »"));
  EXPECT_EQ(Sim().VueRegistres->Champs.at("C")->text().toStdString(), "00H");
  Sim().VueRegistres->Drapeaux.at(DrapCY)->setChecked(true);
  EXPECT_TRUE(Reg()[RegF] & DrapCY);
  // The memory pane's cells too.
  const std::uint16_t donnee = Symbole("DONNEE");
  TModeleMemoire& m = *Sim().VueMemoire->Modele;
  m.setData(m.index(donnee / 16, donnee % 16), QStringLiteral("0AAH"), Qt::EditRole);
  EXPECT_EQ(Deb().Session().Machine.Memoire[donnee], 0xAA);
  // PC moved: the source windows follow.
  tape("PC", "BOUCLE");
  EXPECT_EQ(PlaceMontree(), (Place{"main.asm", 13}));
}

TEST_F(Simulation, ChaqueChampDOctetModifieSonRegistre) {
  ASSERT_TRUE(Simule());
  const std::pair<const char*, Registre> champs[] = {{"A", RegA}, {"B", RegB}, {"C", RegC}, {"D", RegD},
                                                     {"E", RegE}, {"H", RegH}, {"L", RegL}};
  std::uint8_t valeur = 0x11;
  for (const auto& [nom, registre] : champs) {
    QLineEdit* champ = Sim().VueRegistres->Champs.at(nom);
    champ->setText(QString::number(valeur));
    champ->setModified(true);
    emit champ->editingFinished();
    EXPECT_EQ(Reg()[registre], valeur) << nom;
    valeur = static_cast<std::uint8_t>(valeur + 0x11);
  }
  EXPECT_EQ(Reg().HL(), 0x6677);
  EXPECT_EQ(Sim().VueRegistres->Champs.at("L")->text().toStdString(), "77H");
}

TEST_F(Simulation, LesPairesSeModifientCommeLeursRegistres) {
  ASSERT_TRUE(Simule());
  struct Cas {
    const char* nom;
    Registre haut, bas;
  };
  std::uint16_t valeur = 0x1234;
  for (const Cas& c : {Cas{"BC", RegB, RegC}, Cas{"DE", RegD, RegE}, Cas{"HL", RegH, RegL}}) {
    SCOPED_TRACE(c.nom);
    QLineEdit* champ = Sim().VueRegistres->Champs.at(c.nom);
    champ->setText(QString::number(valeur));
    champ->setModified(true);
    emit champ->editingFinished();
    EXPECT_EQ(Reg()[c.haut], valeur >> 8);
    EXPECT_EQ(Reg()[c.bas], valeur & 0xFF);
    EXPECT_EQ(champ->text().toStdString(), HexaAsm(valeur, 4).toStdString());
    valeur = static_cast<std::uint16_t>(valeur + 0x1111);
  }
  // A pair's field follows its registers' own.
  QLineEdit* h = Sim().VueRegistres->Champs.at("H");
  h->setText(QStringLiteral("0ABH"));
  h->setModified(true);
  emit h->editingFinished();
  EXPECT_EQ(Sim().VueRegistres->Champs.at("HL")->text().toStdString(), "0AB56H");
  QLineEdit* bc = Sim().VueRegistres->Champs.at("BC");
  bc->setText(QStringLiteral("10000H"));
  bc->setModified(true);
  emit bc->editingFinished();
  EXPECT_EQ(Reg().BC(), 0x1234);
  ASSERT_FALSE(dialogues.appels.empty());
  EXPECT_THAT(dialogues.appels.back(), StartsWith("message : Valeur refusée pour BC : 10000H ne tient pas sur 16 bits"));
}

// What each step changed, and only that, is on the colour of changes.
TEST_F(Simulation, LesRegistresEtIndicateursChangesParLaDerniereCommandeSontEnCouleur) {
  ASSERT_TRUE(Simule());
  const TVueRegistres& vue = *Sim().VueRegistres;
  const char* noms[] = {"A", "B", "C", "D", "E", "H", "L", "BC", "DE", "HL", "SP", "PC"};
  for (const char* nom : noms) EXPECT_FALSE(vue.Change(nom)) << "à l'entrée : " << nom;
  auto verifie = [&](const TRegistres& avant) {
    const TRegistres& apres = Reg();
    for (const char* nom : noms) {
      const bool change = ValeurRegistre(avant, nom) != ValeurRegistre(apres, nom);
      EXPECT_EQ(vue.Change(nom), change) << nom;
      const QImage image = vue.Champs.at(nom)->grab().toImage();
      EXPECT_EQ(image.pixelColor(image.width() / 2, 3) == CouleurChangement, change) << nom;
    }
    for (const auto& [bit, cb] : vue.Drapeaux) {
      const bool change = (avant[RegF] ^ apres[RegF]) & bit;
      EXPECT_EQ(vue.DrapeauChange(bit), change) << int(bit);
      // As drawn: a corner of the box, past its text.
      const QImage image = cb->grab().toImage();
      EXPECT_EQ(image.pixelColor(image.width() - 2, 1) == CouleurChangement, change) << int(bit);
    }
  };
  // LXI SP; MVI A,3; ADD A (the macro); CALL INCR; INR A: SP, A, flags, PC.
  bool drapeaux = false;
  for (int pas = 0; pas < 5; ++pas) {
    SCOPED_TRACE(pas);
    const TRegistres avant = Reg();
    Fait(C::Instruction);
    verifie(avant);
    drapeaux = drapeaux || avant[RegF] != Reg()[RegF];
  }
  EXPECT_TRUE(drapeaux) << "aucun pas n'a changé d'indicateur";
  EXPECT_FALSE(vue.Change("B"));
}

TEST_F(Simulation, LaVueMemoireVaAUneAdresseOuUnSymboleEtSuitUnRegistre) {
  ASSERT_TRUE(Simule());
  TVueMemoire& v = *Sim().VueMemoire;
  v.EditAdresse->setText(QStringLiteral("DONNEE"));
  emit v.EditAdresse->returnPressed();
  const std::uint16_t donnee = Symbole("DONNEE");
  EXPECT_EQ(v.Table->currentIndex().row(), donnee / 16);
  EXPECT_EQ(v.Table->currentIndex().column(), donnee % 16);
  v.EditAdresse->setText(QStringLiteral("0C000H"));
  emit v.EditAdresse->returnPressed();
  EXPECT_EQ(v.Table->currentIndex().row(), 0xC00);
  v.CBSuivre->setCurrentIndex(4);  // SP
  Fait(C::Instruction);            // LXI SP,0F000H
  EXPECT_EQ(v.Table->currentIndex().row(), 0xF00);
  // The bytes of LXI SP,0F000H at 0100H, the row's address in its header.
  const QAbstractItemModel& m = *v.Table->model();
  EXPECT_EQ(m.data(m.index(0x10, 0)).toString().toStdString(), "31");
  EXPECT_EQ(m.data(m.index(0x10, 2)).toString().toStdString(), "F0");
  EXPECT_EQ(m.headerData(0x10, Qt::Vertical).toString().toStdString(), "0100");
  EXPECT_EQ(m.headerData(0xA, Qt::Horizontal).toString().toStdString(), "A");
  // No column cuts its text: the bytes, the characters, the headers.
  const QAbstractItemView& vue = *v.Table;
  for (int c = 0; c <= TModeleMemoire::OctetsParLigne; ++c) {
    EXPECT_GE(v.Table->columnWidth(c), vue.sizeHintForColumn(c)) << c;
    EXPECT_GE(v.Table->columnWidth(c), v.Table->horizontalHeader()->sectionSizeHint(c)) << c;
  }
  v.EditAdresse->setText(QStringLiteral("NULPART"));
  emit v.EditAdresse->returnPressed();
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_THAT(dialogues.appels[0], StartsWith("message : Adresse refusée"));
}

TEST_F(Simulation, LaPileNommeLesAdressesDeRetour) {
  ASSERT_TRUE(Simule());
  for (int i = 0; i < 4; ++i) Fait(C::Instruction);  // into INCR
  ASSERT_EQ(PlacePC(), (Place{"util.asm", 2}));
  const std::string sommet = Sim().VuePile->item(0)->text().toStdString();
  EXPECT_THAT(sommet, HasSubstr("EFFE : "));
  EXPECT_THAT(sommet, HasSubstr("DEBUT+9"));  // after LXI, MVI, ADD and the CALL
  // A word that is no return address stays a number.
  const std::string dessous = Sim().VuePile->item(1)->text().toStdString();
  EXPECT_THAT(dessous, ::testing::EndsWith(": 0000  "));
}

TEST_F(Simulation, UnPointPoseEnCoursDExecutionLArrete) {
  dossier.Ecrit("main.asm", "\tORG\t0\nDEBUT\tNOP\nBOUCLE\tINX\tH\n\tJMP\tBOUCLE\n");
  ASSERT_TRUE(Simule());
  Sim().Commande(C::Simuler);
  QElapsedTimer t;
  t.start();
  while (Sim().Etat().Instructions == 0 && t.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(Sim().EnCours());
  fenetre.SourcesOuvertes->BasculePointArret(Chemin("main.asm"), 3);
  ASSERT_TRUE(Attend());
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::PointArret);
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 3}));
  // Its line, known once stopped, is in the pane.
  EXPECT_EQ(Sim().VuePoints->TablePoints->item(0, TVuePointsArret::ColArret)->text().toStdString(), "3");
}

TEST_F(Simulation, UnAutreProjetFermeLaSimulation) {
  ASSERT_TRUE(Simule());
  dialogues.reponses = {true};  // to close the simulation
  fenetre.MINouveauClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fenetre.Simulation(), nullptr);
  // No source window keeps the mark of a run that is gone.
  EXPECT_EQ(PlaceMontree(), (Place{"", 0}));
}

TEST_F(Simulation, EnTempsReelLeProgrammeVaAuMemeArret) {
  // At 100 MHz the pacing lets the few instructions pass at once.
  EcritReglages(dossier / "essai.sim", [] {
    TReglagesSim r;
    r.TempsReel = true;
    r.Horloge = 100000000;
    return r;
  }());
  ASSERT_TRUE(Simule());
  ASSERT_TRUE(Sim().Reglages().TempsReel);
  Fait(C::Simuler);
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
  EXPECT_EQ(Deb().Session().Machine.Memoire[Symbole("DONNEE")], 7);
}

TEST_F(Simulation, LaFenetreRevientALaPlaceEtALaTailleQuElleAvait) {
  ASSERT_TRUE(Simule());
  const QSize taille = Sim().size() + QSize(37, 23);
  Sim().resize(taille);
  ASSERT_EQ(Sim().size(), taille);
  Ferme();
  ASSERT_TRUE(Simule());
  EXPECT_EQ(Sim().size(), taille);
}

TEST_F(Simulation, LaPauseArreteUneBoucleSansFin) {
  dossier.Ecrit("main.asm", "\tORG\t0\nDEBUT\tNOP\nBOUCLE\tJMP\tBOUCLE\n");
  ASSERT_TRUE(Simule());
  Sim().Commande(C::Simuler);
  ASSERT_TRUE(Sim().EnCours());
  EXPECT_FALSE(Sim().ActInstruction->isEnabled());
  EXPECT_TRUE(Sim().ActPause->isEnabled());
  // The panes follow the run while it goes on.
  QElapsedTimer t;
  t.start();
  while (Sim().Etat().Instructions == 0 && t.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GT(Sim().Etat().Instructions, 0u);
  EXPECT_TRUE(Sim().EnCours());
  Sim().Commande(C::Pause);
  ASSERT_TRUE(Attend());
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Interrompue);
  EXPECT_EQ(PlacePC(), (Place{"main.asm", 3}));
  EXPECT_TRUE(Sim().ActInstruction->isEnabled());
  // The panes show the stop exactly.
  EXPECT_EQ(Sim().Compteurs->LabelInstructions->text().toStdString(),
            std::to_string(Deb().Session().Cpu.Instructions));
}

// Restarted during a run and run again at once, before the events of the
// first run's end are delivered: those end the first run only, the second
// goes on until paused.
TEST_F(Simulation, RelanceeAussitotRedemarreeLaSimulationContinue) {
  dossier.Ecrit("main.asm", "\tORG\t0\nDEBUT\tNOP\nBOUCLE\tJMP\tBOUCLE\n");
  ASSERT_TRUE(Simule());
  Sim().Commande(C::Simuler);
  ASSERT_TRUE(Sim().EnCours());
  Sim().Commande(C::Redemarrer);
  ASSERT_FALSE(Sim().EnCours());
  Sim().Commande(C::Simuler);
  ASSERT_TRUE(Sim().EnCours());
  // Should the window wait for this endless run, it is stopped from here
  // after a while so that the test ends.
  std::mutex verrou;
  std::condition_variable fin;
  bool fini = false;
  TDebogueur& d = Deb();
  std::thread garde([&] {
    std::unique_lock v(verrou);
    if (!fin.wait_for(v, std::chrono::seconds(20), [&] { return fini; })) d.DemandeArret();
  });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Sim().EnCours()) << "la fenêtre a attendu la fin de la seconde exécution";
  {
    std::lock_guard v(verrou);
    fini = true;
  }
  fin.notify_all();
  garde.join();
  Sim().Commande(C::Pause);
  ASSERT_TRUE(Attend());
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Interrompue);
}

// TRAP at 24H, RST 7.5 at 3CH (ORG moves $, not the bytes: DS fills up to
// them); the program unmasks, enables and halts.
constexpr const char* Interruptions =
    "\tORG\t0\n"
    "DEBUT\tLXI\tSP,0F000H\n"
    "\tMVI\tA,08H\n"
    "\tSIM\n"
    "\tEI\n"
    "\tHLT\n"
    "\tMVI\tA,1\n"
    "\tHLT\n"
    "\tDS\t24H-$\n"
    "\tMVI\tC,24H\n"
    "\tRET\n"
    "\tDS\t3CH-$\n"
    "\tMVI\tB,3CH\n"
    "\tEI\n"
    "\tRET\n";

TEST_F(Simulation, UnBoutonDInterruptionReveilleLeHLT) {
  dossier.Ecrit("main.asm", Interruptions);
  struct Cas {
    const char* nom;
    Registre registre;
    int valeur;
  };
  for (const Cas& c : {Cas{"TRAP", RegC, 0x24}, Cas{"RST 7.5", RegB, 0x3C}}) {
    SCOPED_TRACE(c.nom);
    if (!fenetre.Simulation()) {
      ASSERT_TRUE(Simule());
    }
    Fait(C::Redemarrer);
    Fait(C::Simuler);
    ASSERT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
    ASSERT_EQ(Reg()[RegA], 8);
    QAction* bouton = std::string(c.nom) == "TRAP" ? Sim().ActTrap : Sim().Act75;
    bouton->trigger();
    ASSERT_TRUE(Attend());
    EXPECT_EQ(Reg()[c.registre], c.valeur);
    EXPECT_EQ(Reg()[RegA], 1);
    EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
  }
}

TEST_F(Simulation, LesNiveauxRestentLevesJusquABaisses) {
  dossier.Ecrit("main.asm", Interruptions);
  ASSERT_TRUE(Simule());
  Sim().Act65->setChecked(true);
  EXPECT_TRUE(Deb().Session().Cpu.Int.Lignes & Ligne65);
  EXPECT_THAT(Sim().VueRegistres->LabelInterruptions->text().toStdString(), HasSubstr("RST 6.5"));
  Sim().Act65->setChecked(false);
  EXPECT_FALSE(Deb().Session().Cpu.Int.Lignes & Ligne65);
  Sim().SpinRst->setValue(5);
  Sim().ActIntr->setChecked(true);
  EXPECT_TRUE(Deb().Session().Cpu.Int.Lignes & LigneINTR);
  EXPECT_EQ(Deb().Session().Cpu.Int.InstructionIntr, 0xEF);  // RST 5
}

TEST_F(Simulation, LaConsoleMontreLesLettresAccentueesEtEnvoieLesTouches) {
  // Writes its text to the screen port, then reads one key into B.
  dossier.Ecrit("main.asm",
                "\tORG\t0\n"
                "DEBUT\tLXI\tH,TEXTE\n"
                "ECRIS\tMOV\tA,M\n"
                "\tORA\tA\n"
                "\tJZ\tLIS\n"
                "\tOUT\t10H\n"
                "\tINX\tH\n"
                "\tJMP\tECRIS\n"
                "LIS\tIN\t10H\n"
                "\tMOV\tB,A\n"
                "\tHLT\n"
                "TEXTE\tDB\t'été à noël',0AH,0\n"
                "CAR\tDB\t'é'\n");
  ASSERT_TRUE(Simule());
  Sim().Commande(C::Simuler);
  // The run waits for a key; what it wrote is shown meanwhile.
  QElapsedTimer t;
  t.start();
  while (!Sim().VueConsole->toPlainText().contains(QLatin1Char('\n')) && t.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(Sim().VueConsole->toPlainText().toStdString(), "été à noël\n");
  ASSERT_TRUE(Sim().EnCours());
  QKeyEvent touche(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
  QCoreApplication::sendEvent(Sim().VueConsole, &touche);
  ASSERT_TRUE(Attend());
  EXPECT_EQ(Reg()[RegB], Deb().Session().Machine.Memoire[Symbole("CAR")]);
  EXPECT_GE(Reg()[RegB], 16);  // a Korvel code, not the text's bytes
}

// A pause while the program waits for a key stops it before its IN, as if
// the read had not begun: F11 and F5 then wait for a key again, and read
// the one typed.
TEST_F(Simulation, LaPausePendantUneLectureArreteAvantLIN) {
  dossier.Ecrit("main.asm",
                "\tORG\t0\n"
                "DEBUT\tMVI\tA,55H\n"   // 2
                "LIS\tIN\t10H\n"        // 3
                "\tMOV\tB,A\n"          // 4
                "\tHLT\n");
  ASSERT_TRUE(Simule());
  const auto attendTouche = [this] {
    return Sim().Statut() == QStringLiteral("Le programme attend une touche dans la console");
  };
  for (C commande : {C::Simuler, C::Instruction}) {
    Sim().Commande(commande);
    ASSERT_TRUE(AttendQue(attendTouche));
    ASSERT_TRUE(Sim().EnCours());
    Sim().Commande(C::Pause);
    ASSERT_TRUE(Attend());
    EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Interrompue);
    EXPECT_FALSE(Deb().Arret().ErreurProgramme);
    EXPECT_EQ(Reg().PC, Symbole("LIS"));
    EXPECT_EQ(PlacePC(), (Place{"main.asm", 3}));
    EXPECT_EQ(Reg()[RegA], 0x55);
    EXPECT_EQ(Deb().Session().Cpu.Instructions, 1u);
    EXPECT_EQ(Sim().Statut().toStdString(), Deb().Arret().Texte);
    EXPECT_TRUE(Sim().ActInstruction->isEnabled());
  }
  // F5: the IN waits for a key again, and reads the one typed.
  Sim().Commande(C::Simuler);
  ASSERT_TRUE(AttendQue(attendTouche));
  ASSERT_TRUE(Sim().EnCours());
  QTest::keyClicks(Sim().VueConsole, QStringLiteral("k"));
  ASSERT_TRUE(Attend());
  EXPECT_EQ(Deb().Arret().Raison, RaisonArret::Halte);
  EXPECT_EQ(Reg()[RegB], 'k');
  EXPECT_EQ(Deb().Session().Cpu.Instructions, 4u);
}

// Once the key typed, the status bar no longer says the program waits for
// one. The read comes from RST 7.5's routine, once the run is shown going.
TEST_F(Simulation, LaToucheVenueLeStatutMontreLExecution) {
  dossier.Ecrit("main.asm",
                "\tORG\t0\n"
                "DEBUT\tLXI\tSP,0F000H\n"
                "\tMVI\tA,08H\n"
                "\tSIM\n"
                "\tEI\n"
                "BOUCLE\tJMP\tBOUCLE\n"
                "\tDS\t3CH-$\n"
                "\tIN\t10H\n"
                "\tEI\n"
                "\tRET\n");
  ASSERT_TRUE(Simule());
  Sim().Commande(C::Simuler);
  const QString enCours = QStringLiteral("En cours d'exécution…");
  ASSERT_TRUE(AttendQue([&] { return Sim().Statut() == enCours; })) << Sim().Statut().toStdString();
  Sim().Act75->trigger();
  ASSERT_TRUE(AttendQue(
      [this] { return Sim().Statut() == QStringLiteral("Le programme attend une touche dans la console"); }));
  QTest::keyClicks(Sim().VueConsole, QStringLiteral("k"));
  ASSERT_TRUE(AttendQue([&] { return Sim().Statut() == enCours; })) << Sim().Statut().toStdString();
  EXPECT_TRUE(Sim().EnCours());
  Sim().Commande(C::Pause);
  ASSERT_TRUE(Attend());
  EXPECT_EQ(Reg()[RegA], 'k');
}

// Closing the window while the program waits for a key ends the run.
TEST_F(Simulation, FermerPendantUneLectureNeBloquePas) {
  dossier.Ecrit("main.asm", "\tORG\t0\nDEBUT\tIN\t10H\n\tHLT\n");
  ASSERT_TRUE(Simule());
  Sim().Commande(C::Simuler);
  ASSERT_TRUE(AttendQue(
      [this] { return Sim().Statut() == QStringLiteral("Le programme attend une touche dans la console"); }));
  Ferme();
  EXPECT_EQ(fenetre.Simulation(), nullptr);
}

TEST_F(Simulation, LesPortsMontrentLesSortiesEtDonnentLesEntrees) {
  dossier.Ecrit("main.asm", "\tORG\t0\nDEBUT\tMVI\tA,5\n\tOUT\t20H\n\tIN\t30H\n\tHLT\n");
  ASSERT_TRUE(Simule());
  TVuePorts& p = *Sim().VuePorts;
  p.Table->item(0x30, TVuePorts::ColEntree)->setText(QStringLiteral("42H"));
  EXPECT_EQ(Deb().Session().Machine.ValeursEntree[0x30], 0x42);
  Fait(C::Simuler);
  EXPECT_EQ(Reg()[RegA], 0x42);
  EXPECT_EQ(p.Table->item(0x20, TVuePorts::ColSortie)->text().toStdString(), "05H");
  EXPECT_EQ(p.Table->item(0x21, TVuePorts::ColSortie)->text().toStdString(), "");
  EXPECT_THAT(p.Journal->toPlainText().toStdString(), HasSubstr("OUT 20H, 05H"));
  p.Table->item(0x30, TVuePorts::ColEntree)->setText(QStringLiteral("QUOI"));
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_THAT(dialogues.appels[0], StartsWith("message : Valeur refusée pour l'entrée du port 30H"));
  EXPECT_EQ(Deb().Session().Machine.ValeursEntree[0x30], 0x42);
}

TEST_F(Simulation, UneErreurDuProgrammeVaDansLaListeDesMessagesSansCompter) {
  EcritReglages(dossier / "essai.sim", [] {
    TReglagesSim r;
    r.MemoireMorte.push_back({0x100, 0x1FF});
    return r;
  }());
  ASSERT_TRUE(Simule());
  const int avant = fenetre.LBMsg->count();
  Fait(C::Simuler);
  EXPECT_TRUE(Deb().Arret().ErreurProgramme);
  ASSERT_EQ(fenetre.LBMsg->count(), avant + 1);
  QListWidgetItem* entree = fenetre.LBMsg->item(avant);
  EXPECT_THAT(entree->text().toStdString(), HasSubstr(Deb().Arret().Texte));
  EXPECT_EQ(entree->foreground().color(), CouleurErreur);
  EXPECT_EQ(Sim().Statut().toStdString(), Deb().Arret().Texte);
  EXPECT_EQ(Statut()[2], "Erreurs : 0");
  // The entry opens the line of the instruction that did it.
  EXPECT_TRUE(TListeMessages::ALieu(entree));
  EXPECT_EQ(entree->data(RoleLigne).toInt(), 15);
}

TEST_F(Simulation, FermerLaSimulationEffaceLaLigneEtEnregistreLesReglages) {
  ASSERT_TRUE(Simule());
  PointArret("main.asm", 13, "B=2", 0);
  ASSERT_TRUE(Sim().AjouteSurveillance(QStringLiteral("DONNEE"), QStringLiteral("DONNEE+1"), true));
  ASSERT_NE(PlaceMontree().ligne, 0);
  Ferme();
  EXPECT_EQ(fenetre.Simulation(), nullptr);
  EXPECT_EQ(PlaceMontree(), (Place{"", 0}));
  TReglagesSim lus;
  std::string message;
  ASSERT_TRUE(LitReglages(dossier / "essai.sim", lus, message)) << message;
  ASSERT_EQ(lus.PointsArret.size(), 1u);
  EXPECT_EQ(CleFichier(QString::fromStdString(lus.PointsArret[0].Fichier)), CleFichier(Chemin("main.asm")));
  EXPECT_EQ(lus.PointsArret[0].Ligne, 13);
  EXPECT_EQ(lus.PointsArret[0].Condition, "B=2");
  ASSERT_EQ(lus.Surveillances.size(), 1u);
  EXPECT_TRUE(lus.Surveillances[0].Lecture);
  // Opened again: they come back from the file.
  fenetre.SourcesOuvertes->DefinitPointsArret({});
  ASSERT_TRUE(Simule());
  EXPECT_EQ(Sim().Reglages().Surveillances, lus.Surveillances);
  ASSERT_EQ(fenetre.SourcesOuvertes->PointsArret().size(), 1u);
  Fait(C::Simuler);
  EXPECT_EQ(Reg()[RegB], 2);
}

TEST_F(Simulation, LesReglagesPassentParLeDialogueEtLeFichier) {
  ASSERT_TRUE(Simule());
  dialogues.actionModale = [](QDialog& d) {
    auto& f = dynamic_cast<TFormReglagesSim&>(d);
    EXPECT_EQ(f.EditPortConsole->text().toStdString(), "10H");
    EXPECT_EQ(f.EditHorloge->text().toStdString(), "3072000");
    EXPECT_EQ(f.CBProcesseur->currentText().toStdString(), "8085");
    f.CBProcesseur->setCurrentIndex(1);
    f.EditEntree->setText(QStringLiteral("BOUCLE"));
    f.EditMemoireMorte->setText(QStringLiteral("0F000H-0FFFFH; 0-0FFH"));
    f.EditPortConsole->setText(QStringLiteral("11H"));
    f.EditHorloge->setText(QStringLiteral("2000000"));
    f.CBTempsReel->setChecked(true);
    f.BtnOK->click();
  };
  Sim().OuvreReglages();
  TReglagesSim attendu;
  attendu.Entree = Symbole("BOUCLE");
  attendu.MemoireMorte = {{0xF000, 0xFFFF}, {0, 0xFF}};
  attendu.PortConsole = 0x11;
  attendu.Horloge = 2000000;
  attendu.TempsReel = true;
  attendu.Processeur = ModeleProcesseur::I8080;
  EXPECT_EQ(Sim().Reglages(), attendu);
  // Applied: the program is reloaded at the new entry, on the 8080.
  EXPECT_EQ(Reg().PC, *attendu.Entree);
  EXPECT_EQ(Deb().Session().Cpu.Modele, ModeleProcesseur::I8080);
  for (QAction* a : {Sim().ActTrap, Sim().Act75, Sim().Act65, Sim().Act55}) EXPECT_FALSE(a->isEnabled());
  EXPECT_TRUE(Sim().ActIntr->isEnabled());
  // The registers pane shows the 8080's flags and interrupt state.
  EXPECT_TRUE(Sim().VueRegistres->Drapeaux[DrapK]->isHidden());
  EXPECT_TRUE(Sim().VueRegistres->Drapeaux[DrapV]->isHidden());
  EXPECT_FALSE(Sim().VueRegistres->Drapeaux[DrapAC]->isHidden());
  EXPECT_EQ(Sim().VueRegistres->LabelInterruptions->text().toStdString(), "IE 0\nEn attente : aucune");
  TReglagesSim lus;
  std::string message;
  ASSERT_TRUE(LitReglages(dossier / "essai.sim", lus, message)) << message;
  EXPECT_EQ(lus, attendu);
  // The dialog shows them again.
  dialogues.actionModale = [](QDialog& d) {
    auto& f = dynamic_cast<TFormReglagesSim&>(d);
    EXPECT_EQ(f.EditMemoireMorte->text().toStdString(), "0F000H-0FFFFH; 0000H-00FFH");
    EXPECT_TRUE(f.CBTempsReel->isChecked());
    EXPECT_TRUE(f.CBProcesseur->currentText().startsWith(QStringLiteral("8080")));
  };
  Sim().OuvreReglages();
}

TEST_F(Simulation, UnReglageIllisibleResteDansLeDialogue) {
  ASSERT_TRUE(Simule());
  struct Cas {
    const char* champ;
    const char* texte;
    const char* message;
  };
  for (const Cas& c : {Cas{"entree", "NULPART", "Point d'entrée : "},
                       Cas{"port", "100H", "Port de la console : 100H n'est pas entre 0 et 0FFH"},
                       Cas{"morte", "0FFFFH-0F000H", "Mémoire morte : 0FFFFH-0F000H"},
                       Cas{"horloge", "vite", "Horloge : "}}) {
    SCOPED_TRACE(c.champ);
    bool accepte = true;
    dialogues.actionModale = [&](QDialog& d) {
      auto& f = dynamic_cast<TFormReglagesSim&>(d);
      QLineEdit* champ = std::string(c.champ) == "entree" ? f.EditEntree
                         : std::string(c.champ) == "port" ? f.EditPortConsole
                         : std::string(c.champ) == "morte" ? f.EditMemoireMorte
                                                           : f.EditHorloge;
      champ->setText(QString::fromUtf8(c.texte));
      f.BtnOK->click();
      accepte = !f.isVisible();
      EXPECT_THAT(f.LabelErreur->text().toStdString(), StartsWith(c.message));
    };
    Sim().OuvreReglages();
    EXPECT_FALSE(accepte);
    EXPECT_EQ(Sim().Reglages(), TReglagesSim{});
  }
  EXPECT_FALSE(QFileInfo::exists(Chemin("essai.sim")));
}

TEST_F(Simulation, UnFichierDeReglagesRefuseDonneLesReglagesParDefaut) {
  dossier.Ecrit("essai.sim", std::string("\x00\x01 pas des réglages", 20));
  ASSERT_TRUE(Simule());
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_THAT(dialogues.appels[0], StartsWith("message : "));
  EXPECT_THAT(dialogues.appels[0], HasSubstr("Les réglages par défaut de la machine sont pris."));
  EXPECT_EQ(Sim().Reglages(), TReglagesSim{});
}

// Saved under another name while the simulation is open: its title and its
// settings file follow the project, the old file left as it was.
TEST_F(Simulation, EnregistrerSousRenommeLaSimulationEtSesReglages) {
  ASSERT_TRUE(Simule());
  ASSERT_TRUE(Sim().AjouteSurveillance(QStringLiteral("DONNEE"), {}, false));
  TReglagesSim avant;
  std::string message;
  ASSERT_TRUE(LitReglages(dossier / "essai.sim", avant, message)) << message;
  dialogues.fichiers = {Chemin("autre.prj")};
  fenetre.MIEnregSousClick();
  EXPECT_EQ(Sim().windowTitle().toStdString(), "Simulation - autre.prj");
  EXPECT_EQ(Sim().Projet(), Chemin("autre.prj"));
  TReglagesSim lus;
  ASSERT_TRUE(LitReglages(dossier / "autre.sim", lus, message)) << message;
  EXPECT_EQ(lus.Surveillances, Sim().Reglages().Surveillances);
  // What is set from now on goes to the new file only.
  ASSERT_TRUE(Sim().AjouteSurveillance(QStringLiteral("DONNEE+1"), {}, true));
  Ferme();
  ASSERT_TRUE(LitReglages(dossier / "autre.sim", lus, message)) << message;
  EXPECT_EQ(lus.Surveillances.size(), 2u);
  TReglagesSim ancien;
  ASSERT_TRUE(LitReglages(dossier / "essai.sim", ancien, message)) << message;
  EXPECT_EQ(ancien, avant);
}

// A project never saved gets its name from its first save: the simulation's
// settings kept in memory go to its file.
TEST_F(Simulation, UnProjetSansNomEnregistreDonneSonNomALaSimulation) {
  fenetre.NomProjet.clear();
  ASSERT_TRUE(Simule());
  ASSERT_TRUE(Sim().AjouteSurveillance(QStringLiteral("DONNEE"), {}, false));
  fenetre.ASauver = true;
  dialogues.reponses = {true};
  dialogues.fichiers = {Chemin("nomme.prj")};
  fenetre.MIEnregSousClick();
  EXPECT_EQ(Sim().windowTitle().toStdString(), "Simulation - nomme.prj");
  TReglagesSim lus;
  std::string message;
  ASSERT_TRUE(LitReglages(dossier / "nomme.sim", lus, message)) << message;
  EXPECT_EQ(lus.Surveillances.size(), 1u);
}

TEST_F(Simulation, UnProjetSansNomGardeSesReglagesEnMemoire) {
  fenetre.NomProjet.clear();
  ASSERT_TRUE(Simule());
  EXPECT_EQ(Sim().windowTitle().toStdString(), "Simulation - (projet sans nom)");
  ASSERT_TRUE(Sim().AjouteSurveillance(QStringLiteral("DONNEE"), {}, false));
  EXPECT_EQ(Sim().Reglages().Surveillances.size(), 1u);
  Ferme();
  EXPECT_FALSE(QFileInfo::exists(Chemin(".sim")));
  EXPECT_FALSE(QFileInfo::exists(Chemin("essai.sim")));
}

}  // namespace
}  // namespace korv::ui::test
