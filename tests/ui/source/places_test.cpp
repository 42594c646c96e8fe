// Where source windows open: beside the main window, cascading, never over
// its message list, and each file where it was last closed.
#include "ui/source/places_sources.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QScreen>

#include "ui/dialogues_test.h"
#include "ui/source/fenetre_source.h"
#include "ui/commun/liste_messages.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui::test {
namespace {

// The main window centred on the screen, its message list near its bottom.
struct Bureau {
  const char* nom;
  // The usable area of the screen; it need not start at 0,0, as with a second screen or a bar at
  // the left.
  QRect ecran;
  bool aCote;  // room for a window beside the main one
};

TEST(PlaceSource, JamaisSurLaListeDesMessagesDansLEcranEnCascade) {
  const Bureau bureaux[] = {
      {"1920x1080", {0, 0, 1920, 1050}, true},
      {"1280x1024", {0, 0, 1280, 1024}, false},
      {"1024x768", {0, 0, 1024, 740}, false},
      {"800x600", {0, 0, 800, 600}, false},
      {"deuxieme ecran", {1920, 0, 1920, 1080}, true},
      {"barre a gauche", {64, 0, 1856, 1080}, true},
  };
  // The wanted size is an upper limit: 660 is taller than the 600 of the smallest screen, so the
  // place must be able to shrink.
  const QSize taille(820, 660);
  for (const Bureau& b : bureaux) {
    SCOPED_TRACE(b.nom);
    QRect principale(0, 0, 837, 620);
    // On the 1920 wide screen the 837 wide window leaves about 541 on either side, less than the
    // 820 wanted, so standing beside it also means a narrower place. On the 800x600 screen the
    // main window reaches past the edges.
    principale.moveCenter(b.ecran.center());
    const QRect messages(principale.left() + 18, principale.bottom() - 140, 801, 105);
    QRect precedente;
    for (int rang = 0; rang < 10; ++rang) {
      SCOPED_TRACE(rang);
      const QRect place = PlaceSource(principale, messages, b.ecran, taille, rang);
      EXPECT_FALSE(place.intersects(messages));
      EXPECT_TRUE(b.ecran.contains(place)) << place.x() << "," << place.y() << " "
                                           << place.width() << "x" << place.height();
      EXPECT_LE(place.width(), taille.width());
      EXPECT_LE(place.height(), taille.height());
      EXPECT_GT(place.height(), 100);
      if (b.aCote) { EXPECT_FALSE(place.intersects(principale)); }
      // Neighbouring ranks must differ up to rank 7; from rank 8 the cascade may repeat a corner,
      // since a small screen has few distinct places.
      if (rang > 0 && rang < 8) { EXPECT_NE(place.topLeft(), precedente.topLeft()) << "en cascade"; }
      precedente = place;
    }
  }
}

TEST(PlacesSources, ChaqueFichierGardeSaDernierePlaceSansDepasserLeMaximum) {
  TPlacesSources places;
  // Each value is the file's own index, so that a place read back shows which entry it came from.
  for (int i = 0; i < TPlacesSources::Maximum + 5; ++i)
    places.Retient(QStringLiteral("/f%1.asm").arg(i), QByteArray::number(i));
  EXPECT_FALSE(places.Lue(QStringLiteral("/f0.asm")).has_value()) << "la plus ancienne oubliée";
  // Storing a known file again replaces its place; the entry for f68 must still be there
  // afterwards.
  places.Retient(QStringLiteral("/f10.asm"), "neuve");
  EXPECT_EQ(places.Lue(QStringLiteral("/f10.asm")), QByteArray("neuve"));
  EXPECT_EQ(places.Lue(QStringLiteral("/f68.asm")), QByteArray("68"));
  EXPECT_FALSE(places.Lue(QStringLiteral("/autre.asm")).has_value());
}

TEST_F(FenetreTest, UneFenetreSourceSOuvreHorsDeLaListeDesMessagesPuisOuElleEtaitFermee) {
  dossier.Ecrit("a.asm", "\tNOP\n");
  dossier.Ecrit("b.asm", "\tNOP\n");
  fenetre.show();
  QApplication::processEvents();
  // The list's position is turned into screen coordinates, the ones frameGeometry uses for
  // top-level windows.
  const QRect messages(fenetre.LBMsg->mapToGlobal(QPoint(0, 0)), fenetre.LBMsg->size());
  TFenetreSource* a = fenetre.SourcesOuvertes->Ouvre(Chemin("a.asm"));
  TFenetreSource* b = fenetre.SourcesOuvertes->Ouvre(Chemin("b.asm"));
  ASSERT_TRUE(a && b);
  QApplication::processEvents();
  // The frame, with its title bar and borders, must stay off the list, not just the text area.
  EXPECT_FALSE(a->frameGeometry().intersects(messages));
  EXPECT_FALSE(b->frameGeometry().intersects(messages));
  EXPECT_NE(a->pos(), b->pos());
  const QRect choisie(40, 30, 500, 300);
  a->setGeometry(choisie);
  QApplication::processEvents();
  a->close();
  QApplication::processEvents();
  a = fenetre.SourcesOuvertes->Ouvre(Chemin("a.asm"));
  ASSERT_NE(a, nullptr);
  QApplication::processEvents();
  // Both the setting above and this check use geometry(), which leaves out the frame; mixing it
  // with the frame's rectangle would shift the window by its borders at each reopening.
  EXPECT_EQ(a->geometry(), choisie);
  for (TFenetreSource* f : fenetre.SourcesOuvertes->Fenetres()) f->Abandonne();
}

}  // namespace
}  // namespace korv::ui::test
