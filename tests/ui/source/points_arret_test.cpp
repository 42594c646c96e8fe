// Breakpoints in source windows: toggled in the margin and with Ctrl+B,
// moving with their lines, edited from the margin's menu, kept for closed
// files; the line where the simulation stands; the run keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "ui/dialogues_test.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {
namespace {

// Ten numbered lines, "L1" to "L10".
std::string DixLignes() {
  std::string texte;
  for (int i = 1; i <= 10; ++i) texte += " L" + std::to_string(i) + "\n";
  return texte;
}

// Sources comes after the dialogues it uses, and the spy after the sources it listens to, because
// members are built in the order they are declared.
class PointsArretTest : public ::testing::Test {
 protected:
  korv::test::DossierTemp dossier;
  TDialoguesTest dialogues;
  TSourcesOuvertes sources{dialogues};
  // Counts the changes announced for the breakpoints, so that a test can check both that a change
  // is told and that nothing is told when nothing moved.
  QSignalSpy modifies{&sources, &TSourcesOuvertes::PointsArretModifies};

  void TearDown() override {
    EXPECT_TRUE(dialogues.textes.empty()) << "un texte prévu n'a pas été demandé";
    EXPECT_TRUE(dialogues.entiers.empty()) << "un nombre prévu n'a pas été demandé";
  }
  QString Chemin(const std::string& nom = "prog.asm") const {
    return QString::fromStdString(dossier / nom);
  }
  // The file written and opened in its window, shown.
  TFenetreSource& Ouvre(const std::string& octets = DixLignes(),
                        const std::string& nom = "prog.asm") {
    dossier.Ecrit(nom, octets);
    TFenetreSource* f = sources.Ouvre(Chemin(nom));
    EXPECT_NE(f, nullptr);
    // The window is shown so that the text is laid out and the margin has a size: the positions
    // used for clicks depend on both.
    f->show();
    return *f;
  }
  // The lines of the model's breakpoints for a file.
  std::vector<int> Lignes(const std::string& nom = "prog.asm") const {
    std::vector<int> lignes;
    // Files are compared by key, since two spellings of one path name the same file; the order of
    // the model is kept.
    for (const TPointArretSource& p : sources.PointsArret())
      if (CleFichier(QString::fromStdString(p.Fichier)) == CleFichier(Chemin(nom)))
        lignes.push_back(p.Ligne);
    return lignes;
  }
  // The middle of a 1-based line in the margin's coordinates.
  static QPoint PointMarge(TFenetreSource& f, int ligne) {
    const QTextBlock bloc = f.Editeur->document()->findBlockByNumber(ligne - 1);
    // cursorRect gives heights in the text area's coordinates, which the margin shares line for
    // line. The x of 4 is a point inside the margin.
    return {4, f.Editeur->cursorRect(QTextCursor(bloc)).center().y()};
  }
  static void CliqueMarge(TFenetreSource& f, int ligne) {
    QTest::mouseClick(f.Editeur->Marge(), Qt::LeftButton, {}, PointMarge(f, ligne));
  }
  // The margin's menu asked with the mouse over the line; its entries.
  static QStringList MenuMarge(TFenetreSource& f, int ligne) {
    const QPoint point = PointMarge(f, ligne);
    // The event carries the place in the margin and the same place on the screen, as a real one
    // does.
    QContextMenuEvent evenement(QContextMenuEvent::Mouse, point,
                                f.Editeur->Marge()->mapToGlobal(point));
    QApplication::sendEvent(f.Editeur->Marge(), &evenement);
    QStringList textes;
    // The menu is not opened on a line without a breakpoint; an empty list then tells the test so.
    if (!f.MenuPointArret->isVisible()) return textes;
    // A separator has an empty text and therefore shows as an empty entry in the list.
    for (QAction* a : f.MenuPointArret->actions()) textes << a->text();
    return textes;
  }
  static void Choisit(TFenetreSource& f, const QString& texte) {
    for (QAction* a : f.MenuPointArret->actions())
      if (a->text() == texte) {
        // The menu stays open while the test runs on, so it is hidden before its action is
        // triggered; otherwise the next MenuMarge could take this one for a newly opened menu.
        f.MenuPointArret->hide();
        a->trigger();
        return;
      }
    ADD_FAILURE() << "pas d'entrée " << texte.toStdString();
  }
  static void Tape(TFenetreSource& f, int ligne, int colonne, const QString& texte) {
    QTextCursor c(f.Editeur->document()->findBlockByNumber(ligne - 1));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, colonne);
    // The editor's own cursor is moved there first, so the edit starts where a user would be
    // typing.
    f.Editeur->setTextCursor(c);
    f.Editeur->textCursor().insertText(texte);
  }
  // Removes from the start of ligne, colonne, over longueur characters.
  static void Efface(TFenetreSource& f, int ligne, int colonne, int longueur) {
    QTextCursor c(f.Editeur->document()->findBlockByNumber(ligne - 1));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, colonne);
    c.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, longueur);
    c.removeSelectedText();
  }
};

