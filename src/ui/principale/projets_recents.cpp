/*
 * Holds no list in memory: each operation reads the settings and, if it changes something, writes
 * the whole list back. Ajoute and Retire start from Liste, so empty and repeated entries disappear
 * at the next write.
 */
#include "ui/principale/projets_recents.h"

#include <QFileInfo>
#include <QSettings>

namespace korv::ui {

namespace {
const QString Cle = QStringLiteral("ProjetsRecents");
}  // namespace

QStringList TProjetsRecents::Liste() const {
  QStringList liste = QSettings().value(Cle).toStringList();
  liste.removeAll(QString());
  liste.removeDuplicates();
  return liste.mid(0, Maximum);
}

void TProjetsRecents::Ajoute(const QString& chemin) {
  const QString absolu = QFileInfo(chemin).absoluteFilePath();
  QStringList liste = Liste();
  // Removed before being prepended, so reopening a project moves it to the front instead of
  // listing it twice.
  liste.removeAll(absolu);
  liste.prepend(absolu);
  Ecrit(liste.mid(0, Maximum));
}

void TProjetsRecents::Retire(const QString& chemin) {
  QStringList liste = Liste();
  liste.removeAll(chemin);
  Ecrit(liste);
}

void TProjetsRecents::Vide() { Ecrit({}); }

void TProjetsRecents::Ecrit(const QStringList& liste) { QSettings().setValue(Cle, liste); }

}  // namespace korv::ui
