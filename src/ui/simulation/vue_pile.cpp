#include "ui/simulation/vue_pile.h"

#include <QFontDatabase>

#include "execution/nommage.h"
#include "simulation/desassembleur.h"

namespace korv::ui {

namespace {

// The word is the address after a CALL (or conditional call) or an RST: a
// return address, not a number that happens to lie near a label.
bool EstRetour(const std::array<std::uint8_t, 65536>& m, unsigned mot) {
  const std::uint8_t appel = m[(mot - 3) & 0xFFFF];
  const std::uint8_t rst = m[(mot - 1) & 0xFFFF];
  return (EstAppel(appel) && LongueurInstruction(appel) == 3) || (EstAppel(rst) && LongueurInstruction(rst) == 1);
}

}  // namespace

TVuePile::TVuePile(QWidget* parent) : QListWidget(parent) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void TVuePile::Montre(const TEtatVues& etat, const TNommeur* nommeur) {
  // The entries are kept and their texts changed: a list emptied and filled
  // again at each refresh of a run would wait for its layout forever.
  while (count() < Mots) addItem(QString());
  for (int i = 0; i < Mots; ++i) {
    const auto adresse = static_cast<std::uint16_t>(etat.Reg.SP + 2 * i);
    const unsigned mot = LitMotMemoire(etat.Memoire, adresse);
    const std::string nom = nommeur && EstRetour(etat.Memoire, mot)
                                ? nommeur->Etiquette(static_cast<std::uint16_t>(mot))
                                : std::string();
    item(i)->setText(QStringLiteral("SP+%1  %2 : %3  %4")
                .arg(2 * i, 2, 10, QLatin1Char('0'))
                .arg(Hexa(adresse, 4), Hexa(mot, 4), QString::fromStdString(nom)));
  }
}

}  // namespace korv::ui
