// The outline of a source window's file, above its editor: the labels,
// constants, macros and structures the last run recorded in that file, in
// the order of their lines. Choosing one goes to its line; the entry the
// cursor's line lies in (the last one at or before it) is shown.
#pragma once

#include <QComboBox>
#include <string>
#include <vector>

#include "socle/references.h"

namespace korv::ui {

class TPlanFichier : public QComboBox {
  Q_OBJECT

 public:
  explicit TPlanFichier(QWidget* parent);
  // The entries of a file (path as the record holds it; none when empty).
  void Remplit(const TReferences& refs, const std::string& cheminEnreg);
  // Shows the entry of a 1-based line, none before the first one.
  void SuitLigne(int ligne);
  // The 1-based line of each entry, in order.
  const std::vector<int>& Lignes() const { return lignes_; }

 signals:
  void LigneChoisie(int ligne);

 private:
  std::vector<int> lignes_;
};

}  // namespace korv::ui
