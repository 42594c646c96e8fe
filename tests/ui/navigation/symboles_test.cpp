// More from the last run's record in source windows: Ctrl+T over the names
// of the project, the outline of a file, the tooltip of a mnemonic,
// Ctrl+Espace's completion, and from an error of a macro expansion to the
// line of the macro's body.
#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>

#include "ui/dialogues_test.h"
#include "ui/navigation/aller_symbole.h"
#include "ui/source/bulle_instruction.h"
#include "ui/source/completion_source.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/commun/liste_messages.h"
#include "ui/navigation/plan_fichier.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Symboles : public ProjetChemins {
 protected:
  // main.asm includes inc/defs.inc (include path), whose macro has an error
  // on its body's line 4, and uses lib/second.asm (source path).
  void SetUp() override {
    dossier.Ecrit("inc/defs.inc",
                  "; definitions\n"
                  "CHARGE\tMACRO V\n"
                  "\tMVI B,&V\n"
                  "\tMOV Q,B\n"
                  "\tENDM\n"
                  "POINT\tSTRUCT\n"
                  "X\tDB 0\n"
                  "Y\tDW 0\n"
                  "\tENDS\n"
                  "TAILLE\tEQU 10\n");
    dossier.Ecrit("lib/second.asm",
                  "; second module\n"
                  "\tPUBLIC SERVICE\n"
                  "SERVICE\tMVI A,PRIVE\n"
                  "PRIVE\tEQU 7\n"
                  "\tRET\n");
    dossier.Ecrit("main.asm",
                  "\tORG 100H\n"
                  "\tINCLUDE defs\n"
                  "DEBUT\tMVI B,TAILLE\n"
                  "\tCHARGE 5\n"
                  "\tCALL SERVICE\n"
                  "\tCNZ DEBUT\n"
                  "\tDAD SP\n"
                  "\tMOV A,M ; lecture\n"
                  "\tUSE second\n"
                  "P\tPOINT\n"
                  "FIN\tJMP DEBUT\n");
    DefinitProjet("lib", "inc");
    fenetre.MIAssemblerClick();
  }
  TFenetreSource* Ouvre(const std::string& fichier) {
    return fenetre.SourcesOuvertes->Ouvre(Chemin(fichier));
  }
  // The cursor at the end of the 1-based line.
  static void FinDeLigne(TFenetreSource& f, int ligne) {
    QTextCursor c(f.Editeur->document()->findBlockByNumber(ligne - 1));
    c.movePosition(QTextCursor::EndOfBlock);
    f.Editeur->setTextCursor(c);
  }
  int LigneDe(const std::string& fichier) const {
    TFenetreSource* f = fenetre.SourcesOuvertes->Fenetre(Chemin(fichier));
    return f ? f->Editeur->LigneCourante() : 0;
  }
};

// The action of a window with that shortcut.
QAction* ActionDe(QWidget& w, const QKeySequence& touche) {
  for (QAction* a : w.findChildren<QAction*>())
    if (a->shortcut() == touche) return a;
  return nullptr;
}

// Each row of go-to-symbol: "name kind module value".
std::vector<std::string> Rangees(const TAllerSymbole& d) {
  std::vector<std::string> r;
  const QAbstractItemModel& m = *d.Liste->model();
  for (int i = 0; i < m.rowCount(); ++i) {
    QStringList cellules;
    for (int c = 0; c < m.columnCount(); ++c) cellules << m.index(i, c).data().toString();
    r.push_back(cellules.join(QLatin1Char(' ')).trimmed().toStdString());
  }
  return r;
}

