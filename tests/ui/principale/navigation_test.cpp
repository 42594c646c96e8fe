// From messages to source lines: opening a message's file at its line (a
// project source, a module found through the search path, an included file),
// F8 and Shift+F8, marks after each run, the question before a run, the
// listing, copying messages.
#include <gmock/gmock.h>

#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBlock>

#include "ui/dialogues_test.h"
#include "socle/contexte.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/commun/liste_messages.h"
#include "ui/principale/liste_sources.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;

// Where a window is and what it shows selected.
struct Vue {
  // Bare file name without its folder, so expected values don't depend on where the test folder
  // lies.
  std::string fichier;
  int ligne;
  // Opening a message selects the whole source line, so expected values carry its leading tab.
  std::string choisi;
  bool operator==(const Vue&) const = default;
  // Google Test prints a Vue through this operator when a comparison fails, giving for instance
  // "main.asm:3 [...]" in place of raw bytes.
  friend std::ostream& operator<<(std::ostream& o, const Vue& v) {
    return o << v.fichier << ":" << v.ligne << " [" << v.choisi << "]";
  }
};

// Fixture whose project gives three errors on known lines: main.asm 3 (MOV Q,A), defs.inc 2 (MOV
// B,Q) and util.asm 4 (MOV A,Z). The tests below rely on these line numbers, on the count of three
// and on the texts "Q,A" and "HLT" in main.asm, so an edit to these sources has to be carried over
// to them.
class Navigation : public ProjetChemins {
 protected:
  // main.asm includes defs.inc (include path) and uses util.asm (source
  // path); each of the three has one error.
  void SetUp() override {
    dossier.Ecrit("main.asm", "\tINCLUDE\tdefs\n\tUSE\tutil\n\tMOV\tQ,A\n\tCALL\tSP1\n\tHLT\n");
    dossier.Ecrit("inclus/defs.inc", "VAL\tEQU\t5\n\tMOV\tB,Q\n");
    dossier.Ecrit("modules/util.asm", "\tPUBLIC\tSP1\nSP1\tNOP\n\tNOP\n\tMOV\tA,Z\n\tRET\n");
    // The folder of the modules comes first, the folder of the included files second.
    DefinitProjet("modules", "inclus");
  }
  // Rows of the entries that name a line, in list order.
  std::vector<int> RangsLocalises() const {
    // The rows kept here also index Contexte().Messages, which runs parallel to the list. The list
    // holds entries without a line too, its last one among them, so a row can't be replaced by a
    // plain count of errors.
    std::vector<int> rangs;
    for (int i = 0; i < fenetre.LBMsg->count(); ++i)
      if (TListeMessages::ALieu(fenetre.LBMsg->item(i))) rangs.push_back(i);
    return rangs;
  }
};

// What a source window shows.
Vue VueDe(TFenetreSource* f) {
  if (!f) return {"", 0, ""};
  return {QFileInfo(f->Chemin()).fileName().toStdString(), f->Editeur->LigneCourante(),
          f->Editeur->textCursor().selectedText().toStdString()};
}

