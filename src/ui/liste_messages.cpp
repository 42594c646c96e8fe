/*
 * Draws a single-selection list of coloured messages and keeps it scrolled to its end. Ajoute
 * stores the colour in the entry, from which the delegate's paint reads it back. The first Ajoute
 * of a burst queues one Defile and sets a flag; the following ones see the flag and queue nothing
 * until Defile clears it.
 */
#include "ui/liste_messages.h"

#include <QPainter>

namespace korv::ui {

void TDessinMessage::paint(QPainter* peintre, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  const bool choisi = option.state & QStyle::State_Selected;
  peintre->save();
  peintre->fillRect(option.rect, choisi ? CouleurSelection : option.palette.color(QPalette::Base));
  peintre->setFont(option.font);
  // The colour was stored as a solid QBrush by setForeground; QVariant converts it to a QColor.
  peintre->setPen(index.data(Qt::ForegroundRole).value<QColor>());
  peintre->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  peintre->restore();
}

QSize TDessinMessage::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString texte = index.data(Qt::DisplayRole).toString();
  return {option.fontMetrics.horizontalAdvance(texte), option.fontMetrics.height()};
}

TListeMessages::TListeMessages(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TDessinMessage(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void TListeMessages::Ajoute(const QString& texte, bool erreur) {
  auto* entree = new QListWidgetItem(texte, this);
  entree->setForeground(erreur ? CouleurErreur : CouleurInfo);
  // Scrolling lays out the whole list: done once for a burst of entries,
  // when the run that appends them gives the event loop back, or at Defile.
  if (defilementAttendu_) return;
  // A direct call to Defile clears the flag, so the queued call then returns at once unless new
  // entries have come.
  defilementAttendu_ = true;
  QMetaObject::invokeMethod(this, &TListeMessages::Defile, Qt::QueuedConnection);
}

void TListeMessages::Defile() {
  if (!defilementAttendu_) return;
  defilementAttendu_ = false;
  scrollToBottom();
}

}  // namespace korv::ui