TEST_F(Symboles, CtrlTFiltreEtOuvreLaDefinitionDansUnModule) {
  TFenetreSource* f = Ouvre("main.asm");
  QAction* ctrlT = ActionDe(*f, QKeySequence(Qt::CTRL | Qt::Key_T));
  ASSERT_NE(ctrlT, nullptr);
  ctrlT->trigger();
  TAllerSymbole& d = *fenetre.AllerSymbole;
  ASSERT_TRUE(d.isVisible());
  QTest::keyClicks(d.EditNom, "i");
  // Neither the structure's fields nor the PUBLIC line.
  EXPECT_THAT(Rangees(d), ElementsAre("FIN étiquette MAIN 0110H", "POINT structure MAIN 0003H",
                                      "PRIVE constante SECOND 0007H",
                                      "SERVICE étiquette SECOND 0113H",
                                      "TAILLE constante MAIN 000AH"));
  // The names that begin with the text come first.
  QTest::keyClick(d.EditNom, Qt::Key_Backspace);
  QTest::keyClicks(d.EditNom, "p");
  EXPECT_THAT(Rangees(d), ElementsAre("P étiquette MAIN 010DH", "POINT structure MAIN 0003H",
                                      "PRIVE constante SECOND 0007H"));
  EXPECT_EQ(d.Bilan->text(), QStringLiteral("3 symbole(s)"));
  // The arrows choose, Enter opens the module found through the source path.
  QTest::keyClick(d.EditNom, Qt::Key_Down);
  QTest::keyClick(d.EditNom, Qt::Key_Down);
  QTest::keyClick(d.EditNom, Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(LigneDe("lib/second.asm"), 4);
  // A macro in the included file.
  fenetre.ActAllerSymbole->trigger();
  EXPECT_EQ(d.EditNom->selectedText(), QStringLiteral("p"));
  QTest::keyClicks(d.EditNom, "charge");
  QTest::keyClick(d.EditNom, Qt::Key_Enter);
  EXPECT_EQ(LigneDe("inc/defs.inc"), 2);
}

TEST_F(Symboles, LesTouchesMarchentDansLaFenetreSource) {
  TFenetreSource* f = Ouvre("main.asm");
  f->show();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  FinDeLigne(*f, 3);
  QTest::keyClick(f->Editeur, Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(fenetre.AllerSymbole->isVisible());
  fenetre.AllerSymbole->hide();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  f->Editeur->insertPlainText(QStringLiteral("\n\tDE"));
  QTest::keyClick(f->Editeur, Qt::Key_Space, Qt::ControlModifier);
  auto* completion = f->Editeur->findChild<TCompletionSource*>();
  ASSERT_NE(completion, nullptr);
  EXPECT_TRUE(completion->Completeur->popup()->isVisible());
  completion->Completeur->popup()->hide();
  // Ctrl+F8 after F8 went to the macro's error.
  fenetre.ActMsgSuivant->trigger();
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  QTest::keyClick(f->Editeur, Qt::Key_F8, Qt::ControlModifier);
  EXPECT_EQ(LigneDe("inc/defs.inc"), 4);
}

TEST_F(Symboles, CtrlTSansResultatEtEchap) {
  fenetre.ActAllerSymbole->trigger();
  TAllerSymbole& d = *fenetre.AllerSymbole;
  QTest::keyClicks(d.EditNom, "zzz");
  EXPECT_TRUE(Rangees(d).empty());
  EXPECT_EQ(d.Bilan->text(), QStringLiteral("Aucun symbole (d'après le dernier assemblage)"));
  QTest::keyClick(d.EditNom, Qt::Key_Return);  // nothing to open
  EXPECT_TRUE(fenetre.SourcesOuvertes->Fenetres().isEmpty());
  QTest::keyClick(d.EditNom, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
}

// The outline's entries, as shown.
QStringList Entrees(const TPlanFichier& plan) {
  QStringList r;
  for (int i = 0; i < plan.count(); ++i) r << plan.itemText(i);
  return r;
}

TEST_F(Symboles, LePlanDuFichierSuitLeCurseurEtMeneALaLigne) {
  TFenetreSource* f = Ouvre("inc/defs.inc");
  auto* plan = f->findChild<TPlanFichier*>();
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(Entrees(*plan), (QStringList{"CHARGE (macro)", "POINT (structure)",
                                         "TAILLE (constante)"}));
  FinDeLigne(*f, 1);
  EXPECT_EQ(plan->currentIndex(), -1);  // before the first entry
  FinDeLigne(*f, 4);
  EXPECT_EQ(plan->currentText(), QStringLiteral("CHARGE (macro)"));
  FinDeLigne(*f, 8);
  EXPECT_EQ(plan->currentText(), QStringLiteral("POINT (structure)"));
  emit plan->activated(2);
  EXPECT_EQ(f->Editeur->LigneCourante(), 10);
  EXPECT_EQ(plan->currentText(), QStringLiteral("TAILLE (constante)"));
  EXPECT_EQ(f->statusBar()->currentMessage(), QString());
  // Edited since the run: the run's line, and a word of it.
  QTextCursor(f->Editeur->document()).insertText(QStringLiteral("; ajout\n"));
  emit plan->activated(0);
  EXPECT_EQ(f->Editeur->LigneCourante(), 2);
  EXPECT_EQ(f->statusBar()->currentMessage(),
            QStringLiteral("Fichier modifié depuis le dernier assemblage"));
}

TEST_F(Symboles, LePlanSuitLesAssemblages) {
  TFenetreSource* f = Ouvre("main.asm");
  auto* plan = f->findChild<TPlanFichier*>();
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(Entrees(*plan),
            (QStringList{"DEBUT (étiquette)", "P (étiquette)", "FIN (étiquette)"}));
  dossier.Ecrit("main.asm", "\tORG 0\nNOUVEAU\tNOP\n");
  f->VerifieDisque();
  fenetre.MIAssemblerClick();
  EXPECT_EQ(Entrees(*plan), (QStringList{"NOUVEAU (étiquette)"}));
}

// From Intel's 8085 documentation: MOV A,M is 7EH, 7 T-states, no flag;
// CNZ 9 T-states when no call is made, 18 when it is, no flag; DAD SP 39H,
// 10 T-states, CY only.
TEST_F(Symboles, LaBulleDUnMnemoniqueDonneCodageEtatsEtDrapeaux) {
  TFenetreSource* f = Ouvre("main.asm");
  ASSERT_TRUE(f->InfoBulleNom);
  EXPECT_EQ(f->InfoBulleNom(8, 3).toStdString(),
            "MOV r1,r2 : 01DDDSSS\nIci : 7EH\nLongueur : 1 octet\nÉtats T : 7\n"
            "Drapeaux : aucun\nr1 ← r2");
  EXPECT_EQ(f->InfoBulleNom(6, 2).toStdString(),
            "CNZ adresse : 11000100 adr-basse adr-haute\nIci : C4H 00H 01H\n"
            "Longueur : 3 octets\nÉtats T : 9/18 (condition fausse/vraie)\nDrapeaux : aucun\n"
            "appel si Z = 0");
  EXPECT_EQ(f->InfoBulleNom(7, 4).toStdString(),
            "DAD rp : 00RP1001\nIci : 39H\nLongueur : 1 octet\nÉtats T : 10\nDrapeaux : CY\n"
            "HL ← HL + paire");
  EXPECT_EQ(f->InfoBulleNom(1, 3).toStdString(),
            "ORG : directive\nfixe l'adresse où se place le code qui suit");
  // A name keeps its own tooltip; a comment has none.
  EXPECT_THAT(f->InfoBulleNom(6, 7).toStdString(), HasSubstr("DEBUT : étiquette"));
  EXPECT_EQ(f->InfoBulleNom(8, 14), QString());
}

TEST_F(Symboles, LaBulleSansOperandesLisibles) {
  TFenetreSource* f = Ouvre("inc/defs.inc");
  // MVI B,&V: the operand is the macro's parameter, the bytes unknown; MVI
  // takes 7 T-states, 10 with M.
  EXPECT_EQ(f->InfoBulleNom(3, 3).toStdString(),
            "MVI r,données : 00DDD110 données\nLongueur : 2 octets\nÉtats T : 7 (10 avec M)\n"
            "Drapeaux : aucun\nr ← données");
}

// Intel: POP PSW is F1H, 10 T-states, the flags taken from the stack; ANI
// clears CY and sets AC on the 8085; RST 3 is DFH, 12 T-states.
TEST(BulleMot, DrapeauxFixesEtOctetsSansNom) {
  EXPECT_EQ(TexteInfoBulleMot("pop", "psw").toStdString(),
            "POP rp : 11RP0001\nIci : F1H\nLongueur : 1 octet\nÉtats T : 10\n"
            "Drapeaux : aucun ; POP PSW les charge tous depuis la pile\ndépile une paire");
  EXPECT_THAT(TexteInfoBulleMot("ANI", "0FH").toStdString(),
              HasSubstr("\nIci : E6H 0FH\nLongueur : 2 octets\nÉtats T : 7\n"
                        "Drapeaux : S Z AC P CY (CY = 0, AC = 1)\n"));
  EXPECT_THAT(TexteInfoBulleMot("RST", "3").toStdString(), HasSubstr("Ici : DFH\n"));
  EXPECT_THAT(TexteInfoBulleMot("RST", "3").toStdString(), HasSubstr("États T : 12\n"));
  EXPECT_EQ(TexteInfoBulleMot("BOUCLE", ""), QString());
}

// The words of the completion popup.
QStringList Proposes(TCompletionSource& c) {
  QStringList r;
  const QAbstractItemModel& m = *c.Completeur->popup()->model();
  for (int i = 0; i < m.rowCount(); ++i) r << m.index(i, 0).data().toString();
  return r;
}

TEST_F(Symboles, CtrlEspaceCompleteLeMotAvantLeCurseur) {
  TFenetreSource* f = Ouvre("main.asm");
  auto* completion = f->Editeur->findChild<TCompletionSource*>();
  ASSERT_NE(completion, nullptr);
  QAction* ctrlEspace = ActionDe(*f, QKeySequence(Qt::CTRL | Qt::Key_Space));
  ASSERT_NE(ctrlEspace, nullptr);
  FinDeLigne(*f, 11);
  f->Editeur->insertPlainText(QStringLiteral("\n\tC"));
  ctrlEspace->trigger();
  ASSERT_TRUE(completion->Completeur->popup()->isVisible());
  // Mnemonics, the register C and the project's macro.
  EXPECT_EQ(Proposes(*completion),
            (QStringList{"C", "CALL", "CC", "CHARGE", "CM", "CMA", "CMC", "CMP", "CNC", "CNZ", "CP",
                         "CPE", "CPI", "CPO", "CZ"}));
  // Typing on filters; Enter inserts.
  QTest::keyClicks(completion->Completeur->popup(), "H");
  EXPECT_EQ(Proposes(*completion), QStringList{"CHARGE"});
  QTest::keyClick(completion->Completeur->popup(), Qt::Key_Return);
  EXPECT_FALSE(completion->Completeur->popup()->isVisible());
  EXPECT_EQ(f->Editeur->textCursor().block().text(), QStringLiteral("\tCHARGE"));
  // Lower case typed, lower case offered; Tab inserts too, a name of the
  // other module included.
  f->Editeur->insertPlainText(QStringLiteral("\n\tmvi a,pr"));
  ctrlEspace->trigger();
  EXPECT_EQ(Proposes(*completion), QStringList{"prive"});
  QTest::keyClick(completion->Completeur->popup(), Qt::Key_Tab);
  EXPECT_EQ(f->Editeur->textCursor().block().text(), QStringLiteral("\tmvi a,prive"));
  // Nothing completes it: nothing shown, said in the status bar.
  f->Editeur->insertPlainText(QStringLiteral(" ; zq"));
  ctrlEspace->trigger();
  EXPECT_FALSE(completion->Completeur->popup()->isVisible());
  EXPECT_EQ(f->statusBar()->currentMessage(), QStringLiteral("Aucun mot ne complète celui-ci"));
}

TEST(Completion, LaCasseSuitLaFrappe) {
  const QStringList mots{"DEBUT", "DB", "DW", "MOV"};
  EXPECT_EQ(Completions(mots, "d"), (QStringList{"debut", "db", "dw"}));
  EXPECT_EQ(Completions(mots, "De"), QStringList{"DEBUT"});
  EXPECT_EQ(Completions(mots, "D"), (QStringList{"DEBUT", "DB", "DW"}));
  EXPECT_EQ(Completions(mots, ""), mots);
  EXPECT_TRUE(Completions(mots, "x").isEmpty());
}

TEST_F(Symboles, UneErreurDeMacroDitLaLigneDuCorpsEtCtrlF8YMene) {
  QListWidgetItem* erreur = nullptr;
  for (int i = 0; i < fenetre.LBMsg->count(); ++i)
    if (fenetre.LBMsg->item(i)->text().contains(QStringLiteral("Mauvais nom de registre (Q)")))
      erreur = fenetre.LBMsg->item(i);
  ASSERT_NE(erreur, nullptr);
  // The text as before; the body's place in its tooltip.
  EXPECT_FALSE(erreur->text().contains(QStringLiteral("CHARGE"))) << erreur->text().toStdString();
  EXPECT_EQ(erreur->toolTip(), QStringLiteral("Dans la macro CHARGE : defs.inc, ligne 4"));
  // F8 goes to the calling line, the status bar tells the body's place.
  fenetre.ActMsgSuivant->trigger();
  TFenetreSource* f = fenetre.SourcesOuvertes->Fenetre(Chemin("main.asm"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Editeur->LigneCourante(), 4);
  EXPECT_EQ(f->statusBar()->currentMessage(),
            QStringLiteral("Dans la macro CHARGE : defs.inc, ligne 4 (Ctrl+F8 pour y aller)"));
  EXPECT_THAT(f->Editeur->Marques().value(4).toStdString(),
              HasSubstr("Mauvais nom de registre (Q)\nDans la macro CHARGE : defs.inc, ligne 4"));
  // Ctrl+F8 in the source window goes to the body's line.
  QAction* ctrlF8 = ActionDe(*f, QKeySequence(Qt::CTRL | Qt::Key_F8));
  ASSERT_NE(ctrlF8, nullptr);
  ctrlF8->trigger();
  EXPECT_EQ(LigneDe("inc/defs.inc"), 4);
  // The message list's menu offers it for this message only.
  emit fenetre.LBMsg->Menu->aboutToShow();
  EXPECT_TRUE(fenetre.ActCorpsMsg->isEnabled());
  EXPECT_EQ(fenetre.ActCorpsMsg->text(), QStringLiteral("Aller à la ligne du corps de la macro"));
  fenetre.LBMsg->setCurrentRow(0);
  emit fenetre.LBMsg->Menu->aboutToShow();
  EXPECT_FALSE(fenetre.ActCorpsMsg->isEnabled());
}

}  // namespace
}  // namespace korv::ui::test
