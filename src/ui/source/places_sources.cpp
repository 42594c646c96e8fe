/*
 * Works out the frame of a new window from plain rectangles, without touching a widget, and keeps
 * a bounded list of window geometries in the user's settings. Lue and Retient go back to QSettings
 * at each call, so a TPlacesSources holds no state of its own.
 */
#include "ui/source/places_sources.h"

#include <QSettings>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

namespace korv::ui {

namespace {

const QString Cle = QStringLiteral("PlacesSources");
const QString CleFichier = QStringLiteral("Fichier");
const QString CleGeometrie = QStringLiteral("Geometrie");
constexpr int PasCascade = 24, CptCascade = 8;
constexpr int LargeurUtile = 420, HauteurUtile = 160;

}  // namespace

QRect PlaceSource(const QRect& principale, const QRect& messages, const QRect& ecran,
                  const QSize& taille, int rang) {
  // The cascade starts over after eight windows: rank 7 is shifted by 168, rank 8 by 0 again.
  const int decalage = (rang % CptCascade) * PasCascade;
  const int aDroite = ecran.right() - principale.right();
  const int aGauche = principale.left() - ecran.left();
  const int place = std::max(aDroite, aGauche);
  if (place >= LargeurUtile) {
    const int largeur = std::min(taille.width(), place);
    // The shift uses only the width left over: with 500 free and a window 420 wide it stops at 80,
    // so the window stays on the screen on either side.
    const int dx = std::min(decalage, place - largeur);
    const int x = aDroite >= aGauche ? principale.right() + 1 + dx
                                     : principale.left() - largeur - dx;
    const int dy = std::min(decalage, std::max(0, ecran.height() - HauteurUtile));
    return {x, ecran.top() + dy, largeur, std::min(taille.height(), ecran.height() - dy)};
  }
  // No room beside: over the upper part of the main window, down to the
  // message list at most.
  const int haut = std::max(1, messages.top() - ecran.top());
  // Keeps HauteurUtile above the message list: 200 of height allows a shift of 40 at most, 160 or
  // less none.
  const int dy = std::min(decalage, std::max(0, haut - HauteurUtile));
  const int dx = std::min(decalage, std::max(0, ecran.width() - taille.width()));
  return {ecran.left() + dx, ecran.top() + dy, std::min(taille.width(), ecran.width() - dx),
          std::min(taille.height(), haut - dy)};
}

std::optional<QByteArray> TPlacesSources::Lue(const QString& cle) const {
  for (const QVariant& v : QSettings().value(Cle).toList()) {
    const QVariantMap entree = v.toMap();
    if (entree.value(CleFichier).toString() == cle) return entree.value(CleGeometrie).toByteArray();
  }
  return std::nullopt;
}

void TPlacesSources::Retient(const QString& cle, const QByteArray& geometrie) {
  QVariantList liste{QVariantMap{{CleFichier, cle}, {CleGeometrie, geometrie}}};
  // The file's older entry is skipped, so it moves to the front instead of appearing twice. The
  // new entry counts towards Maximum, and the oldest ones drop off the end.
  for (const QVariant& v : QSettings().value(Cle).toList())
    if (v.toMap().value(CleFichier).toString() != cle && liste.size() < Maximum) liste << v;
  QSettings().setValue(Cle, liste);
}

}  // namespace korv::ui