TEST_F(PointsArretTest, UnClicDansLaMargeBasculeLePointDeSaLigne) {
  TFenetreSource& f = Ouvre();
  CliqueMarge(f, 4);
  CliqueMarge(f, 2);
  // The clicks were on 4 and then 2; the model gives the breakpoints in line order, not in the
  // order they were set.
  EXPECT_EQ(Lignes(), (std::vector<int>{2, 4}));
  EXPECT_EQ(modifies.count(), 2);
  const std::vector<TPointArretSource> points = sources.PointsArret();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].Fichier, dossier / "prog.asm");
  // A breakpoint made by a click is active, with no condition.
  EXPECT_TRUE(points[0].Actif);
  EXPECT_TRUE(points[0].Condition.empty());
  CliqueMarge(f, 4);
  EXPECT_EQ(Lignes(), (std::vector<int>{2}));
  EXPECT_EQ(modifies.count(), 3);
  // Below the last line: no line, nothing toggled.
  QTest::mouseClick(f.Editeur->Marge(), Qt::LeftButton, {},
                    QPoint(4, f.Editeur->Marge()->height() - 2));
  EXPECT_EQ(Lignes(), (std::vector<int>{2}));
  // The margin takes the click for itself; the text cursor is still on the first line.
  EXPECT_EQ(f.Editeur->LigneCourante(), 1) << "le curseur du texte ne bouge pas";
}

