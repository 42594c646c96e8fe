// The projects last opened or saved, most recent first, kept in the user's
// settings.
#pragma once

#include <QStringList>

namespace korv::ui {

class TProjetsRecents {
 public:
  static constexpr int Maximum = 8;

  QStringList Liste() const;
  // Puts the project first (its absolute path), keeping at most Maximum.
  void Ajoute(const QString& chemin);
  void Retire(const QString& chemin);
  void Vide();

 private:
  void Ecrit(const QStringList& liste);
};

}  // namespace korv::ui
