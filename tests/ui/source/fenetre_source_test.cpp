// Source windows: saving byte for byte in the file's own encoding and line
// ends, refusing what the encoding cannot hold, the questions on closing,
// reloading after an outside change, and the editor's marks, find and go to.
#include "ui/source/fenetre_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <algorithm>

#include "ui/dialogues_test.h"
#include "ui/source/barre_recherche.h"
#include "ui/source/editeur_source.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {
namespace {

// Members are built in this order and destroyed in reverse: the dialogues exist before sources
// receives them and outlive it, and the folder outlives both.
class FenetreSourceTest : public ::testing::Test {
 protected:
  korv::test::DossierTemp dossier;
  // Answers are loaded before the action that asks: reponses for yes or no questions, choix for
  // the three-way question on closing, entiers for numbers. What was shown or asked is kept in
  // appels, as its kind, a colon and the text.
  TDialoguesTest dialogues;
  TSourcesOuvertes sources{dialogues};

  // An answer is used up when its question is asked, so one left over means that the window did
  // not ask what the test expected.
  void TearDown() override {
    EXPECT_TRUE(dialogues.reponses.empty()) << "une question prévue n'a pas été posée";
    EXPECT_TRUE(dialogues.choix.empty()) << "une demande prévue n'a pas été posée";
    EXPECT_TRUE(dialogues.entiers.empty()) << "un nombre prévu n'a pas été demandé";
  }
  // The file written with these bytes and opened in its window.
  TFenetreSource& Ouvre(const std::string& octets, const std::string& nom = "prog.asm") {
    dossier.Ecrit(nom, octets);
    TFenetreSource* f = sources.Ouvre(QString::fromStdString(dossier / nom));
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // Compares raw bytes, so that byte-order marks and line ends count as much as the text.
  std::string Disque(const std::string& nom = "prog.asm") const { return Octets(dossier / nom); }
  // Replaces the first occurrence of avant by apres, as typing would.
  static void Remplace(TFenetreSource& f, const QString& avant, const QString& apres) {
    // QTextDocument searches without regard to case by default and returns a cursor with the match
    // selected; inserting over that selection is one edit that marks the document modified and can
    // be undone. The assertion leaves this helper alone, not the test that called it.
    QTextCursor c = f.Editeur->document()->find(avant);
    ASSERT_FALSE(c.isNull()) << avant.toStdString();
    c.insertText(apres);
  }
};

// Builds the bytes of a UTF-16 file, byte-order mark first. U+00E9 becomes E9 00 in little-endian
// order and 00 E9 in big-endian order.
std::string U16(std::u16string_view texte, bool grandBoutiste) {
  std::string r = grandBoutiste ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : texte) {
    const char fort = static_cast<char>(u >> 8), faible = static_cast<char>(u & 0xFF);
    // The braces make a string of exactly these two bytes, zero bytes included; parentheses would
    // take the first as a repeat count.
    r += grandBoutiste ? std::string{fort, faible} : std::string{faible, fort};
  }
  return r;
}

// Each row is saved twice, first untouched and then with one digit changed. The first save shows
// that the encoding, the byte-order mark, the line ends and the end of the last line come back as
// they were read; the second that an edit disturbs none of them.
TEST_F(FenetreSourceTest, UneModificationDUnCaractereChangeUnCaractereSurLeDisque) {
  struct Cas {
    const char* nom;
    std::string octets;  // holds exactly one byte "1", turned into "2"
    const char* codage;
  } cas[] = {
      {"Utf8Lf", "; \xC3\xA9t\xC3\xA9\n\tMVI A,1\n", "UTF-8 - LF"},
      {"Utf8BomCrLf", "\xEF\xBB\xBF; \xC3\xA9\r\n MVI A,1\r\n", "UTF-8 avec BOM - CR LF"},
      {"Utf16LeCrLf", U16(u"; é€\r\n MVI A,1\r\n", false), "UTF-16 LE - CR LF"},
      {"Utf16BeLf", U16(u"; \u00E9\n MVI A,1\n", true), "UTF-16 BE - LF"},
      {"Windows1252CrLf", "; \xE9t\xE9 \x80\x9C\r\n MVI A,1\r\n", "Windows-1252 - CR LF"},
      {"CrSeul", "; a\r MVI A,1\r", "UTF-8 - CR"},
      {"SansFinALaDerniereLigne", "; a\r\n MVI A,1", "UTF-8 - CR LF"},
      {"LignesVidesALaFin", " MVI A,1\n\n\n", "UTF-8 - LF"},
      {"TabulationsEtEspaceInsecable", "\tDB\t1\xC2\xA0; x\n", "UTF-8 - LF"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // Remplace changes the first "1" of the text while std::replace below changes each such byte,
    // so the two agree only when there is exactly one. In UTF-16 the digit is the byte 31 beside a
    // zero byte, so the same byte replacement works there too.
    ASSERT_EQ(std::count(c.octets.begin(), c.octets.end(), '1'), 1);
    TFenetreSource& f = Ouvre(c.octets);
    EXPECT_EQ(f.PanneauCodage->text().toStdString(), c.codage);
    EXPECT_FALSE(f.Modifie());
    ASSERT_TRUE(f.Enregistre());
    EXPECT_EQ(Disque(), c.octets) << "enregistré sans modification";
    Remplace(f, QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_TRUE(f.Modifie());
    // The second save goes through the action, to cover the path of the menu and the keyboard as
    // well as the direct call above.
    f.ActEnregistrer->trigger();
    std::string attendu = c.octets;
    std::replace(attendu.begin(), attendu.end(), '1', '2');
    EXPECT_EQ(Disque(), attendu);
    EXPECT_FALSE(f.Modifie());
    // The rows share one file name, so this window is dropped before the next row writes the file
    // and opens it afresh.
    f.Abandonne();
  }
  EXPECT_TRUE(dialogues.appels.empty());
}

// Without a window: characters outside the basic plane are not drawn here,
// so that no font is searched for them.
TEST(DocumentSource, LesCaracteresHorsDuPlanDeBaseFontLAllerRetour) {
  // U+1F600 takes two UTF-16 units, D83D and DE00, and four bytes in UTF-8. The round trip must
  // neither split the pair nor encode its halves separately.
  for (const std::string& octets :
       {U16(u"; \U0001F600\r\n MVI A,1\r\n", true), std::string("; \xF0\x9F\x98\x80\n")}) {
    const TDocumentSource doc = DocumentDepuis(octets);
    EXPECT_TRUE(doc.Fidele);
    // In memory a line ends with a single line feed whatever the file has; the file's own end is
    // kept in Fin and put back by EncodeDocument.
    EXPECT_TRUE(doc.Texte.startsWith(QStringLiteral("; \U0001F600\n")));
    std::string relu;
    TCaractereRefuse refus;
    ASSERT_TRUE(EncodeDocument(doc.Texte, doc.CodageTexte, doc.Fin, relu, refus));
    EXPECT_EQ(relu, octets);
  }
  std::string octets;
  TCaractereRefuse refus;
  EXPECT_FALSE(EncodeDocument(QStringLiteral("DB 1\n; \U0001F600 x"), Codage::Windows1252,
                              FinLigne::CrLf, octets, refus));
  EXPECT_EQ(refus.Ligne, 2);
  EXPECT_EQ(refus.Colonne, 3);
  EXPECT_EQ(refus.Position, 7);
  // The refused character is given whole, with both its UTF-16 units, so that a message can show
  // it.
  EXPECT_EQ(refus.Caractere, QStringLiteral("\U0001F600"));
}

TEST_F(FenetreSourceTest, EnregistrerGardeLesDroitsDuFichierEtSuitUnLien) {
  namespace fs = std::filesystem;
  dossier.Ecrit("vrai.asm", " MVI A,1\n");
  // Mode 0640 differs from the 0644 usual for a new file and the 0600 usual for a temporary one,
  // so a save that put a new file in place without copying the mode would show here.
  fs::permissions(dossier / "vrai.asm",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(dossier / "vrai.asm", dossier / "lien.asm");
  TFenetreSource* f = sources.Ouvre(QString::fromStdString(dossier / "lien.asm"));
  ASSERT_NE(f, nullptr);
  Remplace(*f, QStringLiteral("1"), QStringLiteral("2"));
  ASSERT_TRUE(f->Enregistre());
  // A new file renamed over the link would replace the link and leave vrai.asm with its old text,
  // hence the checks on both names.
  EXPECT_TRUE(fs::is_symlink(dossier / "lien.asm"));
  EXPECT_EQ(Disque("vrai.asm"), " MVI A,2\n");
  EXPECT_EQ(fs::status(dossier / "vrai.asm").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FenetreSourceTest, UnCaractereHorsDuCodageEstRefuseJamaisEcritEnPointDInterrogation) {
  // The byte E9 followed by a plain "t" is not valid UTF-8, so the file opens as Windows-1252,
  // which has no U+263A.
  const std::string octets = "; \xE9t\xE9\r\n MVI A,1\r\n";
  TFenetreSource& f = Ouvre(octets);
  Remplace(f, QStringLiteral("MVI"), QStringLiteral("MVI \u263A"));
  EXPECT_FALSE(f.Enregistre());
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_EQ(dialogues.appels[0],
            "erreur : Le caractère « ☺ » (U+263A), ligne 2, colonne 6, ne peut pas être écrit "
            "dans le codage Windows-1252 du fichier prog.asm.\nLe fichier n'a pas été enregistré.");
  // A refused save leaves the file as it was, the window still modified, and the offending
  // character selected so that it can be found and replaced.
  EXPECT_EQ(Disque(), octets);
  EXPECT_TRUE(f.Modifie());
  EXPECT_EQ(f.Editeur->textCursor().selectedText(), QStringLiteral("\u263A"));
  // The same character in a UTF-8 file is written.
  TFenetreSource& g = Ouvre("; ete\n", "autre.asm");
  Remplace(g, QStringLiteral("ete"), QStringLiteral("\u263A"));
  EXPECT_TRUE(g.Enregistre());
  EXPECT_EQ(Disque("autre.asm"), "; \xE2\x98\xBA\n");
}

TEST_F(FenetreSourceTest, UnFichierQuiNeSeReecritPasALIdentiqueNEstEnregistreQuApresAccord) {
  // One CR LF and two LF: the text in memory has one kind of line end, so a save cannot give back
  // this mixture and Fidele is false.
  TFenetreSource& f = Ouvre("; a\r\n; b\n MVI A,1\n");
  EXPECT_FALSE(f.Document().Fidele);
  Remplace(f, QStringLiteral("1"), QStringLiteral("2"));
  // The answers go in order: the first save is refused and must not touch the file, the second is
  // accepted.
  dialogues.reponses = {false, true};
  EXPECT_FALSE(f.Enregistre());
  EXPECT_EQ(Disque(), "; a\r\n; b\n MVI A,1\n");
  EXPECT_TRUE(f.Enregistre());
  // After the agreement the lines all end with CR LF, the end of the first line, although LF was
  // the more frequent in this file.
  EXPECT_EQ(Disque(), "; a\r\n; b\r\n MVI A,2\r\n");
  // The file is now uniform, so this save has nothing to ask; a third question would raise the
  // count checked below.
  EXPECT_TRUE(f.Enregistre());  // asked once
  ASSERT_EQ(dialogues.appels.size(), 2u);
  EXPECT_NE(dialogues.appels[0].find("question : Le fichier prog.asm mêle des fins de ligne"),
            std::string::npos);
}

TEST_F(FenetreSourceTest, CeQuiNEstPasUnFichierOrdinaireNOuvreQuUnMessage) {
  // Writing a file below dossier.asm makes dossier.asm a folder with the extension of a source.
  dossier.Ecrit("dossier.asm/x", "");
  const std::string tube = dossier / "tube.asm";
  // Opening a pipe for reading can block until something writes to it, so the kind of file has to
  // be known before it is opened; otherwise this test would hang instead of failing.
  ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
  EXPECT_EQ(sources.Ouvre(QString::fromStdString(dossier / "dossier.asm")), nullptr);
  EXPECT_EQ(sources.Ouvre(QString::fromStdString(tube)), nullptr);
  EXPECT_EQ(sources.Ouvre(QString::fromStdString(dossier / "absent.asm")), nullptr);
  EXPECT_TRUE(sources.Fenetres().isEmpty());
  ASSERT_EQ(dialogues.appels.size(), 3u);
  // Each cause has its own wording, so that the user can tell a folder, a special file and a
  // missing file apart.
  EXPECT_EQ(dialogues.appels[0], "erreur : Impossible de lire le fichier " +
                                     dossier / "dossier.asm" + " : c'est un dossier");
  EXPECT_EQ(dialogues.appels[1], "erreur : Impossible de lire le fichier " + tube +
                                     " : ce n'est pas un fichier ordinaire");
  EXPECT_EQ(dialogues.appels[2], "erreur : Impossible de lire le fichier " +
                                     dossier / "absent.asm" + " : fichier ou dossier absent");
}

TEST_F(FenetreSourceTest, FermerUneFenetreModifieeDemandeEtChaqueReponseFaitCeQuElleDit) {
  const std::string texte = " MVI A,1\n";
  struct Cas {
    Reponse reponse;
    bool fermee;
    std::string disque;
  } cas[] = {{Reponse::Annuler, false, texte},
             {Reponse::Non, true, texte},
             {Reponse::Oui, true, " MVI A,2\n"}};
  for (const auto& c : cas) {
    // Each row writes the original text again, since the row that answers Oui leaves the changed
    // text on the disk.
    TFenetreSource& f = Ouvre(texte);
    Remplace(f, QStringLiteral("1"), QStringLiteral("2"));
    dialogues.appels.clear();
    dialogues.choix = {c.reponse};
    // close() returns false when the window declines the closing, which is how Annuler keeps it
    // open.
    EXPECT_EQ(f.close(), c.fermee);
    EXPECT_EQ(dialogues.appels,
              std::vector<std::string>{"demande : Enregistrer les modifications de prog.asm ?"});
    EXPECT_EQ(Disque(), c.disque);
    // A closed window leaves the list at once, without waiting for the event loop to delete it.
    EXPECT_EQ(sources.Fenetres().size(), c.fermee ? 0 : 1);
    // After Annuler the window is still open and modified; it is dropped without a question so
    // that the next row starts from the file.
    if (!c.fermee) f.Abandonne();
  }
}

TEST_F(FenetreSourceTest, LeTitreNommeLeFichierSonDossierEtLesModificationsEnAttente) {
  TFenetreSource& f = Ouvre(" NOP\n");
  const QString dossierNatif =
      QDir::toNativeSeparators(QString::fromStdString(dossier.Chemin().string()));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("prog.asm - ") + dossierNatif);
  Remplace(f, QStringLiteral("NOP"), QStringLiteral("HLT"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("prog.asm * - ") + dossierNatif);
  // The document remembers at which undo step it was last unmodified, so undoing back to that step
  // clears the flag and the star in the title, without any save.
  f.Editeur->undo();
  EXPECT_FALSE(f.Modifie());
  EXPECT_EQ(f.Editeur->Texte(), QStringLiteral(" NOP\n"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("prog.asm - ") + dossierNatif);
  // The change of title and state has not emptied the redo history: the undone edit can still be
  // brought back.
  f.Editeur->redo();
  EXPECT_EQ(f.Editeur->Texte(), QStringLiteral(" HLT\n"));
}

TEST_F(FenetreSourceTest, UnChangementExterieurRechargeUneFenetreSansModification) {
  TFenetreSource& f = Ouvre(" NOP\n NOP\n NOP\n");
  f.AllerALigne(3);
  // The outside text differs in encoding and line ends too, and both must be taken from the file
  // again; keeping the old ones would make the next save convert it back.
  dossier.Ecrit("prog.asm", "\xEF\xBB\xBF HLT\r\n HLT\r\n HLT\r\n");
  // Called directly, so that this test does not depend on when the file watcher reports the
  // change.
  f.VerifieDisque();
  EXPECT_EQ(f.Editeur->Texte(), QStringLiteral(" HLT\n HLT\n HLT\n"));
  EXPECT_EQ(f.Editeur->LigneCourante(), 3);
  EXPECT_EQ(f.PanneauCodage->text(), QStringLiteral("UTF-8 avec BOM - CR LF"));
  EXPECT_FALSE(f.Modifie());
  f.Editeur->undo();  // the reload is not an edit to undo
  EXPECT_EQ(f.Editeur->Texte(), QStringLiteral(" HLT\n HLT\n HLT\n"));
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(FenetreSourceTest, LaSurveillanceDuFichierRechargeSansDemander) {
  TFenetreSource& f = Ouvre(" NOP\n");
  dossier.Ecrit("prog.asm", " HLT\n");
  // The watcher reports through the event loop, so the test lets it run for up to five seconds and
  // stops as soon as the text has changed.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return f.Editeur->Texte() == QStringLiteral(" HLT\n"); }, 5000));
  // A save of the window itself is no outside change.
  Remplace(f, QStringLiteral("HLT"), QStringLiteral("RET"));
  ASSERT_TRUE(f.Enregistre());
  // Leaves time for a notification caused by the save itself to arrive; it must neither ask
  // anything nor mark the window modified.
  QTest::qWait(200);
  EXPECT_FALSE(f.Modifie());
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(FenetreSourceTest, UnChangementExterieurSurUneFenetreModifieeNeRechargeQueSurAccord) {
  TFenetreSource& f = Ouvre(" NOP\n");
  Remplace(f, QStringLiteral("NOP"), QStringLiteral("RET"));
  dossier.Ecrit("prog.asm", " HLT\n");
  // A single answer is ready for two checks of the disk: the second, on the same text, must not
  // need one.
  dialogues.reponses = {false};
  f.VerifieDisque();
  EXPECT_EQ(f.Editeur->Texte(), QStringLiteral(" RET\n"));
  EXPECT_TRUE(f.Modifie());
  f.VerifieDisque();  // the same outside text is not asked about again
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_EQ(dialogues.appels[0],
            "question : Le fichier prog.asm a été modifié par un autre programme.\n"
            "Le recharger et perdre vos modifications ?");
  // A refusal holds for the outside text that was refused, not for the file: other contents put
  // the question again.
  dossier.Ecrit("prog.asm", " DI\n");
  dialogues.reponses = {true};
  f.VerifieDisque();
  EXPECT_EQ(f.Editeur->Texte(), QStringLiteral(" DI\n"));
  EXPECT_FALSE(f.Modifie());
}

TEST_F(FenetreSourceTest, LesMarquesSuiventLeursLignesEtMontrentLeurMessage) {
  TFenetreSource& f = Ouvre("; a\n MOV Q,A\n NOP\n");
  f.DefinitMarques({{2, QStringLiteral("[2] Fichier prog.asm, Ligne 2, Mauvais nom de registre")}});
  QTextCursor debut(f.Editeur->document());
  debut.insertText(QStringLiteral("; nouvelle ligne\n"));
  const QMap<int, QString> marques = f.Editeur->Marques();
  ASSERT_EQ(marques.keys(), QList<int>{3});
  f.show();
  const QTextBlock ligne3 = f.Editeur->document()->findBlockByNumber(2);
  const int y = f.Editeur->cursorRect(QTextCursor(ligne3)).center().y();
  EXPECT_EQ(f.Editeur->BulleA(y), marques.value(3));
  EXPECT_TRUE(f.Editeur->BulleA(y - f.Editeur->fontMetrics().height()).isEmpty());
  EXPECT_GT(f.Editeur->Marge()->width(), 0);
  // A reload keeps the marks of the run at their lines.
  debut.movePosition(QTextCursor::Start);
  debut.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  debut.removeSelectedText();
  // Removing the line was one more edit, not an undo, so the document still counts as modified.
  // Clearing the flag lets VerifieDisque reload without a question, for which no answer is ready.
  f.Editeur->document()->setModified(false);
  dossier.Ecrit("prog.asm", "; b\n MOV Q,B\n NOP\n");
  f.VerifieDisque();
  EXPECT_EQ(f.Editeur->Marques().keys(), QList<int>{2});
}

TEST_F(FenetreSourceTest, AllerALaLigneLaChoisitEtLaRechercheFaitLeTour) {
  TFenetreSource& f = Ouvre("A NOP\nB MVI A,1\nC MVI B,2\n");
  // The empty second answer stands for a cancelled box.
  dialogues.entiers = {3, std::nullopt};
  f.ActAllerLigne->trigger();
  EXPECT_EQ(f.Editeur->LigneCourante(), 3);
  EXPECT_EQ(f.Editeur->textCursor().selectedText(), QStringLiteral("C MVI B,2"));
  f.ActAllerLigne->trigger();  // cancelled: stays
  EXPECT_EQ(f.Editeur->LigneCourante(), 3);

  f.ActRechercher->trigger();
  EXPECT_TRUE(f.BarreRecherche->isVisibleTo(&f));
  f.BarreRecherche->EditTexte->setText(QStringLiteral("mvi"));
  EXPECT_TRUE(f.BarreRecherche->Cherche());  // round the end
  EXPECT_EQ(f.Editeur->LigneCourante(), 2);
  EXPECT_TRUE(f.BarreRecherche->Cherche());
  EXPECT_EQ(f.Editeur->LigneCourante(), 3);
  EXPECT_TRUE(f.BarreRecherche->Cherche(true));
  EXPECT_EQ(f.Editeur->LigneCourante(), 2);
  // The text has MVI in capitals only, so "mvi" is no longer found once case counts.
  f.BarreRecherche->CBCasse->setChecked(true);
  EXPECT_FALSE(f.BarreRecherche->Cherche());
  EXPECT_EQ(f.BarreRecherche->Resultat->text(), QStringLiteral("Introuvable"));
  // The failed search is told in the bar alone: the two calls recorded are the two requests for a
  // line number.
  ASSERT_EQ(dialogues.appels.size(), 2u);
  EXPECT_EQ(dialogues.appels[0], "entier : Aller à la ligne");
}

TEST_F(FenetreSourceTest, AllerALaLigneRendLeClavierALEditeur) {
  TFenetreSource& f = Ouvre("A NOP\nB MVI A,1\nC MVI B,2\n");
  // Typed in the find field, then Ctrl+G: accepted or cancelled, the
  // keyboard is back in the text.
  for (std::optional<int> reponse : {std::optional<int>(2), std::optional<int>()}) {
    f.ActRechercher->trigger();
    // The focus change is completed by the event loop; without this the assertion could see the
    // previous widget.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f.BarreRecherche->EditTexte);
    dialogues.entiers = {reponse};
    f.ActAllerLigne->trigger();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &f);
    EXPECT_EQ(QApplication::focusWidget(), f.Editeur);
    EXPECT_EQ(f.Editeur->LigneCourante(), 2);
  }
}

TEST_F(FenetreSourceTest, F3ApresLaFermetureDeLaBarreChercheDesLePremierAppui) {
  TFenetreSource& f = Ouvre("A NOP\nB MVI A,1\nC MVI B,2\nD NOP\n");
  f.show();
  // Nothing searched yet: F3 opens the bar.
  f.ActSuivant->trigger();
  EXPECT_TRUE(f.BarreRecherche->isVisibleTo(&f));
  f.BarreRecherche->EditTexte->setText(QStringLiteral("MVI"));
  QTest::keyClick(f.BarreRecherche->EditTexte, Qt::Key_Return);
  ASSERT_EQ(f.Editeur->LigneCourante(), 2);
  QTest::keyClick(f.BarreRecherche->EditTexte, Qt::Key_Escape);
  ASSERT_FALSE(f.BarreRecherche->isVisibleTo(&f));
  std::vector<int> lignes;
  for (QAction* a : {f.ActSuivant, f.ActSuivant, f.ActPrecedent}) {
    a->trigger();
    lignes.push_back(f.Editeur->LigneCourante());
    EXPECT_EQ(f.Editeur->textCursor().selectedText(), QStringLiteral("MVI"));
  }
  EXPECT_EQ(lignes, (std::vector<int>{3, 2, 3}));
  // With a text already searched for, F3 works on it without bringing the bar back.
  EXPECT_FALSE(f.BarreRecherche->isVisibleTo(&f));
}

TEST_F(FenetreSourceTest, RemplacerUneOuToutesLesOccurrencesEtAnnulerEnUneFois) {
  TFenetreSource& f = Ouvre("\tmvi\tA,1\n\tMVI\tB,2 ; MVI\n\tNOP\n");
  const QString avant = f.Editeur->Texte();
  f.ActRemplacer->trigger();
  ASSERT_TRUE(f.BarreRecherche->LigneRemplacement->isVisibleTo(&f));
  f.BarreRecherche->EditTexte->setText(QStringLiteral("MVI"));
  f.BarreRecherche->EditRemplacement->setText(QStringLiteral("MVI MVI"));
  // Nothing chosen yet: the first press only finds, the second replaces.
  EXPECT_FALSE(f.BarreRecherche->Remplace());
  EXPECT_EQ(f.Editeur->LigneCourante(), 1);
  EXPECT_TRUE(f.BarreRecherche->Remplace());
  EXPECT_EQ(f.Editeur->Texte(), "\tMVI MVI\tA,1\n\tMVI\tB,2 ; MVI\n\tNOP\n");
  // The search goes on after the inserted text, so the MVI that the replacement contains is not
  // taken for the next match.
  EXPECT_EQ(f.Editeur->LigneCourante(), 2) << "l'occurrence suivante choisie";
  f.Editeur->undo();
  EXPECT_EQ(f.Editeur->Texte(), avant);

  // Case respected: the lower-case one stays; the replacement holds the
  // searched text without being replaced again.
  f.BarreRecherche->CBCasse->setChecked(true);
  EXPECT_EQ(f.BarreRecherche->RemplaceTout(), 2);
  EXPECT_EQ(f.Editeur->Texte(), "\tmvi\tA,1\n\tMVI MVI\tB,2 ; MVI MVI\n\tNOP\n");
  EXPECT_EQ(f.BarreRecherche->Resultat->text(), QStringLiteral("2 remplacements"));
  // One undo must bring back both places, so the replacements have to form a single edit.
  f.Editeur->undo();
  EXPECT_EQ(f.Editeur->Texte(), avant) << "une seule étape à annuler";
  f.BarreRecherche->CBCasse->setChecked(false);
  EXPECT_EQ(f.BarreRecherche->RemplaceTout(), 3);
  f.Editeur->undo();
  EXPECT_EQ(f.Editeur->Texte(), avant);
  f.BarreRecherche->EditTexte->setText(QStringLiteral("LXI"));
  EXPECT_EQ(f.BarreRecherche->RemplaceTout(), 0);
  EXPECT_EQ(f.BarreRecherche->Resultat->text(), QStringLiteral("Introuvable"));
  EXPECT_EQ(f.ActRemplacer->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
}

}  // namespace
}  // namespace korv::ui::test
