// Assembly runs from the window: the message list, its colours, its clearing
// and the error count panel.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "ui/dialogues_test.h"
#include "socle/contexte.h"
#include "ui/principale/form_params.h"
#include "ui/commun/liste_messages.h"
#include "ui/principale/liste_sources.h"

namespace korv::ui::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the assembler from the main window on a one-source project and compares three views of the
// outcome: the entries of LBMsg, the messages and error count held by the context, and the status
// panels read by Statut. Source has to come before a run, or the list holds just the error for a
// missing source. Clearing empties the list and the messages but leaves the count, which the next
// run sets anew. Other tests add entries directly to check scrolling, or grab the list as an image
// and count its pixels by colour.
class PassageFenetre : public FenetreTest {
 protected:
  // A project of one source written in the scratch folder.
  void Source(const std::string& texte) {
    dossier.Ecrit("main.asm", texte);
    fenetre.AjouteSource(Chemin("main.asm"));
  }
  std::vector<std::string> Textes() const {
    std::vector<std::string> t;
    for (int i = 0; i < fenetre.LBMsg->count(); ++i)
      t.push_back(fenetre.LBMsg->item(i)->text().toStdString());
    return t;
  }
  int Rouges() const {
    int n = 0;
    for (int i = 0; i < fenetre.LBMsg->count(); ++i)
      n += fenetre.LBMsg->item(i)->foreground().color() == CouleurErreur;
    return n;
  }
};

// FOO is no instruction and NULLEPART is defined nowhere. The tests compare with the context's
// count instead of a fixed number of errors.
constexpr const char* SourceFautive = " MVI A,1\n FOO\n JMP NULLEPART\n HLT\n";

TEST_F(PassageFenetre, LesErreursSontRougesEtComptees) {
  Source(SourceFautive);
  fenetre.MIAssemblerClick();
  const TContexteAsm& ctx = fenetre.Contexte();
  ASSERT_GT(ctx.CptErr, 0);
  // An ASSERT because the loop indexes ctx.Messages by list row: with unequal sizes it could read
  // past the end.
  ASSERT_EQ(fenetre.LBMsg->count(), static_cast<int>(ctx.Messages.size()));
  for (int i = 0; i < fenetre.LBMsg->count(); ++i) {
    EXPECT_EQ(fenetre.LBMsg->item(i)->text().toStdString(), ctx.Messages[i].Texte);
    EXPECT_EQ(fenetre.LBMsg->item(i)->foreground().color(),
              ctx.Messages[i].Erreur ? CouleurErreur : CouleurInfo);
  }
  EXPECT_EQ(Rouges(), ctx.CptErr);
  EXPECT_THAT(Statut(),
              ElementsAre("<pas de projet>", "Modifié", "Erreurs : " + std::to_string(ctx.CptErr)));
  EXPECT_TRUE(dialogues.appels.empty());
}

TEST_F(PassageFenetre, LaListeDefileJusquALaDerniereEntree) {
  fenetre.show();
  Source(SourceFautive);
  fenetre.MIAssemblerClick();
  ASSERT_GT(fenetre.LBMsg->count(), 8);  // more entries than the list shows
  QListWidget& liste = *fenetre.LBMsg;
  EXPECT_GT(liste.verticalScrollBar()->maximum(), 0);
  // The rectangle is in viewport coordinates, so containment means that the last row is wholly in
  // view, not just partly scrolled to.
  const QRect derniere = liste.visualItemRect(liste.item(liste.count() - 1));
  EXPECT_TRUE(liste.viewport()->rect().contains(derniere)) << derniere.y();
  EXPECT_EQ(liste.item(liste.count() - 1)->text(), "Fin d'assemblage");
}

