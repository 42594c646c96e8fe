// The message list: entries drawn by the list itself, errors in red and
// information in black, on light blue when selected. Each entry keeps the
// file and line it names; double-click or Enter on it asks to open them.
#pragma once

#include <QColor>
#include <QListWidget>
#include <QStyledItemDelegate>

#include "socle/proprietaire.h"

class QMenu;

namespace korv::ui {

inline const QColor CouleurErreur{255, 0, 0};
inline const QColor CouleurInfo{0, 0, 0};
inline const QColor CouleurSelection{166, 202, 240};

// Where an entry's file path and 1-based line are kept.
constexpr int RoleChemin = Qt::UserRole;
constexpr int RoleLigne = Qt::UserRole + 1;
// For a message of a line of an expansion or instance: the body's file (as
// the run named it), 1-based line and kind (TGenreCorps).
constexpr int RoleCheminCorps = Qt::UserRole + 2;
constexpr int RoleLigneCorps = Qt::UserRole + 3;
constexpr int RoleGenreCorps = Qt::UserRole + 4;
// For a test case's result: its rank among the last test run's cases.
constexpr int RoleEssai = Qt::UserRole + 5;

// "Dans la macro NAME : file, ligne N" (or "la structure"), empty for a line
// of a file itself.
QString TexteCorps(const LieuCorps& corps);

class TDessinMessage : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* peintre, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TListeMessages : public QListWidget {
  Q_OBJECT

 public:
  explicit TListeMessages(QWidget* parent);
  // Appends an entry, with the file and line it names if any; the list is
  // scrolled to it before it is next drawn.
  void Ajoute(const QString& texte, bool erreur, const QString& chemin = {}, int ligne = 0);
  // Scrolls to the last entry now if entries came since the last scroll.
  void Defile();

  // The entry names a file and a line.
  static bool ALieu(const QListWidgetItem* entree);
  // Keeps the body's place of the last entry, in its data and its tooltip.
  void NoteCorps(const LieuCorps& corps);
  // The entry is of a line of an expansion or instance whose body has a line.
  static bool ACorps(const QListWidgetItem* entree);
  // The selected entries' texts, in list order, one a line.
  QString TexteChoisi() const;
  // "Copier" (Ctrl+C) and "Tout copier" put texts on the clipboard.
  void Copie() const;
  void CopieTout() const;

  // The context menu; the window adds its own commands before the copies.
  QMenu* Menu;
  QAction *ActCopier, *ActToutCopier;

 signals:
  void EntreeActivee(QListWidgetItem* entree);

 protected:
  void keyPressEvent(QKeyEvent* evenement) override;

 private:
  bool defilementAttendu_ = false;
};

}  // namespace korv::ui
