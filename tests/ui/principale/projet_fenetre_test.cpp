// New, Open, Save, Save as, the closing query and the status bar.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "ui/dialogues_test.h"
#include "socle/contexte.h"
#include "ui/commun/liste_messages.h"
#include "ui/principale/liste_sources.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;

// Drives one main window through its toolbar actions and click handlers and checks what New, Open,
// Save and closing do to it. A test queues the answers to questions in dialogues.reponses and the
// names for file dialogs in dialogues.fichiers, then acts, then compares dialogues.appels, the
// ordered log of what was asked or shown. The state watched is NomProjet, ASauver, the fields, the
// status bar and the files under dossier. The text below is a project that turns on two options,
// the listing and the hex output.
constexpr const char* ContenuPrj =
    "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\n/src/main.asm\r\n/src/util.asm\r\n"
    "[Binaire]\r\n/src/main.bin\r\n[Options]\r\nGenereList=1\r\nGenereKorv=0\r\n"
    "GenereSymEmu=0\r\nEnregMsg=0\r\nSyntaxeKorv=0\r\nGenereEprom=0\r\nGenereHex=1\r\n"
    "[Chemins]\r\nSources=/src/\r\nInclus=/inc/\r\n";

TEST_F(FenetreTest, AuDepartLaFenetreEstVideEtSansNom) {
  EXPECT_EQ(fenetre.windowTitle(), "Macro-assembleur 8085 pour Korvel - Version 1.1");
  EXPECT_EQ(fenetre.size(), QSize(837, 594));
  EXPECT_EQ(fenetre.minimumSize(), fenetre.maximumSize());
  // Three fields in order: the project's file name, the modified mark, the error count.
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "", "Erreurs : 0"));
  EXPECT_FALSE(fenetre.ASauver);
  EXPECT_TRUE(fenetre.NomProjet.isEmpty());
  EXPECT_EQ(OptionsDe(fenetre.Contexte()), OptionsAsm{});
}