TEST_F(PointsArretTest, CtrlBBasculeLePointDeLaLigneDuCurseur) {
  TFenetreSource& f = Ouvre();
  f.PrendLeClavier();
  // A shortcut goes to the active window, so the keys are sent only once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.AllerALigne(7);
  QTest::keyClick(f.Editeur, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Lignes(), (std::vector<int>{7}));
  // The key is handled as a command and must not also reach the text.
  EXPECT_EQ(f.Editeur->Texte().toStdString(), DixLignes()) << "le texte ne change pas";
  QTest::keyClick(f.Editeur, Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(Lignes().empty());
  EXPECT_EQ(modifies.count(), 2);
}

TEST_F(PointsArretTest, UnListingNeBasculeAucunPoint) {
  dossier.Ecrit("prog.lst", "0000 00   NOP\n0001 76   HLT\n");
  TFenetreSource* f = sources.OuvreListing(Chemin("prog.lst"));
  ASSERT_NE(f, nullptr);
  f->show();
  // The margin of a listing receives the click like any other, but no breakpoint may come of it.
  CliqueMarge(*f, 1);
  EXPECT_FALSE(f->ActPointArret->isEnabled());
  EXPECT_FALSE(f->ActCurseur->isEnabled());
  EXPECT_TRUE(sources.PointsArret().empty());
  EXPECT_EQ(modifies.count(), 0);
}

TEST_F(PointsArretTest, LePointSuitSaLigneQuandLeTexteChange) {
  struct Cas {
    const char* nom;
    std::function<void(TFenetreSource&)> edition;
    std::vector<int> lignes;  // from breakpoints on lines 3 and 6
  } cas[] = {
      {"DeuxLignesInsereesAuDessus",
       [](TFenetreSource& f) { Tape(f, 1, 0, QStringLiteral(" A\n B\n")); },
       {5, 8}},
      {"EntreeAuDebutDeLaLigne",
       [](TFenetreSource& f) { Tape(f, 3, 0, QStringLiteral("\n")); },
       {4, 7}},
      {"EntreeEnFinDeLaLigne",
       [](TFenetreSource& f) { Tape(f, 3, 3, QStringLiteral("\n")); },
       {3, 7}},
      {"EntreeAuMilieuDeLaLigne",
       [](TFenetreSource& f) { Tape(f, 3, 1, QStringLiteral("\n")); },
       {3, 7}},
      {"TexteTapeDansLaLigne",
       [](TFenetreSource& f) { Tape(f, 3, 0, QStringLiteral("X")); },
       {3, 6}},
      {"LigneAuDessusSupprimee", [](TFenetreSource& f) { Efface(f, 1, 0, 4); }, {2, 5}},
      // " L3\n" removed: the next line takes its place, and its breakpoint.
      {"LigneSupprimee", [](TFenetreSource& f) { Efface(f, 3, 0, 4); }, {3, 5}},
      // Backspace at the start of line 3: joined to line 2.
      {"LigneJointeACelleDuDessus", [](TFenetreSource& f) { Efface(f, 2, 3, 1); }, {2, 5}},
      // Lines 3 to 6 removed: both meet on one line, one stays.
      {"DeuxPointsReunis", [](TFenetreSource& f) { Efface(f, 3, 0, 16); }, {3}},
      {"ToutRemplace",
       [](TFenetreSource& f) {
         f.Editeur->selectAll();
         f.Editeur->textCursor().insertText(QStringLiteral(" NOP"));
       },
       {1}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    TFenetreSource& f = Ouvre();
    f.Editeur->BasculePointArret(3);
    f.Editeur->BasculePointArret(6);
    // The two toggles above have been announced; from here only the edit counts.
    modifies.clear();
    c.edition(f);
    EXPECT_EQ(Lignes(), c.lignes);
    // The margin draws the model's.
    std::vector<int> dessines;
    // The editor has its own list for drawing, which must agree with the model after each edit.
    for (const TPointArret& p : f.Editeur->PointsArret()) dessines.push_back(p.Ligne);
    EXPECT_EQ(dessines, c.lignes);
    const bool deplace = c.lignes != std::vector<int>{3, 6};
    // An edit that moves both breakpoints is announced once, not once per breakpoint, and typing
    // within a line is not announced at all.
    EXPECT_EQ(modifies.count(), deplace ? 1 : 0);
    f.Abandonne();
    // Breakpoints outlive their window, so dropping it is not enough: without this the next row
    // would start with those of the previous one.
    sources.DefinitPointsArret({});
  }
}

TEST_F(PointsArretTest, AnnulerUneEntreeRameneLePointSurSaLigne) {
  TFenetreSource& f = Ouvre();
  f.Editeur->BasculePointArret(3);
  Tape(f, 3, 0, QStringLiteral("\n"));
  ASSERT_EQ(Lignes(), std::vector<int>{4});
  // The undo removes a line break, which alone could leave the breakpoint on either side; it has
  // to end on the line that holds " L3" again.
  f.Editeur->undo();
  EXPECT_EQ(Lignes(), std::vector<int>{3});
  EXPECT_EQ(f.Editeur->document()->findBlockByNumber(2).text(), QStringLiteral(" L3"));
}

TEST_F(PointsArretTest, QuandDeuxPointsSeRejoignentCeluiDuDessusResteAvecSesReglages) {
  TFenetreSource& f = Ouvre();
  f.Editeur->ModifiePointArret({2, QStringLiteral("A == 1"), 3, false});
  f.Editeur->BasculePointArret(3);
  Efface(f, 2, 3, 1);  // line 3 joined to line 2
  const std::vector<TPointArret> points = f.Editeur->PointsArret();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0], (TPointArret{2, QStringLiteral("A == 1"), 3, false}));
}

TEST_F(PointsArretTest, UnRechargementGardeLesPointsALeursLignesSaufAuDelaDuTexte) {
  TFenetreSource& f = Ouvre();
  f.Editeur->BasculePointArret(2);
  f.Editeur->BasculePointArret(9);
  modifies.clear();
  // The text is all different, so the breakpoints cannot be placed by content: after a reload they
  // keep their line numbers.
  dossier.Ecrit("prog.asm", " A\n B\n C\n D\n E\n F\n G\n H\n I\n J\n");
  f.VerifieDisque();
  EXPECT_EQ(Lignes(), (std::vector<int>{2, 9}));
  // Neither line moved, so nothing is announced, even though the whole text was replaced.
  EXPECT_EQ(modifies.count(), 0);
  dossier.Ecrit("prog.asm", " A\n B\n C\n");
  f.VerifieDisque();
  EXPECT_EQ(Lignes(), (std::vector<int>{2}));
  EXPECT_EQ(modifies.count(), 1);
}

TEST_F(PointsArretTest, LesPointsDUnFichierFermeSontGardesEtMontresASaReouverture) {
  TFenetreSource& f = Ouvre();
  CliqueMarge(f, 5);
  Tape(f, 1, 0, QStringLiteral(" NOP\n"));
  ASSERT_TRUE(f.Enregistre());
  f.close();
  ASSERT_TRUE(sources.Fenetres().isEmpty());
  EXPECT_EQ(Lignes(), std::vector<int>{6});
  TFenetreSource* g = sources.Ouvre(Chemin());
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->Editeur->PointArret(6).has_value());
  EXPECT_EQ(g->Editeur->PointsArret().size(), 1u);
}

