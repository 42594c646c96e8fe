/*
 * Draws the message entries, keeps in their data roles the places they refer to, and copies their
 * texts to the clipboard. Ajoute creates an entry with its colour and, when given, its file and
 * line; NoteCorps then adds a body's place to that same last entry. ALieu and ACorps read the
 * roles back, so code that receives EntreeActivee can tell where an entry leads. Scrolling is put
 * off through a flag that Ajoute sets and Defile clears.
 */
#include "ui/commun/liste_messages.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace korv::ui {

void TDessinMessage::paint(QPainter* peintre, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  const bool choisi = option.state & QStyle::State_Selected;
  peintre->save();
  peintre->fillRect(option.rect, choisi ? CouleurSelection : option.palette.color(QPalette::Base));
  peintre->setFont(option.font);
  // setForeground stores a QBrush; QVariant converts it to a QColor here because the brush is
  // solid.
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
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  Menu = new QMenu(this);
  ActCopier = Menu->addAction(QStringLiteral("Copier"), this, &TListeMessages::Copie);
  ActCopier->setShortcut(QKeySequence::Copy);
  ActToutCopier = Menu->addAction(QStringLiteral("Tout copier"), this, &TListeMessages::CopieTout);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    ActCopier->setEnabled(!selectedItems().isEmpty());
    ActToutCopier->setEnabled(count() > 0);
    Menu->popup(viewport()->mapToGlobal(p));
  });
  connect(this, &QListWidget::itemDoubleClicked, this, &TListeMessages::EntreeActivee);
}

void TListeMessages::Ajoute(const QString& texte, bool erreur, const QString& chemin, int ligne) {
  auto* entree = new QListWidgetItem(texte, this);
  entree->setForeground(erreur ? CouleurErreur : CouleurInfo);
  // Both roles are set or neither, so ALieu needs to look only at the line: an unset role reads as
  // 0.
  if (!chemin.isEmpty() && ligne > 0) {
    entree->setData(RoleChemin, chemin);
    entree->setData(RoleLigne, ligne);
  }
  // Scrolling lays out the whole list: done once for a burst of entries,
  // when the run that appends them gives the event loop back, or at Defile.
  if (defilementAttendu_) return;
  // If Defile is called directly before the queued call arrives, the flag is already cleared and
  // that call does nothing, unless entries have come since.
  defilementAttendu_ = true;
  QMetaObject::invokeMethod(this, &TListeMessages::Defile, Qt::QueuedConnection);
}

void TListeMessages::Defile() {
  if (!defilementAttendu_) return;
  defilementAttendu_ = false;
  scrollToBottom();
}

bool TListeMessages::ALieu(const QListWidgetItem* entree) {
  return entree && entree->data(RoleLigne).toInt() > 0;
}

QString TexteCorps(const LieuCorps& corps) {
  if (corps.Genre == TGenreCorps::Aucun) return {};
  QString texte = (corps.Genre == TGenreCorps::Macro ? QStringLiteral("Dans la macro ")
                                                      : QStringLiteral("Dans la structure ")) +
                  QString::fromStdString(corps.Nom);
  if (corps.Chemin.empty() || corps.Ligne <= 0) return texte;
  return texte + QStringLiteral(" : %1, ligne %2")
                     .arg(QFileInfo(QString::fromStdString(corps.Chemin)).fileName())
                     .arg(corps.Ligne);
}

// Works on the last row, so it must follow the Ajoute of its message before another entry is
// added.
void TListeMessages::NoteCorps(const LieuCorps& corps) {
  if (corps.Genre == TGenreCorps::Aucun || count() == 0) return;
  QListWidgetItem* entree = item(count() - 1);
  entree->setToolTip(TexteCorps(corps));
  // The kind is kept even when the body has no line; ACorps is still false then, as RoleLigneCorps
  // stays unset.
  entree->setData(RoleGenreCorps, static_cast<int>(corps.Genre));
  if (corps.Chemin.empty() || corps.Ligne <= 0) return;
  entree->setData(RoleCheminCorps, QString::fromStdString(corps.Chemin));
  entree->setData(RoleLigneCorps, corps.Ligne);
}

bool TListeMessages::ACorps(const QListWidgetItem* entree) {
  return entree && entree->data(RoleLigneCorps).toInt() > 0;
}

QString TListeMessages::TexteChoisi() const {
  QStringList lignes;
  // Walks the rows because selectedItems() does not promise list order.
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) lignes << item(i)->text();
  return lignes.join(QLatin1Char('\n'));
}

void TListeMessages::Copie() const {
  // With nothing selected, the clipboard keeps what it held.
  if (const QString texte = TexteChoisi(); !texte.isEmpty())
    QApplication::clipboard()->setText(texte);
}

void TListeMessages::CopieTout() const {
  QStringList lignes;
  for (int i = 0; i < count(); ++i) lignes << item(i)->text();
  if (!lignes.isEmpty()) QApplication::clipboard()->setText(lignes.join(QLatin1Char('\n')));
}

void TListeMessages::keyPressEvent(QKeyEvent* evenement) {
  // Handled before the base class, which would copy only the current item and not the whole
  // selection.
  if (evenement->matches(QKeySequence::Copy)) return Copie();
  const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
  // Emitted whether or not the entry has a place, as for a double-click.
  if (entree && currentItem()) return emit EntreeActivee(currentItem());
  QListWidget::keyPressEvent(evenement);
}

}  // namespace korv::ui
