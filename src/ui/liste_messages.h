// The message list: entries drawn by the list itself, errors in red and
// information in black, on light blue when selected.
#pragma once

#include <QColor>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace korv::ui {

inline const QColor CouleurErreur{255, 0, 0};
inline const QColor CouleurInfo{0, 0, 0};
inline const QColor CouleurSelection{166, 202, 240};

class TDessinMessage : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* peintre, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TListeMessages : public QListWidget {
 public:
  explicit TListeMessages(QWidget* parent);
  // Appends an entry; the list is scrolled to it before it is next drawn.
  void Ajoute(const QString& texte, bool erreur);
  // Scrolls to the last entry now if entries came since the last scroll.
  void Defile();

 private:
  bool defilementAttendu_ = false;
};

}  // namespace korv::ui