TEST_F(PointsArretTest, ChaquePointGardeSaLigneDuDernierAssemblageJusquAuSuivant) {
  TFenetreSource& f = Ouvre();
  CliqueMarge(f, 5);
  // Marks the present text as the one the run was built from: from here each line has both a
  // number in the run and a current number, and the two part as the text is edited.
  sources.NoteAssemblage();
  // The text has not changed since the assembly, so this breakpoint knows its line in the run, 8,
  // as well as the one set before.
  CliqueMarge(f, 8);  // set while the text is still the run's
  EXPECT_FALSE(sources.EditeDepuisAssemblage(Chemin()));
  // A highlight or a mark is no edit; a typed line is.
  f.Editeur->DefinitLigneExecution(3);
  EXPECT_FALSE(sources.EditeDepuisAssemblage(Chemin()));
  Tape(f, 1, 0, QStringLiteral(" NOP\n"));
  EXPECT_TRUE(sources.EditeDepuisAssemblage(Chemin()));
  EXPECT_EQ(Lignes(), (std::vector<int>{6, 9}));
  CliqueMarge(f, 2);  // after the edit: unknown to the run's map
  EXPECT_EQ(Lignes(), (std::vector<int>{2, 6, 9}));
  EXPECT_EQ(sources.LignesAssemblees(), (std::vector<int>{0, 5, 8}));
  // The opposite direction, from a line of the run to the line where its text stands now, one
  // further down after the insertion.
  EXPECT_EQ(sources.LigneActuelle(Chemin(), 8), 9);
  EXPECT_EQ(sources.LigneActuelle(Chemin(), 7), 8);  // every line follows, breakpoint or not
  // Saved, or back to the run's text, it still is not what the run read.
  ASSERT_TRUE(f.Enregistre());
  // Undoing brings back the text of the run, but the file counts as edited until the next
  // NoteAssemblage: the flag records that an edit took place, not that the texts differ.
  f.Editeur->undo();
  ASSERT_TRUE(f.Enregistre());
  EXPECT_TRUE(sources.EditeDepuisAssemblage(Chemin()));
  // Closed and opened again, the file keeps its lines of the run.
  f.close();
  ASSERT_NE(sources.Ouvre(Chemin()), nullptr);
  EXPECT_EQ(sources.LignesAssemblees(), (std::vector<int>{0, 5, 8}));
  sources.NoteAssemblage();
  EXPECT_FALSE(sources.EditeDepuisAssemblage(Chemin()));
  // A new assembly takes the current lines as those of the run, so the breakpoint that had 0 gets
  // a line too.
  EXPECT_EQ(sources.LignesAssemblees(), Lignes());
}

TEST_F(PointsArretTest, UneFenetreNonEnregistreeALAssemblageCompteCommeModifiee) {
  TFenetreSource& f = Ouvre();
  CliqueMarge(f, 5);
  Tape(f, 1, 0, QStringLiteral(" NOP\n"));  // the run reads the file, not this
  sources.NoteAssemblage();
  // The run read the file while the window held one more line, so the two differ from the start
  // and the file counts as edited at once.
  EXPECT_TRUE(sources.EditeDepuisAssemblage(Chemin()));
  // A file without a window or an edit is not reported as edited.
  EXPECT_FALSE(sources.EditeDepuisAssemblage(Chemin("autre.asm")));
}

TEST_F(PointsArretTest, UneFenetreNonEnregistreeALAssemblageDonneAuMoteurLesLignesDeSonFichier) {
  TFenetreSource& f = Ouvre();
  CliqueMarge(f, 5);
  Tape(f, 1, 0, QStringLiteral(" NOP\n"));  // the run reads the file, not this
  CliqueMarge(f, 1);  // a line the file has not
  ASSERT_EQ(Lignes(), (std::vector<int>{1, 6}));
  sources.NoteAssemblage();
  EXPECT_EQ(sources.LignesAssemblees(), (std::vector<int>{0, 5}));
  EXPECT_EQ(sources.LigneActuelle(Chemin(), 5), 6);
}

TEST_F(PointsArretTest, UneFenetreFermeeSansEnregistrerRendAuxPointsLesLignesDuFichier) {
  TFenetreSource& f = Ouvre();
  CliqueMarge(f, 5);
  Tape(f, 1, 0, QStringLiteral(" NOP\n NOP\n"));
  ASSERT_EQ(Lignes(), std::vector<int>{7});
  modifies.clear();
  f.Abandonne();  // its edits dropped
  EXPECT_EQ(Lignes(), std::vector<int>{5});
  TFenetreSource* g = sources.Ouvre(Chemin());
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->Editeur->PointArret(5).has_value());
}

