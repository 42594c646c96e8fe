#include "ui/simulation/vue_desassemblage.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <functional>

#include "execution/nommage.h"
#include "simulation/desassembleur.h"

namespace korv::ui {

namespace {

std::array<std::uint8_t, 3> Octets(const std::array<std::uint8_t, 65536>& m, std::uint16_t a) {
  return {m[a], m[static_cast<std::uint16_t>(a + 1)], m[static_cast<std::uint16_t>(a + 2)]};
}

// How many instructions from `depart` up to pc, -1 when decoding from there
// steps over pc, or passes an address that debut refuses.
int InstructionsJusqua(const std::array<std::uint8_t, 65536>& m, std::uint16_t depart,
                       std::uint16_t pc, const std::function<bool(std::uint16_t)>& debut) {
  int n = 0;
  for (unsigned a = depart; a != pc; ++n) {
    if (debut && !debut(static_cast<std::uint16_t>(a))) return -1;
    const unsigned suivante = a + LongueurInstruction(m[a & 0xFFFF]);
    if (((pc - a) & 0xFFFF) < ((suivante - a) & 0xFFFF)) return -1;
    a = suivante & 0xFFFF;
  }
  return n;
}

}  // namespace

std::vector<std::uint16_t> AdressesAutour(const std::array<std::uint8_t, 65536>& memoire,
                                          std::uint16_t pc, int avant, int apres,
                                          const std::function<bool(std::uint16_t)>& debutEnonce) {
  std::vector<std::uint16_t> adresses;
  // The farthest start, within three bytes an instruction, that lands on pc:
  // first one whose instructions all begin statements, then any.
  for (const bool selonCarte : {true, false}) {
    if (selonCarte && !debutEnonce) continue;
    const std::function<bool(std::uint16_t)> aucun;
    for (int recul = 3 * avant; recul > 0; --recul) {
      const auto depart = static_cast<std::uint16_t>(pc - recul);
      const int n = InstructionsJusqua(memoire, depart, pc, selonCarte ? debutEnonce : aucun);
      if (n <= 0) continue;
      std::uint16_t a = depart;
      for (int i = 0; i < n; ++i) {
        if (n - i <= avant) adresses.push_back(a);
        a = static_cast<std::uint16_t>(a + LongueurInstruction(memoire[a]));
      }
      break;
    }
    if (!adresses.empty()) break;
  }
  std::uint16_t a = pc;
  for (int i = 0; i <= apres; ++i) {
    adresses.push_back(a);
    a = static_cast<std::uint16_t>(a + LongueurInstruction(memoire[a]));
  }
  return adresses;
}

TVueDesassemblage::TVueDesassemblage(QWidget* parent) : QListWidget(parent) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setSelectionMode(QAbstractItemView::NoSelection);
}

void TVueDesassemblage::Montre(const TEtatVues& etat, const TNommeur* nommeur) {
  rangPC_ = -1;
  int rang = 0;
  const NommeAdresse nomme = nommeur ? nommeur->Fonction() : NommeAdresse{};
  const int largeurNom = nommeur ? static_cast<int>(nommeur->LargeurEtiquette()) : 0;
  // With a map, instructions are decoded from the statements' first bytes.
  std::function<bool(std::uint16_t)> debutEnonce;
  if (nommeur)
    debutEnonce = [nommeur](std::uint16_t a) {
      const TEnonceCarte* e = nommeur->Enonce(a);
      return e && static_cast<std::uint16_t>(e->Adresse) == a;
    };
  const std::vector<std::uint16_t> adresses =
      AdressesAutour(etat.Memoire, etat.Reg.PC, LignesAvant, LignesApres, debutEnonce);
  // The entries are kept and their texts changed (see TVuePile::Montre).
  while (count() > static_cast<int>(adresses.size())) delete takeItem(count() - 1);
  while (count() < static_cast<int>(adresses.size())) addItem(QString());
  for (std::uint16_t a : adresses) {
    const TInstructionDesassemblee i = Desassemble(Octets(etat.Memoire, a), a, nomme);
    QString octets;
    for (int k = 0; k < i.Longueur; ++k)
      octets += Hexa(etat.Memoire[static_cast<std::uint16_t>(a + k)], 2) + QLatin1Char(' ');
    // A label at the very address only: label+offset belongs to the operands.
    std::string etiquette = nommeur ? nommeur->Etiquette(a) : std::string();
    if (etiquette.find('+') != std::string::npos) etiquette.clear();
    // File names without their folders: the whole path is in the tooltip.
    const QString lieuComplet = nommeur ? QString::fromStdString(nommeur->Lieu(a)) : QString();
    QString lieu = lieuComplet;
    static const QRegularExpression repertoires(QStringLiteral("[^ ()]*[/\\\\]"));
    lieu.replace(repertoires, QString());
    const bool pc = a == etat.Reg.PC;
    const QString texte = (pc ? QStringLiteral("► ") : QStringLiteral("  ")) +
                          Hexa(a, 4) +
                          QStringLiteral("  ") + octets.leftJustified(9) + QLatin1Char(' ') +
                          QString::fromStdString(etiquette).leftJustified(largeurNom) +
                          QStringLiteral("  ") + QString::fromStdString(i.Texte).leftJustified(20) +
                          QStringLiteral("  ") + lieu;
    QListWidgetItem* entree = item(rang);
    entree->setText(texte);
    entree->setToolTip(lieuComplet);
    entree->setBackground(pc ? QBrush(QColor(255, 255, 160)) : QBrush());
    if (pc) rangPC_ = rang;
    ++rang;
  }
  if (rangPC_ >= 0) scrollToItem(item(rangPC_), QAbstractItemView::PositionAtCenter);
}

}  // namespace korv::ui
