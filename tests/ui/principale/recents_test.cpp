// Recent projects: the last eight opened or saved, offered on the Ouvrir
// button; a missing one is said so and taken out.
#include <gmock/gmock.h>

#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "ui/dialogues_test.h"
#include "ui/principale/projets_recents.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;

// Opens, saves and picks projects in the main window, then reads the recent list and its menu
// back. Liste and the tests build a new TProjetsRecents each time and still see what the window
// recorded, so the list lives outside these objects. A project goes to the head when it is opened
// or saved; one that is refused stays out, and one that has vanished is taken out when picked.
class Recents : public FenetreTest {
 protected:
  QStringList Liste() const { return TProjetsRecents().Liste(); }
  QString Absolu(const std::string& nom) const { return QFileInfo(Chemin(nom)).absoluteFilePath(); }
  // The menu's entries as the user sees them when it opens.
  QStringList Menu() {
    // The entries are refreshed on this signal, so it is sent by hand instead of opening the menu.
    emit fenetre.PMRecents->aboutToShow();
    QStringList entrees;
    for (QAction* a : fenetre.PMRecents->actions())
      entrees << (a->isSeparator() ? QStringLiteral("|")
                                   : a->text() + (a->isEnabled() ? "" : " (grisé)"));
    return entrees;
  }
};

TEST_F(Recents, OuvrirEtEnregistrerMettentLeProjetEnTete) {
  EXPECT_TRUE(Liste().isEmpty());
  EXPECT_EQ(Menu(), QStringList({"(aucun projet récent) (grisé)", "|", "Vider la liste (grisé)"}));
  ProjetNomme("a.prj");
  EXPECT_EQ(Liste(), QStringList{Absolu("a.prj")});
  fenetre.NomProjet = Chemin("b.prj");
  // Without the mark Save writes nothing for a named project.
  fenetre.ASauver = true;
  fenetre.MIEnregClick();
  EXPECT_EQ(Liste(), QStringList({Absolu("b.prj"), Absolu("a.prj")}));
  fenetre.OuvreProjet(Chemin("a.prj"));
  EXPECT_EQ(Liste(), QStringList({Absolu("a.prj"), Absolu("b.prj")}));
  // The ampersand makes the digit the entry's keyboard mnemonic.
  EXPECT_EQ(Menu(), QStringList({"&1  " + Absolu("a.prj"), "&2  " + Absolu("b.prj"), "|",
                                 "Vider la liste"}));
}

TEST_F(Recents, LaListeGardeLesHuitDerniersSansDoublon) {
  TProjetsRecents recents;
  for (int i = 1; i <= 10; ++i) recents.Ajoute(Chemin("p" + std::to_string(i) + ".prj"));
  // Ten additions leave p10 down to p3; p9 then moves from second place to the head and nothing
  // drops out.
  recents.Ajoute(Chemin("p9.prj"));
  QStringList attendu;
  attendu << Absolu("p9.prj") << Absolu("p10.prj");
  for (int i = 8; i >= 3; --i) attendu << Absolu("p" + std::to_string(i) + ".prj");
  EXPECT_EQ(Liste(), attendu);
  // Eight projects, the separator and the entry that clears the list.
  EXPECT_EQ(Menu().size(), 8 + 2);
  fenetre.PMRecents->actions().last()->trigger();  // Vider la liste
  EXPECT_TRUE(Liste().isEmpty());
}

TEST_F(Recents, UnProjetChoisiDansLeMenuSOuvreCommeParOuvrir) {
  ProjetNomme("a.prj");
  fenetre.VideProjet();
  fenetre.ASauver = true;
  dialogues.reponses = {false, false};  // asked again, as Open asks
  emit fenetre.PMRecents->aboutToShow();
  fenetre.PMRecents->actions().first()->trigger();
  EXPECT_EQ(fenetre.NomProjet, Chemin("a.prj"));
  EXPECT_EQ(Sources(), QStringList{Chemin("main.asm")});
  EXPECT_FALSE(fenetre.ASauver);
  EXPECT_THAT(dialogues.appels, ElementsAre("question : Enregistrer le projet ?",
                                            "question : Enregistrer le projet ?"));
  auto* bouton = qobject_cast<QToolButton*>(fenetre.ToolBar1->widgetForAction(fenetre.TBOuvrir));
  ASSERT_NE(bouton, nullptr);
  // In this mode the button itself still runs Open and only its arrow shows the menu.
  EXPECT_EQ(bouton->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(fenetre.TBOuvrir->menu(), fenetre.PMRecents);
}

TEST_F(Recents, UnProjetDisparuEstSignaleEtRetire) {
  ProjetNomme("a.prj");
  // The list takes a path without checking that it exists; the check comes when the project is
  // picked.
  TProjetsRecents().Ajoute(Chemin("disparu.prj"));
  dossier.Ecrit("dossier.prj/x", "");  // a folder is no project either
  TProjetsRecents().Ajoute(Chemin("dossier.prj"));
  fenetre.ASauver = false;
  const std::vector<std::string> statut = Statut();
  fenetre.OuvreRecent(Absolu("disparu.prj"));
  fenetre.OuvreRecent(Absolu("dossier.prj"));
  EXPECT_THAT(dialogues.appels,
              ElementsAre("message : Le projet " + Absolu("disparu.prj").toStdString() +
                              " n'existe plus : il est retiré de la liste des projets récents.",
                          "message : Le projet " + Absolu("dossier.prj").toStdString() +
                              " n'existe plus : il est retiré de la liste des projets récents."));
  EXPECT_EQ(Liste(), QStringList{Absolu("a.prj")});
  // A failed pick leaves the open project as it was, name and status.
  EXPECT_EQ(Statut(), statut);
  EXPECT_EQ(fenetre.NomProjet, Chemin("a.prj"));
}

TEST_F(Recents, UnFichierRefuseNEntrePasDansLaListe) {
  dossier.Ecrit("faux.prj", "[Produit]\r\nProduit=Tableur\r\n");
  fenetre.OuvreProjet(Chemin("faux.prj"));
  // The product is checked before the project is recorded.
  EXPECT_TRUE(Liste().isEmpty());
  EXPECT_THAT(dialogues.appels,
              ElementsAre("message : faux.prj n'est pas un projet pour l'assembleur"));
}

}  // namespace
}  // namespace korv::ui::test