// Double clicks the three located messages in turn and notes what the matching window shows, then
// checks that the windows hold the files of this project's own folders.
TEST_F(Navigation, UnMessageOuvreLeFichierLuALaLigneChoisie) {
  fenetre.show();
  fenetre.MIAssemblerClick();
  const auto rangs = RangsLocalises();
  ASSERT_EQ(rangs.size(), 3u);
  std::vector<Vue> vues;
  for (int rang : rangs) {
    // The list row serves as the index of the message, so the path comes from the run's own data
    // and not from the text displayed.
    const EntreeMessage& m = fenetre.Contexte().Messages[static_cast<std::size_t>(rang)];
    DoubleClic(*fenetre.LBMsg, rang);
    // Looks the window up among those already open; null here means the double click opened
    // nothing for that path.
    TFenetreSource* f = fenetre.SourcesOuvertes->Fenetre(QString::fromStdString(m.Lieu.Chemin));
    ASSERT_NE(f, nullptr) << m.Texte;
    EXPECT_TRUE(f->isVisible());
    vues.push_back(VueDe(f));
  }
  // The order in which the run reports the three files is not under test, so the views are put in
  // file name order first.
  std::sort(vues.begin(), vues.end(),
            [](const Vue& a, const Vue& b) { return a.fichier < b.fichier; });
  // The selection covers the line from its tab to its last character, without the line break.
  EXPECT_THAT(vues, ElementsAre(Vue{"defs.inc", 2, "\tMOV\tB,Q"}, Vue{"main.asm", 3, "\tMOV\tQ,A"},
                                Vue{"util.asm", 4, "\tMOV\tA,Z"}));
  // The files the run read, not homonyms elsewhere.
  EXPECT_EQ(CleFichier(fenetre.SourcesOuvertes->Fenetre(Chemin("modules/util.asm"))->Chemin()),
            CleFichier(Chemin("modules/util.asm")));
  EXPECT_EQ(CleFichier(fenetre.SourcesOuvertes->Fenetre(Chemin("inclus/defs.inc"))->Chemin()),
            CleFichier(Chemin("inclus/defs.inc")));
  // Opening the three files must not have raised any dialog.
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(Navigation, EntreeOuvreAussiEtUnFichierNAQuUneFenetre) {
  fenetre.MIAssemblerClick();
  const auto rangs = RangsLocalises();
  ASSERT_FALSE(rangs.empty());
  // A current row is needed before the key press, as Enter acts on the current entry.
  fenetre.LBMsg->setCurrentRow(rangs[0]);
  QTest::keyClick(fenetre.LBMsg, Qt::Key_Return);
  ASSERT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 1);
  TFenetreSource* premiere = fenetre.SourcesOuvertes->Fenetres()[0];
  // Takes the cursor off the error line, so that the second key press has to bring it back for the
  // line check below to mean something.
  premiere->Editeur->moveCursor(QTextCursor::Start);
  // Key_Enter is the key of the numeric pad, Key_Return the main one; both have to open the
  // message.
  QTest::keyClick(fenetre.LBMsg, Qt::Key_Enter);
  // Comparing pointers shows that the first window was used again, not closed and replaced by a
  // new one.
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres(), QList<TFenetreSource*>{premiere});
  EXPECT_EQ(premiere->Editeur->LigneCourante(),
            fenetre.LBMsg->item(rangs[0])->data(RoleLigne).toInt());
  // An entry that names no line opens nothing.
  EXPECT_FALSE(fenetre.OuvreMessage(fenetre.LBMsg->item(fenetre.LBMsg->count() - 1)));
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 1);
}

// No run takes place here: the source list alone must lead to the file. Row 0 is main.asm, and the
// editor's text is compared with the content on disk.
TEST_F(Navigation, UnDoubleClicSurLaListeDesSourcesOuvreLaSource) {
  fenetre.show();
  QListWidget& liste = *fenetre.LBSrc;
  DoubleClic(liste, 0);
  ASSERT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 1);
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres()[0]->Editeur->Texte().toStdString(),
            dossier.Lit("main.asm"));
}

// A project opened from elsewhere reads its relative paths from its own
// folder, whatever the program's folder is: the run finds its sources,
// modules and included files, a double click opens the source, a save keeps
// the paths as written, and no output goes over the project file.
class ProjetAilleurs : public Navigation {
 protected:
  // Replaces the parent's SetUp without calling it, so neither the three faulty sources nor the
  // DefinitProjet call apply; the settings come from jeu.prj, which each test opens itself.
  void SetUp() override {
    // Gives six bytes without error: MVI A,N takes 2 at address 0, CALL LIRE takes 3 at address 2,
    // and the module's RET lands at address 5, which is the target of the call.
    dossier.Ecrit("jeu/src/t.asm", "\tUSE\tutil\n\tINCLUDE\tdefs\n\tMVI\tA,N\n\tCALL\tLIRE\n");
    dossier.Ecrit("jeu/mod/util.asm", "LIRE\tRET\n");
    dossier.Ecrit("jeu/inc/defs.inc", "N\tEQU\t7\n");
    // Puts a file in out so that the destination folder is there before the run writes jeu.bin.
    dossier.Ecrit("jeu/out/.garde", "");
    // The paths in it are relative to jeu, not to the test folder: src/t.asm stands for
    // jeu/src/t.asm.
    dossier.Ecrit("jeu/jeu.prj", "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\nsrc/t.asm\r\n[Binaire]\r\n"
                                 "out/jeu.bin\r\n[Options]\r\nGenereList=1\r\n[Chemins]\r\nSources=mod\r\n"
                                 "Inclus=inc\r\n");
  }
};