TEST_F(PointsArretTest, LesPointsDefinisSontMontresALOuvertureEtDeuxGraphiesFontUnFichier) {
  dossier.Ecrit("prog.asm", DixLignes());
  // The extra "/./" makes a different string for the same file, so a comparison of the strings
  // would see two files.
  const std::string autreGraphie = dossier.Chemin().string() + "/./prog.asm";
  sources.DefinitPointsArret({{autreGraphie, 4, "B > 2", 7, false},
                              {dossier / "absent.asm", 12, "", 0, true},
                              {dossier / "prog.asm", 4, "", 0, true},  // same line: the first stays
                              {dossier / "prog.asm", 0, "", 0, true}});
  // Replacing the whole list is not announced, unlike a toggle or an edit.
  EXPECT_EQ(modifies.count(), 0);
  std::vector<TPointArretSource> points = sources.PointsArret();
  ASSERT_EQ(points.size(), 2u);
  // The order follows the file's key, not the text given: "." sorts before "a", so the raw strings
  // would have put the path with "/./" first.
  EXPECT_EQ(points[0].Fichier, dossier / "absent.asm");
  EXPECT_EQ(points[1], (TPointArretSource{autreGraphie, 4, "B > 2", 7, false}));

  TFenetreSource* f = sources.Ouvre(Chemin());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Editeur->PointArret(4), (TPointArret{4, QStringLiteral("B > 2"), 7, false}));
  // The file as the path given first names it.
  sources.BasculePointArret(Chemin(), 8);
  EXPECT_EQ(Lignes(), (std::vector<int>{4, 8}));
  EXPECT_EQ(sources.PointsArret()[2].Fichier, autreGraphie);
  sources.BasculePointArret(QString::fromStdString(autreGraphie), 4);
  EXPECT_EQ(Lignes(), std::vector<int>{8});
  EXPECT_EQ(modifies.count(), 2);
  // A file without a window toggles in the model.
  sources.BasculePointArret(Chemin("absent.asm"), 12);
  sources.BasculePointArret(Chemin("absent.asm"), 3);
  EXPECT_EQ(Lignes("absent.asm"), std::vector<int>{3});
  EXPECT_EQ(modifies.count(), 4);
  // Replacing them clears the open window's.
  sources.DefinitPointsArret({});
  // The window was open when the list was emptied, so its margin has to be cleared along with the
  // model.
  EXPECT_TRUE(f->Editeur->PointsArret().empty());
  EXPECT_TRUE(sources.PointsArret().empty());
}

TEST_F(PointsArretTest, UnPointAuDelaDuTexteEstOublieALOuvertureDuFichier) {
  dossier.Ecrit("prog.asm", DixLignes());
  sources.DefinitPointsArret({{dossier / "prog.asm", 3, "", 0, true},
                              {dossier / "prog.asm", 40, "", 0, true}});
  EXPECT_EQ(Lignes(), (std::vector<int>{3, 40}));
  ASSERT_NE(sources.Ouvre(Chemin()), nullptr);
  EXPECT_EQ(Lignes(), std::vector<int>{3});
  EXPECT_EQ(modifies.count(), 0);
}