TEST_F(FenetreTest, UneEntreeHorsPassageEstMontreeDesQueLaMainRevient) {
  fenetre.show();
  for (int i = 0; i < 30; ++i)
    fenetre.MessageAjoute(korv::test::Message("ligne " + std::to_string(i), i % 2 == 1));
  // The entries come with no run around them, and the scroll to the bottom is expected once the
  // event loop has had its turn, hence this call before the check.
  QCoreApplication::processEvents();
  QListWidget& liste = *fenetre.LBMsg;
  EXPECT_GT(liste.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(liste.verticalScrollBar()->value(), liste.verticalScrollBar()->maximum());
}

TEST_F(PassageFenetre, UnPassageSansErreurRemetLeCompteurAZero) {
  Source(SourceFautive);
  fenetre.MIAssemblerClick();
  ASSERT_NE(Statut()[2], "Erreurs : 0");
  Source(" MVI A,1\n HLT\n");
  // Source has added main.asm a second time, so the first entry goes and one remains; an empty
  // list would itself count as an error. takeItem gives up ownership of the item, hence the
  // delete.
  delete fenetre.LBSrc->takeItem(0);
  fenetre.MIAssemblerClick();
  EXPECT_EQ(fenetre.Contexte().CptErr, 0);
  EXPECT_EQ(Statut()[2], "Erreurs : 0");
}

TEST_F(PassageFenetre, EffacerVideLaListeEtLesMessagesMaisPasLeCompteur) {
  Source(SourceFautive);
  fenetre.TBAsm->trigger();
  const int erreurs = fenetre.Contexte().CptErr;
  const auto statut = Statut();
  fenetre.SBEfface->click();
  EXPECT_EQ(fenetre.LBMsg->count(), 0);
  EXPECT_TRUE(fenetre.Contexte().Messages.empty());
  EXPECT_EQ(fenetre.Contexte().CptErr, erreurs);
  EXPECT_EQ(Statut(), statut);
}

TEST_F(PassageFenetre, LeFichierDesMessagesNeGardeQueCeQuiSuitLEffacement) {
  Source(SourceFautive);
  fenetre.Contexte().EnregMsg = true;
  fenetre.MIAssemblerClick();
  const auto premier = Textes();
  fenetre.MIAssemblerClick();
  // A run appends to the list without clearing it: two runs of N entries give 2N.
  EXPECT_EQ(fenetre.LBMsg->count(), 2 * static_cast<int>(premier.size()));
  fenetre.SBEffaceClick();
  fenetre.MIAssemblerClick();
  const std::string fichier = Octets(dossier / "main_msg.txt");
  // One line per message: after the clearing and a third run the file has N lines, so nothing of
  // the first two runs is left in it.
  EXPECT_EQ(std::count(fichier.begin(), fichier.end(), '\n'), static_cast<long>(premier.size()));
  EXPECT_THAT(fichier, HasSubstr("Fin d'assemblage\r\n"));
}

TEST_F(PassageFenetre, UnFichierImpossibleAEcrireArreteLePassageAvecUnMessage) {
  Source(" HLT\n");
  fenetre.Contexte().GenListing = true;
  // The folder "absent" is never created, so writing fails. The listing takes its path from this
  // field with the extension changed: prog.bin gives prog.lst.
  fenetre.EditComp->setText(Chemin("absent/prog.bin"));
  fenetre.MIAssemblerClick();
  ASSERT_EQ(dialogues.appels.size(), 1u);
  EXPECT_THAT(dialogues.appels[0], HasSubstr("erreur : Impossible d'écrire le fichier " +
                                             dossier / "absent/prog.lst" + " : "));
  // A file that can't be written is told in a dialog and is not counted as an assembly error.
  EXPECT_THAT(Statut(), ElementsAre("<pas de projet>", "Modifié", "Erreurs : 0"));
}

TEST_F(PassageFenetre, LeHexCocheDansLesProprietesEstEcritAuPassageSuivant) {
  Source(" MVI A,1\n HLT\n");
  // Set before TBPropClick, because it plays the user's part while the modal dialog is open. The
  // cast is unchecked and holds as long as that click opens a TFormParams.
  dialogues.actionModale = [](QDialog& d) {
    auto& f = static_cast<TFormParams&>(d);
    f.CBGenHex->setChecked(true);
    f.BtnOK->click();
  };
  fenetre.TBPropClick();
  fenetre.MIAssemblerClick();
  // The first record has 3 bytes at address 0000, type 00: 3E 01 for MVI A,1 and 76 for HLT. Its
  // bytes add up to B8H, and the checksum 48H brings the sum to 100H, zero in the low byte. The
  // second record marks the end of the file.
  EXPECT_EQ(Octets(dossier / "main.hex"), ":030000003E017648\r\n:00000001FF\r\n");
}

TEST_F(PassageFenetre, F9Assemble) {
  fenetre.show();
  fenetre.activateWindow();
  QCoreApplication::processEvents();
  // Qt gives a window's shortcuts to the active window, so without activation F9 would do nothing
  // and the failure would mislead.
  ASSERT_TRUE(fenetre.isActiveWindow());
  QTest::keyClick(&fenetre, Qt::Key_F9);
  // With no source in the project, this one message is enough to show that F9 started a run.
  EXPECT_THAT(Textes(), ElementsAre("Aucun fichier source à assembler"));
}

TEST_F(PassageFenetre, SansSourceLeMessageEstUneErreurEnRouge) {
  fenetre.MIAssemblerClick();
  EXPECT_THAT(Textes(), ElementsAre("Aucun fichier source à assembler"));
  EXPECT_EQ(Rouges(), 1);
  EXPECT_EQ(Statut()[2], "Erreurs : 1");
}

// Pixels of the rendered list: the row of entry i.
QImage Ligne(TListeMessages& liste, int i) {
  // RGB32 has no transparency, so a pixel can be compared directly with an opaque QColor.
  const QImage image = liste.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  return image.copy(liste.visualItemRect(liste.item(i)));
}

// Text pixels of a colour, smoothed edges included.
bool Rouge(const QColor& c) { return c.red() > 200 && c.green() < 120 && c.blue() < 120; }
// The largest channel is tested, so all three must be dark: a pure red has 255 there and is not
// black. A mid grey such as 120,120,120, found on the smoothed edge of black text, is neither Noir
// nor Rouge.
bool Noir(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) < 80; }