TEST_F(ProjetAilleurs, UnProjetOuvertDAilleursLitSesCheminsDepuisSonDossier) {
  const auto ici = std::filesystem::current_path();
  // If the process ran inside jeu, the relative paths would resolve by chance and the test would
  // prove nothing.
  ASSERT_NE(ici, dossier.Chemin() / "jeu");
  const QString relatif = QString::fromStdString(std::filesystem::relative(dossier.Chemin() / "jeu/jeu.prj").string());
  // The same project is opened by its full path, then by a path relative to the current folder;
  // the second form stays the project's name for the rest of the test.
  for (const QString& projet : {Chemin("jeu/jeu.prj"), relatif}) {
    // Without this, the second round could pass on the binary left by the first.
    std::filesystem::remove(dossier.Chemin() / "jeu/out/jeu.bin");
    fenetre.OuvreProjet(projet);
    // The field shows the path as the project file writes it, not made absolute.
    EXPECT_EQ(fenetre.EditComp->text(), "out/jeu.bin");
    fenetre.MIAssemblerClick();
    EXPECT_THAT(Statut(), ElementsAre("jeu.prj", "", "Erreurs : 0")) << projet.toStdString();
    // 3E 07 loads N, CD 05 00 calls address 5 (low byte first) and C9 returns. The explicit length
    // 6 is needed because the zero byte would otherwise end the string after four bytes.
    EXPECT_EQ(dossier.Lit("jeu/out/jeu.bin"), std::string("\x3E\x07\xCD\x05\x00\xC9", 6));
    // The streamed front() is evaluated only when the expectation fails, so it isn't called on an
    // empty list.
    EXPECT_TRUE(dialogues.appels.empty()) << dialogues.appels.front();
  }
  fenetre.show();
  DoubleClic(*fenetre.LBSrc, 0);
  ASSERT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 1);
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres()[0]->Editeur->Texte().toStdString(), dossier.Lit("jeu/src/t.asm"));
  EXPECT_TRUE(dialogues.appels.empty());
  // Saved, its paths are those of the controls.
  fenetre.ASauver = true;
  fenetre.MIEnregClick();
  const std::string ecrit = dossier.Lit("jeu/jeu.prj");
  // One search over three sections checks the relative paths, their order and the CRLF line ends
  // together.
  EXPECT_NE(ecrit.find("[Sources]\r\nsrc/t.asm\r\n[Binaire]\r\nout/jeu.bin\r\n"), std::string::npos) << ecrit;
  EXPECT_NE(ecrit.find("Sources=mod\r\nInclus=inc\r\n"), std::string::npos);
  // A destination that names the project file writes nothing.
  fenetre.EditComp->setText("jeu.prj");
  // EditComp now names the project file as the binary. The run has to refuse, and the comparison
  // with ecrit shows that the bytes just saved are still there.
  fenetre.MIAssemblerClick();
  EXPECT_EQ(dossier.Lit("jeu/jeu.prj"), ecrit);
  // The project asks for a listing with GenereList=1; none may appear beside the project file
  // either.
  EXPECT_FALSE(dossier.Existe("jeu/jeu.lst"));
  // The refusal names the file twice, as destination and as file read, both in the relative form
  // because the loop's last round opened the project that way.
  const QString refus = QStringLiteral("Écriture de ") + relatif + QStringLiteral(" refusée : c'est le fichier lu ") + relatif;
  EXPECT_FALSE(fenetre.LBMsg->findItems(refus, Qt::MatchExactly).isEmpty()) << refus.toStdString();
}

TEST_F(ProjetAilleurs, UnProjetEcritSousWindowsSeLitAvecSesBarresInverses) {
  // The same project with its folders separated by \: the run reads it, a
  // double click opens its source, and a save keeps the paths as written.
  dossier.Ecrit("jeu/jeu.prj", "[Produit]\r\nProduit=Assembleur\r\n[Sources]\r\nsrc\\t.asm\r\n[Binaire]\r\n"
                               "out\\jeu.bin\r\n[Options]\r\n[Chemins]\r\nSources=mod\r\nInclus=inc\r\n");
  fenetre.OuvreProjet(Chemin("jeu/jeu.prj"));
  // The backslash stays in the field: conversion serves to reach the files and doesn't alter what
  // the user sees or what is saved.
  EXPECT_EQ(fenetre.EditComp->text(), "out\\jeu.bin");
  fenetre.MIAssemblerClick();
  EXPECT_THAT(Statut(), ElementsAre("jeu.prj", "", "Erreurs : 0"));
  // The same six bytes as with forward slashes, and in the out folder, so the backslash did act as
  // a folder separator and not as part of a file name.
  EXPECT_EQ(dossier.Lit("jeu/out/jeu.bin"), std::string("\x3E\x07\xCD\x05\x00\xC9", 6));
  fenetre.show();
  DoubleClic(*fenetre.LBSrc, 0);
  ASSERT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 1);
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres()[0]->Editeur->Texte().toStdString(), dossier.Lit("jeu/src/t.asm"));
  EXPECT_TRUE(dialogues.appels.empty()) << dialogues.appels.front();
  fenetre.ASauver = true;
  fenetre.MIEnregClick();
  EXPECT_NE(dossier.Lit("jeu/jeu.prj").find("[Sources]\r\nsrc\\t.asm\r\n[Binaire]\r\nout\\jeu.bin\r\n"),
            std::string::npos);
}

