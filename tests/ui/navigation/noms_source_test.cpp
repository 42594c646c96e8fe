// From a name in a source window to the last run's record: F12 and
// Ctrl+click to its definition (module found through the source path,
// included file, macro, structure field, public name), INCLUDE and USE lines
// opening their files, Shift+F12 listing uses, the tooltip of a name.
#include <gmock/gmock.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <QTreeWidget>

#include "ui/dialogues_test.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/navigation/noms_source.h"
#include "ui/navigation/recherche_projet.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each test starts from an assembled project, since names are looked up in the record of the last
// run. The three sources are written so that line and column numbers in the tests point at known
// names; adding or moving a line here shifts the expected positions.
class NomsSource : public ProjetChemins {
 protected:
  // main.asm includes inc/defs.inc (include path) and uses lib/second.asm
  // (source path).
  void SetUp() override {
    dossier.Ecrit("inc/defs.inc",
                  "; definitions\n"
                  "CHARGE\tMACRO V\n"
                  "BOUCLE\tDCR &V\n"
                  "\tJNZ BOUCLE\n"
                  "\tENDM\n"
                  "POINT\tSTRUCT\n"
                  "X\tDB 0\n"
                  "Y\tDW 0\n"
                  "\tENDS\n"
                  "TAILLE\tEQU 10\n");
    // The accented character on the last line takes two bytes in UTF-8 but one column in the
    // editor, which tests that columns are counted in characters.
    dossier.Ecrit("lib/second.asm",
                  "; second module\n"
                  "\tPUBLIC SERVICE\n"
                  "SERVICE\tMVI A,PRIVE\n"
                  "PRIVE\tEQU 7\n"
                  "\tRET\n"
                  "\tDB 'é',PRIVE\n");
    // References such as taille and Service differ in case from their definitions. INCONNU is left
    // undefined and DOUBLE is defined twice on purpose, for the tests on missing and multiple
    // definitions.
    dossier.Ecrit("main.asm",
                  "\tORG 100H\n"
                  "\tINCLUDE defs\n"
                  "DEBUT\tMVI B,taille\n"
                  "\tCHARGE B\n"
                  "\tCALL Service\n"
                  "\tUSE second\n"
                  "P\tPOINT\n"
                  "\tLXI H,P.Y+POINT.Y\n"
                  "\tMVI A,SIZE(POINT)\n"
                  "\tJMP DEBUT\n"
                  "\tMVI A,INCONNU\n"
                  "DOUBLE\tEQU 1\n"
                  "DOUBLE\tEQU 2\n"
                  "\tMVI A,DOUBLE\n");
    DefinitProjet("lib", "inc");
    // Comes last: the files and both search paths must be in place before the run that records the
    // names.
    fenetre.MIAssemblerClick();
  }
  // The file's window, the cursor at the 1-based line and column.
  TFenetreSource* Vise(const std::string& fichier, int ligne, int colonne) {
    TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin(fichier));
    // Blocks are numbered from 0, lines from 1. The cursor starts at column 1, so reaching column
    // 13 takes 12 moves.
    QTextCursor c(f->Editeur->document()->findBlockByNumber(ligne - 1));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, colonne - 1);
    f->Editeur->setTextCursor(c);
    return f;
  }
  // The window of a file and its cursor's line, 0 when it is not open.
  int LigneDe(const std::string& fichier) const {
    TFenetreSource* f = fenetre.SourcesOuvertes->Fenetre(Chemin(fichier));
    return f ? f->Editeur->LigneCourante() : 0;
  }
};

// A starting position and the place where F12 must lead; quoi names the case in failure messages.
struct CasDefinition {
  const char* quoi;
  std::string fichier;
  int ligne, colonne;
  std::string cible;
  int ligneCible;
};

