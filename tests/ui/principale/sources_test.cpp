// The source list, its menu and dropped files; the destination and path fields.
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "ui/dialogues_test.h"
#include "ui/principale/liste_sources.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;

// Adds and removes sources by menu, by direct call and by dropped files, and checks what follows
// in the destination field, the source path, ASauver and the status bar. The first source names
// the destination, while a later one only adds its folder to the path if it is not found there.
// ASauver and the status bar are separate: adding by menu or drop and removing update both, but
// choosing a destination or typing a path sets only ASauver until MetAJourStatut is called. The
// last tests check the file dialogs' descriptions.
TEST_F(FenetreTest, AjouterUneSourceRemplitLaDestinationEtLeChemin) {
  // One name for each of the two dialogs opened below.
  dialogues.fichiers = {"C:\\dev\\main.asm", "C:\\dev\\util.asm"};
  fenetre.MIAjoutSrc->trigger();
  EXPECT_EQ(fenetre.EditComp->text(), "C:\\dev\\main.bin");
  EXPECT_EQ(fenetre.EditSrcPath->text(), "C:\\dev\\");
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));

  fenetre.MiAjoutSrcClick();
  EXPECT_EQ(Sources(), QStringList({"C:\\dev\\main.asm", "C:\\dev\\util.asm"}));
  // Already filled, so the second source does not change it.
  EXPECT_EQ(fenetre.EditComp->text(), "C:\\dev\\main.bin");
  EXPECT_EQ(fenetre.EditSrcPath->text(), "C:\\dev\\");
  ASSERT_EQ(dialogues.dialoguesFichier.size(), 2u);
  EXPECT_EQ(dialogues.dialoguesFichier[0].Titre, "Ajouter un fichier source");
  EXPECT_TRUE(dialogues.dialoguesFichier[0].Ouverture);
}

// The source path before, the source added, and the source path expected after.
struct CasChemin {
  const char* avant;
  const char* source;
  const char* apres;
};

class CheminSources : public FenetreTest, public ::testing::WithParamInterface<CasChemin> {};

TEST_P(CheminSources, LeDossierDeLaSourceSAjouteSIlNYEstPas) {
  fenetre.EditSrcPath->setText(GetParam().avant);
  fenetre.AjouteSource(GetParam().source);
  EXPECT_EQ(fenetre.EditSrcPath->text().toStdString(), GetParam().apres);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CheminSources,
    ::testing::Values(CasChemin{"", "/home/k/main.asm", "/home/k/"},
                      CasChemin{"/lib/", "/home/k/main.asm", "/lib/;/home/k/"},
                      CasChemin{"C:\\dev\\old\\", "C:\\dev\\main.asm", "C:\\dev\\old\\"},
                      CasChemin{"C:\\DEV\\", "C:\\dev\\main.asm", "C:\\DEV\\;C:\\dev\\"},
                      CasChemin{"/a/;/b/", "/b/x.asm", "/a/;/b/"}));

TEST_F(FenetreTest, UneSourceSansExtensionDonneUneDestinationEnBin) {
  // The destination comes from replacing the extension; with none, .bin is appended.
  fenetre.AjouteSource("/k/prog");
  EXPECT_EQ(fenetre.EditComp->text(), "/k/prog.bin");
}

TEST_F(FenetreTest, UneSourceDejaPresenteEstAjouteeUneSecondeFois) {
  fenetre.AjouteSource("/k/main.asm");
  fenetre.AjouteSource("/k/main.asm");
  EXPECT_EQ(Sources(), QStringList({"/k/main.asm", "/k/main.asm"}));
}

TEST_F(FenetreTest, AjouterPuisAnnulerNeChangeRien) {
  // An empty name is a cancelled dialog.
  dialogues.fichiers = {""};
  fenetre.MiAjoutSrcClick();
  EXPECT_TRUE(Sources().isEmpty());
  EXPECT_FALSE(fenetre.ASauver);
}

TEST_F(FenetreTest, SupprimerSansSelectionNeChangeRien) {
  fenetre.AjouteSource("/k/main.asm");
  fenetre.ASauver = false;
  // Setting ASauver by hand does not touch the status bar, so it is refreshed here before the
  // check.
  fenetre.MetAJourStatut();
  fenetre.LBSrc->clearSelection();
  fenetre.MiSupprSrc->trigger();
  EXPECT_EQ(Sources().size(), 1);
  EXPECT_FALSE(fenetre.ASauver);
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "", "Erreurs : 0"));
}

TEST_F(FenetreTest, SupprimerRetireLaSourceChoisie) {
  for (const char* s : {"/k/a.asm", "/k/b.asm", "/k/c.asm"}) fenetre.AjouteSource(s);
  fenetre.ASauver = false;
  // Rows count from 0, so this is /k/b.asm; setCurrentRow also selects it.
  fenetre.LBSrc->setCurrentRow(1);
  fenetre.MiSupprSrcClick();
  EXPECT_EQ(Sources(), QStringList({"/k/a.asm", "/k/c.asm"}));
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));
}

TEST_F(FenetreTest, ToutSupprimerVideLaListe) {
  fenetre.AjouteSource("/k/a.asm");
  fenetre.AjouteSource("/k/b.asm");
  fenetre.ASauver = false;
  fenetre.MiSupprTout->trigger();
  EXPECT_TRUE(Sources().isEmpty());
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));
}

TEST_F(FenetreTest, LeMenuDeLaListeDesSources) {
  QStringList textes;
  for (QAction* a : fenetre.PMSource->actions()) textes << a->text();
  EXPECT_EQ(textes, QStringList({"Ajouter source", "Supprimer source", "Tout supprimer"}));
  // With this policy Qt only sends a signal on a right click, and the window has to open PMSource
  // itself.
  EXPECT_EQ(fenetre.LBSrc->contextMenuPolicy(), Qt::CustomContextMenu);
}

