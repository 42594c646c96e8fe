// The ports pane: for each port the last value written and the value each IN
// will read (editable), and the log of the latest OUTs.
#pragma once

#include <QWidget>

#include "ui/simulation/etat_simulation.h"

class QPlainTextEdit;
class QTableWidget;

namespace korv::ui {

class TVuePorts : public QWidget {
  Q_OBJECT

 public:
  explicit TVuePorts(QWidget* parent = nullptr);
  void Montre(const TEtatVues& etat);

  QTableWidget* Table;      // port, last OUT, IN value
  QPlainTextEdit* Journal;  // the latest OUTs, newest last

  static constexpr int ColSortie = 1, ColEntree = 2;

 signals:
  // An IN value was edited: the port and the text ("" for FFH, the default).
  void EntreeDemandee(std::uint8_t port, const QString& texte);

 private:
  bool montre_ = false;
  std::uint64_t cptJournal_ = ~std::uint64_t{0};
};

}  // namespace korv::ui