// The messages outlive their files: the run succeeds in reading them, then they vanish before the
// message is opened.
TEST_F(Navigation, UnFichierIntrouvableEstSignaleSansFenetre) {
  fenetre.MIAssemblerClick();
  const auto rangs = RangsLocalises();
  ASSERT_FALSE(rangs.empty());
  // The three files go, so the test holds whichever of them the first located message names.
  std::filesystem::remove(dossier.Chemin() / "main.asm");
  std::filesystem::remove(dossier.Chemin() / "inclus/defs.inc");
  std::filesystem::remove(dossier.Chemin() / "modules/util.asm");
  EXPECT_FALSE(fenetre.OuvreMessage(fenetre.LBMsg->item(rangs[0])));
  EXPECT_TRUE(fenetre.SourcesOuvertes->Fenetres().isEmpty());
  // One failed opening gives one error dialog, not one per folder searched.
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_THAT(dialogues.appels[0], ::testing::StartsWith("erreur : "));
}

TEST_F(Navigation, F8EtMajF8ParcourentLesMessagesLocalisesEnRond) {
  fenetre.MIAssemblerClick();
  const auto rangs = RangsLocalises();
  ASSERT_EQ(rangs.size(), 3u);
  std::vector<int> suivis;
  // Four steps for three messages, so that the last one shows the wrap from the end back to the
  // start.
  for (int i = 0; i < 4; ++i) {
    fenetre.ActMsgSuivant->trigger();
    suivis.push_back(fenetre.LBMsg->currentRow());
    const QListWidgetItem* entree = fenetre.LBMsg->currentItem();
    // RoleChemin and RoleLigne, stored on the entry, say where the step should have gone; the
    // window must be open at that very line.
    TFenetreSource* f = fenetre.SourcesOuvertes->Fenetre(entree->data(RoleChemin).toString());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Editeur->LigneCourante(), entree->data(RoleLigne).toInt());
    // The list allows several selected entries, so a step must also drop the former selection and
    // not just move the current row.
    EXPECT_EQ(fenetre.LBMsg->selectedItems(),
              QList<QListWidgetItem*>{fenetre.LBMsg->currentItem()});
  }
  EXPECT_THAT(suivis, ElementsAre(rangs[0], rangs[1], rangs[2], rangs[0]));
  std::vector<int> precedents;
  // The forward loop ended on rangs[0], so the first step back wraps to rangs[2].
  for (int i = 0; i < 3; ++i) {
    fenetre.ActMsgPrecedent->trigger();
    precedents.push_back(fenetre.LBMsg->currentRow());
  }
  EXPECT_THAT(precedents, ElementsAre(rangs[2], rangs[1], rangs[0]));
  // With nothing selected, Shift+F8 starts from the end.
  fenetre.LBMsg->setCurrentRow(-1);
  fenetre.ActMsgPrecedent->trigger();
  EXPECT_EQ(fenetre.LBMsg->currentRow(), rangs[2]);
  // Eight steps went by, four forward and four back, yet there is one window per file.
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 3);
}

// Where F8 stops: the file, the line and the message's own text.
struct Etape {
  std::string fichier;
  int ligne;
  // Text from Detail(), without the pass, file and line that head the full message.
  std::string detail;
  bool operator==(const Etape&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const Etape& e) {
    return o << e.fichier << ":" << e.ligne << " " << e.detail;
  }
};