TEST_F(FenetreTest, LaBarreDOutilsPorteNeufBoutonsEnQuatreGroupes) {
  QStringList legendes;
  // Separators are written as a bar, so one string checks both the order and the grouping: two
  // separators part the nine buttons into four, three and two.
  for (QAction* a : fenetre.ToolBar1->actions())
    legendes << (a->isSeparator() ? QStringLiteral("|") : a->text());
  EXPECT_EQ(legendes.join(QLatin1Char(',')),
            "Nouveau,Ouvrir,Enregistrer,Enreg. sous,|,Assembler,Simuler,Propriétés,|,A propos,Quitter");
  EXPECT_EQ(fenetre.ToolBar1->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  for (QAction* a : fenetre.ToolBar1->actions()) {
    if (a->isSeparator()) continue;
    EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    EXPECT_GE(fenetre.ToolBar1->widgetForAction(a)->minimumWidth(), 64);
  }
  EXPECT_EQ(fenetre.TBNouv->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(fenetre.TBOuvrir->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(fenetre.TBEnreg->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(fenetre.TBAsm->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(fenetre.TBSim->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(FenetreTest, LesRaccourcisLancentLesCommandes) {
  fenetre.show();
  fenetre.activateWindow();
  QCoreApplication::processEvents();
  // Qt runs a shortcut only in the active window, so without focus the keys below would do nothing
  // and the failure would look like a wrong shortcut.
  ASSERT_TRUE(fenetre.isActiveWindow());
  fenetre.ASauver = true;
  // One no for each key. A no to Save leaves the project modified, and New marks the emptied
  // project modified, so each later key finds something to ask about.
  dialogues.reponses = {false, false, false};
  // An empty name stands for a cancelled file dialog; it ends Open before its second question.
  dialogues.fichiers = {""};
  QTest::keyClick(&fenetre, Qt::Key_S, Qt::ControlModifier);  // unnamed: offers to save
  QTest::keyClick(&fenetre, Qt::Key_N, Qt::ControlModifier);  // offers to save, then empties
  QTest::keyClick(&fenetre, Qt::Key_O, Qt::ControlModifier);  // offers to save, then the dialog
  EXPECT_THAT(dialogues.appels, ElementsAre("question : Enregistrer le projet ?",
                                            "question : Enregistrer le projet ?",
                                            "question : Enregistrer le projet ?",
                                            "fichier : Ouverture d'un fichier de projet"));
}

TEST_F(FenetreTest, AProposDonneLeNomEtLaVersion) {
  fenetre.TBInfo->trigger();
  EXPECT_THAT(dialogues.appels, ElementsAre("information : Assembleur Korvel\nVersion 1.1"));
}

TEST_F(FenetreTest, NouveauSurUnProjetModifieJamaisEnregistreProposeDeLEnregistrer) {
  // Adding a source also fills EditComp and EditSrcPath and marks the project modified, which is
  // what makes New ask.
  fenetre.AjouteSource(Chemin("main.asm"));
  fenetre.EditIncPath->setText("/inclus/");
  fenetre.Contexte().GenHex = true;
  fenetre.MessageAjoute(korv::test::Message("ancien message", false));
  fenetre.Contexte().CptErr = 3;
  dialogues.reponses = {true};
  dialogues.fichiers = {Chemin("sauve.prj")};

  fenetre.TBNouv->trigger();

  EXPECT_THAT(dialogues.appels, ElementsAre("question : Enregistrer le projet ?",
                                            "fichier : Enregistrement d'un fichier de projet"));
  // The file holds the hex option although the window's options are back to their defaults: the
  // save comes before the emptying.
  EXPECT_NE(Octets(dossier / "sauve.prj").find("GenereHex=1\r\n"), std::string::npos);
  // New leaves the project marked as modified, even just after a save.
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));
  EXPECT_TRUE(Sources().isEmpty());
  EXPECT_EQ(fenetre.LBMsg->count(), 0);
  EXPECT_TRUE(fenetre.Contexte().Messages.empty());
  EXPECT_TRUE(fenetre.EditComp->text().isEmpty());
  EXPECT_TRUE(fenetre.EditSrcPath->text().isEmpty());
  // The include path outlives New, while the destination and the source path are cleared.
  EXPECT_EQ(fenetre.EditIncPath->text(), "/inclus/");
  EXPECT_EQ(OptionsDe(fenetre.Contexte()), OptionsAsm{});
}

TEST_F(FenetreTest, NouveauSurUnProjetNonModifieNeDemandeRien) {
  fenetre.TBNouv->trigger();
  EXPECT_TRUE(dialogues.appels.empty());
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));
}

TEST_F(FenetreTest, OuvrirApresUnNonReposeLaQuestionPuisChargeLeProjet) {
  dossier.Ecrit("p.prj", ContenuPrj);
  fenetre.AjouteSource(Chemin("main.asm"));
  fenetre.Contexte().CptErr = 5;
  // Two answers, as Open asks once before the file dialog and again once a name is chosen.
  dialogues.reponses = {false, false};
  dialogues.fichiers = {Chemin("p.prj")};

  fenetre.TBOuvrir->trigger();

  EXPECT_THAT(dialogues.appels, ElementsAre("question : Enregistrer le projet ?",
                                            "fichier : Ouverture d'un fichier de projet",
                                            "question : Enregistrer le projet ?"));
  EXPECT_EQ(Sources(), QStringList({"/src/main.asm", "/src/util.asm"}));
  EXPECT_EQ(fenetre.EditComp->text(), "/src/main.bin");
  EXPECT_EQ(fenetre.EditSrcPath->text(), "/src/");
  EXPECT_EQ(fenetre.EditIncPath->text(), "/inc/");
  OptionsAsm attendues;
  // The file sets GenereList and GenereHex to 1 and the other five options to 0.
  attendues.GenListing = attendues.GenHex = true;
  EXPECT_EQ(OptionsDe(fenetre.Contexte()), attendues);
  EXPECT_EQ(fenetre.NomProjet, Chemin("p.prj"));
  EXPECT_FALSE(fenetre.ASauver);
  EXPECT_THAT(Statut(), ElementsAre("p.prj", "", "Erreurs : 0"));
}

TEST_F(FenetreTest, OuvrirPuisAnnulerLeDialogueNeChangeRien) {
  fenetre.AjouteSource(Chemin("main.asm"));
  dialogues.reponses = {false};
  dialogues.fichiers = {""};
  fenetre.MIOuvrirClick();
  EXPECT_EQ(Sources(), QStringList({Chemin("main.asm")}));
  EXPECT_TRUE(fenetre.ASauver);
}

TEST_F(FenetreTest, OuvrirUnFichierQuiNEstPasUnProjetLaisseUnProjetVideSansNom) {
  const std::string contenu = "[Produit]\r\nProduit=Desassembleur\r\n[Sources]\r\n/x.asm\r\n";
  dossier.Ecrit("autre.prj", contenu);
  dialogues.fichiers = {Chemin("autre.prj")};

  fenetre.MIOuvrirClick();

  EXPECT_THAT(dialogues.appels,
              ElementsAre("fichier : Ouverture d'un fichier de projet",
                          "message : autre.prj n'est pas un projet pour l'assembleur"));
  EXPECT_TRUE(fenetre.NomProjet.isEmpty());
  EXPECT_TRUE(Sources().isEmpty());
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "", "Erreurs : 0"));
  // With no name and no change, Save does nothing. Had the refused file's name been kept, a save
  // could write over it.
  fenetre.MIEnregClick();
  EXPECT_EQ(Octets(dossier / "autre.prj"), contenu);
}

TEST_F(FenetreTest, UnProjetIllisibleEstSignaleEtPerdSonNom) {
  fenetre.OuvreProjet(Chemin("absent.prj"));
  ASSERT_EQ(dialogues.appels.size(), 1u);
  // rfind with position 0 looks only at the start, so this tests a prefix and leaves the rest of
  // the message free. The slash binds tighter than the plus: the path is built first, then
  // appended.
  EXPECT_EQ(dialogues.appels[0].rfind(
                "erreur : Impossible de lire le fichier " + dossier / "absent.prj", 0),
            0u)
      << dialogues.appels[0];
  EXPECT_TRUE(fenetre.NomProjet.isEmpty());
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "", "Erreurs : 0"));
}

