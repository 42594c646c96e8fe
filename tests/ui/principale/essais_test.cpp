// The project's test files run from the window: each result in the message
// list (a failure red, counted apart from the assembly's errors), the
// double-click to the case's line, and a case opened in the simulation
// window at its start.
#include <gmock/gmock.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>

#include "ui/commun/commandes_simulation.h"
#include "ui/commun/liste_messages.h"
#include "ui/dialogues_test.h"
#include "ui/simulation/fenetre_simulation.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* Source =
    "\tORG\t100H\n"
    "DEBUT\tLXI\tSP,0F000H\n"
    "\tHLT\n"
    "DOUBLE\tADD\tA\n"
    "\tRET\n";

// The first case passes (ADD 4 and RET 10 states), the second expects a
// wrong value.
constexpr const char* Essais =
    "; essais de DOUBLE\n"          // 1
    "[Double de 5]\n"               // 2
    "Appel = DOUBLE\n"              // 3
    "Registres = A=5 SP=0F000H\n"   // 4
    "Attendu = A=10\n"              // 5
    "[Double faux]\n"               // 6
    "Appel = DOUBLE\n"              // 7
    "Registres = A=7 SP=0E000H\n"   // 8
    "Memoire = 0C000H: 12H\n"       // 9
    "Attendu = A=15\n";             // 10