// Drops the given files on the source list; true when the drop was taken.
bool Depose(TListeSources& liste, const QList<QUrl>& urls) {
  // The events below keep only a pointer to this object, so it must outlive both.
  QMimeData donnees;
  donnees.setUrls(urls);
  const QPoint point = liste.viewport()->rect().center();
  // A list view takes drags on its viewport, not on itself. As in a real drag, the drop follows
  // only if the enter was accepted.
  QDragEnterEvent entree(point, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(liste.viewport(), &entree);
  if (!entree.isAccepted()) return false;
  QDropEvent depot(point, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(liste.viewport(), &depot);
  return depot.isAccepted();
}

TEST_F(FenetreTest, LesFichiersAsmDeposesSontAjoutesCommeSources) {
  fenetre.show();
  // One .asm file is enough for the drop to be taken; files of other types are skipped, and the
  // extension matches in either case.
  const bool pris =
      Depose(*fenetre.LBSrc, {QUrl::fromLocalFile("/k/a.asm"), QUrl::fromLocalFile("/k/notes.txt"),
                              QUrl::fromLocalFile("/m/B.ASM")});
  EXPECT_TRUE(pris);
  EXPECT_EQ(Sources(), QStringList({"/k/a.asm", "/m/B.ASM"}));
  EXPECT_EQ(fenetre.EditComp->text(), "/k/a.bin");
  EXPECT_EQ(fenetre.EditSrcPath->text(), "/k/;/m/");
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));
}

TEST_F(FenetreTest, UnDepotSansFichierAsmEstRefuse) {
  fenetre.show();
  EXPECT_FALSE(Depose(*fenetre.LBSrc, {QUrl::fromLocalFile("/k/notes.txt")}));
  EXPECT_TRUE(Sources().isEmpty());
  EXPECT_FALSE(fenetre.ASauver);
}

TEST_F(FenetreTest, LaDestinationChoisieMarqueLeProjetSansRafraichir) {
  dialogues.fichiers = {"/k/sortie.bin"};
  // A simulated click, so that the button's connection is tested along with the handler.
  QTest::mouseClick(fenetre.SBSave, Qt::LeftButton);
  EXPECT_EQ(fenetre.EditComp->text(), "/k/sortie.bin");
  EXPECT_TRUE(fenetre.ASauver);
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "", "Erreurs : 0"));
  ASSERT_EQ(dialogues.dialoguesFichier.size(), 1u);
  EXPECT_EQ(dialogues.dialoguesFichier[0].Titre, "Enregistrement d'un fichier binaire");
  EXPECT_TRUE(dialogues.dialoguesFichier[0].ConfirmeEcrasement);
}

TEST_F(FenetreTest, LaDestinationAnnuleeNeChangeRien) {
  dialogues.fichiers = {""};
  fenetre.SBSaveClick();
  EXPECT_TRUE(fenetre.EditComp->text().isEmpty());
  EXPECT_FALSE(fenetre.ASauver);
}

TEST_F(FenetreTest, UnCheminTapeMarqueLeProjetSansRafraichir) {
  for (QLineEdit* champ : {fenetre.EditSrcPath, fenetre.EditIncPath}) {
    // Reset in each round, or the first field's mark would hide a failure of the second.
    fenetre.ASauver = false;
    QTest::keyClicks(champ, "/inc");
    EXPECT_TRUE(fenetre.ASauver);
  }
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "", "Erreurs : 0"));
  fenetre.MetAJourStatut();
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));
}

TEST(DialoguesFichiers, LesQuatreDialoguesDeFichiers) {
  struct {
    // A reference: the table reads the program's own descriptions.
    const TDescDialogue& d;
    const char* titre;
    const char* ext;
    bool ouverture, confirme;
    QStringList filtres;
  } cas[] = {
      {OpenDialog1,
       "Ajouter un fichier source",
       "asm",
       true,
       false,
       {"Fichiers assembleur (*.asm)", "Tous les fichiers (*.*)"}},
      {SaveDialog1,
       "Enregistrement d'un fichier binaire",
       "bin",
       false,
       true,
       {"Fichier binaire (*.bin)"}},
      {SaveDialog2,
       "Enregistrement d'un fichier de projet",
       "prj",
       false,
       false,
       {"Fichier projet assembleur (*.prj)", "Tous les fichiers (*.*)"}},
      {OpenDialog2,
       "Ouverture d'un fichier de projet",
       "prj",
       true,
       false,
       {"Fichier projet assembleur (*.prj)", "Tous les fichiers (*.*)"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.titre);
    EXPECT_EQ(c.d.Titre, QString::fromUtf8(c.titre));
    EXPECT_EQ(c.d.ExtDefaut, c.ext);
    EXPECT_EQ(c.d.Ouverture, c.ouverture);
    EXPECT_EQ(c.d.ConfirmeEcrasement, c.confirme);
    // The filters are held as one string, split by FiltresQt into the list that Qt takes.
    EXPECT_EQ(FiltresQt(c.d.Filtre), c.filtres);
  }
}

TEST(DialoguesFichiers, UnLibelleSansMotifLeRecoitEntreParentheses) {
  // Labels and patterns alternate between bars: four parts give two filters, and Binaires with
  // *.bin becomes Binaires (*.bin).
  EXPECT_EQ(FiltresQt("Binaires|*.bin|Tout|*"), QStringList({"Binaires (*.bin)", "Tout (*)"}));
}

}  // namespace
}  // namespace korv::ui::test