TEST_F(NomsSource, F12VaALaDefinitionOuQuElleSoit) {
  const CasDefinition cas[] = {
      {"constante d'un fichier inclus", "main.asm", 3, 13, "inc/defs.inc", 10},
      {"macro", "main.asm", 4, 3, "inc/defs.inc", 2},
      {"nom public d'un module du chemin", "main.asm", 5, 9, "lib/second.asm", 3},
      {"champ de structure", "main.asm", 8, 14, "inc/defs.inc", 8},
      {"étiquette d'une instance", "main.asm", 8, 9, "main.asm", 7},
      {"structure", "main.asm", 9, 13, "inc/defs.inc", 6},
      {"nom privé d'un module", "lib/second.asm", 3, 15, "lib/second.asm", 4},
      {"étiquette du fichier", "main.asm", 10, 7, "main.asm", 3},
      {"nom après un caractère non ASCII", "lib/second.asm", 6, 9, "lib/second.asm", 4},
      {"curseur juste après le nom", "main.asm", 10, 11, "main.asm", 3},
  };
  for (const CasDefinition& c : cas) {
    TFenetreSource* f = Vise(c.fichier, c.ligne, c.colonne);
    f->ActDefinition->trigger();
    EXPECT_EQ(LigneDe(c.cible), c.ligneCible) << c.quoi;
    // An empty status bar shows that the name was found and that the file was not reported as
    // modified.
    EXPECT_EQ(f->statusBar()->currentMessage(), QString()) << c.quoi;
  }
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(NomsSource, CtrlClicVaALaDefinition) {
  TFenetreSource* f = Vise("main.asm", 1, 1);
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  QTextCursor c(f->Editeur->document()->findBlockByNumber(3));  // CHARGE
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
  const QPoint p = f->Editeur->cursorRect(c).center();
  QTest::mouseClick(f->Editeur->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
  EXPECT_EQ(LigneDe("inc/defs.inc"), 2);
}

// Here the cursor is on the file name, written without folder or extension; the window opened must
// be that of the file found through the matching search path.
TEST_F(NomsSource, UneLigneIncludeOuUseOuvreLeFichierLu) {
  Vise("main.asm", 2, 12)->ActDefinition->trigger();
  ASSERT_NE(fenetre.SourcesOuvertes->Fenetre(Chemin("inc/defs.inc")), nullptr);
  Vise("main.asm", 6, 7)->ActDefinition->trigger();
  EXPECT_NE(fenetre.SourcesOuvertes->Fenetre(Chemin("lib/second.asm")), nullptr);
}

TEST_F(NomsSource, NomSansDefinitionEtFichierModifie) {
  TFenetreSource* f = Vise("main.asm", 11, 9);
  f->ActDefinition->trigger();
  EXPECT_EQ(f->statusBar()->currentMessage(), QStringLiteral("Définition introuvable : INCONNU"));
  // Just main.asm is open: a failed lookup opens no window.
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 1);
  // A line added above: the name is still looked up where it now is.
  QTextCursor debut(f->Editeur->document());
  debut.insertText(QStringLiteral("; ajout\n"));
  f = Vise("main.asm", 5, 3);
  f->ActDefinition->trigger();
  EXPECT_EQ(LigneDe("inc/defs.inc"), 2);
  EXPECT_EQ(f->statusBar()->currentMessage(),
            QStringLiteral("Fichier modifié depuis le dernier assemblage"));
}

TEST_F(NomsSource, FichierReecritDepuisLAssemblage) {
  // The same shift as an edit in the window, but made on disk before the file is opened: the
  // editor has no unsaved change, and the notice must still appear.
  dossier.Ecrit("main.asm", "; ajout\n" + Octets(Chemin("main.asm").toStdString()));
  TFenetreSource* f = Vise("main.asm", 5, 3);
  f->ActDefinition->trigger();
  EXPECT_EQ(LigneDe("inc/defs.inc"), 2);
  EXPECT_EQ(f->statusBar()->currentMessage(),
            QStringLiteral("Fichier modifié depuis le dernier assemblage"));
}

// Each row of the results: "file:line text".
std::vector<std::string> Lignes(const QTreeWidget& resultats) {
  std::vector<std::string> lignes;
  for (int i = 0; i < resultats.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* e = resultats.topLevelItem(i);
    lignes.push_back((e->text(0) + ':' + e->text(1) + ' ' + e->text(2)).toStdString());
  }
  return lignes;
}

// Definitions come first, then uses, with the leading tab of the source line removed from the text
// shown. The search starts from the definition of DEBUT the first time and from a use of DOUBLE
// the second.
TEST_F(NomsSource, MajF12ListeDefinitionsEtUsages) {
  Vise("main.asm", 3, 2)->ActUsages->trigger();
  TRechercheProjet& r = *fenetre.RechercheProjet;
  EXPECT_TRUE(r.isVisible());
  EXPECT_THAT(Lignes(*r.Resultats),
              ElementsAre("main.asm:3 DEBUT\tMVI B,taille", "main.asm:10 JMP DEBUT"));
  // Enter goes to the line chosen.
  r.Resultats->setCurrentItem(r.Resultats->topLevelItem(1));
  QTest::keyClick(r.Resultats, Qt::Key_Return);
  EXPECT_EQ(LigneDe("main.asm"), 10);
  // A name defined twice: both definitions, then its use.
  Vise("main.asm", 14, 9)->ActUsages->trigger();
  EXPECT_THAT(Lignes(*r.Resultats), ElementsAre("main.asm:12 DOUBLE\tEQU 1",
                                                "main.asm:13 DOUBLE\tEQU 2",
                                                "main.asm:14 MVI A,DOUBLE"));
  EXPECT_THAT(r.Bilan->text().toStdString(), HasSubstr("2 définition(s) et 1 usage(s) de DOUBLE"));
}

TEST_F(NomsSource, InfoBulleValeurGenreTailleModuleEtLieu) {
  TFenetreSource* f = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_TRUE(f->InfoBulleNom);
  // TAILLE belongs to module MAIN although it is written in defs.inc: an included file is part of
  // the module that includes it.
  EXPECT_EQ(f->InfoBulleNom(3, 14).toStdString(),
            "TAILLE : constante\nValeur : 000AH (10)\nModule : MAIN\nDéfinition : defs.inc:10");
  // DB takes one byte and DW two, hence a size of 3; the field Y below therefore sits at offset 1
  // with a size of 2.
  EXPECT_EQ(f->InfoBulleNom(9, 13).toStdString(),
            "POINT : structure\nTaille : 3\nModule : MAIN\nDéfinition : defs.inc:6");
  // MAIN starts at 100H and holds 2+4+3+3+3+2+3+2+2 = 24 bytes, 18H, counting 4 for the CHARGE
  // expansion and 3 for P. SERVICE opens the next module, hence 0118H.
  EXPECT_EQ(f->InfoBulleNom(5, 8).toStdString(),
            "SERVICE : étiquette\nValeur : 0118H (280)\nModule : SECOND\n"
            "Définition : second.asm:3");
  EXPECT_EQ(f->InfoBulleNom(8, 15).toStdString(),
            "POINT.Y : champ\nValeur : 0001H (1)\nTaille : 2\nModule : MAIN\n"
            "Définition : defs.inc:8");
  // No name, or one without a definition: no tooltip.
  EXPECT_EQ(f->InfoBulleNom(3, 6), QString());
  EXPECT_EQ(f->InfoBulleNom(11, 9), QString());
}

// At least four digits, then H. A value whose first digit is a letter gets a leading 0, without
// which the assembler would read C103H as a name; -1 is shown as its 16-bit pattern.
TEST(HexaAssembleur, LesValeursSEcriventCommeLAssembleurLesRelit) {
  EXPECT_EQ(HexaAssembleur(10).toStdString(), "000AH");
  EXPECT_EQ(HexaAssembleur(0xC103).toStdString(), "0C103H");
  EXPECT_EQ(HexaAssembleur(-1).toStdString(), "0FFFFH");
}

TEST_F(NomsSource, LaSourisSurUnNomMontreSaBulle) {
  TFenetreSource* f = Vise("main.asm", 1, 1);
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  QTextCursor c(f->Editeur->document()->findBlockByNumber(2));  // taille
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 13);
  const QPoint p = f->Editeur->cursorRect(c).center();
  // The event is built by hand and sent directly, which avoids the hover delay; sendEvent returns
  // once it has been handled, so the tooltip can be read at once.
  QHelpEvent aide(QEvent::ToolTip, p, f->Editeur->viewport()->mapToGlobal(p));
  QApplication::sendEvent(f->Editeur->viewport(), &aide);
  EXPECT_THAT(QToolTip::text().toStdString(), HasSubstr("TAILLE : constante"));
}

}  // namespace
}  // namespace korv::ui::test