class EssaisFenetre : public FenetreTest {
 protected:
  void SetUp() override {
    dossier.Ecrit("main.asm", Source);
    dossier.Ecrit("double.essais", Essais);
    fenetre.AjouteSource(Chemin("main.asm"));
    fenetre.NomProjet = Chemin("p.prj");
    fenetre.SauveProjet();
  }
  void TearDown() override {
    if (TFenetreSimulation* sim = fenetre.Simulation()) {
      sim->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (TFenetreSource* f : fenetre.SourcesOuvertes->Fenetres()) f->Abandonne();
    FenetreTest::TearDown();
  }
  // The entries from the first result on: text, red or not, line named.
  struct Entree {
    std::string texte;
    bool rouge;
    int ligne;
    bool operator==(const Entree&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Entree& e) {
      return o << (e.rouge ? "rouge " : "noir ") << e.ligne << " " << e.texte;
    }
  };
  std::vector<Entree> Resultats() const {
    std::vector<Entree> v;
    bool apres = false;
    for (int i = 0; i < fenetre.LBMsg->count(); ++i) {
      const QListWidgetItem* e = fenetre.LBMsg->item(i);
      apres = apres || e->data(RoleEssai).isValid() || e->text().startsWith(QStringLiteral("Fichier "));
      if (apres)
        v.push_back({e->text().toStdString(), e->foreground().color() == CouleurErreur, e->data(RoleLigne).toInt()});
    }
    return v;
  }
  int Rang(const std::string& debut) const {
    for (int i = 0; i < fenetre.LBMsg->count(); ++i)
      if (fenetre.LBMsg->item(i)->text().startsWith(QString::fromStdString(debut))) return i;
    return -1;
  }
  bool Attend(TFenetreSimulation& sim) {
    QElapsedTimer t;
    t.start();
    while (sim.EnCours() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return !sim.EnCours();
  }
};

TEST_F(EssaisFenetre, ChaqueResultatVaDansLaListeEtLesEchecsSontComptesAPart) {
  fenetre.ActEssais->trigger();
  EXPECT_THAT(Resultats(), ElementsAre(Entree{"OK  Double de 5 (14 états T)", false, 2},
                                       Entree{"ÉCHEC Double faux : A attendu 0FH (15), obtenu 0EH (14)", true, 6},
                                       Entree{"1 réussis, 1 échoués", false, 0}));
  // Not assembly errors: the count of the run stays, the tests' is apart.
  EXPECT_EQ(fenetre.Contexte().CptErr, 0);
  EXPECT_THAT(Statut(), ElementsAre("p.prj", "", "Erreurs : 0"));
  EXPECT_EQ(fenetre.LBMsg->count(), static_cast<int>(fenetre.Contexte().Messages.size()));
  EXPECT_EQ(fenetre.ActEssais->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(EssaisFenetre, CtrlF9DUneFenetreSourceLanceLesEssais) {
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ActEssais->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
  f->ActEssais->trigger();
  EXPECT_NE(Rang("1 réussis, 1 échoués"), -1);
}

// The settings name the files to run (relative to the project's folder);
// a case that cannot be understood is red with its line, no case of it run.
TEST_F(EssaisFenetre, LesReglagesNommentLesFichiersEtUnCasIllisibleDitSaLigne) {
  dossier.Ecrit("autre.essais", "[Jamais lu]\nAppel = DOUBLE\n");
  dossier.Ecrit("essais/faux.essais", "[X]\nAppel = DOUBLE\nAttendus = A=1\n");
  dossier.Ecrit("p.sim", "[Essais]\nessais/faux.essais\ndouble.essais\n");
  fenetre.ActEssais->trigger();
  const auto resultats = Resultats();
  ASSERT_EQ(resultats.size(), 4u);
  EXPECT_EQ(resultats[0], (Entree{"Fichier faux.essais, ligne 3 : clé inconnue : « attendus »", true, 3}));
  EXPECT_EQ(resultats[3], (Entree{"1 réussis, 1 échoués", false, 0}));
  const int rang = Rang("Fichier faux.essais");
  EXPECT_FALSE(fenetre.LBMsg->item(rang)->data(RoleEssai).isValid());
  DoubleClic(*fenetre.LBMsg, rang);
  TFenetreSource* f = fenetre.SourcesOuvertes->Fenetre(Chemin("essais/faux.essais"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Editeur->LigneCourante(), 3);
}

TEST_F(EssaisFenetre, UnProjetEnErreurNeLanceAucunCas) {
  dossier.Ecrit("main.asm", std::string(Source) + "\tFOO\n");
  fenetre.ActEssais->trigger();
  EXPECT_GT(fenetre.Contexte().CptErr, 0);
  EXPECT_TRUE(Resultats().empty());
  EXPECT_EQ(Rang("0 réussis"), -1);
}

TEST_F(EssaisFenetre, UnDoubleClicSurUnEchecOuvreLeFichierDEssaisASonCas) {
  fenetre.show();
  fenetre.ActEssais->trigger();
  DoubleClic(*fenetre.LBMsg, Rang("ÉCHEC"));
  TFenetreSource* f = fenetre.SourcesOuvertes->Fenetre(Chemin("double.essais"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->Editeur->LigneCourante(), 6);
}

// The failing case in the simulation window: at its start, its registers
// and memory set; it runs to the routine's return, and Redémarrer sets it
// up again.
TEST_F(EssaisFenetre, UnCasEchoueSOuvreDansLaSimulationASonDebut) {
  fenetre.ActEssais->trigger();
  fenetre.LBMsg->setCurrentRow(Rang("OK"));
  emit fenetre.LBMsg->Menu->aboutToShow();
  EXPECT_TRUE(fenetre.ActDeboguerCas->isEnabled());
  fenetre.LBMsg->setCurrentRow(Rang("1 réussis"));
  emit fenetre.LBMsg->Menu->aboutToShow();
  EXPECT_FALSE(fenetre.ActDeboguerCas->isEnabled());
  EXPECT_TRUE(fenetre.LBMsg->Menu->actions().contains(fenetre.ActDeboguerCas));

  fenetre.LBMsg->setCurrentRow(Rang("ÉCHEC"));
  emit fenetre.LBMsg->Menu->aboutToShow();
  fenetre.ActDeboguerCas->trigger();
  ASSERT_NE(fenetre.Simulation(), nullptr);
  TFenetreSimulation& sim = *fenetre.Simulation();
  auto verifieDebut = [&] {
    const TSession& s = sim.Debogueur().Session();
    EXPECT_EQ(s.Cpu.Reg.PC, 0x0104);  // DOUBLE
    EXPECT_EQ(s.Cpu.Reg[RegA], 7);
    EXPECT_EQ(s.Cpu.Reg.SP, 0xDFFE);
    EXPECT_EQ(s.Machine.Memoire[0xC000], 0x12);
    EXPECT_EQ(sim.Etat().Reg[RegA], 7) << "le volet des registres montre le cas";
    EXPECT_THAT(sim.Statut().toStdString(), HasSubstr("Cas « Double faux » : arrêté à son début (0104H)"));
  };
  verifieDebut();
  ASSERT_TRUE(sim.Essai().has_value());
  EXPECT_EQ(sim.Essai()->Nom, "Double faux");

  sim.Commande(CommandeSimulation::Simuler);
  ASSERT_TRUE(Attend(sim));
  // Stopped where the routine returns, A doubled.
  EXPECT_EQ(sim.Debogueur().Session().Cpu.Reg[RegA], 14);
  EXPECT_EQ(sim.Debogueur().Session().Cpu.Reg.SP, 0xE000);
  EXPECT_EQ(sim.Statut().toStdString(), "Fin du cas « Double faux » : retour de la routine (0FFFFH)");
  sim.Commande(CommandeSimulation::Redemarrer);
  verifieDebut();
}

// A case of an older program is not opened on a newer one.
TEST_F(EssaisFenetre, UnCasDUnProgrammeRemplaceNeSOuvrePas) {
  fenetre.ActEssais->trigger();
  fenetre.LBMsg->setCurrentRow(Rang("ÉCHEC"));
  dossier.Ecrit("main.asm", std::string("\tNOP\n") + Source);
  fenetre.MISimulerClick();
  ASSERT_NE(fenetre.Simulation(), nullptr);
  EXPECT_FALSE(fenetre.DebogueCas(fenetre.LBMsg->item(Rang("ÉCHEC"))));
  EXPECT_THAT(dialogues.appels, ElementsAre(HasSubstr("relancez-les (Ctrl+F9)")));
  EXPECT_FALSE(fenetre.Simulation()->Essai().has_value());
}

}  // namespace
}  // namespace korv::ui::test
