/*
 * Offers a file's definitions in a drop-down list and keeps the current entry in step with a line.
 * Remplit fills lignes_ and the entries side by side, so one rank serves both when an entry is
 * picked or SuitLigne looks for a line.
 */
#include "ui/navigation/plan_fichier.h"

#include <QSignalBlocker>
#include <QStringListModel>
#include <algorithm>

#include "assemblage/navigation.h"
#include "ui/navigation/noms_source.h"

namespace korv::ui {

TPlanFichier::TPlanFichier(QWidget* parent) : QComboBox(parent) {
  // Its width never measures every entry: a long file has thousands.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(30);
  setMaxVisibleItems(25);
  setPlaceholderText(QStringLiteral("Plan du fichier"));
  setToolTip(QStringLiteral("Plan du fichier, d'après le dernier assemblage"));
  setModel(new QStringListModel(this));
  connect(this, &QComboBox::activated, this, [this](int rang) {
    if (rang >= 0 && rang < static_cast<int>(lignes_.size()))
      emit LigneChoisie(lignes_[static_cast<std::size_t>(rang)]);
  });
}

void TPlanFichier::Remplit(const TReferences& refs, const std::string& cheminEnreg) {
  lignes_.clear();
  QStringList textes;
  if (!cheminEnreg.empty())
    for (std::int32_t k : PlanDuFichier(refs, cheminEnreg)) {
      const TDefinition& d = refs.Definitions[static_cast<std::size_t>(k)];
      // Skipped before either list grows, otherwise the ranks would no longer agree.
      if (d.Genre == TGenreDefinition::Champ) continue;
      lignes_.push_back(d.Ligne);
      textes << QString::fromStdString(refs.Noms[d.IndNom]) + QStringLiteral(" (") +
                    NomGenre(d.Genre) + QLatin1Char(')');
    }
  const QSignalBlocker bloque(this);
  // The cast relies on the model installed by the constructor.
  static_cast<QStringListModel*>(model())->setStringList(textes);
  setCurrentIndex(-1);
  setEnabled(!lignes_.empty());
}

void TPlanFichier::SuitLigne(int ligne) {
  const auto apres = std::upper_bound(lignes_.begin(), lignes_.end(), ligne);
  const int rang = static_cast<int>(apres - lignes_.begin()) - 1;
  if (rang == currentIndex()) return;
  const QSignalBlocker bloque(this);
  setCurrentIndex(rang);
}

}  // namespace korv::ui