// Runs the same faulty source twice and checks two things: steps stay among the messages of the
// second run, and messages with the same place and text count as one stop.
TEST_F(Navigation, F8NeParcourtQueLeDernierPassageChaqueMessageUneFois) {
  // Each inclusion of deux.inc repeats its two errors with the same text.
  dossier.Ecrit("inclus/deux.inc", "\tMVI\tW,1\n");
  // The included line gives two errors at each inclusion and MOV Q,A gives one more: 2 + 2 + 1 = 5
  // located messages, but three distinct ones.
  dossier.Ecrit("x.asm", "\tINCLUDE\tdeux\n\tINCLUDE\tdeux\n\tMOV\tQ,A\n");
  // Drops main.asm so that x.asm is the project's single source and the count below is its own.
  fenetre.LBSrc->clear();
  fenetre.AjouteSource(Chemin("x.asm"));
  fenetre.MIAssemblerClick();
  const auto anciens = RangsLocalises();
  ASSERT_EQ(anciens.size(), 5u);
  // A message of the older run chosen: the first F8 still goes to the first
  // error of the new run.
  fenetre.LBMsg->setCurrentRow(anciens[0]);
  // Taken before the second run, this is also the row of that run's first entry, since new entries
  // go after the old ones.
  const int debut = fenetre.LBMsg->count();
  fenetre.MIAssemblerClick();
  ASSERT_EQ(fenetre.LBMsg->count(), 2 * debut) << "les anciens messages restent";
  // Reads the step from the current row and checks on the way that it belongs to the new run. The
  // check has to be an EXPECT, as a fatal ASSERT can't be used in a function that returns a value;
  // at() throws if no row is current.
  auto etape = [this, debut] {
    const int rang = fenetre.LBMsg->currentRow();
    EXPECT_GE(rang, debut);
    const EntreeMessage& m = fenetre.Contexte().Messages.at(static_cast<std::size_t>(rang));
    return Etape{QFileInfo(QString::fromStdString(m.Lieu.Chemin)).fileName().toStdString(),
                 m.Lieu.Ligne, std::string(m.Detail())};
  };
  const Etape w{"deux.inc", 1, "Mauvais nom de registre (W)"};
  const Etape fin{"deux.inc", 1, "Ligne mal terminée"};
  const Etape q{"x.asm", 3, "Mauvais nom de registre (Q)"};
  std::vector<Etape> suivantes, precedentes;
  for (int i = 0; i < 4; ++i) {
    fenetre.ActMsgSuivant->trigger();
    suivantes.push_back(etape());
  }
  for (int i = 0; i < 4; ++i) {
    fenetre.ActMsgPrecedent->trigger();
    precedentes.push_back(etape());
  }
  // The repeats from the second inclusion are skipped, so the fourth step is back on the first
  // stop.
  EXPECT_THAT(suivantes, ElementsAre(w, fin, q, w));
  // Starts from w, where the forward steps ended, hence q first by wrapping.
  EXPECT_THAT(precedentes, ElementsAre(q, fin, w, q));
  // The repeated entry, chosen by hand, leads on to the next message.
  fenetre.LBMsg->setCurrentRow(RangsLocalises()[8]);
  // There are ten located entries, 0 to 4 from the old run and 5 to 9 from the new. In the new run
  // 5 and 6 come from the first inclusion, 7 and 8 from the second, 9 from x.asm; entry 8 is thus
  // the repeat of fin.
  ASSERT_EQ(etape(), fin);
  fenetre.ActMsgSuivant->trigger();
  EXPECT_EQ(etape(), q);
}

TEST_F(Navigation, UneErreurDesDeuxPassesNEstVisiteeQuUneFois) {
  // "1/0" is a syntax error in both passes, and a division by zero in the second.
  dossier.Ecrit("x.asm", "\tDB\t1/0\n\tMOV\tQ,A\n");
  fenetre.LBSrc->clear();
  fenetre.AjouteSource(Chemin("x.asm"));
  fenetre.MIAssemblerClick();
  QStringList textes;
  for (int rang : RangsLocalises()) textes << fenetre.LBMsg->item(rang)->text();
  // The syntax error is listed once per pass, then come the division by zero and the bad register:
  // four entries for three stops.
  ASSERT_EQ(textes.size(), 4) << textes.join("\n").toStdString();
  // The number in brackets is the pass. It sets the two syntax errors apart in the list, so
  // duplicates can't be found by comparing whole texts.
  ASSERT_TRUE(textes[0].startsWith("[1] ")) << textes[0].toStdString();
  QStringList visites;
  for (int i = 0; i < 4; ++i) {
    fenetre.ActMsgSuivant->trigger();
    const EntreeMessage& m =
        fenetre.Contexte().Messages.at(static_cast<std::size_t>(fenetre.LBMsg->currentRow()));
    // The line and Detail() leave the pass number out, which makes both syntax errors read the
    // same. The message goes in by the last arg(), so a percent sign in it would not be taken for
    // a placeholder.
    visites << QStringLiteral("%1 %2").arg(m.Lieu.Ligne).arg(QString::fromStdString(
                   std::string(m.Detail())));
  }
  EXPECT_EQ(visites, QStringList({"1 Erreur de syntaxe dans une expression", "1 Division par zéro",
                                  "2 Mauvais nom de registre (Q)",
                                  "1 Erreur de syntaxe dans une expression"}));
}

