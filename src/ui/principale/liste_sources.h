// The source list: accepts .asm files dropped from the desktop.
#pragma once

#include <QListWidget>
#include <QStringList>

class QMimeData;

namespace korv::ui {

class TListeSources : public QListWidget {
  Q_OBJECT

 public:
  explicit TListeSources(QWidget* parent);
  QStringList Items() const;

 signals:
  // Local .asm files dropped on the list, in the order given.
  void SourcesDeposees(const QStringList& chemins);

 protected:
  void dragEnterEvent(QDragEnterEvent* evenement) override;
  void dragMoveEvent(QDragMoveEvent* evenement) override;
  void dropEvent(QDropEvent* evenement) override;
};

// The local .asm files among dropped data (extension in any case).
QStringList SourcesAsm(const QMimeData* donnees);

}  // namespace korv::ui