TEST_F(PointsArretTest, LeMenuDeLaMargeModifieLePointParLesDialogues) {
  TFenetreSource& f = Ouvre();
  // The menu acts on an existing breakpoint; to make one, the line is clicked.
  EXPECT_TRUE(MenuMarge(f, 3).isEmpty()) << "pas de menu sans point";
  f.Editeur->BasculePointArret(3);
  modifies.clear();
  EXPECT_EQ(MenuMarge(f, 3),
            QStringList({QStringLiteral("Condition…"), QStringLiteral("Nombre de passages…"),
                         QStringLiteral("Désactiver"), QString(), QStringLiteral("Supprimer")}));
  // The blanks around the condition are there to be removed: the second box below is offered "A ==
  // 3".
  dialogues.textes = {QStringLiteral("  A == 3 "), std::nullopt};
  Choisit(f, QStringLiteral("Condition…"));
  MenuMarge(f, 3);
  Choisit(f, QStringLiteral("Condition…"));  // cancelled: kept
  // These are the values offered in the boxes: nothing the first time, then the condition stored
  // by the first answer.
  EXPECT_EQ(dialogues.valeursTexte, (std::vector<QString>{QString(), QStringLiteral("A == 3")}));
  dialogues.entiers = {5};
  MenuMarge(f, 3);
  Choisit(f, QStringLiteral("Nombre de passages…"));
  MenuMarge(f, 3);
  Choisit(f, QStringLiteral("Désactiver"));
  EXPECT_EQ(f.Editeur->PointArret(3), (TPointArret{3, QStringLiteral("A == 3"), 5, false}));
  EXPECT_EQ(sources.PointsArret().at(0),
            (TPointArretSource{dossier / "prog.asm", 3, "A == 3", 5, false}));
  // The condition, the count and the deactivation make three; the cancelled box changed nothing
  // and is not announced.
  EXPECT_EQ(modifies.count(), 3);
  EXPECT_EQ(dialogues.appels, (std::vector<std::string>{"texte : Condition du point d'arrêt",
                                                        "texte : Condition du point d'arrêt",
                                                        "entier : Nombre de passages"}));
  // The margin's tooltip tells what the breakpoint does.
  const QString bulle = f.Editeur->BulleA(PointMarge(f, 3).y());
  EXPECT_EQ(bulle, QStringLiteral("Point d'arrêt désactivé\nCondition : A == 3\n"
                                  "À partir du passage n° 5"));

  // The entry follows the state, so an inactive breakpoint offers Activer where an active one
  // offers Désactiver.
  ASSERT_TRUE(MenuMarge(f, 3).contains(QStringLiteral("Activer")));
  Choisit(f, QStringLiteral("Activer"));
  EXPECT_TRUE(f.Editeur->PointArret(3)->Actif);
  MenuMarge(f, 3);
  Choisit(f, QStringLiteral("Supprimer"));
  EXPECT_TRUE(sources.PointsArret().empty());
  // Activating and deleting bring the total from three to five.
  EXPECT_EQ(modifies.count(), 5);
}

// The breakpoint's dot, the simulation's arrow and a message's mark each
// have their column, so that the three read side by side on one line.
TEST_F(PointsArretTest, LesPointsLaFlecheEtLesMarquesSontDessinesChacunDansSaColonne) {
  TFenetreSource& f = Ouvre();
  f.Editeur->ModifiePointArret({2, {}, 0, true});
  f.Editeur->ModifiePointArret({4, {}, 0, false});
  f.Editeur->DefinitLigneExecution(6);
  f.Editeur->ModifiePointArret({7, {}, 0, true});
  f.Editeur->DefinitMarques({{7, QStringLiteral("erreur")}, {9, QStringLiteral("erreur")}});
  f.Editeur->DefinitLigneExecution(7);
  const QImage image = f.Editeur->Marge()->grab().toImage();
  using Col = TEditeurSource::ColonneMarge;
  // The colour at the middle of a column's place on a line, and whether any
  // pixel of that place has a colour like the test's.
  auto centre = [&](Col c, int ligne) { return image.pixelColor(f.Editeur->CaseMarge(c, ligne).center()); };
  auto contient = [&](Col c, int ligne, auto&& test) {
    const QRect r = f.Editeur->CaseMarge(c, ligne);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (test(image.pixelColor(x, y))) return true;
    return false;
  };
  // The limits are wide, to allow for other shades and softened edges. Red and yellow are told
  // apart by the green part, below 80 for one and above 150 for the other.
  auto rouge = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
  auto jaune = [](const QColor& c) { return c.red() > 200 && c.green() > 150 && c.blue() < 80; };
  for (Col c : {Col::Point, Col::Execution, Col::Marque})
    for (Col d : {Col::Point, Col::Execution, Col::Marque})
      if (c != d) EXPECT_FALSE(f.Editeur->CaseMarge(c, 7).intersects(f.Editeur->CaseMarge(d, 7)));
  EXPECT_TRUE(rouge(centre(Col::Point, 2))) << "un point rouge";
  EXPECT_FALSE(contient(Col::Execution, 2, jaune));
  EXPECT_EQ(centre(Col::Point, 4), centre(Col::Point, 8)) << "un point désactivé est creux";
  EXPECT_TRUE(contient(Col::Point, 4, rouge));
  // The three on line 7, each whole in its column.
  EXPECT_TRUE(rouge(centre(Col::Point, 7)));
  EXPECT_FALSE(contient(Col::Point, 7, jaune)) << "la flèche ne couvre pas le point";
  EXPECT_TRUE(jaune(centre(Col::Execution, 7))) << "une flèche jaune";
  EXPECT_FALSE(contient(Col::Execution, 7, rouge));
  EXPECT_TRUE(rouge(centre(Col::Marque, 7))) << "la croix de la marque";
  EXPECT_FALSE(contient(Col::Marque, 7, jaune));
  // A mark is a cross, not a dot: its place's corners stay clear where a dot
  // fills the middle of each side.
  const QRect marque = f.Editeur->CaseMarge(Col::Marque, 9), point = f.Editeur->CaseMarge(Col::Point, 2);
  // A quarter of the way in, at half height, the arms of a cross are well above and below, while a
  // disc covers that point; this tells the two red signs apart by shape.
  const QPoint gauche(marque.left() + marque.width() / 4, marque.center().y());
  EXPECT_FALSE(rouge(image.pixelColor(gauche))) << "le milieu du côté d'une croix est vide";
  EXPECT_TRUE(rouge(image.pixelColor(point.left() + point.width() / 4, point.center().y())))
      << "celui d'un point est plein";
  EXPECT_FALSE(contient(Col::Point, 9, rouge));
  EXPECT_FALSE(contient(Col::Execution, 6, jaune)) << "la flèche a quitté la ligne 6";
  EXPECT_GT(centre(Col::Point, 8).green(), 200);
}