TEST_F(Navigation, LesTouchesDeNavigationMarchentDepuisLaFenetreSource) {
  EXPECT_EQ(fenetre.ActMsgSuivant->shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_EQ(fenetre.ActMsgPrecedent->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
  EXPECT_EQ(fenetre.ActListing->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  fenetre.MIAssemblerClick();
  const auto rangs = RangsLocalises();
  fenetre.ActMsgSuivant->trigger();
  // value(0) gives null on an empty list, which the next line reports as a failure; indexing would
  // be invalid there.
  TFenetreSource* f = fenetre.SourcesOuvertes->Fenetres().value(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ActMsgSuivant->shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_EQ(f->ActAssembler->shortcut(), QKeySequence(Qt::Key_F9));
  // The source window's actions drive the main window's list, so this continues from rangs[0],
  // where the main window's own step stopped.
  f->ActMsgSuivant->trigger();
  EXPECT_EQ(fenetre.LBMsg->currentRow(), rangs[1]);
  f->ActMsgPrecedent->trigger();
  EXPECT_EQ(fenetre.LBMsg->currentRow(), rangs[0]);
  const int avant = fenetre.LBMsg->count();
  f->ActAssembler->trigger();
  // The messages of the first run stay, and the second run on unchanged files adds as many again.
  EXPECT_EQ(fenetre.LBMsg->count(), 2 * avant);
}

TEST_F(Navigation, F9DansUneFenetreSourceYLaisseLeClavier) {
  fenetre.show();
  TFenetreSource* main = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(main, nullptr);
  main->Editeur->setFocus();
  // Activation and focus go through the event loop, so the window isn't active until the events
  // are handled.
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), main);
  main->ActAssembler->trigger();
  // Lets any change of activation caused by the run take effect; checking before that could miss a
  // stolen focus.
  QApplication::processEvents();
  EXPECT_GT(fenetre.LBMsg->count(), 0);
  EXPECT_EQ(QApplication::activeWindow(), main);
  EXPECT_EQ(QApplication::focusWidget(), main->Editeur);
}

TEST_F(Navigation, LesMarquesSuiventLeDernierPassage) {
  fenetre.MIAssemblerClick();
  TFenetreSource* main = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(main, nullptr);
  const auto marques = main->Editeur->Marques();
  // The window was opened after the run and still gets its marks. The keys are line numbers, the
  // values the message texts.
  ASSERT_EQ(marques.keys(), QList<int>{3});
  EXPECT_THAT(marques.value(3).toStdString(), ::testing::HasSubstr("Ligne 3, "));
  // Fixed and saved: the next run leaves main.asm without marks.
  QTextCursor c = main->Editeur->document()->find(QStringLiteral("Q,A"));
  // find() returns a cursor with the match selected, so inserting replaces "Q,A" and leaves a
  // valid instruction.
  c.insertText(QStringLiteral("B,A"));
  // The save is needed because a run reads the files on disk, not the text in the editor.
  ASSERT_TRUE(main->Enregistre());
  TFenetreSource* util = fenetre.SourcesOuvertes->Ouvre(Chemin("modules/util.asm"));
  // No new run yet: a window opened now shows the marks of the first one.
  EXPECT_EQ(util->Editeur->Marques().keys(), QList<int>{4});
  fenetre.MIAssemblerClick();
  // The run must clear marks in a window already open, while util.asm, still faulty, keeps its
  // own.
  EXPECT_TRUE(main->Editeur->Marques().isEmpty());
  EXPECT_EQ(util->Editeur->Marques().keys(), QList<int>{4});
}

TEST_F(Navigation, UneMarqueDonneChaqueMessageDeSaLigneUneFois) {
  dossier.Ecrit("inclus/deux.inc", "\tMVI\tW,1\n");
  dossier.Ecrit("x.asm", "\tINCLUDE\tdeux\n\tINCLUDE\tdeux\n");
  fenetre.LBSrc->clear();
  fenetre.AjouteSource(Chemin("x.asm"));
  fenetre.MIAssemblerClick();
  TFenetreSource* inclus = fenetre.SourcesOuvertes->Ouvre(Chemin("inclus/deux.inc"));
  ASSERT_NE(inclus, nullptr);
  const QStringList lignes = inclus->Editeur->Marques().value(1).split(QLatin1Char('\n'));
  // The expected texts are written with the short "inclus/", then given the test folder's full
  // path, which is what the messages hold.
  EXPECT_EQ(lignes,
            QStringList({"[2] Fichier inclus/deux.inc, Ligne 1, Mauvais nom de registre (W)",
                         "[2] Fichier inclus/deux.inc, Ligne 1, Ligne mal terminée"})
                .replaceInStrings("inclus/", Chemin("inclus/")));
}

TEST_F(Navigation, AssemblerAvecDesModificationsEnAttenteDemandeQuoiFaire) {
  TFenetreSource* main = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  ASSERT_NE(main, nullptr);
  // Changes the editor's text and leaves the disk as it was, which lets the error count tell which
  // of the two was assembled.
  main->Editeur->document()->find(QStringLiteral("Q,A")).insertText(QStringLiteral("B,A"));
  const std::string question =
      "demande : Enregistrer les modifications de main.asm avant d'assembler ?";
  const std::string surDisque = dossier.Lit("main.asm");

  // Cancel gives up the run as well as the save: no message appears and the text stays modified.
  dialogues.choix = {Reponse::Annuler};
  fenetre.TBAsm->trigger();
  EXPECT_EQ(fenetre.LBMsg->count(), 0) << "pas d'assemblage";
  EXPECT_TRUE(main->Modifie());

  dialogues.choix = {Reponse::Non};
  fenetre.TBAsm->trigger();
  EXPECT_GT(fenetre.LBMsg->count(), 0);
  // Three errors means the old MOV Q,A was read from disk, so "no" runs without saving.
  EXPECT_EQ(fenetre.Contexte().CptErr, 3) << "le texte du disque";
  EXPECT_EQ(dossier.Lit("main.asm"), surDisque);
  EXPECT_TRUE(main->Modifie());

  dialogues.choix = {Reponse::Oui};
  fenetre.TBAsm->trigger();
  // With B,A saved, main.asm is correct; the errors of defs.inc and util.asm remain.
  EXPECT_EQ(fenetre.Contexte().CptErr, 2) << "le texte enregistré";
  EXPECT_FALSE(main->Modifie());
  EXPECT_NE(dossier.Lit("main.asm"), surDisque);

  fenetre.TBAsm->trigger();  // nothing left to ask
  // Four triggers but three questions, since the save at the third left nothing pending.
  EXPECT_THAT(dialogues.appels, ElementsAre(question, question, question));
}

TEST_F(Navigation, QuitterAvecDesModificationsDemandeEtAnnulerGardeTout) {
  fenetre.show();
  TFenetreSource* main = fenetre.SourcesOuvertes->Ouvre(Chemin("main.asm"));
  main->Editeur->document()->find(QStringLiteral("HLT")).insertText(QStringLiteral("NOP"));
  // Rules out a question about the project itself, so the dialogs counted below concern the source
  // alone.
  fenetre.ASauver = false;
  dialogues.choix = {Reponse::Annuler};
  // close() returns false when the window refuses to close; the source window must survive too.
  EXPECT_FALSE(fenetre.close());
  EXPECT_TRUE(fenetre.isVisible());
  EXPECT_EQ(fenetre.SourcesOuvertes->Fenetres().size(), 1);
  dialogues.choix = {Reponse::Non};
  EXPECT_TRUE(fenetre.close());
  EXPECT_TRUE(fenetre.SourcesOuvertes->Fenetres().isEmpty());
  // The refused close forgets nothing: the second attempt asks the same question again.
  EXPECT_THAT(dialogues.appels,
              ElementsAre("demande : Enregistrer les modifications de main.asm ?",
                          "demande : Enregistrer les modifications de main.asm ?"));
  // Answering no throws away the NOP typed in the editor, and the disk keeps HLT.
  EXPECT_THAT(dossier.Lit("main.asm"), ::testing::HasSubstr("HLT"));
}

TEST_F(Navigation, LeListingSOuvreEnLectureSeuleEtMeneALaSource) {
  // Before any run there is no listing, so the action explains this in a message instead of
  // opening a window.
  fenetre.ActListing->trigger();
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_THAT(dialogues.appels[0], ::testing::StartsWith("message : Pas de listing"));
  fenetre.Contexte().GenListing = true;
  fenetre.MIAssemblerClick();
  ASSERT_FALSE(fenetre.ListingDernierPassage().isEmpty());
  fenetre.ActListing->trigger();
  TFenetreSource* listing = fenetre.SourcesOuvertes->Fenetre(fenetre.ListingDernierPassage());
  ASSERT_NE(listing, nullptr);
  EXPECT_TRUE(listing->Listing());
  EXPECT_TRUE(listing->Editeur->isReadOnly());
  EXPECT_THAT(listing->windowTitle().toStdString(), ::testing::EndsWith("(lecture seule)"));
  // Enter on the error line copied after MOV A,Z: util.asm at its line 4.
  const QTextCursor erreur = listing->Editeur->document()->find(
      QRegularExpression(QStringLiteral("^\\[2\\] Fichier util\\.asm, Ligne 4, ")));
  // find() gives a null cursor when nothing matches; without this stop, the key press below would
  // act on the wrong line.
  ASSERT_FALSE(erreur.isNull());
  listing->Editeur->setTextCursor(erreur);
  QTest::keyClick(listing->Editeur, Qt::Key_Return);
  TFenetreSource* util = fenetre.SourcesOuvertes->Fenetre(Chemin("modules/util.asm"));
  ASSERT_NE(util, nullptr);
  EXPECT_EQ(util->Editeur->LigneCourante(), 4);
  // Once the entries are cleared the file is still found among those read.
  fenetre.SBEffaceClick();
  util->Editeur->moveCursor(QTextCursor::Start);
  // Same line of the listing as before, but the message entries it could be matched with are gone.
  listing->Editeur->setTextCursor(erreur);
  QTest::keyClick(listing->Editeur, Qt::Key_Return);
  EXPECT_EQ(util->Editeur->LigneCourante(), 4);
  // A later run without listing: none to open, and the open one stays as it was.
  fenetre.Contexte().GenListing = false;
  fenetre.MIAssemblerClick();
  // An empty path means the last run made no listing, even though an earlier one did.
  EXPECT_TRUE(fenetre.ListingDernierPassage().isEmpty());
}

TEST_F(Navigation, LeListingOuvertSuitLesPassages) {
  fenetre.Contexte().GenListing = true;
  fenetre.MIAssemblerClick();
  fenetre.OuvreListing();
  TFenetreSource* listing = fenetre.SourcesOuvertes->Fenetre(fenetre.ListingDernierPassage());
  ASSERT_NE(listing, nullptr);
  EXPECT_TRUE(listing->Editeur->Texte().contains(QStringLiteral("Mauvais nom de registre")));
  // Rewriting both sources removes the three errors at once: main.asm no longer includes defs.inc,
  // so that file's bad line isn't read any more.
  dossier.Ecrit("main.asm", "\tHLT\n");
  dossier.Ecrit("modules/util.asm", "\tRET\n");
  fenetre.MIAssemblerClick();
  // The listing window opened before the second run is read here without being opened again, so
  // the run itself must have refreshed it.
  EXPECT_FALSE(listing->Editeur->Texte().contains(QStringLiteral("Mauvais nom de registre")));
}

TEST_F(Navigation, CopierEtToutCopierMettentLesLignesAuPressePapiers) {
  fenetre.MIAssemblerClick();
  QListWidget& liste = *fenetre.LBMsg;
  ASSERT_GT(liste.count(), 3);
  // Selected in reverse order on purpose: the copy must follow the order of the list, not that of
  // the selection.
  liste.item(2)->setSelected(true);
  liste.item(0)->setSelected(true);
  QTest::keyClick(&liste, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            liste.item(0)->text() + "\n" + liste.item(2)->text());
  QStringList menu;
  for (QAction* a : fenetre.LBMsg->Menu->actions())
    if (!a->isSeparator()) menu << a->text();
  // Fixes both the wording and the order of the entries; adding or moving one in the menu means
  // changing this string.
  EXPECT_EQ(menu.join(QLatin1Char(',')),
            "Ouvrir la source,Déboguer ce cas,Message suivant,Message précédent,"
            "Aller à la ligne du corps de la macro,Copier,Tout copier,"
            "Ouvrir le listing,Lancer les essais");
  fenetre.LBMsg->ActToutCopier->trigger();
  QStringList tout;
  // The expected text comes from the run's messages, so this also shows that the list leaves none
  // out, with or without a line.
  for (const auto& m : fenetre.Contexte().Messages) tout << QString::fromStdString(m.Texte);
  EXPECT_EQ(QApplication::clipboard()->text(), tout.join(QLatin1Char('\n')));
}

}  // namespace
}  // namespace korv::ui::test
