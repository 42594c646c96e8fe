// Ctrl+Shift+F: every file of the project searched (sources, modules found by
// USE, included files, the open windows' unsaved text), a hit opened at its
// line.
#include "ui/navigation/recherche_projet.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "ui/dialogues_test.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/principale/liste_sources.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {
namespace {

// Drives the project search through the main window, then its search function alone. The fixture
// lays out a project of three files where util.asm and defs.inc are reached through main.asm's USE
// and INCLUDE, so what a search covers depends on whether MIAssemblerClick ran before it. Trouvees
// runs a search and returns its hits as text, and the tests then act on that same result list to
// open windows. The last test calls ChercheDansFichiers with a reader of its own, so neither
// window nor disk takes part.
class RechercheProjetTest : public ProjetChemins {
 protected:
  void SetUp() override {
    // main.asm holds neither "compteur" nor "tours", so a hit on either proves that another file
    // was read.
    dossier.Ecrit("main.asm", "\tINCLUDE\tdefs\n\tUSE\tutil\n\tCALL\tSP1\n\tHLT\n");
    dossier.Ecrit("inclus/defs.inc", "VAL\tEQU\t5\n; compteur de tours\n");
    dossier.Ecrit("modules/util.asm", "\tPUBLIC\tSP1\nSP1\tMVI\tA,VAL ; Compteur\n\tRET\n");
    DefinitProjet("modules", "inclus");
  }
  // "file:line:text" of each hit listed.
  QStringList Trouvees(const QString& texte) {
    fenetre.OuvreRechercheProjet(texte);
    // Enter in the text field starts the search. The rows are read straight after, so the search
    // has to be over when keyClick returns.
    QTest::keyClick(fenetre.RechercheProjet->EditTexte, Qt::Key_Return);
    QStringList lignes;
    QTreeWidget& r = *fenetre.RechercheProjet->Resultats;
    for (int i = 0; i < r.topLevelItemCount(); ++i)
      lignes << QStringList{r.topLevelItem(i)->text(0), r.topLevelItem(i)->text(1),
                            r.topLevelItem(i)->text(2)}
                    .join(QLatin1Char(':'));
    return lignes;
  }
};

TEST_F(RechercheProjetTest, ChercheDansLesSourcesModulesEtFichiersInclusDuDernierPassage) {
  EXPECT_EQ(fenetre.ActRechercheProjet->shortcut(),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  // Before any run only the project's sources are known.
  EXPECT_EQ(Trouvees("compteur"), QStringList{});
  fenetre.MIAssemblerClick();
  EXPECT_EQ(Trouvees("compteur"), QStringList({"defs.inc:2:; compteur de tours",
                                                "util.asm:2:SP1\tMVI\tA,VAL ; Compteur"}));
  fenetre.RechercheProjet->CBCasse->setChecked(true);
  EXPECT_EQ(Trouvees("Compteur"), QStringList({"util.asm:2:SP1\tMVI\tA,VAL ; Compteur"}));
  // The three files are main.asm, util.asm and defs.inc: the total counts files searched, not
  // files with a hit.
  EXPECT_THAT(fenetre.RechercheProjet->Bilan->text().toStdString(),
              ::testing::StartsWith("1 ligne(s) trouvée(s) dans 3 fichier(s)"));
}

TEST_F(RechercheProjetTest, EntreeOuDoubleClicOuvreLeFichierInclusALaLigne) {
  fenetre.MIAssemblerClick();
  fenetre.show();
  ASSERT_EQ(Trouvees("tours").size(), 1);
  QTreeWidget& r = *fenetre.RechercheProjet->Resultats;
  r.setCurrentItem(r.topLevelItem(0));
  QTest::keyClick(&r, Qt::Key_Return);
  TFenetreSource* defs = fenetre.SourcesOuvertes->Fenetre(Chemin("inclus/defs.inc"));
  ASSERT_NE(defs, nullptr);
  EXPECT_EQ(defs->Editeur->LigneCourante(), 2);
  defs->Editeur->moveCursor(QTextCursor::Start);
  const QPoint p = r.visualItemRect(r.topLevelItem(0)).center();
  // A double click as the mouse makes it: a click, then the second press.
  QTest::mouseClick(r.viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(r.viewport(), Qt::LeftButton, {}, p);
  EXPECT_EQ(defs->Editeur->LigneCourante(), 2);
  // Still one window: the second opening reuses the one that already shows defs.inc.
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 1);
}

TEST_F(RechercheProjetTest, LeTexteNonEnregistreDUneFenetreOuverteEstCherche) {
  TFenetreSource* main = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(main, nullptr);
  main->Editeur->document()->find(QStringLiteral("HLT")).insertText(QStringLiteral("JMP\tFIN"));
  EXPECT_EQ(Trouvees("fin"), QStringList{"main.asm:4:JMP\tFIN"});
  // A source that has gone is named, not a crash.
  dossier.Ecrit("b.asm", "\tNOP\n");
  fenetre.AjouteSource(Chemin("b.asm"));
  // Removed after it was added, so the project still lists a path that can't be read. The hit in
  // main.asm must come out all the same.
  std::filesystem::remove(dossier.Chemin() / "b.asm");
  EXPECT_EQ(Trouvees("fin"), QStringList{"main.asm:4:JMP\tFIN"});
  EXPECT_THAT(fenetre.RechercheProjet->Bilan->text().toStdString(),
              ::testing::HasSubstr("illisible(s) : " + dossier / "b.asm"));
  main->ActRechercheProjet->trigger();
  EXPECT_TRUE(fenetre.RechercheProjet->isVisible());
}

TEST(ChercheDansFichiers, LignesNumeroteesDepuisUnEtMaximumRespecte) {
  const auto lire = [](const QString& chemin) -> std::optional<QString> {
    // An empty QString is a file that was read and holds nothing; nullopt is one that could not be
    // read, and that alone belongs in illisibles.
    if (chemin == "vide") return QString();
    if (chemin == "a") return QStringLiteral("x\n\nAx\nb\nx");
    return std::nullopt;
  };
  QStringList illisibles;
  auto t = ChercheDansFichiers({"vide", "a", "absent"}, "x", Qt::CaseSensitive, lire, illisibles, 10);
  std::vector<int> lignes;
  for (const auto& o : t) lignes.push_back(o.Ligne);
  // The empty second line of "a" is counted too, and "Ax" matches in mid-line, hence 1, 3 and 5.
  EXPECT_EQ(lignes, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(illisibles, QStringList{"absent"});
  illisibles.clear();
  // Three lines match, but the maximum of 2 cuts the list short.
  EXPECT_EQ(ChercheDansFichiers({"a"}, "x", Qt::CaseSensitive, lire, illisibles, 2).size(), 2u);
  // An empty text gives no hit, though any line could be said to contain it.
  EXPECT_TRUE(ChercheDansFichiers({"a"}, "", Qt::CaseSensitive, lire, illisibles, 2).empty());
}

}  // namespace
}  // namespace korv::ui::test