// The line where the simulation stands is marked in its file's window, open
// or opened later, and no window is opened or brought forward for it: the
// simulation window keeps the keyboard and stays in front.
TEST_F(PointsArretTest, MontrerLExecutionMarqueLaLigneSansOuvrirNiAmenerDeFenetre) {
  TFenetreSource& a = Ouvre(DixLignes(), "a.asm");
  std::string long_;
  for (int i = 1; i <= 300; ++i) long_ += " NOP ; " + std::to_string(i) + "\n";
  dossier.Ecrit("b.asm", long_);
  QWidget simulation;
  simulation.show();
  simulation.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&simulation));

  sources.MontreExecution(Chemin("a.asm"), 4, QStringLiteral("Pas à pas"));
  EXPECT_EQ(a.Editeur->LigneExecution(), 4);
  EXPECT_EQ(a.PanneauExecution->text(), QStringLiteral("Pas à pas"));
  EXPECT_EQ(QApplication::activeWindow(), &simulation) << "le clavier reste à la simulation";

  // The stop moves to a file without a window. It is remembered for later, and the mark leaves
  // a.asm at once, since the simulation stands on one line at a time.
  sources.MontreExecution(Chemin("b.asm"), 250, QStringLiteral("Point d'arrêt : b.asm:250"));
  EXPECT_EQ(sources.Fenetre(Chemin("b.asm")), nullptr) << "aucune fenêtre ouverte pour l'arrêt";
  EXPECT_EQ(sources.Fenetres().size(), 1);
  // 0 means that no line is marked.
  EXPECT_EQ(a.Editeur->LigneExecution(), 0);
  EXPECT_TRUE(a.PanneauExecution->text().isEmpty());
  EXPECT_EQ(QApplication::activeWindow(), &simulation);
  EXPECT_TRUE(dialogues.appels.empty());

  // Opened afterwards, the file's window shows the mark, the line in view.
  TFenetreSource* b = sources.Ouvre(Chemin("b.asm"));
  ASSERT_NE(b, nullptr);
  // The window takes up the stop remembered from before it was opened, both the line and the text
  // of the panel.
  EXPECT_EQ(b->Editeur->LigneExecution(), 250);
  EXPECT_EQ(b->PanneauExecution->text(), QStringLiteral("Point d'arrêt : b.asm:250"));
  b->Editeur->resize(500, 300);
  // The resizing changed the visible part, so the line is sought again before its place is
  // measured.
  b->Editeur->AllerALigne(250);
  const QTextBlock ligne250 = b->Editeur->document()->findBlockByNumber(249);
  const QRect cadre = b->Editeur->cursorRect(QTextCursor(ligne250));
  EXPECT_GE(cadre.top(), 0);
  EXPECT_LE(cadre.bottom(), b->Editeur->viewport()->height()) << "la ligne est en vue";

  // Edits above the line carry the mark along.
  Tape(*b, 1, 0, QStringLiteral("; x\n"));
  // One line inserted at the top moves the mark from 250 to 251, as it does breakpoints.
  EXPECT_EQ(b->Editeur->LigneExecution(), 251);
  // Clears the marks shown and also the stop that is remembered, as the reopening below shows.
  sources.EffaceExecution();
  EXPECT_EQ(b->Editeur->LigneExecution(), 0);
  EXPECT_TRUE(b->PanneauExecution->text().isEmpty());
  // Cleared, the stop no longer marks a window opened later.
  b->Abandonne();
  TFenetreSource* encore = sources.Ouvre(Chemin("b.asm"));
  ASSERT_NE(encore, nullptr);
  EXPECT_EQ(encore->Editeur->LigneExecution(), 0);
}