int Pixels(const QImage& image, bool (*genre)(const QColor&)) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += genre(image.pixelColor(x, y));
  return n;
}

// Exact equality suits a flat background; for text, whose edges are smoothed, the overload taking
// a predicate is used.
int Pixels(const QImage& image, const QColor& couleur) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == couleur;
  return n;
}

TEST_F(FenetreTest, UneErreurChoisieEstRougeSurBleuClair) {
  fenetre.show();
  fenetre.MessageAjoute(korv::test::Message("Instruction inconnue", true));
  fenetre.MessageAjoute(korv::test::Message("Assemblage du fichier MAIN.ASM Passe 1", false));
  fenetre.MessageAjoute(korv::test::Message("Erreur de syntaxe", true));
  // Row 0 is a chosen error, row 1 an information and row 2 an error left unchosen, so colour and
  // selection are checked apart.
  fenetre.LBMsg->setCurrentRow(0);

  const QImage choisie = Ligne(*fenetre.LBMsg, 0);
  ASSERT_FALSE(choisie.isNull());
  // The pixel at the right end of the row, at mid-height, lies past these short texts and so shows
  // the background.
  EXPECT_EQ(choisie.pixelColor(choisie.width() - 1, choisie.height() / 2), CouleurSelection);
  EXPECT_GT(Pixels(choisie, Rouge), 0);
  // Being chosen must not change the text colour: red pixels are there and no dark ones.
  EXPECT_EQ(Pixels(choisie, Noir), 0);

  const QImage info = Ligne(*fenetre.LBMsg, 1);
  const QColor fond = fenetre.LBMsg->palette().color(QPalette::Base);
  EXPECT_EQ(info.pixelColor(info.width() - 1, info.height() / 2), fond);
  EXPECT_GT(Pixels(info, Noir), 0);
  EXPECT_EQ(Pixels(info, Rouge), 0);
  // The selection colour stays within its own row and does not spill onto the next.
  EXPECT_EQ(Pixels(info, CouleurSelection), 0);

  const QImage erreur = Ligne(*fenetre.LBMsg, 2);
  EXPECT_EQ(erreur.pixelColor(erreur.width() - 1, erreur.height() / 2), fond);
  EXPECT_GT(Pixels(erreur, Rouge), 0);
}

}  // namespace
}  // namespace korv::ui::test
