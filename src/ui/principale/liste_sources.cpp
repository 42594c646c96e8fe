/*
 * Lets a list take file drops without adding anything itself. The drag handlers and the drop share
 * the filter SourcesAsm, so the cursor promises exactly what the drop will accept, and the
 * receiver of SourcesDeposees decides what becomes of the paths.
 */
#include "ui/principale/liste_sources.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace korv::ui {

QStringList SourcesAsm(const QMimeData* donnees) {
  QStringList chemins;
  if (!donnees || !donnees->hasUrls()) return chemins;
  for (const QUrl& url : donnees->urls()) {
    // A URL that is not a local file gives an empty path, which then fails the extension test.
    const QString chemin = url.toLocalFile();
    if (chemin.endsWith(QStringLiteral(".asm"), Qt::CaseInsensitive)) chemins << chemin;
  }
  return chemins;
}

TListeSources::TListeSources(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
}

QStringList TListeSources::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << item(i)->text();
  return items;
}

void TListeSources::dragEnterEvent(QDragEnterEvent* evenement) {
  if (SourcesAsm(evenement->mimeData()).isEmpty()) return evenement->ignore();
  evenement->acceptProposedAction();
}

// Without this override the base view would judge each move by its model's own formats and could
// refuse a drag accepted on entry.
void TListeSources::dragMoveEvent(QDragMoveEvent* evenement) {
  if (SourcesAsm(evenement->mimeData()).isEmpty()) return evenement->ignore();
  evenement->acceptProposedAction();
}

void TListeSources::dropEvent(QDropEvent* evenement) {
  const QStringList chemins = SourcesAsm(evenement->mimeData());
  if (chemins.isEmpty()) return evenement->ignore();
  evenement->acceptProposedAction();
  emit SourcesDeposees(chemins);
}

}  // namespace korv::ui