TEST_F(PointsArretTest, UnFichierIllisibleALExecutionNOuvreNiNeDemandeRien) {
  // Called twice, because stepping asks again at each stop. Ouvre reports a missing file in a
  // message; here that would interrupt each step, so nothing is shown.
  for (int fois = 0; fois < 2; ++fois)
    sources.MontreExecution(Chemin("absent.asm"), 3, QStringLiteral("Pas à pas"));
  EXPECT_TRUE(dialogues.appels.empty());
  EXPECT_TRUE(sources.Fenetres().isEmpty());
}

TEST_F(PointsArretTest, ChaqueToucheDeSimulationDemandeSaCommande) {
  TFenetreSource& f = Ouvre();
  f.PrendLeClavier();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.AllerALigne(5);
  // The window does not run the simulation itself: a key ends in this signal, with the command as
  // its argument.
  QSignalSpy commandes(&sources, &TSourcesOuvertes::CommandeSimulationDemandee);
  const struct {
    Qt::Key touche;
    Qt::KeyboardModifiers modificateurs;
    CommandeSimulation commande;
  } cas[] = {
      {Qt::Key_F5, Qt::NoModifier, CommandeSimulation::Simuler},
      {Qt::Key_F5, Qt::ShiftModifier, CommandeSimulation::Pause},
      {Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, CommandeSimulation::Redemarrer},
      {Qt::Key_F11, Qt::NoModifier, CommandeSimulation::Instruction},
      {Qt::Key_F10, Qt::NoModifier, CommandeSimulation::Ligne},
      {Qt::Key_F11, Qt::ShiftModifier, CommandeSimulation::Sortie},
      {Qt::Key_F4, Qt::NoModifier, CommandeSimulation::Curseur},
      {Qt::Key_F10, Qt::ShiftModifier, CommandeSimulation::Recule},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(QKeySequence(c.touche | c.modificateurs).toString().toStdString());
    commandes.clear();
    QTest::keyClick(f.Editeur, c.touche, c.modificateurs);
    // Exactly one signal: none would mean a key without effect, two a key bound twice. The
    // assertion also protects the at(0) below.
    ASSERT_EQ(commandes.count(), 1);
    EXPECT_EQ(commandes.at(0).at(0).value<CommandeSimulation>(), c.commande);
  }
  // The signal carries the command alone; the file and the line it applies to are read from
  // sources, here the window that had the keyboard and the line of its cursor.
  EXPECT_EQ(sources.CheminCommande(), Chemin());
  EXPECT_EQ(sources.LigneCommande(), 5);
  EXPECT_EQ(f.Editeur->Texte().toStdString(), DixLignes()) << "aucune touche n'écrit";
}

// The toolkit's text box: the value offered, the text typed, or nothing.
TEST(DialoguesQt, LaBoiteDeTexteRendLeTexteTapeOuRienQuandElleEstAnnulee) {
  TDialoguesQt boites;
  QString offert;
  // Must be called before DemandeTexte, which does not return until its box is closed. The timer
  // fires inside the box's own event loop, finds it as the active modal widget and answers it.
  auto repond = [&](bool accepte) {
    // The choice is captured by value because the parameter is gone by the time the timer fires;
    // offert lives in the test and can be captured by reference.
    QTimer::singleShot(0, [&, accepte] {
      auto* boite = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(boite, nullptr);
      // The offered text is read before it is overwritten, so that the test can check it
      // afterwards.
      offert = boite->textValue();
      boite->setTextValue(QStringLiteral("HL = 0"));
      accepte ? boite->accept() : boite->reject();
    });
  };
  repond(true);
  EXPECT_EQ(boites.DemandeTexte(QStringLiteral("Condition"), QStringLiteral("Expression :"),
                                QStringLiteral("A")),
            QStringLiteral("HL = 0"));
  EXPECT_EQ(offert, QStringLiteral("A"));
  // The text is typed this time too, and then the box is cancelled: the result must be no value at
  // all, not the typed text or an empty one, which would erase a condition.
  repond(false);
  EXPECT_EQ(boites.DemandeTexte(QStringLiteral("Condition"), QStringLiteral("Expression :"), {}),
            std::nullopt);
}

}  // namespace
}  // namespace korv::ui::test