TEST_F(FenetreTest, UnProjetSansCheminsGardeLeCheminDesInclusPrecedent) {
  // No section for the paths: loading then clears the source path but keeps the include path, as
  // New does.
  dossier.Ecrit("p.prj", "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\n/a.asm\r\n");
  fenetre.EditIncPath->setText("/inclus/");
  fenetre.EditSrcPath->setText("/sources/");
  fenetre.ASauver = false;
  fenetre.OuvreProjet(Chemin("p.prj"));
  EXPECT_EQ(fenetre.EditIncPath->text(), "/inclus/");
  EXPECT_TRUE(fenetre.EditSrcPath->text().isEmpty());
  EXPECT_FALSE(fenetre.ASauver);
}

TEST_F(FenetreTest, EnregistrerUnProjetNommeSansChangementNEcritRien) {
  ProjetNomme("p.prj");
  // Replaces the saved file behind the window's back; any write by Save would remove this text.
  dossier.Ecrit("p.prj", "inchangé");
  fenetre.TBEnreg->trigger();
  EXPECT_EQ(Octets(dossier / "p.prj"), "inchangé");
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(FenetreTest, EnregistrerUnProjetNommeModifieLEcrit) {
  ProjetNomme("p.prj");
  fenetre.EditComp->setText(QString::fromUtf8("/dév/prog.bin"));
  fenetre.ASauver = true;
  fenetre.MIEnregClick();
  // The project file is not UTF-8: é is stored as the single byte E9, as in Latin-1. The escape
  // ends at v, which is no hex digit.
  EXPECT_NE(Octets(dossier / "p.prj").find("[Binaire]\r\n/d\xE9v/prog.bin\r\n"), std::string::npos);
  EXPECT_THAT(Statut(), ElementsAre("p.prj", "", "Erreurs : 0"));
}

TEST_F(FenetreTest, EnregistrerSousEcritSousLeNouveauNomMemeSansChangement) {
  ProjetNomme("p.prj");
  dialogues.fichiers = {Chemin("q.prj")};
  fenetre.TBEnregSous->trigger();
  // A named project is written by Save as even when unmodified, and with the same content whatever
  // its name.
  EXPECT_EQ(Octets(dossier / "q.prj"), Octets(dossier / "p.prj"));
  EXPECT_EQ(fenetre.NomProjet, Chemin("q.prj"));
  EXPECT_THAT(Statut(), ElementsAre("q.prj", "", "Erreurs : 0"));
  EXPECT_EQ(dialogues.dialoguesFichier.at(0).ExtDefaut, "prj");
}

TEST_F(FenetreTest, EnregistrerUnProjetJamaisEnregistreSansChangementNeFaitRien) {
  fenetre.MIEnregClick();
  fenetre.MIEnregSousClick();
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(FenetreTest, EnregistrerSousSansNomNeFaitQueProposerLaSauvegarde) {
  fenetre.AjouteSource(Chemin("main.asm"));
  // Without a project name Save as starts with the same question as Save, and a no ends it there,
  // so no file name is queued.
  dialogues.reponses = {false};
  fenetre.MIEnregSousClick();
  EXPECT_THAT(dialogues.appels, ElementsAre("question : Enregistrer le projet ?"));
  EXPECT_TRUE(fenetre.ASauver);
}

TEST_F(FenetreTest, UnProjetQuiNePeutEtreEcritEstSignaleEtResteModifie) {
  fenetre.AjouteSource(Chemin("main.asm"));
  fenetre.NomProjet = Chemin("absent/p.prj");
  fenetre.MIEnregClick();
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_EQ(dialogues.appels[0].rfind(
                "erreur : Impossible d'écrire le fichier " + dossier / "absent/p.prj", 0),
            0u)
      << dialogues.appels[0];
  // A failed write must keep the mark, or closing would lose the work without a question.
  EXPECT_TRUE(fenetre.ASauver);
  EXPECT_THAT(Statut(), ElementsAre("p.prj", "Modifié", "Erreurs : 0"));
}

TEST_F(FenetreTest, EnregistrerPuisRelireRendLeMemeProjet) {
  fenetre.AjouteSource(Chemin("main.asm"));
  fenetre.AjouteSource("/autre/util.asm");
  fenetre.EditIncPath->setText("/inc/;/inc2/");
  fenetre.Contexte().SyntaxeKorv = fenetre.Contexte().GenEprom = true;
  fenetre.NomProjet = Chemin("p.prj");
  fenetre.SauveProjet();
  // Copied before loading, since OuvreProjet replaces what the window holds.
  const QStringList sources = Sources();
  const QString comp = fenetre.EditComp->text(), src = fenetre.EditSrcPath->text();
  const OptionsAsm options = OptionsDe(fenetre.Contexte());

  fenetre.OuvreProjet(Chemin("p.prj"));

  EXPECT_EQ(Sources(), sources);
  EXPECT_EQ(fenetre.EditComp->text(), comp);
  EXPECT_EQ(fenetre.EditSrcPath->text(), src);
  EXPECT_EQ(fenetre.EditIncPath->text(), "/inc/;/inc2/");
  EXPECT_EQ(OptionsDe(fenetre.Contexte()), options);
}

// One way to close the window: the state before, the answers given, then the dialogs expected and
// whether the project file exists afterwards.
struct CasFermeture {
  const char* nom;  // project name, "" for none
  bool modifie;
  std::deque<bool> reponses;
  std::vector<std::string> appels;
  bool ecrit;  // the project file is written
};

// GoogleTest builds a new fixture for each case, so a case starts without the answers and the log
// of the one before.
class Fermeture : public FenetreTest, public ::testing::WithParamInterface<CasFermeture> {};

TEST_P(Fermeture, LaFenetreSeFermeToujoursApresLaQuestion) {
  const CasFermeture& cas = GetParam();
  // An unnamed project is saved under choisi.prj, the name handed to the file dialog below; the
  // same name then serves to look for the file.
  const std::string nom = *cas.nom ? cas.nom : "choisi.prj";
  if (*cas.nom) fenetre.NomProjet = Chemin(nom);
  fenetre.ASauver = cas.modifie;
  dialogues.reponses = cas.reponses;
  if (!*cas.nom && cas.ecrit) dialogues.fichiers = {Chemin(nom)};
  fenetre.show();

  fenetre.TBQuit->trigger();

  // Closing goes ahead on a no as well as on a yes.
  EXPECT_FALSE(fenetre.isVisible());
  EXPECT_EQ(dialogues.appels, cas.appels);
  EXPECT_EQ(dossier.Existe(nom), cas.ecrit);
}

// The cases are: nothing to save, a yes, a no, and a modified project without a name. In the last
// the question shows the empty name as two spaces, and a yes leads on to Save, which asks its own
// question and then for a file, hence two answers.
INSTANTIATE_TEST_SUITE_P(
    Cas, Fermeture,
    ::testing::Values(
        CasFermeture{"", false, {}, {}, false},
        CasFermeture{
            "p.prj", true, {true}, {"question : Voulez-vous enregistrer le projet p.prj ?"}, true},
        CasFermeture{"p.prj",
                     true,
                     {false},
                     {"question : Voulez-vous enregistrer le projet p.prj ?"},
                     false},
        CasFermeture{"",
                     true,
                     {true, true},
                     {"question : Voulez-vous enregistrer le projet  ?",
                      "question : Enregistrer le projet ?",
                      "fichier : Enregistrement d'un fichier de projet"},
                     true}));

}  // namespace
}  // namespace korv::ui::test
