// Where source windows open: beside the main window, cascading, never over
// its message list; and each file's last place and size, kept in the user's
// settings as the recent projects are.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <optional>

namespace korv::ui {

// The frame of the rang-th window opened (from 0), of the wanted size at
// most, in the screen's free area: on the side of the main window with the
// most room when it holds a window of a usable width, else above the message
// list. All rectangles are frames in screen coordinates.
QRect PlaceSource(const QRect& principale, const QRect& messages, const QRect& ecran,
                  const QSize& taille, int rang);

class TPlacesSources {
 public:
  static constexpr int Maximum = 64;

  // The window geometry last kept for the file's key, if any.
  std::optional<QByteArray> Lue(const QString& cle) const;
  // Keeps it, most recent first, at most Maximum files.
  void Retient(const QString& cle, const QByteArray& geometrie);
};

}  // namespace korv::ui
